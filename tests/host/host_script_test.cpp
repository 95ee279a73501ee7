// The input script: what each line means, what is refused and why, and the
// lines --record writes reading back the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/backend.h"
#include "gvtest.h"
#include "host/host.h"
#include "host/script.h"

namespace {

using host::detail::kExtended;
using host::detail::parse_script;
using host::detail::ScriptEvent;

std::vector<ScriptEvent> parse_ok(const std::string& text) {
  std::vector<ScriptEvent> ev;
  std::string err;
  EXPECT_TRUE(parse_script(text, "/base", &ev, &err)) << text << " -> " << err;
  return ev;
}

TEST(Script, KeyLines) {
  auto ev = parse_ok(
      "# a comment line\n"
      "\n"
      "@0 press enter   # trailing comment\n"
      "@5 release ENTER\n"
      "@5 press 0x1e\n"
      "@6 press 48h\n"
      "@7 press 0xe048\n"
      "@8 press up\n"
      "@9 press 2 \"\xc3\xa9\"\n"
      "@9 press 2 0x82\n"
      "@+3 press kp+\n");
  ASSERT_EQ(ev.size(), 9u);
  EXPECT_EQ(ev[0].frame, 0u);
  EXPECT_EQ(ev[0].line, 3);
  EXPECT_EQ(ev[0].key, 0x1C);
  EXPECT_TRUE(ev[0].down);
  EXPECT_EQ(ev[1].key, 0x1C);
  EXPECT_FALSE(ev[1].down);
  EXPECT_EQ(ev[2].key, 0x1E);
  EXPECT_EQ(ev[3].key, 0x48);
  EXPECT_EQ(ev[4].key, kExtended | 0x48);
  EXPECT_EQ(ev[5].key, kExtended | 0x48);
  EXPECT_EQ(ev[6].key, 0x03);
  EXPECT_EQ(ev[6].ch, 0x82);
  EXPECT_EQ(ev[7].ch, 0x82);
  EXPECT_EQ(ev[8].key, 0x4E);
  EXPECT_EQ(ev[8].frame, 12u) << "@+N counts from the previous line";
}

TEST(Script, MouseShotQuit) {
  auto ev = parse_ok(
      "@1 mouse 639 199 left\n@2 mouse 0 0 none\n@2 mouse 10 20 both\n@2 mouse 1 2 5\n"
      "@3 shot out/a.png\n@3 shot /abs/b.PNG\n@3 shot \"with space.png\"\n@4 close\n@4 quit\n");
  ASSERT_EQ(ev.size(), 9u);
  EXPECT_EQ(ev[0].kind, ScriptEvent::Mouse);
  EXPECT_EQ(ev[0].x, 639);
  EXPECT_EQ(ev[0].y, 199);
  EXPECT_EQ(ev[0].buttons, 1);
  EXPECT_EQ(ev[1].buttons, 0);
  EXPECT_EQ(ev[2].buttons, 3);
  EXPECT_EQ(ev[3].buttons, 5);
  EXPECT_EQ(ev[4].path, "/base/out/a.png");
  EXPECT_EQ(ev[5].path, "/abs/b.PNG");
  EXPECT_EQ(ev[6].path, "/base/with space.png");
  EXPECT_EQ(ev[7].kind, ScriptEvent::Close);
  EXPECT_EQ(ev[8].kind, ScriptEvent::Quit);
}

struct Bad {
  std::string text;
  std::string expect;  // part of the message, after "LINE: "
};

class BadScript : public ::testing::TestWithParam<Bad> {};

TEST_P(BadScript, IsRefusedWithItsLineNumber) {
  std::vector<ScriptEvent> ev;
  std::string err;
  EXPECT_FALSE(parse_script(GetParam().text, "/base", &ev, &err)) << GetParam().text;
  EXPECT_NE(err.find(GetParam().expect), std::string::npos) << "message: " << err;
  EXPECT_TRUE(ev.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadScript,
    ::testing::Values(
        Bad{"press enter\n", "1: a line starts with @FRAME"},
        Bad{"@1 press enter\n@x press enter\n", "2: \"@x\" is not a frame number"},
        Bad{"@1 press enter\n@-1 press a\n", "2: \"@-1\" is not a frame"},
        Bad{"@10 press a\n@9 press b\n", "2: frame 9 comes before"},
        Bad{"@1\n", "1: nothing to do"}, Bad{"@1 jump\n", "1: unknown command \"jump\""},
        Bad{"\n\n@1 press nokey\n", "3: unknown key \"nokey\""},
        Bad{"@1 press 0x80\n", "unknown key"}, Bad{"@1 press\n", "1: press takes"},
        Bad{"@1 release a 0x41\n", "release takes only a key"},
        Bad{"@1 press a 0x100\n", "character of a press"},
        Bad{"@1 type hello\n", "type takes one quoted text"},
        Bad{"@1 type \"open\n", "no closing \""}, Bad{"@1 type \"\\q\"\n", "unknown escape"},
        Bad{"@1 type \"\xe2\x82\xac\"\n", "cannot be typed"},
        Bad{"@1 mouse 640 0 none\n", "mouse x"}, Bad{"@1 mouse 0 200 none\n", "mouse y"},
        Bad{"@1 mouse 0 0 all\n", "mouse buttons"},
        Bad{"@1 mouse 0 0\n", "mouse takes X Y BUTTONS"}, Bad{"@1 shot a.bmp\n", "a .png file"},
        Bad{"@1 quit now\n", "quit takes nothing"}, Bad{"@1 close 2\n", "close takes nothing"},
        Bad{"@99999999999 quit\n", "not a frame number"},
        // Past 24 hours of the program's time: refused rather than spun through.
        Bad{"@1 press a\n@+2147483647 quit\n", "2: frame 2147483648 is too large"},
        Bad{"@6048001 quit\n", "1: frame 6048001 is too large"},
        Bad{"@6048000 type \"0123456789abcdefg\"\n", "1: the text goes on past the last frame"}),
    [](const ::testing::TestParamInfo<Bad>& p) { return gvtest::case_name(p.param.expect); });

// The last frame a script may name is still read.
TEST(Script, TheLastFrameIsRead) {
  auto ev = parse_ok("@6047999 press a\n@+1 quit\n");
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[1].frame, 6048000u);
}

// Types a text through the script and the BIOS; returns the key codes.
std::vector<uint16_t> typed(const std::string& utf8) {
  auto ev = parse_ok("@0 type \"" + utf8 + "\"\n");
  host::detail::keyboard_reset();
  for (const auto& e : ev) host::detail::feed_key_event(e.key, e.down, e.ch);
  std::vector<uint16_t> codes;
  uint16_t c;
  while (host::key_queue_pop(&c)) codes.push_back(c);
  return codes;
}

TEST(Script, TypeGivesTheKeyCodesOfEachCharacter) {
  EXPECT_EQ(typed("aZ 1!"), (std::vector<uint16_t>{0x1E61, 0x2C5A, 0x3920, 0x0231, 0x0221}));
  EXPECT_EQ(typed("\\n\\t\\\"\\\\"), (std::vector<uint16_t>{0x1C0D, 0x0F09, 0x2822, 0x2B5C}));
  // é è ç à ù on the French keyboard's keys; ê on the E key; É, £ by Alt + keypad.
  EXPECT_EQ(typed("\xc3\xa9\xc3\xa8\xc3\xa7\xc3\xa0\xc3\xb9"),
            (std::vector<uint16_t>{0x0382, 0x088A, 0x0A87, 0x0B85, 0x2897}));
  EXPECT_EQ(typed("\xc3\xaa\xc3\x89\xc2\xa3"), (std::vector<uint16_t>{0x1288, 0x1290, 0x009C}));
}

// A text longer than the BIOS queue holds goes on in the frames after: 15
// characters a frame, none lost, and the line ends in its last frame.
TEST(Script, TypeSpreadsALongTextOverFramesAndLosesNoKey) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";  // 40 characters
  auto ev = parse_ok("@10 type \"" + text + "\"\n@+0 press enter\n");
  std::vector<int> per_frame(3);
  for (const auto& e : ev) {
    if (e.key == 0x1c) {
      EXPECT_EQ(e.frame, 12u);  // @+0 counts from the type's last frame
      continue;
    }
    ASSERT_GE(e.frame, 10u);
    ASSERT_LE(e.frame, 12u);
    if (e.down && e.key != 0x2a) ++per_frame[e.frame - 10];
  }
  EXPECT_EQ(per_frame, (std::vector<int>{15, 15, 10}));
  // Each frame's keys fit the queue: delivered a frame at a time and read
  // after each frame, every character arrives, in order.
  host::detail::keyboard_reset();
  std::string got;
  for (uint32_t f = 10; f <= 12; ++f) {
    for (const auto& e : ev)
      if (e.frame == f && e.key != 0x1c) host::detail::feed_key_event(e.key, e.down, e.ch);
    uint16_t c;
    while (host::key_queue_pop(&c)) got += char(c & 0xff);
  }
  EXPECT_EQ(got, text);
  // Up to 15 characters stay in the line's own frame; a line timed inside the
  // typing is refused with the line that types.
  for (const auto& e : parse_ok("@3 type \"abcdefghijklmno\"\n@3 press enter\n"))
    EXPECT_EQ(e.frame, 3u);
  std::vector<ScriptEvent> out;
  std::string err;
  EXPECT_FALSE(parse_script("@3 type \"" + text + "\"\n@4 press enter\n", "/b", &out, &err));
  EXPECT_NE(err.find("2: frame 4 comes before the last characters typed by line 1 (frame 5)"),
            std::string::npos)
      << err;
}

TEST(Script, RecordedLinesReadBackTheSame) {
  std::vector<ScriptEvent> in = parse_ok(
      "@0 press lshift\n@1 press 2 0x82\n@2 release 2\n@3 press up\n@4 press 0x5a\n"
      "@4 press 0xe05b\n@5 mouse 12 34 right\n@6 shot \"/tmp/x \\\"y\\\".png\"\n@7 close\n"
      "@7 quit\n");
  std::string text;
  for (const auto& e : in) text += host::detail::format_event(e) + "\n";
  std::vector<ScriptEvent> back = parse_ok(text);
  ASSERT_EQ(back.size(), in.size()) << text;
  for (size_t i = 0; i < in.size(); i++) {
    EXPECT_EQ(back[i].frame, in[i].frame) << i;
    EXPECT_EQ(back[i].kind, in[i].kind) << i;
    EXPECT_EQ(back[i].key, in[i].key) << i;
    EXPECT_EQ(back[i].down, in[i].down) << i;
    EXPECT_EQ(back[i].ch, in[i].ch) << i;
    EXPECT_EQ(back[i].x, in[i].x) << i;
    EXPECT_EQ(back[i].y, in[i].y) << i;
    EXPECT_EQ(back[i].buttons, in[i].buttons) << i;
    EXPECT_EQ(back[i].path, in[i].path) << i;
  }
}

}  // namespace

namespace {

// A dead key's press types nothing; a press after one may type two characters.
TEST(Script, DeadKeyPressesReadBackTheSame) {
  std::vector<ScriptEvent> in =
      parse_ok("@0 press 0x1a \"\"\n@1 press q \"^\" \"q\"\n@2 press e 0x5e 0x71\n");
  ASSERT_EQ(in.size(), 3u);
  EXPECT_TRUE(in[0].no_char);
  EXPECT_EQ(in[0].ch, 0);
  EXPECT_EQ(in[1].ch, '^');
  EXPECT_EQ(in[1].ch2, 'q');
  EXPECT_FALSE(in[1].no_char);
  std::string text;
  for (const auto& e : in) text += host::detail::format_event(e) + "\n";
  std::vector<ScriptEvent> back = parse_ok(text);
  ASSERT_EQ(back.size(), in.size()) << text;
  for (size_t i = 0; i < in.size(); i++) {
    EXPECT_EQ(back[i].ch, in[i].ch) << text;
    EXPECT_EQ(back[i].ch2, in[i].ch2) << text;
    EXPECT_EQ(back[i].no_char, in[i].no_char) << text;
  }
  std::vector<ScriptEvent> out;
  std::string error;
  EXPECT_FALSE(host::detail::parse_script("@0 release q \"^\"\n", ".", &out, &error));
  EXPECT_FALSE(host::detail::parse_script("@0 press q \"\" \"q\"\n", ".", &out, &error));
}

}  // namespace
