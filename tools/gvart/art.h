// art.h - the picture builder's canvas, palette and drawing helpers.
//
// The builder draws every picture the game loads from the readable sources in
// assets/gfx: the palette (palette.txt), pixel art (art/*.txt) and the drawing
// code of blocks.cpp and screens.cpp. All pictures index one palette.
//
// Owns: no globals; the palette, the art book and each canvas are values
// the caller keeps.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace art {

struct Rgb {
  uint8_t r, g, b;
};

struct Palette {
  Rgb e[256] = {};
  bool used[256] = {};
  std::map<std::string, int> names;  // "rock3", "glow0", "empty", ...
  std::map<std::string, int> ramp_len;
  int cycle_beg = 0, cycle_len = 0;

  int idx(const std::string& name) const;          // dies on an unknown name
  int ramp(const std::string& name, int i) const;  // NAME + i, clamped to the ramp
  int len(const std::string& name) const;
};

// Reads palette.txt; dies with a message naming the line on any error.
Palette load_palette(const std::string& path);

struct Img {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  Img() = default;
  Img(int w_, int h_, uint8_t fill = 0) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
  uint8_t& at(int x, int y) { return px[size_t(y) * w + x]; }
  uint8_t get(int x, int y) const { return px[size_t(y) * w + x]; }
  bool in(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  void set(int x, int y, int c) {
    if (in(x, y)) at(x, y) = uint8_t(c);
  }
};

// Pixel art: named pictures of characters, each character a palette name from
// the legend. "@slot" names are filled in per use (one drawing, two players).
struct ArtBook {
  std::map<char, std::string> legend;
  std::map<std::string, std::vector<std::string>> pictures;
};
ArtBook load_art(const std::vector<std::string>& files);

using Slots = std::map<std::string, std::string>;  // "suit" -> "blue"
// Draws picture `name` at (x, y); the character ' ' and the legend name "_"
// leave the canvas as it is. mirror flips left and right.
void draw_art(Img& img, const Palette& pal, const ArtBook& book, const std::string& name, int x,
              int y, const Slots& slots = {}, bool mirror = false);
Img art_image(const Palette& pal, const ArtBook& book, const std::string& name,
              const Slots& slots = {}, uint8_t fill = 0);

// A value in [0,1) from integer coordinates (repeatable noise).
double hash01(int x, int y, int seed);
// Smooth value noise with a period (tiles seamlessly every `period` pixels).
double vnoise(double x, double y, int cell, int period, int seed);
// Shade t (0 dark .. 1 light) of a ramp, ordered-dithered between neighbours.
int shade(const Palette& pal, const std::string& ramp, double t, int x, int y);

Img mirror(const Img& in);
void blit(Img& dst, const Img& src, int x, int y, int transparent = -1);

// Output: a VGI file (marker 1, width, height, palette, pixels) and a PNG.
void write_vgi(const std::string& path, const Img& img, const Palette& pal);
void write_png(const std::string& path, const Img& img, const Palette& pal, int scale = 1);

[[noreturn]] void die(const std::string& msg);

constexpr double kPi = 3.14159265358979323846;

inline double clamp01(double v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace art
