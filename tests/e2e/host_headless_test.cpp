// The host end to end: tests/programs/hostdemo run headless with scripts,
// checked by its exit code, what it prints and the screenshots it leaves.
#include <unistd.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "gvtest.h"
#include "host/host.h"
#include "wav_probe.h"

namespace {

// The tests here start hostdemo as a child process in a fresh temporary directory and judge it by
// its exit code, its two output streams and the files it leaves. Input comes from a script whose
// times are frames of the program's own clock, 70 to the second, so expected frame numbers are
// exact and don't depend on the machine's speed. demo() covers the usual run; tests that need
// their own environment, time limit or file size limit fill in RunOptions themselves. Exit codes
// tell the endings apart: 2 is a refused start, 3 a script that ran out, 4 a scripted quit.
const std::string kDemo = std::string(GV_TEST_PROGRAMS_DIR) + "/hostdemo";

// The script is passed by its bare name, which works because the run starts in dir. The extra args
// follow the script options, so a "--" among them hands the rest to the demo itself. A second call
// with the same dir uses the same s.gvs.
gvtest::RunResult demo(const std::string& dir, const std::string& script,
                       std::vector<std::string> args = {}) {
  gvtest::write_file(dir + "/s.gvs", script);
  std::vector<std::string> a = {"--headless", "--script", "s.gvs"};
  a.insert(a.end(), args.begin(), args.end());
  gvtest::RunOptions o;
  o.cwd = dir;
  o.timeout_seconds = 60;
  return gvtest::run(kDemo, a, o);
}

// Widens 6-bit colour components (0 to 63) to 8 bits, rounded to nearest by the added 31, and
// packs them as 0xRRGGBB. For 32: (32 * 255 + 31) / 63 = 130; 0 stays 0 and 63 becomes 255.
uint32_t dac_rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>((v * 255 + 31) / 63); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

TEST(HostHeadless, FadeKeysMouseAndScreenshots) {
  std::string dir = gvtest::make_temp_dir();
  // "@+5" counts from the time of the line before it: typing at 70 puts the press of up at 75 and
  // its release at 76.
  auto r = demo(dir,
                "# the fade is 64 frames; shots half-way and after it\n"
                "@32 shot mid.png\n"
                "@70 shot end.png\n"
                "@70 type \"A\xc3\xa9!\"\n"
                "@+5 press up\n"
                "@+1 release up\n"
                "@80 mouse 320 100 left\n"
                "@90 press esc\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Key values are the scan code in the high byte and the character in the low one: A is 1E41,
  // while up, which has no character, is 4800. The two-byte UTF-8 letter arrives as the single
  // byte 82h, its place in code page 437. The release adds no line, and esc makes the demo end by
  // itself with code 0.
  EXPECT_EQ(r.out,
            "tail=[]\n"
            "ready at frame 64\n"
            "mouse 0 0 0 at frame 64\n"
            "key 1E41 at frame 70\n"
            "key 0382 at frame 70\n"
            "key 0221 at frame 70\n"
            "key 4800 at frame 75\n"
            "mouse 320 100 1 at frame 80\n"
            "key 011B at frame 90\n"
            "bye\n");
  gvtest::Image mid, end;
  ASSERT_TRUE(gvtest::read_png(dir + "/mid.png", &mid));
  ASSERT_TRUE(gvtest::read_png(dir + "/end.png", &end));
  ASSERT_EQ(mid.width, 320);
  ASSERT_EQ(mid.height, 200);
  // Sixteen bars of 20 pixels fill the 320 columns. The fade starts from black and moves each
  // component one step a frame until it meets its target, hence the min(32, target). Bar 3 aims at
  // (12, 51, 35) and stands at (12, 32, 32) half-way; blue aims at 32 or more in each bar, so it
  // is 32 throughout.
  for (int i = 0; i < 16; i++) {
    // 32 of 64 fade steps: every component has moved 32 towards its target.
    EXPECT_EQ(mid.pixel(i * 20 + 10, 100),
              dac_rgb(std::min(32, 4 * i), std::min(32, 63 - 4 * i), 32))
        << "bar " << i;
    // The finished picture is probed at the first and last column of each bar, in the top and the
    // bottom row, so a bar shifted by one pixel shows up. Bar 15 must be (60, 3, 47).
    EXPECT_EQ(end.pixel(i * 20, 0), dac_rgb(4 * i, 63 - 4 * i, 32 + i)) << "bar " << i;
    EXPECT_EQ(end.pixel(i * 20 + 19, 199), dac_rgb(4 * i, 63 - 4 * i, 32 + i)) << "bar " << i;
  }
  EXPECT_TRUE(gvtest::matches_reference(dir + "/mid.png", "references/host/fade_mid.png"));
}

TEST(HostHeadless, TextScreenShot) {
  std::string dir = gvtest::make_temp_dir();
  auto r = demo(dir, "@5 shot text.png\n@6 quit\n", {"--", "text"});
  EXPECT_EQ(r.exit_code, 4) << r.err;
  gvtest::Image img;
  ASSERT_TRUE(gvtest::read_png(dir + "/text.png", &img));
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 200);
  // The demo's font draws character c as the bits of c; cells 0..39 of a row
  // are white on blue, 40..79 red on yellow (blink off: bright background).
  EXPECT_EQ(img.pixel(0, 0), 0x0000AAu);   // character 0
  // Cell 1 covers columns 8 to 15 and bit 7 is the leftmost column, so character 1, with only bit
  // 0 set, lights column 15 alone.
  EXPECT_EQ(img.pixel(15, 3), 0xFFFFFFu);  // character 1: its last column
  EXPECT_EQ(img.pixel(14, 3), 0x0000AAu);
  // Cell 40 starts at column 320. Of 28h, bits 5 and 3 are set, which are columns 2 and 4 (red);
  // column 3 is bit 4, clear, and shows the bright yellow background.
  EXPECT_EQ(img.pixel(40 * 8 + 2, 0), 0xAA0000u);  // character 28h = 00101000b
  EXPECT_EQ(img.pixel(40 * 8 + 3, 0), 0xFFFF55u);
  EXPECT_EQ(img.pixel(40 * 8 + 4, 7), 0xAA0000u);
}

TEST(HostHeadless, MalformedScriptIsRefusedBeforeAnythingRuns) {
  std::string dir = gvtest::make_temp_dir();
  auto r = demo(dir, "@1 press enter\n# fine so far\n@2 press nosuchkey\n@3 quit\n");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "") << "the program must not have started";
  EXPECT_NE(r.err.find("s.gvs:3: unknown key \"nosuchkey\""), std::string::npos) << r.err;
}

TEST(HostHeadless, ScriptRunningOutEndsTheRun) {
  std::string dir = gvtest::make_temp_dir();
  // The last event is still delivered; it is the next wait for input, with nothing left to come,
  // that ends the run with code 3.
  auto r = demo(dir, "@70 press a\n");
  EXPECT_EQ(r.exit_code, 3) << r.err;
  EXPECT_NE(r.out.find("key 1E61 at frame 70"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("the script has no more input"), std::string::npos) << r.err;
  gvtest::RunOptions o;
  o.cwd = dir;
  auto none = gvtest::run(kDemo, {"--headless"}, o);
  EXPECT_EQ(none.exit_code, 3) << "without a script the first wait for input ends the run";
}

TEST(HostHeadless, AScriptWithoutADisplayRunsHeadless) {
  std::string dir = gvtest::make_temp_dir();
  gvtest::write_file(dir + "/s.gvs", "@7000 quit\n");  // 100 s of the program's time
  gvtest::RunOptions o;
  o.cwd = dir;
  o.timeout_seconds = 30;
  // All three are removed so that the session the tests run in can't offer a display or choose a
  // video driver.
  o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  auto r = gvtest::run(kDemo, {"--script", "s.gvs", "--", "retrace"}, o);
  EXPECT_EQ(r.exit_code, 4) << r.err;
  EXPECT_FALSE(r.timed_out) << "it ran in real time, in a window";
}

// A display that does not answer must not leave the program running with
// nothing on screen: SDL would fall back to a driver that draws nowhere.
TEST(HostHeadless, ADisplayThatDoesNotAnswerIsRefusedNotRunInvisibly) {
  // Looks for a display number with neither a socket nor a lock file, starting high to stay clear
  // of displays in use. If a server did answer there, a window would open and the run would not be
  // refused.
  int n = 950;
  while (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0 ||
         access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0)
    n++;
  gvtest::RunOptions o;
  o.cwd = gvtest::make_temp_dir();
  o.timeout_seconds = 20;
  // GV_HEADLESS inherited from the tester would keep the host from trying the display, and
  // WAYLAND_DISPLAY would offer another one. The dummy audio driver takes the sound device out of
  // the question.
  o.unset_env = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "GV_HEADLESS", "GV_SCRIPT"};
  o.env = {{"DISPLAY", ":" + std::to_string(n)}, {"SDL_AUDIODRIVER", "dummy"}};
  auto r = gvtest::run(kDemo, {}, o);
  EXPECT_FALSE(r.timed_out) << "it ran without a window";
  EXPECT_EQ(r.exit_code, 2) << r.out;
  EXPECT_NE(
      r.err.find("cannot open a window: no display answers (DISPLAY=:" + std::to_string(n) + ")"),
      std::string::npos)
      << r.err;
  EXPECT_EQ(r.out.find("ready"), std::string::npos) << r.out;
}

TEST(HostHeadless, QuitEndsWithItsCode) {
  std::string dir = gvtest::make_temp_dir();
  // Frame 10 lies inside the 64-frame fade, before the demo first asks for input, so quit has to
  // take effect there too.
  auto r = demo(dir, "@10 quit\n");
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.out.find("ready"), std::string::npos) << "quit came during the fade";
}

TEST(HostHeadless, CloseRunsTheCloseHandlerOrEndsWithOne) {
  std::string dir = gvtest::make_temp_dir();
  // The quit at frame 80 is a backstop: if close were ignored, the run would end with 4 instead of
  // the expected 5, or 1 when the demo has no close handler.
  auto r = demo(dir, "@70 close\n@80 quit\n", {"--", "close"});
  EXPECT_EQ(r.exit_code, 5) << r.err;
  EXPECT_NE(r.out.find("closed\n"), std::string::npos) << r.out;
  r = demo(dir, "@70 close\n@80 quit\n");
  EXPECT_EQ(r.exit_code, 1) << r.err;
}

TEST(HostHeadless, RetraceLoopSeesEventsAtTheirFrames) {
  std::string dir = gvtest::make_temp_dir();
  // The demo loops on the retrace here instead of blocking for a key, and each key must still turn
  // up at exactly the frame the script gives it.
  auto r = demo(dir, "@100 press a\n@101 release a\n@150 press esc\n", {"--", "retrace"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("key 1E61 at frame 100\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("key 011B at frame 150\n"), std::string::npos) << r.out;
}

TEST(HostHeadless, CommandTailAsDosKeepsIt) {
  std::string dir = gvtest::make_temp_dir();
  // The literal is split because e is a hex digit: written together, \xa9e would be read as one
  // escape. The first "--" is consumed by the host, and each argument after it is put into the
  // tail with a space before it.
  auto r = demo(dir, "@70 quit\n",
                {"--", "--x",
                 "Cr\xc3\xa9"
                 "e",
                 "b"});
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            "tail=[ --x Cr\xc3\xa9"
            "e b]");
  // The tail holds at most 127 characters. The leading space takes one, so 126 of the 200 x
  // remain, and the cut is reported on standard error.
  std::string longword(200, 'x');
  r = demo(dir, "@70 quit\n", {longword});
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "tail=[ " + std::string(126, 'x') + "]");
  EXPECT_NE(r.err.find("longer than 127"), std::string::npos);
}

TEST(HostHeadless, Options) {
  std::string dir = gvtest::make_temp_dir();
  gvtest::RunOptions o;
  o.cwd = dir;
  auto help = gvtest::run(kDemo, {"--help"}, o);
  EXPECT_EQ(help.exit_code, 0);
  ASSERT_EQ(mkfifo((dir + "/fifo.gvs").c_str(), 0644), 0);
  // Opening a FIFO that has no writer blocks, so this limit turns a host that waits on fifo.gvs
  // into a failed test instead of a hung one.
  o.timeout_seconds = 20;
  for (const char* opt : {"--data", "--headless", "--script", "--record", "--fullscreen", "--scale",
                          "--render", "GV_RENDER", "GV_STATS", "--wav", "--no-mouse", "--no-pads"})
    EXPECT_NE(help.out.find(opt), std::string::npos) << opt;
  auto version = gvtest::run(kDemo, {"--version"}, o);
  EXPECT_EQ(version.exit_code, 0);
  // rfind with position 0 can match only at the start, so this checks that the output begins with
  // the program's name.
  EXPECT_EQ(version.out.rfind("hostdemo ", 0), 0u);
  // Each start must be refused with code 2 and its own message. The cases that name files run
  // headless, so they need no display to get as far as the file.
  struct {
    std::vector<std::string> args;
    const char* message;
  } bad[] = {{{"--bogus"}, "unknown option --bogus"},
             {{"--scale", "0"}, "--scale takes a whole number"},
             {{"--scale"}, "--scale needs a value"},
             {{"--render", "smooth"}, "--render takes sharp, integer or nearest, not \"smooth\""},
             {{"--render"}, "--render needs a value"},
             {{"--headless", "--script", "missing.gvs"}, "cannot read the script"},
             {{"--headless", "--script", "."}, "cannot read the script"},
             // Waited for, a FIFO would hold the start up for good.
             {{"--headless", "--script", "fifo.gvs"}, "fifo.gvs: it is not a regular file"},
             {{"--headless", "--data", "no/such/dir"}, "cannot use the game directory"},
             {{"--headless", "--record", "no/such/dir/r.gvs"}, "cannot write the record file"},
             {{"--headless", "--wav", "no/such/dir/out.wav"}, "cannot write the sound to"},
             // A device that takes the file but no byte of it (a full disk).
             {{"--headless", "--record", "/dev/full"}, "cannot write the record file"},
             {{"--headless", "--wav", "/dev/full"}, "cannot write the sound to"}};
  for (const auto& b : bad) {
    auto r = gvtest::run(kDemo, b.args, o);
    EXPECT_EQ(r.exit_code, 2) << b.args[0];
    EXPECT_NE(r.err.find(b.message), std::string::npos) << r.err;
  }
}

TEST(HostHeadless, DataDirectoryAndPathsOfTheStartDirectory) {
  std::string dir = gvtest::make_temp_dir();
  gvtest::write_file(dir + "/s.gvs", "@70 shot here.png\n@71 quit\n");
  std::filesystem::create_directory(dir + "/game");
  gvtest::RunOptions o;
  o.cwd = dir;
  auto r = gvtest::run(kDemo, {"--data", "game", "--headless", "--script", "s.gvs"}, o);
  EXPECT_EQ(r.exit_code, 4) << r.err;
  EXPECT_TRUE(gvtest::file_exists(dir + "/here.png")) << "shots are relative to where it started";
  // The environment mirrors the options.
  gvtest::write_file(dir + "/s.gvs", "@66 mouse 5 6 left\n@71 quit\n");
  o.env = {{"GV_HEADLESS", "1"}, {"GV_SCRIPT", "s.gvs"}, {"GV_NO_MOUSE", "1"}};
  r = gvtest::run(kDemo, {}, o);
  EXPECT_EQ(r.exit_code, 4) << r.err;
  EXPECT_NE(r.out.find("mouse 0 0 0"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("mouse 5 6"), std::string::npos) << "no mouse: reads stay 0";
}

// A setting given both ways is the command line's: a bad value in the
// environment does not matter then, and is refused by its own name otherwise.
TEST(HostHeadless, AnOptionOnTheCommandLineWinsOverTheEnvironment) {
  std::string dir = gvtest::make_temp_dir();
  gvtest::write_file(dir + "/s.gvs", "@71 quit\n");
  std::filesystem::create_directory(dir + "/game");
  const std::vector<std::string> run = {"--headless", "--script", "s.gvs"};
  // Code 4 means the run got past its settings and reached the scripted quit; code 2 means it was
  // refused, and then message names the variable at fault. The GV_SCRIPT row has no args of its
  // own because the shared options below already pass --script.
  struct {
    const char* var;
    const char* value;
    std::vector<std::string> args;
    int exit_code;
    const char* message;
  } cases[] = {
      {"GV_SCALE", "abc", {"--scale", "2"}, 4, nullptr},
      {"GV_SCALE", "abc", {}, 2, "GV_SCALE takes a whole number"},
      {"GV_RENDER", "fast", {"--render", "nearest"}, 4, nullptr},
      {"GV_RENDER", "fast", {}, 2, "GV_RENDER takes sharp, integer or nearest"},
      {"GV_DATA", "no/such/dir", {"--data", "game"}, 4, nullptr},
      {"GV_SCRIPT", "missing.gvs", {}, 4, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.var) + "=" + c.value);
    gvtest::RunOptions o;
    o.cwd = dir;
    o.env = {{c.var, c.value}};
    std::vector<std::string> args = c.args;
    args.insert(args.end(), run.begin(), run.end());
    auto r = gvtest::run(kDemo, args, o);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    if (c.message) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
  }
}

TEST(HostHeadless, RecordedSessionReplaysTheSame) {
  std::string dir = gvtest::make_temp_dir();
  auto first =
      demo(dir, "@66 type \"hi\"\n@80 mouse 1 2 right\n@90 press esc\n", {"--record", "rec.gvs"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  gvtest::RunOptions o;
  o.cwd = dir;
  auto again = gvtest::run(kDemo, {"--headless", "--script", "rec.gvs"}, o);
  EXPECT_EQ(again.exit_code, 0) << again.err << gvtest::read_file(dir + "/rec.gvs");
  // The output carries frame numbers, so equality means the record kept the timing of each event
  // and not only their order.
  EXPECT_EQ(again.out, first.out);
}

TEST(HostHeadless, SoundCaptureFile) {
  std::string dir = gvtest::make_temp_dir();
  auto r = demo(dir, "@140 quit\n", {"--wav", "out.wav"});
  EXPECT_EQ(r.exit_code, 4) << r.err;
  std::string wav = gvtest::read_file(dir + "/out.wav");
  // 44 bytes is the size of the header. The check also keeps the unsigned size() - 44 below from
  // wrapping round.
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // 140 frames of 1/70 s are two seconds of 44100 Hz 16-bit mono.
  EXPECT_NEAR(static_cast<double>(wav.size() - 44), 2 * 44100 * 2, 2 * 64);
}

// Reads a little-endian 32-bit number starting from its highest byte: 44 AC 00 00 gives 0xAC44 =
// 44100. The cast to uint8_t matters where char is signed, since a byte above 7F would otherwise
// set all the higher bits. The caller makes sure that at + 4 bytes exist.
uint32_t le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}

// The disk fills partway through the run (a file size limit): the run goes on,
// says on standard error what was lost, and ends with its own exit code
// whatever way it ends; the file keeps what reached it, whole.
TEST(HostHeadless, ASoundFileCutShortByAFullDiskKeepsAHeaderThatMatchesItsData) {
  // All three limits are below the full 176444 bytes. 100 leaves room for the header and 56 bytes
  // of sound, and the odd 30001 falls in the middle of a sample, so at most 30000 bytes may stay.
  for (long limit : {100L, 30001L, 50000L}) {
    std::string dir = gvtest::make_temp_dir();
    gvtest::write_file(dir + "/s.gvs", "@140 quit\n");
    gvtest::RunOptions o;
    o.cwd = dir;
    o.file_size_limit = limit;
    auto r = gvtest::run(kDemo, {"--headless", "--script", "s.gvs", "--wav", "out.wav"}, o);
    EXPECT_EQ(r.exit_code, host::kExitOutputLost) << limit << r.err;
    EXPECT_NE(r.err.find("cannot write the sound to"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("exit code 5"), std::string::npos) << r.err;
    std::string wav = gvtest::read_file(dir + "/out.wav");
    ASSERT_GE(wav.size(), 44u) << limit;
    EXPECT_LE(static_cast<long>(wav.size()), limit);
    EXPECT_EQ(wav.size() % 2, 0u) << "whole 16-bit samples only";
    // The size at offset 4 counts everything after the first 8 bytes, the one at offset 40 only
    // the samples after the 44-byte header. Both must describe the shortened file, not the length
    // the run would have reached.
    EXPECT_EQ(le32(wav, 4), wav.size() - 8) << limit;
    EXPECT_EQ(le32(wav, 40), wav.size() - 44) << limit;
    wav_probe::Wav w;
    std::string why;
    EXPECT_TRUE(wav_probe::read(dir + "/out.wav", &w, &why)) << why;
  }
}

TEST(HostHeadless, ARecordCutShortByAFullDiskStaysAScriptThatReplays) {
  std::string dir = gvtest::make_temp_dir();
  std::string script;
  // Types 200 letters, at frames 70 to 468. Even a bare "press a" line is 8 bytes, so their record
  // needs at least 1600 and must hit the limit of 1000.
  for (int f = 70; f < 470; f += 2) script += "@" + std::to_string(f) + " type \"a\"\n";
  script += "@500 press esc\n";
  gvtest::write_file(dir + "/s.gvs", script);
  gvtest::RunOptions o;
  o.cwd = dir;
  o.file_size_limit = 1000;
  auto r = gvtest::run(kDemo, {"--headless", "--script", "s.gvs", "--record", "rec.gvs"}, o);
  EXPECT_EQ(r.exit_code, host::kExitOutputLost) << r.err;
  EXPECT_NE(r.err.find("cannot write the session record to"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("bye"), std::string::npos) << "the run goes on to its end";
  std::string rec = gvtest::read_file(dir + "/rec.gvs");
  ASSERT_FALSE(rec.empty());
  EXPECT_LE(rec.size(), 1000u);
  EXPECT_EQ(rec.back(), '\n') << "whole lines only";
  EXPECT_NE(rec.find("press a"), std::string::npos) << rec;
  // What was kept replays: the same first keys, then the script runs out.
  o.file_size_limit = -1;
  auto again = gvtest::run(kDemo, {"--headless", "--script", "rec.gvs"}, o);
  EXPECT_EQ(again.exit_code, host::kExitScriptExhausted) << again.err;
  // The replay stops where the record was cut, before the esc, so its output can only be the
  // beginning of the first run's output.
  EXPECT_EQ(r.out.substr(0, again.out.size()), again.out);
}

// A screenshot the script asks for that cannot be written: said, and the run
// ends with the code of a lost output; no part of a picture is left.
TEST(HostHeadless, AScreenshotThatCannotBeWrittenFailsTheRun) {
  std::string dir = gvtest::make_temp_dir();
  auto r = demo(dir, "@5 shot no/such/dir/a.png\n@6 shot full.png\n@8 quit\n");
  EXPECT_EQ(r.exit_code, host::kExitOutputLost) << r.err;
  EXPECT_NE(r.err.find("cannot write the screenshot of script line 1 to"), std::string::npos)
      << r.err;
  gvtest::RunOptions o;
  o.cwd = dir;
  // 300 bytes are too few for the picture, so this write fails partway, where the one above fails
  // on its missing directory. The name is one the first script also shoots to: neither an older
  // picture nor a piece of the new one may remain.
  o.file_size_limit = 300;
  gvtest::write_file(dir + "/s.gvs", "@6 shot full.png\n@8 quit\n");
  auto full = gvtest::run(kDemo, {"--headless", "--script", "s.gvs"}, o);
  EXPECT_EQ(full.exit_code, host::kExitOutputLost) << full.err;
  EXPECT_NE(full.err.find("cannot write the screenshot of script line 1 to"), std::string::npos)
      << full.err;
  EXPECT_FALSE(gvtest::file_exists(dir + "/full.png"));
}

// The same under a shell's own file size limit, where the system would end
// the program with a signal at the first write past it: the program keeps
// running, says what was lost and ends with its code.
TEST(HostHeadless, AShellFileSizeLimitFailsTheWriteInsteadOfKillingTheRun) {
  std::string dir = gvtest::make_temp_dir();
  std::string script;
  for (int f = 70; f < 470; f += 2) script += "@" + std::to_string(f) + " type \"a\"\n";
  script += "@500 press esc\n";
  gvtest::write_file(dir + "/s.gvs", script);
  gvtest::RunOptions o;
  o.cwd = dir;
  // sh -c takes the first argument after the command as $0, here the demo's path, and the rest as
  // "$@". exec puts the demo in the shell's place, so it inherits the limit of one block and its
  // exit code is what the test sees. The record and the sound both outgrow that block, and each
  // loss must be reported in the same run.
  auto r = gvtest::run("/bin/sh",
                       {"-c", "ulimit -f 1; exec \"$0\" \"$@\"", kDemo, "--headless", "--script",
                        "s.gvs", "--record", "rec.gvs", "--wav", "out.wav"},
                       o);
  EXPECT_EQ(r.exit_code, host::kExitOutputLost) << r.err;
  EXPECT_NE(r.err.find("cannot write the session record"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("cannot write the sound"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("bye"), std::string::npos) << "the run goes on to its end";
  std::string wav = gvtest::read_file(dir + "/out.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(le32(wav, 40), wav.size() - 44);
}

}  // namespace
