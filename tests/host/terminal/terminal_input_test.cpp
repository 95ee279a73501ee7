// What a terminal sends, read as key presses: each case is the bytes, whether
// nothing more came after them, and the keys (a press and release each) with
// how many bytes were used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gvtest.h"
#include "host/script.h"
#include "host/terminal/terminal_input.h"

namespace {

using host::detail::kExtended;
using host::detail::parse_terminal_input;
using host::detail::ScriptEvent;

// The make codes pressed, in order ("+1d" for a key held around the next).
std::string pressed(const std::vector<ScriptEvent>& evs) {
  std::string s;
  for (const ScriptEvent& e : evs) {
    if (!e.down) continue;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%x", s.empty() ? "" : " ", e.key);
    s += buf;
  }
  return s;
}

struct Case {
  std::string what;
  std::string bytes;
  bool timed_out;
  std::string keys;  // make codes of the presses
  size_t used;
};

class TerminalInput : public ::testing::TestWithParam<Case> {};

TEST_P(TerminalInput, ReadsTheKeys) {
  const Case& c = GetParam();
  std::vector<ScriptEvent> evs;
  EXPECT_EQ(parse_terminal_input(c.bytes, c.timed_out, &evs), c.used);
  EXPECT_EQ(pressed(evs), c.keys);
  // Every press is released.
  int held = 0;
  for (const ScriptEvent& e : evs) held += e.down ? 1 : -1;
  EXPECT_EQ(held, 0);
}

const std::string kEsc = "\x1b";

INSTANTIATE_TEST_SUITE_P(
    Bytes, TerminalInput,
    ::testing::Values(
        Case{"letter and enter", "a\r", false, "1e 1c", 2},
        Case{"arrow up", kEsc + "[A", false, "148", 3},
        Case{"application cursor left", kEsc + "OD", false, "14b", 3},
        Case{"delete", kEsc + "[3~", false, "153", 4},
        Case{"F12 with a modifier parameter", kEsc + "[24;5~", false, "58", 7},
        Case{"a lone escape waits", kEsc, false, "", 0},
        Case{"a lone escape after the pause is the key", kEsc, true, "1", 1},
        Case{"an unfinished sequence waits", kEsc + "[12", false, "", 0},
        Case{"a number past any integer is no key, and what follows is read",
             kEsc + "[99999999999999999999~x", false, "2d", 24},
        Case{"a number past any integer as the arrow's parameter",
             kEsc + "[99999999999999999999;9A", false, "148", 25},
        Case{"a sequence that never ends is dropped", kEsc + "[" + std::string(40, '1'), false,
             "2 2 2 2 2 2 2 2 2 2", 42},
        Case{"control-c is ctrl and c", "\x03", false, "1d 2e", 1},
        Case{"e acute in UTF-8", "\xc3\xa9", false, "3", 2},
        Case{"half a UTF-8 character waits", "\xc3", false, "", 0},
        // What a terminal answers is never a key; the key after it is read.
        Case{"a cursor position report is not F3", kEsc + "[12;40Rq", false, "10", 9},
        Case{"device attributes", kEsc + "[?62;22cq", false, "10", 10},
        Case{"secondary device attributes", kEsc + "[>0;95;0cq", false, "10", 11},
        Case{"a mode report with an intermediate byte", kEsc + "[?1;2$yq", false, "10", 9},
        Case{"a colour answered in OSC, ended by BEL", kEsc + "]11;rgb:ffff/ffff/ffff\aq", false,
             "10", 25},
        Case{"a colour answered in OSC, ended by ST",
             kEsc + "]10;rgb:0000/0000/0000" + kEsc + "\\q", false, "10", 26},
        Case{"a DCS reply", kEsc + "P1$r0m" + kEsc + "\\q", false, "10", 10},
        Case{"an OSC reply still coming waits", kEsc + "]11;rgb:ff", false, "", 0},
        Case{"an OSC reply cut off is dropped", kEsc + "]11;rgb:ff", true, "", 11},
        Case{"an endless OSC reply is dropped at 4096 bytes",
             kEsc + "]52;c;" + std::string(4091, 'A'), false, "2a 1e 2a 1e", 4098},
        Case{"Alt and a letter is still the letter", kEsc + "Pq", false, "2a 19 10", 3},
        Case{"plain F3 from the keypad's SS3", kEsc + "OR", false, "3d", 3}),
    gvtest::NameFromWhat());

}  // namespace
