// The key-down table of play and the key queue, driven through the real
// keyboard path: bytes fed to the keyboard interrupt as the keyboard sends
// them, the BIOS handler behind the game's handler.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ascii_cave.h"
#include "host/backend.h"
#include "cave/engine.h"
#include "gvtest.h"
#include "host/host.h"
#include "base/keyhand.h"
#include "shell/main.h"
#include "play/rules.h"
#include "host/script.h"
#include "platform/zor_bfnc.h"
#include "game_state.h"

namespace {

constexpr uint8_t kEsc = 0x01, kA = 0x1E, kB = 0x30, kC = 0x2E, kE = 0x12, kUp = 0x48;
constexpr uint8_t kLeft = 0x4B;

void press(uint8_t scan) {
  host::feed_keyboard_byte(scan);
}
void release(uint8_t scan) {
  host::feed_keyboard_byte(uint8_t(scan | 0x80));
}
void press_grey(uint8_t scan) {
  host::feed_keyboard_byte(0xE0);
  press(scan);
}
void release_grey(uint8_t scan) {
  host::feed_keyboard_byte(0xE0);
  release(scan);
}
void tap(uint8_t scan) {
  press(scan);
  release(scan);
}

class KeyHand : public ::testing::Test {
 protected:
  void SetUp() override {
    host::detail::keyboard_reset();
    gvtest::reset_game_state();
  }
  void TearDown() override {
    REMOVEKEYHAND();
    host::detail::keyboard_reset();  // no key held, no lock on, queue empty
  }
  std::vector<uint16_t> drain() {
    std::vector<uint16_t> keys;
    while (GETKEY() != 0) keys.push_back(WAITKEY());
    return keys;
  }
};

TEST_F(KeyHand, BothPlayersKeysHeldTogether) {
  SETKEYHAND();
  press_grey(kUp);
  press(kE);
  EXPECT_EQ(KEYSTAT[kUp], 1);
  EXPECT_EQ(KEYSTAT[kE], 1);
  release(kE);
  EXPECT_EQ(KEYSTAT[kUp], 1);
  EXPECT_EQ(KEYSTAT[kE], 0);
  release_grey(kUp);
  EXPECT_EQ(KEYSTAT[kUp], 0);
}

// The prefix bytes are break codes as far as the table goes: E0h clears entry
// 60h, E1h entry 61h; the byte after the prefix updates the plain key's entry.
TEST_F(KeyHand, PrefixBytesClearTheirOwnEntries) {
  SETKEYHAND();
  struct Case {
    std::vector<uint8_t> bytes;
    std::vector<std::pair<int, int>> expect;  // entry, value
  } cases[] = {
      {{0x60, 0x61}, {{0x60, 1}, {0x61, 1}}},
      {{0x60, 0x61, 0xE0}, {{0x60, 0}, {0x61, 1}}},
      {{0x60, 0x61, 0xE1}, {{0x60, 1}, {0x61, 0}}},
      {{0xE0, 0x48}, {{0x48, 1}, {0x60, 0}}},         // grey Up = keypad Up
      {{0xE0, 0x48, 0xE0, 0xC8}, {{0x48, 0}}},        // and its release
      {{0x48, 0xE0, 0xC8}, {{0x48, 0}}},              // grey release clears keypad press
      {{0x2A, 0xE0, 0x4B}, {{0x2A, 1}, {kLeft, 1}}},  // Shift held, grey Left
  };
  for (const auto& c : cases) {
    for (auto& k : KEYSTAT) k = 0;
    for (uint8_t b : c.bytes) host::feed_keyboard_byte(b);
    for (auto [entry, value] : c.expect) EXPECT_EQ(KEYSTAT[entry], value) << std::hex << entry;
    host::feed_keyboard_byte(0xAA);  // let go of Shift
  }
}

TEST_F(KeyHand, WhileInstalledTheQueueHoldsOnlyTheLatestEvent) {
  SETKEYHAND();
  press(kEsc);
  EXPECT_EQ(GETKEY(), 283);
  EXPECT_EQ(GETKEY(), 283);  // a poll leaves it there
  release(kEsc);
  EXPECT_EQ(GETKEY(), 0);

  press(kA);
  press(kB);
  press(kC);  // three letters rolled over quickly
  EXPECT_EQ(drain(), std::vector<uint16_t>{0x2E63});
  tap(kA);
  tap(kB);
  EXPECT_TRUE(drain().empty());  // each release emptied the queue
}

// The character the user's layout gives rides with the next make code, also
// through the play handler: a French "2" key types e acute.
TEST_F(KeyHand, LayoutCharactersReachTheQueue) {
  struct Case {
    bool installed;
  } cases[] = {{false}, {true}};
  for (auto c : cases) {
    if (c.installed) SETKEYHAND();
    host::feed_key_char(0x82);
    press(0x03);
    EXPECT_EQ(GETKEY(), 0x0382) << c.installed;
    EXPECT_EQ(KEYSTAT[0x03], c.installed ? 1 : 0);
    release(0x03);
    EXPECT_EQ(GETKEY(), c.installed ? 0 : 0x0382);
    CLEARKEY();
    REMOVEKEYHAND();
  }
}

TEST_F(KeyHand, AfterRemovalKeysAreTypedAhead) {
  SETKEYHAND();
  tap(kA);
  REMOVEKEYHAND();
  EXPECT_EQ(host::get_keyboard_vector(), &host::bios_keyboard_handler);
  tap(kA);
  tap(kB);
  tap(kC);
  EXPECT_EQ(WAITKEY(), 0x1E61);
  EXPECT_EQ(WAITKEY(), 0x3062);
  EXPECT_EQ(WAITKEY(), 0x2E63);
  EXPECT_EQ(GETKEY(), 0);
}

// The table is neither cleared on installing nor on removing: a key let go
// while the handler was out stays down until its next release during play.
TEST_F(KeyHand, TableKeptAcrossInstallAndRemoval) {
  SETKEYHAND();
  press(kE);
  REMOVEKEYHAND();
  release(kE);
  EXPECT_EQ(KEYSTAT[kE], 1);
  SETKEYHAND();
  EXPECT_EQ(KEYSTAT[kE], 1);
  release(kE);
  EXPECT_EQ(KEYSTAT[kE], 0);
}

TEST_F(KeyHand, InstallingTwiceStillRemovesToTheBios) {
  SETKEYHAND();
  SETKEYHAND();
  press(kA);
  EXPECT_EQ(KEYSTAT[kA], 1);
  EXPECT_EQ(GETKEY(), 0x1E61);
  REMOVEKEYHAND();
  EXPECT_EQ(host::get_keyboard_vector(), &host::bios_keyboard_handler);
}

TEST_F(KeyHand, QueueOperations) {
  tap(kA);
  tap(kB);
  EXPECT_EQ(GETKEY(), 0x1E61);
  EXPECT_EQ(WAITKEY(), 0x1E61);
  EXPECT_EQ(GETKEY(), 0x3062);
  CLEARKEY();
  EXPECT_EQ(GETKEY(), 0);
  press(kUp);
  EXPECT_EQ(KEYBOARD(), kUp);
  EXPECT_EQ(WAITKEY(), 0x4800);
  release(kUp);
  EXPECT_EQ(KEYBOARD(), 0xC8);
  EXPECT_EQ(KEYSTAT[kUp], 0);  // the handler was not installed: the table did not see it
}

// ---------------------------------------------------------------- keyboard.dat

class KeyboardDat : public ::testing::Test {
 protected:
  void SetUp() override {
    getcwd(old_dir_, sizeof old_dir_);
    dir_ = gvtest::make_temp_dir();
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    gvtest::reset_game_state();
    TSETWIN(0, 0, 79, 24);
    TSETCOLOR(7, 0);
    TCLRWIN();
    host::cursor_x = 0;
    host::cursor_y = 0;
  }
  void TearDown() override { ASSERT_EQ(chdir(old_dir_), 0); }
  std::vector<uint8_t> bindings() { return {UP1, DN1, LT1, RT1, UP2, DN2, LT2, RT2}; }
  std::string row(int y) {
    std::string s;
    for (int x = 0; x < 80; ++x) s += char(host::TEXTMEM[(y * 80 + x) * 2]);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  std::string dir_;
  char old_dir_[4096] = {};
};

TEST_F(KeyboardDat, ReadsWhatTheFileHolds) {
  const std::vector<uint8_t> defaults = {0x48, 0x50, 0x4B, 0x4D, 0x12, 0x2D, 0x1F, 0x20};
  struct Case {
    const char* what;
    bool exists;
    std::string content;
    bool read_only;
    std::vector<uint8_t> expect;
    const char* message;
  } cases[] = {
      {"missing", false, "", false, defaults, "=> KEYBOARD.DAT absent!!!"},
      {"eight bytes",
       true,
       "\x11\x1F\x1E\x20\x48\x50\x4B\x4D",
       false,
       {0x11, 0x1F, 0x1E, 0x20, 0x48, 0x50, 0x4B, 0x4D},
       "=> Chargement de KEYBOARD.DAT"},
      {"three bytes",
       true,
       "\x10\x2C\x01",
       false,
       {0x10, 0x2C, 0x01, 255, 255, 255, 255, 255},
       "=> Chargement de KEYBOARD.DAT"},
      {"empty",
       true,
       "",
       false,
       {255, 255, 255, 255, 255, 255, 255, 255},
       "=> Chargement de KEYBOARD.DAT"},
      {"ten bytes",
       true,
       std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A", 10),
       false,
       {1, 2, 3, 4, 5, 6, 7, 8},
       "=> Chargement de KEYBOARD.DAT"},
      {"read-only (opened for reading only)",
       true,
       "\x11\x1F\x1E\x20\x48\x50\x4B\x4D",
       true,
       {0x11, 0x1F, 0x1E, 0x20, 0x48, 0x50, 0x4B, 0x4D},
       "=> Chargement de KEYBOARD.DAT"},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.exists) {
      gvtest::write_file("keyboard.dat", c.content);
      if (c.read_only) chmod("keyboard.dat", 0444);
    }
    READ_KEYBOARD_DAT();
    EXPECT_EQ(bindings(), c.expect) << c.what;
    EXPECT_EQ(row(1), c.message) << c.what;
    EXPECT_EQ(host::cursor_y, 1) << c.what;
    if (c.exists) {
      EXPECT_EQ(gvtest::read_file("keyboard.dat"), c.content) << c.what;  // only read
      chmod("keyboard.dat", 0644);
    }
    TearDown();
  }
}

// Which player a key steers, and where, as the player presses it during play:
// the key through the keyboard path into the table, then both players' move
// attempts. Without keyboard.dat the arrows (of either block) steer player 1
// and E, X, S, D player 2; the file of W, S, A, D and the arrows swaps them.
TEST_F(KeyboardDat, KeysSteerThePlayerTheirBindingsName) {
  struct Steer {
    const char* key;  // a script key name
    int player;       // 0: neither player moves
    int dx, dy;
  };
  struct Case {
    const char* what;
    const char* file;  // null: no keyboard.dat
    std::vector<Steer> steer;
  } cases[] = {
      {"no keyboard.dat",
       nullptr,
       {{"up", 1, 0, -1},
        {"down", 1, 0, 1},
        {"left", 1, -1, 0},
        {"right", 1, 1, 0},
        {"kp8", 1, 0, -1},
        {"kp2", 1, 0, 1},
        {"kp4", 1, -1, 0},
        {"kp6", 1, 1, 0},
        {"e", 2, 0, -1},
        {"x", 2, 0, 1},
        {"s", 2, -1, 0},
        {"d", 2, 1, 0},
        {"w", 0, 0, 0},
        {"a", 0, 0, 0}}},
      {"W S A D, then the arrows",
       "\x11\x1F\x1E\x20\x48\x50\x4B\x4D",
       {{"w", 1, 0, -1},
        {"s", 1, 0, 1},
        {"a", 1, -1, 0},
        {"d", 1, 1, 0},
        {"up", 2, 0, -1},
        {"down", 2, 0, 1},
        {"left", 2, -1, 0},
        {"kp6", 2, 1, 0},
        {"e", 0, 0, 0},
        {"x", 0, 0, 0}}},
  };
  // Each player in the middle of its own dirt, a steel wall between them.
  const gvtest::Cave cave = gvtest::ParseCave(R"(
    ...#...
    .A.#.G.
    ...#...)");
  for (const auto& c : cases) {
    gvtest::reset_game_state();
    std::remove("keyboard.dat");
    if (c.file != nullptr) gvtest::write_file("keyboard.dat", std::string(c.file, 8));
    READ_KEYBOARD_DAT();
    for (const Steer& st : c.steer) {
      const int key = host::detail::key_by_name(st.key);
      ASSERT_GE(key, 0) << st.key;
      gvtest::LoadCave(cave);
      J1X = 1, J1Y = 1, J2X = 5, J2Y = 1;
      KEYREP1 = KEYREP2 = 0;
      DIE1 = DIE2 = 0;
      host::detail::keyboard_reset();
      for (auto& k : KEYSTAT) k = 0;
      SETKEYHAND();
      host::detail::feed_key_event(uint16_t(key), true, 0);
      MOVE_PLAYER1();
      MOVE_PLAYER2();
      host::detail::feed_key_event(uint16_t(key), false, 0);
      REMOVEKEYHAND();
      const int want1x = 1 + (st.player == 1 ? st.dx : 0),
                want1y = 1 + (st.player == 1 ? st.dy : 0);
      const int want2x = 5 + (st.player == 2 ? st.dx : 0),
                want2y = 1 + (st.player == 2 ? st.dy : 0);
      EXPECT_EQ(J1X, want1x) << c.what << ", " << st.key;
      EXPECT_EQ(J1Y, want1y) << c.what << ", " << st.key;
      EXPECT_EQ(J2X, want2x) << c.what << ", " << st.key;
      EXPECT_EQ(J2Y, want2y) << c.what << ", " << st.key;
      EXPECT_EQ(KEYSTAT[key & 0x7F], 0) << c.what << ", " << st.key << ": released";
    }
  }
  host::detail::keyboard_reset();
}

// Every byte the keyboard can send lands in the 128 entries: make codes set,
// break codes (and the prefixes) clear the entry of their low seven bits.
TEST_F(KeyHand, EveryByteLandsInsideTheTable) {
  SETKEYHAND();
  for (int b = 0; b < 128; ++b) host::feed_keyboard_byte(uint8_t(b));
  for (int s = 0; s < 128; ++s) EXPECT_EQ(KEYSTAT[s], 1) << s;
  for (int b = 128; b < 256; ++b) host::feed_keyboard_byte(uint8_t(b));
  for (int s = 0; s < 128; ++s) EXPECT_EQ(KEYSTAT[s], 0) << s;
}

}  // namespace
