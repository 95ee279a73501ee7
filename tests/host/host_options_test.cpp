// The host options and their environment variables, read without starting
// anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/backend.h"

namespace {

using host::detail::Environment;
using host::detail::Options;
using host::detail::parse_options;
using host::detail::ParsedOptions;
using host::detail::RenderPath;

// The options as one line, so a case states all of them at once:
// the fields that differ from the defaults.
std::string describe(const Options& o) {
  // The parts go in by the order of the checks below, not by the order the options were given in,
  // so an expected string must follow this order. In the Variables case GV_SCALE stands before
  // GV_HEADLESS, yet the line reads "headless ... scale=2". A new option needs a check here, or no
  // case would notice it being set.
  std::string s;
  // The space goes before every part but the first, so untouched defaults give an empty string and
  // a single option has no stray blank to match.
  auto add = [&s](const std::string& part) { s += (s.empty() ? "" : " ") + part; };
  if (!o.data_dir.empty()) add("data=" + o.data_dir);
  if (!o.script.empty()) add("script=" + o.script);
  if (!o.record.empty()) add("record=" + o.record);
  if (!o.wav.empty()) add("wav=" + o.wav);
  if (o.headless) add("headless");
  if (o.fullscreen) add("fullscreen");
  if (o.window) add("window");
  if (o.no_mouse) add("no-mouse");
  if (o.no_pads) add("no-pads");
  if (o.stats) add("stats");
  // 0 stands for no scale given. It cannot hide a real choice, because a scale of 0 is refused
  // (ScaleZero below).
  if (o.scale != 0) add("scale=" + std::to_string(o.scale));
  // Auto is the default and has no word to ask for it: "--render auto" is an error, so leaving it
  // out here loses nothing.
  if (o.render != RenderPath::Auto) add(std::string("render=") + render_path_word(o.render));
  if (o.net_host) add("host");
  if (!o.net_bind.empty()) add("bind=" + o.net_bind);
  if (o.net_port >= 0) add("port=" + std::to_string(o.net_port));
  if (!o.net_join.empty()) add("join=" + o.net_join);
  return s;
}

// A command line and environment that must be accepted, with everything expected from them.
struct Good {
  // Used as the last part of the test's name, so it may hold only letters, digits and underscores
  // and must differ from the other names in the list.
  const char* name;
  std::vector<std::string> args;
  // Variables are handed over as name and value pairs, so a case need not change the environment
  // of the test process.
  Environment env;
  std::string options;  // describe()
  // Each argument brings a space before it, the first one too: "fast", "x" gives " fast x".
  // Without program arguments the tail is empty.
  std::string tail;     // the DOS command tail
};

class GoodOptions : public ::testing::TestWithParam<Good> {};

TEST_P(GoodOptions, AreRead) {
  const Good& c = GetParam();
  const ParsedOptions r = parse_options(c.args, c.env);
  // An assertion, since the options and the tail are worth comparing only after a successful
  // reading; on failure the parser's own message is printed.
  ASSERT_EQ(r.action, ParsedOptions::Run) << r.error;
  EXPECT_EQ(describe(r.options), c.options);
  EXPECT_EQ(r.command_tail, c.tail);
  // Every tail in this list is far below the 127 bytes at which cutting starts.
  EXPECT_FALSE(r.tail_cut);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoodOptions,
    ::testing::Values(
        Good{"Nothing", {}, {}, "", ""},
        Good{"ProgramArgumentsOnly", {"fast", "x"}, {}, "", " fast x"},
        Good{"ValuesBothWays",
             {"--data", "d", "--script=s.gvs", "--record", "r", "--wav=w.wav"},
             {},
             "data=d script=s.gvs record=r wav=w.wav",
             ""},
        Good{"Flags",
             {"--headless", "--fullscreen", "--window", "--no-mouse", "--no-pads"},
             {},
             "headless fullscreen window no-mouse no-pads",
             ""},
        Good{"ScaleAndRender",
             {"--scale", "16", "--render=nearest"},
             {},
             "scale=16 render=nearest",
             ""},
        // "--" ends the host options: what follows is the program's, even
        // when it looks like an option.
        Good{"DoubleDashEnds", {"--headless", "--", "--data", "x"}, {}, "headless", " --data x"},
        Good{"FirstPlainWordEnds", {"level", "--headless"}, {}, "", " level --headless"},
        // The tail is in code page 850.
        Good{"TailInCodePage850", {"\xc3\xa9t\xc3\xa9"}, {}, "", " \x82t\x82"},
        Good{"Variables",
             {},
             {{"GV_DATA", "d"},
              {"GV_SCRIPT", "s"},
              {"GV_RECORD", "r"},
              {"GV_WAV", "w"},
              {"GV_SCALE", "2"},
              {"GV_RENDER", "sharp"},
              {"GV_HEADLESS", "1"},
              {"GV_FULLSCREEN", "yes"},
              {"GV_NO_MOUSE", "1"},
              {"GV_NO_PADS", "1"},
              {"GV_STATS", "1"}},
             "data=d script=s record=r wav=w headless fullscreen no-mouse no-pads stats scale=2 "
             "render=sharp",
             ""},
        // A flag variable that is empty or "0" is off; an empty GV_SCALE or
        // GV_RENDER is no value.
        Good{"FlagsOffAndEmptyValues",
             {},
             {{"GV_HEADLESS", "0"}, {"GV_STATS", ""}, {"GV_SCALE", ""}, {"GV_RENDER", ""}},
             "",
             ""},
        // --host's port is optional: a word after it that starts with a
        // digit, or what follows "=" (ADDRESS:PORT listens on one address).
        Good{"HostAlone", {"--host"}, {}, "host", ""},
        Good{"HostPort", {"--host", "5000", "level"}, {}, "host port=5000", " level"},
        Good{"HostNotAPortWord", {"--host", "level"}, {}, "host", " level"},
        Good{"HostAddressAndPort", {"--host=127.0.0.1:0"}, {}, "host bind=127.0.0.1 port=0", ""},
        Good{"Join", {"--join", "box:5000"}, {}, "join=box:5000", ""},
        // An option wins over its variable, even over a bad value of it.
        Good{"OptionOverVariable",
             {"--data=opt", "--scale", "3", "--render", "integer"},
             {{"GV_DATA", "env"}, {"GV_SCALE", "huge"}, {"GV_RENDER", "blurry"}},
             "data=opt scale=3 render=integer",
             ""}),
    [](const ::testing::TestParamInfo<Good>& param) { return std::string(param.param.name); });

// A command line or environment that must be refused. The error is compared whole, so a change of
// wording in the parser has to be made here too.
struct Bad {
  const char* name;
  std::vector<std::string> args;
  Environment env;
  // Names the source of the bad value, the option or the variable: "--scale" in one case,
  // "GV_SCALE" in another. An unknown option is named without its value, so "--colour=red" is
  // reported as "--colour".
  std::string error;
};

class BadOptions : public ::testing::TestWithParam<Bad> {};

TEST_P(BadOptions, AreRefusedSayingWhatWasWrong) {
  const Bad& c = GetParam();
  const ParsedOptions r = parse_options(c.args, c.env);
  // Both checks go on after a failure, so a wrong action still shows which message came with it.
  EXPECT_EQ(r.action, ParsedOptions::Error);
  EXPECT_EQ(r.error, c.error);
}

// The numbers sit just outside their ranges: 0 and 17 for the scale, 65536 for the port. "--host
// 12ab" fails because a word starting with a digit is taken as the port, whereas "--host level"
// above leaves the word to the program. An empty value is an error after "--scale=", though an
// empty GV_SCALE counts as unset.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptions,
    ::testing::Values(
        Bad{"Unknown", {"--colour=red"}, {}, "unknown option --colour"},
        Bad{"MissingValue", {"--headless", "--data"}, {}, "--data needs a value"},
        Bad{"ScaleNotANumber",
            {"--scale", "2x"},
            {},
            "--scale takes a whole number from 1 to 16, not \"2x\""},
        Bad{"ScaleTooLarge",
            {"--scale=17"},
            {},
            "--scale takes a whole number from 1 to 16, not \"17\""},
        Bad{"ScaleZero", {"--scale=0"}, {}, "--scale takes a whole number from 1 to 16, not \"0\""},
        Bad{"ScaleEmpty", {"--scale="}, {}, "--scale takes a whole number from 1 to 16, not \"\""},
        Bad{"RenderUnknown",
            {"--render", "auto"},
            {},
            "--render takes sharp, integer or nearest, not \"auto\""},
        Bad{"ScaleVariable",
            {},
            {{"GV_SCALE", "-1"}},
            "GV_SCALE takes a whole number from 1 to 16, not \"-1\""},
        Bad{"RenderVariable",
            {},
            {{"GV_RENDER", "Sharp"}},
            "GV_RENDER takes sharp, integer or nearest, not \"Sharp\""},
        Bad{"HostPortTooLarge",
            {"--host=65536"},
            {},
            "--host takes a port from 0 to 65535, not \"65536\""},
        Bad{"HostEmptyPort", {"--host="}, {}, "--host takes a port from 0 to 65535, not \"\""},
        Bad{"HostPortNotANumber",
            {"--host", "12ab"},
            {},
            "--host takes a port from 0 to 65535, not \"12ab\""},
        Bad{"JoinWithoutValue", {"--join"}, {}, "--join needs a value"},
        Bad{"JoinEmpty", {"--join="}, {}, "--join needs the machine to join: HOST[:PORT]"},
        Bad{"HostAndJoin", {"--host", "--join", "box"}, {}, "--host and --join do not go together"},
        // The first fault is the one named.
        Bad{"FirstFaultNamed", {"--bogus", "--scale=99"}, {}, "unknown option --bogus"}),
    [](const ::testing::TestParamInfo<Bad>& param) { return std::string(param.param.name); });

TEST(HostOptions, HelpAndVersionEndTheReadingWhereTheyStand) {
  EXPECT_EQ(parse_options({"--help"}, {}).action, ParsedOptions::Help);
  // "--version" stops the reading, so the unknown option after it is never reported.
  EXPECT_EQ(parse_options({"--headless", "--version", "--bogus"}, {}).action,
            ParsedOptions::Version);
  // A bad option before them is the answer.
  EXPECT_EQ(parse_options({"--bogus", "--help"}, {}).action, ParsedOptions::Error);
  // After "--" they are the program's.
  const ParsedOptions r = parse_options({"--", "--help"}, {});
  EXPECT_EQ(r.action, ParsedOptions::Run);
  EXPECT_EQ(r.command_tail, " --help");
}

TEST(HostOptions, ALongCommandTailIsCutAndSaysSo) {
  // Two such words with their spaces make 1 + 70 + 1 + 70 = 142 bytes, 15 more than the tail may
  // hold.
  const std::string word(70, 'a');
  const ParsedOptions r = parse_options({word, word}, {});
  // The cut falls inside the second word: 72 bytes go to the first word and the two spaces, which
  // leaves 55 of its 70 letters.
  EXPECT_EQ(r.command_tail, (" " + word + " " + word).substr(0, 127));
  EXPECT_TRUE(r.tail_cut);
  // 127 bytes exactly is whole.
  const ParsedOptions whole = parse_options({std::string(126, 'b')}, {});
  // The leading space counts towards the limit: 126 letters and the space make 127.
  EXPECT_EQ(whole.command_tail.size(), 127u);
  EXPECT_FALSE(whole.tail_cut);
}

}  // namespace
