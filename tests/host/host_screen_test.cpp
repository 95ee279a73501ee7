// Before start() the host is a headless machine without a script: the clock,
// the pictures of the screen, code page 850 and the console mirror.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/cp850.h"
#include "gvtest.h"
#include "host/host.h"

namespace {

// These tests drive the host directly and compare its results with exact numbers: frame counts,
// RGB pixels, converted bytes. The picture tests write display memory, palette, font and cursor
// settings into host globals, then have render_screen turn them into a picture. Those globals and
// the frame clock outlive each test, so a test sets up what it depends on and counts frames from
// wherever the clock stands.
TEST(Clock, RetraceWaitGoesToTheNextFrameIdleByAMillisecond) {
  uint32_t f0 = host::frame_count();
  host::wait_retrace();
  EXPECT_EQ(host::frame_count(), f0 + 1);
  EXPECT_EQ(host::detail::clock_ticks() % host::detail::kTicksPerFrame, 0u);
  // 1/70 s is 14.29 ms: fourteen idle polls stay in the frame, the fifteenth leaves it.
  for (int i = 0; i < 14; i++) host::idle();
  EXPECT_EQ(host::frame_count(), f0 + 1);
  host::idle();
  EXPECT_EQ(host::frame_count(), f0 + 2);
  // A retrace wait in the middle of a frame goes only to its end.
  host::wait_retrace();
  // Fifteen polls of 1 ms overran the 14.29 ms frame by about 0.71 ms, so this wait starts inside
  // a frame and still adds just one to the count.
  EXPECT_EQ(host::frame_count(), f0 + 3);
  host::pump();
  EXPECT_EQ(host::frame_count(), f0 + 3);
  EXPECT_EQ(host::backend(), host::Backend::Headless);
  EXPECT_FALSE(host::mouse_present());
  int16_t x, y;
  uint16_t b;
  host::mouse_read(&x, &y, &b);
  // The three variables start uninitialised, so mouse_read has to write them even with no mouse
  // present. The OR is zero only if each one is.
  EXPECT_EQ(x | y | b, 0);
}

TEST(Clock, VirtualMicrosecondsAddUpWithoutDrift) {
  uint64_t us = 0;
  // A frame is 14285.71 microseconds, so the fraction must carry over from call to call. Cutting
  // it off each time would give 7000 * 14285 = 99995000, which is 5000 short.
  for (int i = 0; i < 7000; i++) us += host::detail::clock_advance(host::detail::kTicksPerFrame);
  EXPECT_EQ(us, 100000000u) << "7000 frames are exactly 100 s";
}

TEST(Screen, GraphicsGoThroughTheDac) {
  host::video_mode = host::VideoMode::Graphics;
  host::screen_on = true;
  std::memset(host::VGA, 0, sizeof host::VGA);
  host::VGA[0] = 1;
  host::VGA[319] = 2;
  // Offsets are y * 320 + x, so this is x 5 on the bottom row; the 200 rows end at byte 63999.
  host::VGA[199 * 320 + 5] = 3;
  host::VGA[64000] = 1;  // unseen memory
  // Three bytes per colour, red, green and blue, each from 0 to 63, for colours 0 to 3.
  const uint8_t dac[] = {0, 0, 0, 63, 0, 0, 0, 32, 0, 1, 2, 62};
  std::memcpy(host::DAC, dac, sizeof dac);
  std::vector<uint8_t> rgb;
  int w, h;
  host::detail::render_screen(&rgb, &w, &h);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 200);
  auto px = [&](int x, int y) {
    const uint8_t* p = &rgb[(y * 320 + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  EXPECT_EQ(px(0, 0), 0xFF0000);
  EXPECT_EQ(px(319, 0), 0x008200);  // 32 of 63 is 130 of 255
  // The components 1, 2 and 62 widen to 4, 8 and 251.
  EXPECT_EQ(px(5, 199), 0x0408FB);
  EXPECT_EQ(px(1, 0), 0x000000);
  // VGA and DAC still hold the coloured pixels, so the black comes from this flag alone.
  host::screen_on = false;
  host::detail::render_screen(&rgb, &w, &h);
  EXPECT_EQ(std::vector<uint8_t>(rgb.size(), 0), rgb) << "a blanked screen is black";
  // The text test below does not set screen_on itself, so it needs the screen left on.
  host::screen_on = true;
}

TEST(Screen, TextModeDrawsCellsWithTheFontColoursAndCursor) {
  // 256 characters of 8 rows, one byte a row with the top bit leftmost. Cells are thus 8 by 8
  // pixels, and 80 by 25 of them make 640 by 200.
  uint8_t font[2048] = {};
  for (int r = 0; r < 8; r++) font['A' * 8 + r] = 0x80;  // a bar in the left column
  host::set_text_font(font);
  host::video_mode = host::VideoMode::Text;
  std::memset(host::TEXTMEM, 0, 4000);
  host::TEXTMEM[0] = 'A';
  // The low four bits (14) choose the character's colour, the high four (1) the background.
  host::TEXTMEM[1] = 0x1E;  // yellow on blue
  host::TEXTMEM[2] = 'A';
  host::TEXTMEM[3] = 0xC4;  // red on bright red (blink off) or red (blink on)
  host::cursor_visible = true;
  host::cursor_x = 79;
  host::cursor_y = 24;
  host::text_blink = false;
  while (host::frame_count() % 16 != 0) host::wait_retrace();  // cursor shown
  std::vector<uint8_t> rgb;
  int w, h;
  host::detail::render_screen(&rgb, &w, &h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 200);
  auto px = [&](int x, int y) {
    const uint8_t* p = &rgb[(y * 640 + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  EXPECT_EQ(px(0, 0), 0xFFFF55);
  EXPECT_EQ(px(1, 0), 0x0000AA);
  EXPECT_EQ(px(8, 7), 0xAA0000);
  EXPECT_EQ(px(9, 7), 0xFF5555) << "blink off: bright background";
  EXPECT_EQ(px(79 * 8 + 3, 24 * 8 + 7), 0x000000) << "cursor in colour 0 of a blank cell";
  // The cursor takes its cell's foreground colour. This is byte 3999, the last cell's attribute,
  // and 7 makes the cursor light grey.
  host::TEXTMEM[(24 * 80 + 79) * 2 + 1] = 0x07;
  host::detail::render_screen(&rgb, &w, &h);
  EXPECT_EQ(px(79 * 8 + 3, 24 * 8 + 7), 0xAAAAAA) << "the cursor's underline";
  EXPECT_EQ(px(79 * 8 + 3, 24 * 8 + 5), 0x000000);
  host::text_blink = true;
  host::detail::render_screen(&rgb, &w, &h);
  // With blinking on, bit 7 is the blink flag and only bits 4 to 6 choose the background, so 0xC4
  // gives colour 4 where it gave 12 before.
  EXPECT_EQ(px(9, 7), 0xAA0000) << "blink on: bit 7 leaves the background dark";
  EXPECT_EQ(px(8, 7), 0xAA0000) << "and the blinking character is on in this phase";
  host::wait_retrace();
  while (host::frame_count() % 32 < 16) host::wait_retrace();
  host::detail::render_screen(&rgb, &w, &h);
  EXPECT_EQ(px(8, 7), 0x000000 + 0xAA0000) << "off phase: only the background";
  EXPECT_EQ(px(0, 0), 0xFFFF55) << "characters without bit 7 do not blink";
}

// A picture kept up to date cell by cell shows, after every change, what a
// picture drawn afresh shows: text, colours, the cursor moving and blinking,
// blinking characters, a blanked screen, a new font, graphics and back.
TEST(Screen, PictureKeptUpToDateIsThePictureDrawnAfresh) {
  uint8_t font[2048];
  // The pattern repeats every 256 bytes, so characters 32 apart share a glyph. The XOR with 0x41
  // below flips bit 0 and so still selects a different glyph.
  for (int i = 0; i < 2048; i++) font[i] = static_cast<uint8_t>(i * 37 + 11);
  host::set_text_font(font);
  host::video_mode = host::VideoMode::Text;
  host::screen_on = true;
  host::text_blink = true;
  for (int i = 0; i < 4000; i++) host::TEXTMEM[i] = static_cast<uint8_t>(i * 7 + 3);
  host::cursor_visible = true;
  host::cursor_x = 10;
  host::cursor_y = 3;
  // One picture lives through all the steps, so each update starts from what the previous step
  // left in it.
  host::detail::ScreenPicture pic;
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"first", [] {}},
      {"a cell's character", [] { host::TEXTMEM[(3 * 80 + 11) * 2] ^= 0x41; }},
      {"a cell's colours", [] { host::TEXTMEM[(24 * 80 + 79) * 2 + 1] ^= 0x35; }},
      {"a frame on", [] { host::wait_retrace(); }},
      {"the cursor's phase",
       [] {
         // The cursor's cycle is 16 frames, so eight waits reach its other half from any starting
         // point.
         for (int i = 0; i < 8; i++) host::wait_retrace();
       }},
      {"the cursor moved", [] { host::cursor_x = 79, host::cursor_y = 24; }},
      {"the blink's phase",
       [] {
         // Sixteen waits are half the 32-frame blink cycle but a whole cursor cycle, so the
         // cursor's phase stays as it was.
         for (int i = 0; i < 16; i++) host::wait_retrace();
       }},
      {"blinking off", [] { host::text_blink = false; }},
      {"the cursor hidden", [] { host::cursor_visible = false; }},
      {"the screen blanked", [] { host::screen_on = false; }},
      {"the screen back", [] { host::screen_on = true; }},
      {"another font",
       [] {
         uint8_t f[2048];
         for (int i = 0; i < 2048; i++) f[i] = static_cast<uint8_t>(i * 13);
         // No cell in TEXTMEM changes here, so an update that compared only cells would keep the
         // old glyphs.
         host::set_text_font(f);
       }},
      {"graphics", [] { host::video_mode = host::VideoMode::Graphics; }},
      {"text again", [] { host::video_mode = host::VideoMode::Text; }},
  };
  // The changes pile up, so their order matters: the cursor must still be visible when its phase
  // and position change.
  for (const auto& [what, change] : steps) {
    SCOPED_TRACE(what);
    change();
    // No frame passes between the update and the fresh drawing, so both see the same cursor and
    // blink phases.
    host::detail::render_screen_update(&pic);
    std::vector<uint8_t> fresh;
    int w, h;
    host::detail::render_screen(&fresh, &w, &h);
    EXPECT_EQ(pic.w, w);
    EXPECT_EQ(pic.h, h);
    EXPECT_TRUE(pic.rgb == fresh);
  }
  host::cursor_visible = false;
}

TEST(Screen, ScreenshotIsAPngOfWhatIsShown) {
  host::video_mode = host::VideoMode::Graphics;
  host::screen_on = true;
  for (int i = 0; i < 64000; i++) host::VGA[i] = static_cast<uint8_t>(i % 320 < 160 ? 4 : 5);
  const uint8_t dac[] = {10, 20, 30, 63, 63, 63};
  // Colour 4 starts at byte 4 * 3 = 12, so the two triples set colours 4 and 5, the left and right
  // halves.
  std::memcpy(host::DAC + 12, dac, sizeof dac);
  std::string dir = gvtest::make_temp_dir();
  std::string path = dir + "/s.png";
  ASSERT_TRUE(host::save_screenshot(path.c_str()));
  gvtest::Image img;
  ASSERT_TRUE(gvtest::read_png(path, &img));
  EXPECT_EQ(img.width, 320);
  EXPECT_EQ(img.height, 200);
  // 10, 20 and 30 of 63 widen to 40, 81 and 121, which are 28h, 51h and 79h.
  EXPECT_EQ(img.pixel(0, 0), 0x285179u);
  EXPECT_EQ(img.pixel(319, 199), 0xFFFFFFu);
  EXPECT_FALSE(host::save_screenshot((dir + "/missing/dir/s.png").c_str()));
}

TEST(Cp850, EveryByteGoesToUnicodeAndBack) {
  for (int c = 0; c < 256; c++) {
    uint8_t back = 0;
    ASSERT_TRUE(host::cp850::from_unicode(host::cp850::to_unicode(static_cast<uint8_t>(c)), &back));
    EXPECT_EQ(back, c);
    ASSERT_TRUE(
        host::cp850::from_unicode(host::cp850::glyph_unicode(static_cast<uint8_t>(c)), &back));
    // The exempted codes must still convert, as asserted above; only getting the same byte back is
    // waived.
    if (c != 0 && c != 0x14 && c != 0x15) {  // ¶ and § are also F4h, F5h
      EXPECT_EQ(back, c);
    }
  }
  EXPECT_EQ(host::cp850::to_unicode(0x82), 0xE9u);
  EXPECT_EQ(host::cp850::to_unicode(0x90), 0xC9u);
  // Byte C9h is a box corner, while U+00C9 sits at byte 90h. The pair tells a real table from
  // passing byte values straight through.
  EXPECT_EQ(host::cp850::to_unicode(0xC9), 0x2554u);
  // The literals are split because a hex escape swallows every hex digit after it, and the e would
  // join \xa9. The euro sign has no place in code page 850, so its three bytes become one question
  // mark.
  EXPECT_EQ(host::cp850::from_utf8("Cr\xc3\xa9"
                                   "er \xe2\x82\xac"),
            "Cr\x82"
            "er ?");
  // FFh can never begin a UTF-8 character; it costs one question mark and decoding resumes at the
  // next byte.
  EXPECT_EQ(host::cp850::from_utf8("\xff"
                                   "a"),
            "?a")
      << "malformed UTF-8";
  EXPECT_EQ(host::cp850::from_utf8("\xc3"), "?") << "cut-off UTF-8";
}

TEST(Console, MirrorWritesUtf8WithoutCarriageReturns) {
  const char msg[] =
      "\n\rSouris \x85 2 boutons trouv\x82"
      "e...";
  testing::internal::CaptureStdout();
  // The length is passed without the literal's closing zero, which would otherwise count as text.
  host::console_mirror(msg, sizeof msg - 1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "\nSouris \xc3\xa0 2 boutons trouv\xc3\xa9"
            "e...");
}

}  // namespace
