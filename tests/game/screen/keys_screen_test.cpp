// The keys screen: it gives the screen back as it was and takes the key that
// closed it; the bindings are named as the keyboard shows them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "screen/keys_screen.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"

namespace {

TEST(KeysScreen, GivesTheScreenBackAndTakesItsKey) {
  host::key_queue_clear();
  SETFONTPTR13(FUTURA_FNT);
  palette256 pal;
  for (int i = 0; i < 256; ++i) pal[i] = {uint8_t(i / 4), uint8_t(63 - i / 4), uint8_t(i % 64)};
  SETALLPAL(pal);
  for (int i = 0; i < 320 * 200; ++i) host::VGA[i] = uint8_t(i * 7 + i / 320);
  const std::vector<uint8_t> before(host::VGA, host::VGA + 320 * 200);
  host::feed_keyboard_byte(0x39);  // space
  host::feed_keyboard_byte(0xb9);
  host::feed_keyboard_byte(0x2d);  // x, still in the queue afterwards
  host::feed_keyboard_byte(0xad);
  KEYS_SCREEN();
  EXPECT_TRUE(std::equal(before.begin(), before.end(), host::VGA));
  EXPECT_EQ(GETKEY() & 0xff, 'x') << "the keys screen takes one key, the one that closed it";
}

TEST(KeysScreen, NamesTheBindingsAsTheKeysShowThem) {
  const struct {
    uint8_t scan;
    std::string name;
  } cases[] = {{SC_UP, "\x18"}, {SC_DOWN, "\x19"}, {SC_RIGHT, "\x1a"}, {SC_LEFT, "\x1b"},
               {0x12, "E"},     {0x2d, "X"},       {0x1f, "S"},        {0x20, "D"},
               {0x10, "Q"},     {0x19, "P"},       {0x26, "L"},        {0x32, "M"},
               {0x02, "1"},     {0x0b, "0"},       {0x39, "57"},       {0x1a, "26"}};
  for (const auto& c : cases) {
    char buf[8];
    EXPECT_EQ(binding_name(c.scan, buf), c.name) << int(c.scan);
  }
}

// The pair it writes with: the palette's white and black, never an entry the
// palette cycling turns (224 and up).
TEST(KeysScreen, ReadableColoursAreWhiteAndBlackOutsideTheCycledEntries) {
  palette256 pal;
  for (auto& e : pal) e = {30, 30, 30};
  pal[7] = {60, 60, 62};
  pal[9] = {1, 0, 2};
  pal[230] = {63, 63, 63};
  pal[240] = {0, 0, 0};
  uint8_t ink = 0, paper = 0;
  readable_colours(pal, &ink, &paper);
  EXPECT_EQ(ink, 7);
  EXPECT_EQ(paper, 9);
}

}  // namespace
