// host_pictures.cpp - the picture of the screen: the graphics screen through
// the DAC, the text screen through its font and 16 colours (with blinking and
// the cursor), and screenshots of it (written as PNG by host_png.cpp).
#include <cstring>
#include <vector>

#include "host/backend.h"
#include "host/host.h"

namespace host {

namespace {

uint8_t g_font[2048];        // the text screen's font, 8 x 8 cells
uint32_t g_font_serial = 0;  // counts the fonts set: text drawn with an older one is redrawn

// The 16 colours of the text screen.
constexpr uint8_t kTextColours[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

}  // namespace

void set_text_font(const uint8_t* font2048) {
  std::memcpy(g_font, font2048, sizeof g_font);
  g_font_serial++;
}

namespace detail {

namespace {

// What a text cell looks like, as one number: its character, its two
// colours, whether blinking hides it and whether the cursor is in it.
// kBlankCell: a blanked screen's cell; kUnknownCell: not drawn yet.
constexpr uint32_t kBlankCell = 0xFFFFFFFFu;
constexpr uint32_t kUnknownCell = 0xFFFFFFFEu;

void render_graphics(std::vector<uint8_t>* rgb) {
  rgb->assign(320 * 200 * 3, 0);
  if (!screen_on) return;
  uint8_t lut[256][3];
  for (int i = 0; i < 256; i++)
    for (int k = 0; k < 3; k++) lut[i][k] = dac_to_8bit(DAC[i * 3 + k]);
  uint8_t* p = rgb->data();
  for (int i = 0; i < 64000; i++, p += 3) {
    const uint8_t* c = lut[VGA[i]];
    p[0] = c[0];
    p[1] = c[1];
    p[2] = c[2];
  }
}

// The text screen into pic, drawing again only the cells whose look is not
// the one pic->cells says they show.
void render_text(ScreenPicture* pic) {
  std::vector<uint8_t>& rgb = pic->rgb;
  if (pic->w != 640 || pic->cells.size() != 2000 || pic->font_serial != g_font_serial) {
    rgb.assign(640 * 200 * 3, 0);
    pic->cells.assign(2000, kUnknownCell);
    pic->w = 640;
    pic->h = 200;
    pic->font_serial = g_font_serial;
  }
  const uint32_t frame = frame_count();
  const bool blink_phase_on = (frame / 16) % 2 == 0;  // characters blink at 70/32 Hz
  const bool cursor_phase_on = (frame / 8) % 2 == 0;  // the cursor at 70/16 Hz
  for (int cy = 0; cy < 25; cy++) {
    for (int cx = 0; cx < 80; cx++) {
      const uint8_t ch = TEXTMEM[(cy * 80 + cx) * 2];
      const uint8_t attr = TEXTMEM[(cy * 80 + cx) * 2 + 1];
      const int fg = attr & 15;
      const int bg = text_blink ? (attr >> 4) & 7 : attr >> 4;
      const bool hidden = text_blink && (attr & 0x80) && !blink_phase_on;
      const bool cursor_here =
          cursor_visible && cursor_phase_on && cx == cursor_x && cy == cursor_y;
      const uint32_t look = !screen_on ? kBlankCell
                                       : ch | static_cast<uint32_t>(fg) << 8 |
                                             static_cast<uint32_t>(bg) << 12 |
                                             static_cast<uint32_t>(hidden) << 16 |
                                             static_cast<uint32_t>(cursor_here) << 17;
      uint32_t& shown = pic->cells[cy * 80 + cx];
      if (shown == look) continue;
      shown = look;
      for (int row = 0; row < 8; row++) {
        uint8_t bits = hidden ? 0 : g_font[ch * 8 + row];
        if (cursor_here && row >= 6) bits = 0xFF;
        uint8_t* p = rgb.data() + ((cy * 8 + row) * 640 + cx * 8) * 3;
        for (int col = 0; col < 8; col++, p += 3) {
          const uint8_t* c =
              !screen_on ? kTextColours[0] : kTextColours[(bits & (0x80 >> col)) ? fg : bg];
          p[0] = c[0];
          p[1] = c[1];
          p[2] = c[2];
        }
      }
    }
  }
}

}  // namespace

void render_screen_update(ScreenPicture* pic) {
  if (video_mode == VideoMode::Graphics) {
    render_graphics(&pic->rgb);
    pic->w = 320;
    pic->h = 200;
    pic->cells.clear();
    return;
  }
  render_text(pic);
}

void render_screen(std::vector<uint8_t>* rgb, int* w, int* h) {
  ScreenPicture pic;
  render_screen_update(&pic);
  rgb->swap(pic.rgb);
  *w = pic.w;
  *h = pic.h;
}

}  // namespace detail

bool save_screenshot(const char* path) {
  std::vector<uint8_t> rgb;
  int w, h;
  detail::render_screen(&rgb, &w, &h);
  return detail::write_png(path, rgb.data(), w, h);
}

}  // namespace host
