// Both fonts on the graphics screen, as the player sees them: the full glyph
// charts and lines of the game's own texts.
#include <gtest/gtest.h>

#include <string>

#include "gvtest.h"
#include "host/host.h"
#include "platform/zor_v13.h"

namespace {

// Draws both fonts as 16 by 16 charts of 8-pixel cells, then text lines over a striped background,
// and compares the saved screen with a reference picture. The font, colours and cursor position
// stay in force for the calls that follow, so each must be set before the text it governs.
void chart(const uint8_t* font, int16_t x0, int16_t y0) {
  SETFONTPTR13(font);
  PUTBAR13(int16_t(x0 - 2), int16_t(y0 - 2), int16_t(x0 + 130), int16_t(y0 + 130), 1);
  for (int c = 0; c < 256; ++c) {
    GOXY13(int16_t(x0 + (c % 16) * 8), int16_t(y0 + (c / 16) * 8));
    SETCOLOR13(15, 0x100);
    AFFC13(uint8_t(c));
  }
}

TEST(FontsScreen, BothFontsLookRight) {
  SETV13();
  chart(FUTURA_FNT, 18, 4);
  chart(DEFAULT_FNT, 174, 4);
  for (int x = 0; x < 320; x += 4) PUTBAR13(int16_t(x), 140, int16_t(x + 2), 200, 40);
  SETFONTPTR13(FUTURA_FNT);
  SETCOLOR13(14, 0x100);  // over a picture: transparent paper
  GOXY13(0, 144);
  CAFFT13("!GAME OVER!");
  SETCOLOR13(15, 0);
  CAFFT13("Continuer(O/N)?");
  SETCOLOR13(11, 1);
  // The literal is split because a hex escape takes in every hex digit after it: unsplit, \x8A
  // would swallow the c and e of "ce".
  CAFFT13(
      "El\x82ments \x85 d\x82placer: \x88tre, pi\x8A"
      "ce, gar\x87on");
  SETCOLOR13(10, 0x100);
  CAFFT13("Diamants: 012/345  Temps: 6789");
  SETFONTPTR13(DEFAULT_FNT);
  SETCOLOR13(15, 0);
  CAFFT13("Introduction: Pressez une touche...");
  SETCOLOR13(12, 0x100);
  CAFFT13(
      "\xC9\xCD\xCD\xBB \xDA\xC4\xC4\xBF \xB0\xB1\xB2\xDB \x80\x87\x82\x8A\x88\x85\x93\x96\x97");
  const std::string dir = gvtest::make_temp_dir();
  ASSERT_TRUE(host::save_screenshot((dir + "/fonts.png").c_str()));
  EXPECT_TRUE(gvtest::matches_reference(dir + "/fonts.png", "references/text/fonts13.png"));
}

}  // namespace
