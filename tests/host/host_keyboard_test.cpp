// The keyboard path: bytes into port 60h, the interrupt vector, the BIOS
// translation to key codes and the type-ahead queue.
#include <gtest/gtest.h>

#include <vector>

#include "host/backend.h"
#include "gvtest.h"
#include "host/host.h"

namespace {

using host::detail::keyboard_reset;

std::vector<uint16_t> drain() {
  std::vector<uint16_t> codes;
  uint16_t c;
  while (host::key_queue_pop(&c)) codes.push_back(c);
  return codes;
}

void feed(const std::vector<uint8_t>& bytes) {
  for (uint8_t b : bytes) host::feed_keyboard_byte(b);
}

struct Case {
  const char* what;
  std::vector<uint8_t> bytes;
  std::vector<uint16_t> codes;
};

class BiosTranslation : public ::testing::TestWithParam<Case> {};

TEST_P(BiosTranslation, GivesTheKeyCodes) {
  keyboard_reset();
  feed(GetParam().bytes);
  EXPECT_EQ(drain(), GetParam().codes) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BiosTranslation,
    ::testing::Values(
        Case{"escape", {0x01, 0x81}, {0x011B}}, Case{"enter", {0x1C, 0x9C}, {0x1C0D}},
        Case{"grey enter", {0xE0, 0x1C, 0xE0, 0x9C}, {0x1C0D}}, Case{"tab", {0x0F, 0x8F}, {0x0F09}},
        Case{"shift tab", {0x2A, 0x0F, 0x8F, 0xAA}, {0x0F00}},
        Case{"backspace", {0x0E, 0x8E}, {0x0E08}}, Case{"space", {0x39, 0xB9}, {0x3920}},
        Case{"letter a", {0x1E, 0x9E}, {0x1E61}},
        Case{"shift a", {0x2A, 0x1E, 0x9E, 0xAA}, {0x1E41}},
        Case{"right shift z", {0x36, 0x2C, 0xAC, 0xB6}, {0x2C5A}},
        Case{"caps lock a, then shift a",
             {0x3A, 0xBA, 0x1E, 0x9E, 0x2A, 0x1E, 0xAA},
             {0x1E41, 0x1E61}},
        Case{"caps lock leaves digits", {0x3A, 0xBA, 0x02}, {0x0231}},
        Case{"ctrl c", {0x1D, 0x2E, 0xAE, 0x9D}, {0x2E03}},
        Case{"alt x", {0x38, 0x2D, 0xAD, 0xB8}, {0x2D00}},
        Case{"alt 1", {0x38, 0x02, 0xB8}, {0x7800}},
        Case{"digits and shifted digits", {0x02, 0x0B, 0x2A, 0x03, 0xAA}, {0x0231, 0x0B30, 0x0340}},
        Case{"F1 F10 F11 F12", {0x3B, 0x44, 0x57, 0x58}, {0x3B00, 0x4400, 0x8500, 0x8600}},
        Case{"shift F1, ctrl F1, alt F1",
             {0x2A, 0x3B, 0xAA, 0x1D, 0x3B, 0x9D, 0x38, 0x3B, 0xB8},
             {0x5400, 0x5E00, 0x6800}},
        Case{"keypad arrows", {0x48, 0x50, 0x4B, 0x4D}, {0x4800, 0x5000, 0x4B00, 0x4D00}},
        Case{"grey arrows",
             {0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0x50, 0xE0, 0x4B, 0xE0, 0x4D},
             {0x4800, 0x5000, 0x4B00, 0x4D00}},
        Case{"grey arrow in its fake shifts",
             {0xE0, 0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0xAA},
             {0x4800}},
        Case{"keypad plus and minus", {0x4E, 0x4A}, {0x4E2B, 0x4A2D}},
        Case{"num lock keypad 8, grey up stays", {0x45, 0xC5, 0x48, 0xE0, 0x48}, {0x4838, 0x4800}},
        Case{"grey slash", {0xE0, 0x35}, {0x352F}},
        Case{"ctrl left, ctrl grey right", {0x1D, 0x4B, 0xE0, 0x4D, 0x9D}, {0x7300, 0x7400}},
        Case{"modifiers and locks alone give nothing",
             {0x2A, 0xAA, 0x36, 0xB6, 0x1D, 0x9D, 0x38, 0xB8, 0x3A, 0xBA, 0x45, 0xC5, 0x46, 0xC6},
             {}},
        Case{"break codes give nothing", {0x81, 0x9E, 0xE0, 0xC8}, {}},
        Case{"pause sequence gives nothing", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
        Case{"alt + keypad 130 types e acute", {0x38, 0x4F, 0x51, 0x52, 0xB8}, {0x0082}},
        Case{"alt + keypad 256 types nothing", {0x38, 0x50, 0x4C, 0x4D, 0xB8}, {}},
        Case{
            "alt + keypad 1234 keeps the low byte", {0x38, 0x4F, 0x50, 0x51, 0x4B, 0xB8}, {0x00D2}},
        Case{"typematic repeat repeats", {0x1E, 0x1E, 0x1E, 0x9E}, {0x1E61, 0x1E61, 0x1E61}}),
    gvtest::NameFromWhat());

// The shift states the BIOS keeps, as its flag byte gives them.
TEST(KeyboardPath, ShiftFlagsFollowTheModifierKeys) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    uint8_t flags;
  } cases[] = {
      {"nothing held", {}, 0x00},
      {"left shift", {0x2A}, 0x02},
      {"right shift", {0x36}, 0x01},
      {"both shifts", {0x2A, 0x36}, 0x03},
      {"left ctrl", {0x1D}, 0x04},
      {"right ctrl", {0xE0, 0x1D}, 0x04},
      {"left alt", {0x38}, 0x08},
      {"shift let go", {0x2A, 0xAA}, 0x00},
      {"a grey key's fake shift is not a shift", {0xE0, 0x2A, 0xE0, 0x48}, 0x00},
      {"ctrl and shift", {0x1D, 0x2A}, 0x06},
  };
  for (const auto& c : cases) {
    keyboard_reset();
    feed(c.bytes);
    EXPECT_EQ(host::shift_flags(), c.flags) << c.what;
  }
  keyboard_reset();
}

TEST(KeyboardPath, LayoutCharacterGoesWithTheNextMakeCode) {
  keyboard_reset();
  host::feed_key_char(0x82);  // é on the French keyboard's 2 key
  feed({0x03, 0x83});
  host::feed_key_char(0x87);  // ç on its 9 key
  feed({0x0A, 0x8A, 0x03});   // the character is used once only
  EXPECT_EQ(drain(), (std::vector<uint16_t>{0x0382, 0x0A87, 0x0332}));
}

TEST(KeyboardPath, LayoutCharacterSurvivesThePrefixByte) {
  keyboard_reset();
  host::feed_key_char('/');
  feed({0xE0, 0x35});
  EXPECT_EQ(drain(), (std::vector<uint16_t>{0x352F}));
}

// A layout's characters belong to its keys alone, with Shift or with AltGr
// (the right Alt, also as Ctrl with the right Alt); with the left Alt or with
// Ctrl held the BIOS gives its own codes, whatever character the window's
// layout reports for the key (X reports "a" for Alt+A, "-" for Ctrl+minus).
TEST(KeyboardPath, LayoutCharacterOnlyWithoutAltOrCtrl) {
  struct Held {
    const char* what;
    std::vector<uint8_t> held;  // make codes, E0h prefixes included
    uint8_t ch;                 // the layout's character for the key
    uint8_t scan;
    std::vector<uint16_t> codes;
  } cases[] = {
      {"alt a", {0x38}, 'a', 0x1E, {0x1E00}},
      {"alt x", {0x38}, 'x', 0x2D, {0x2D00}},
      {"alt 1", {0x38}, '1', 0x02, {0x7800}},
      {"alt space", {0x38}, ' ', 0x39, {0x3920}},
      {"ctrl minus", {0x1D}, '-', 0x0C, {0x0C1F}},
      {"ctrl 1 gives nothing", {0x1D}, '1', 0x02, {}},
      {"right ctrl minus", {0xE0, 0x1D}, '-', 0x0C, {0x0C1F}},
      {"shift 2, e acute's key", {0x2A}, '2', 0x03, {0x0332}},
      {"altgr 0 types @", {0xE0, 0x38}, '@', 0x0B, {0x0B40}},
      {"ctrl and altgr 0 type @", {0x1D, 0xE0, 0x38}, '@', 0x0B, {0x0B40}},
  };
  for (const auto& c : cases) {
    keyboard_reset();
    feed(c.held);
    host::feed_key_char(c.ch);
    feed({c.scan, uint8_t(c.scan | 0x80)});
    EXPECT_EQ(drain(), c.codes) << c.what;
  }
  keyboard_reset();
}

TEST(KeyboardPath, QueueHoldsFifteenKeysAndDropsTheRest) {
  keyboard_reset();
  for (int i = 0; i < 20; i++) feed({0x1E});
  std::vector<uint16_t> codes = drain();
  EXPECT_EQ(codes.size(), 15u);
  feed({0x30});
  EXPECT_EQ(drain(), (std::vector<uint16_t>{0x3062})) << "a drained queue takes keys again";
}

TEST(KeyboardPath, PeekLeavesTheKeyAndClearEmpties) {
  keyboard_reset();
  uint16_t c = 0;
  EXPECT_FALSE(host::key_queue_peek(&c));
  feed({0x1E, 0x30});
  ASSERT_TRUE(host::key_queue_peek(&c));
  EXPECT_EQ(c, 0x1E61);
  ASSERT_TRUE(host::key_queue_peek(&c));
  EXPECT_EQ(c, 0x1E61);
  host::key_queue_clear();
  EXPECT_FALSE(host::key_queue_pop(&c));
}

std::vector<uint8_t> g_seen;
host::InterruptHandler g_old = nullptr;
void recording_handler() {
  g_seen.push_back(host::keyboard_port());
  host::key_queue_clear();  // as the game's own handler does, then chain
  g_old();
}

TEST(KeyboardPath, InstalledVectorSeesEveryByteThroughPort60) {
  keyboard_reset();
  g_seen.clear();
  g_old = host::get_keyboard_vector();
  EXPECT_EQ(g_old, &host::bios_keyboard_handler);
  host::set_keyboard_vector(recording_handler);
  feed({0x1E, 0x30, 0xE0, 0x48, 0xE0, 0xC8});
  host::set_keyboard_vector(g_old);
  EXPECT_EQ(g_seen, (std::vector<uint8_t>{0x1E, 0x30, 0xE0, 0x48, 0xE0, 0xC8}));
  EXPECT_EQ(host::keyboard_port(), 0xC8);
  // The handler empties the queue before the BIOS adds: only the last key
  // code stays, and the release of the arrow leaves nothing behind it.
  EXPECT_EQ(drain(), (std::vector<uint16_t>{}));
}

TEST(KeyboardPath, InstalledVectorKeepsOnlyTheLatestKey) {
  keyboard_reset();
  g_old = host::get_keyboard_vector();
  host::set_keyboard_vector(recording_handler);
  feed({0x1E, 0x30, 0x2E});
  host::set_keyboard_vector(g_old);
  EXPECT_EQ(drain(), (std::vector<uint16_t>{0x2E63}));
}

}  // namespace
