// The pad as keys: the stick's dead zone and hysteresis, the table of
// buttons in a game, in menus and in text entry, and keyboard.dat as the pad
// reads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "host/pad_map.h"
#include "host/script.h"

namespace {

using namespace host::detail;

// Both limits are shares of 32767 rounded down: 35 % is 11468.45, so 11468, and 25 % is 8191.75,
// so 8191. Which limit applies depends on the previous direction: 10000 gives 0 from the middle
// but 1 if the stick was already pushed right.
TEST(PadStick, DeadZoneIs35PercentAndHysteresisHoldsTo25) {
  EXPECT_EQ(kStickPress, 11468);
  EXPECT_EQ(kStickRelease, 8191);
  struct Case {
    // The previous direction is -1, 0 or 1, as stick_direction returned it last; the value is the
    // raw axis position, -32768 to 32767.
    int previous, value, want;
  };
  const Case cases[] = {
      {0, 0, 0},
      {0, kStickPress - 1, 0},
      {0, kStickPress, 1},
      {0, -kStickPress + 1, 0},
      {0, -kStickPress, -1},
      {0, 32767, 1},
      {0, -32768, -1},
      {1, kStickPress - 1, 1},  // pushed stays pushed inside the band
      {1, kStickRelease, 1},
      {1, kStickRelease - 1, 0},
      {-1, -kStickRelease, -1},
      {-1, -kStickRelease + 1, 0},
      {-1, 0, 0},
      {1, -32768, -1},  // thrown across in one step
      {-1, 32767, 1},
      {1, -kStickRelease, 0},  // the other side, not yet past its dead zone
  };
  for (const Case& c : cases)
    EXPECT_EQ(stick_direction(c.previous, c.value), c.want)
        << "from " << c.previous << " at " << c.value;
}

// With a single limit at 11468 each swing between 12450 and 9830 would count as a release and a
// new press. Both values lie above 8191, so the direction holds until the stick really goes back.
TEST(PadStick, AStickWobblingAtTheEdgeOfTheDeadZoneDoesNotFlicker) {
  // Pushed slowly to 40 %, then shaking between 30 % and 38 %, then let go.
  std::vector<int> path;
  for (int v = 0; v <= 13107; v += 500) path.push_back(v);
  for (int i = 0; i < 20; i++) path.push_back(i % 2 ? 9830 : 12450);
  for (int v = 13107; v >= 0; v -= 500) path.push_back(v);
  int dir = 0, changes = 0, pressed_at = -1, released_at = -1;
  for (int v : path) {
    // The answer is fed back as the next call's previous direction; without that the hysteresis
    // has nothing to hold on to.
    int d = stick_direction(dir, v);
    if (d != dir) {
      changes++;
      (d ? pressed_at : released_at) = v;
    }
    dir = d;
  }
  EXPECT_EQ(changes, 2);  // one press, one release
  EXPECT_GE(pressed_at, kStickPress);
  // The path climbs in steps of 500, so the press falls on the first step at or past the limit:
  // 11500.
  EXPECT_LT(pressed_at, kStickPress + 500);
  EXPECT_LT(released_at, kStickRelease);
  // Going down from 13107 the steps pass 8607, still held, and reach 8107, the first below 8191.
  EXPECT_GE(released_at, kStickRelease - 500);
}

struct Key {
  uint16_t key;
  uint8_t ch;
  // Order looks at the key alone, so a set refuses the same key a second time even with another
  // character. Equality compares both, so a wrong character still fails a case.
  bool operator<(const Key& o) const { return key < o.key; }
  bool operator==(const Key& o) const { return key == o.key && ch == o.ch; }
};

// The keys go into a set because their order does not matter to the table; pad_keys returns how
// many entries of the array it filled.
std::set<Key> keys_of(const PadControls& c, PadMode mode, int player, const Bindings& b) {
  PadKey out[kMaxPadKeys];
  int n = pad_keys(c, mode, player, b, out);
  std::set<Key> keys;
  for (int i = 0; i < n; i++) {
    // A stick and a D-pad pushed the same way must give one key, not two.
    EXPECT_TRUE(keys.insert(Key{out[i].key, out[i].ch}).second) << "key given twice";
  }
  return keys;
}

TEST(PadTable, EachButtonGivesItsKeyInEachMode) {
  constexpr uint16_t kUp = kExtended | 0x48, kDown = kExtended | 0x50, kLeft = kExtended | 0x4B,
                     kRight = kExtended | 0x4D;
  // The default bindings: player 1 has the arrows with the extended flag, player 2 has 0x2D for
  // down and 0x20 for right.
  Bindings standard;
  Bindings ijkl;  // player 2 on I, K, J, L; player 1 on W, S, A and a lost right
  // Up, down, left, right for player 1, then the same for player 2, whose down is therefore at
  // index 5, 0x25. The 0xFF is no usable key, so player 1's right gives nothing.
  const uint8_t codes[8] = {0x11, 0x1F, 0x1E, 0xFF, 0x17, 0x25, 0x24, 0x26};
  for (int i = 0; i < 8; i++) ijkl.code[i] = codes[i];
  struct Case {
    const char* what;
    PadMode mode;
    int player;
    // Only the game looks at these: in "menu arrows" player 2 has I, K, J, L and still gets the
    // arrows.
    const Bindings* b;
    std::vector<int> buttons;
    // Directions already worked out, not axis positions. Positive y is down: 1, 1 for player 2 on
    // I, K, J, L gives K and L.
    int sx, sy;
    // The character is 0 except for the menus' two answers, 'o' and 'n'.
    std::set<Key> want;
  };
  const PadMode G = PadMode::Game, M = PadMode::Menu, T = PadMode::TextEntry;
  const Case cases[] = {
      {"idle", G, 1, &standard, {}, 0, 0, {}},
      {"p1 D-pad up", G, 1, &standard, {kPadDpadUp}, 0, 0, {{kUp, 0}}},
      {"p1 stick left", G, 1, &standard, {}, -1, 0, {{kLeft, 0}}},
      {"p2 stick right", G, 2, &standard, {}, 1, 0, {{0x20, 0}}},
      {"p2 D-pad down", G, 2, &standard, {kPadDpadDown}, 0, 0, {{0x2D, 0}}},
      {"p2 diagonal", G, 2, &ijkl, {}, 1, 1, {{0x25, 0}, {0x26, 0}}},
      {"p1 diagonal", G, 1, &standard, {}, -1, -1, {{kUp, 0}, {kLeft, 0}}},
      {"stick and D-pad", G, 1, &standard, {kPadDpadRight}, 1, 0, {{kRight, 0}}},
      {"p1 W S A",
       G,
       1,
       &ijkl,
       {kPadDpadUp, kPadDpadDown, kPadDpadLeft},
       0,
       0,
       {{0x11, 0}, {0x1F, 0}, {0x1E, 0}}},
      {"unusable binding", G, 1, &ijkl, {kPadDpadRight}, 0, 0, {}},
      {"start", G, 2, &standard, {kPadStart}, 0, 0, {{0x01, 0}}},
      {"back", G, 1, &standard, {kPadBack}, 0, 0, {{0x3E, 0}}},
      {"shoulders",
       G,
       2,
       &standard,
       {kPadLeftShoulder, kPadRightShoulder},
       0,
       0,
       {{0x4A, 0}, {0x4E, 0}}},
      {"p1 special", G, 1, &standard, {kPadA}, 0, 0, {{0x39, 0}}},
      {"p1 special, many buttons",
       G,
       1,
       &standard,
       {kPadB, kPadX, kPadY, kPadLeftStick, kPadGuide, kPadRightTrigger},
       0,
       0,
       {{0x39, 0}}},
      {"p2 has no special", G, 2, &standard, {kPadA, kPadX, kPadLeftTrigger}, 0, 0, {}},
      {"menu arrows", M, 2, &ijkl, {kPadDpadUp}, 1, 0, {{kUp, 0}, {kRight, 0}}},
      {"menu stick down-left", M, 1, &standard, {}, -1, 1, {{kDown, 0}, {kLeft, 0}}},
      {"menu A", M, 1, &standard, {kPadA}, 0, 0, {{0x1C, 0}}},
      {"menu B and Start", M, 1, &standard, {kPadB, kPadStart}, 0, 0, {{0x01, 0}}},
      {"menu back", M, 2, &standard, {kPadBack}, 0, 0, {{0x3E, 0}}},
      {"menu oui", M, 1, &standard, {kPadX}, 0, 0, {{0x18, 'o'}}},
      {"menu non", M, 2, &standard, {kPadY}, 0, 0, {{0x31, 'n'}}},
      {"menu no zoom, no special",
       M,
       1,
       &standard,
       {kPadLeftShoulder, kPadRightShoulder, kPadLeftStick, kPadGuide, kPadLeftTrigger},
       0,
       0,
       {}},
      {"text: A ends the line", T, 1, &standard, {kPadA}, 0, 0, {{0x1C, 0}}},
      {"text: nothing else",
       T,
       1,
       &standard,
       {kPadB, kPadX, kPadY, kPadStart, kPadBack, kPadLeftShoulder, kPadRightShoulder, kPadDpadUp},
       1,
       1,
       {}},
  };
  for (const Case& c : cases) {
    PadControls ctl;
    for (int b : c.buttons) ctl.button[b] = true;
    ctl.stick_x = static_cast<int8_t>(c.sx);
    ctl.stick_y = static_cast<int8_t>(c.sy);
    EXPECT_EQ(keys_of(ctl, c.mode, c.player, *c.b), c.want) << c.what;
  }
}

// pad_keys is not told the array's size, so kMaxPadKeys must cover the fullest case, even one no
// hand could press.
TEST(PadTable, EveryButtonPressedAtOnceStaysWithinTheLimit) {
  PadControls ctl;
  for (bool& b : ctl.button) b = true;
  ctl.stick_x = 1;
  ctl.stick_y = -1;
  for (PadMode m : {PadMode::Game, PadMode::Menu, PadMode::TextEntry})
    for (int player : {1, 2}) {
      PadKey out[kMaxPadKeys];
      int n = pad_keys(ctl, m, player, Bindings{}, out);
      EXPECT_LE(n, kMaxPadKeys);
      // Text entry gives a key too, since A is among the buttons.
      EXPECT_GT(n, 0);
    }
}

// latch_held notes what is down when the mode changes; unlatched then hides each of those controls
// until a call sees it let go.
TEST(PadLatch, ControlsHeldAcrossAModeChangeCountOnlyOnceLetGo) {
  PadControls held;
  held.button[kPadA] = true;
  held.stick_x = 1;
  PadLatch latch;
  latch_held(held, &latch);
  // Still held: nothing counts; B pressed after the change counts at once.
  PadControls now = held;
  now.button[kPadB] = true;
  PadControls c = unlatched(now, &latch);
  EXPECT_FALSE(c.button[kPadA]);
  EXPECT_TRUE(c.button[kPadB]);
  EXPECT_EQ(c.stick_x, 0);
  // A let go and pressed again, the stick still over: A counts, the stick not.
  now.button[kPadA] = false;
  // The result is not needed but the call is: it shows the latch that A is up. Without it the next
  // press would still be hidden.
  unlatched(now, &latch);
  now.button[kPadA] = true;
  c = unlatched(now, &latch);
  EXPECT_TRUE(c.button[kPadA]);
  EXPECT_EQ(c.stick_x, 0);
  // The stick back in the middle and out again.
  now.stick_x = 0;
  // The same for the stick, which must be seen in the middle before any direction counts, even the
  // opposite one.
  unlatched(now, &latch);
  now.stick_x = -1;
  EXPECT_EQ(unlatched(now, &latch).stick_x, -1);
}

class PadBindings : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/gv_pad_bindings_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // The file goes first, as rmdir removes only an empty directory.
    std::remove(path().c_str());
    rmdir(dir_.c_str());
  }
  std::string path() const { return dir_ + "/keyboard.dat"; }
  void write(const std::string& bytes) {
    FILE* f = std::fopen(path().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string dir_;
};

// No file gives the default keys, a short file leaves the bytes it lacks at 255, and bytes after
// the eighth are ignored.
TEST_F(PadBindings, ReadAsTheGameReadsThem) {
  struct Case {
    const char* what;
    bool present;
    std::string bytes;
    uint8_t want[8];
  };
  const Case cases[] = {
      {"absent", false, "", {0x48, 0x50, 0x4B, 0x4D, 0x12, 0x2D, 0x1F, 0x20}},
      {"swapped",
       true,
       "\x11\x1F\x1E\x20\x48\x50\x4B\x4D",
       {0x11, 0x1F, 0x1E, 0x20, 0x48, 0x50, 0x4B, 0x4D}},
      {"three bytes", true, "\x11\x1F\x1E", {0x11, 0x1F, 0x1E, 255, 255, 255, 255, 255}},
      {"nine bytes", true, "\x01\x02\x03\x04\x05\x06\x07\x08\x09", {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    // The file of the case before must not be there when a case wants none.
    std::remove(path().c_str());
    if (c.present) write(c.bytes);
    Bindings b = read_bindings(path().c_str());
    for (int i = 0; i < 8; i++) EXPECT_EQ(b.code[i], c.want[i]) << c.what << " byte " << i;
  }
}

}  // namespace
