// Small VGI pictures for tests: marker, 16-bit width and height, 768-byte
// palette, pixels row by row. Lets a test build a whole gfx directory of
// blocks, cursors and menu pictures in a temporary game directory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gvtest {

struct Vgi {
  uint8_t marker = 1;
  uint16_t width = 20, height = 20;
  std::array<uint8_t, 768> palette{};
  std::vector<uint8_t> pixels;  // width * height unless a test wants it short

  // A palette where entry i is (i % 64, (i / 4) % 64, (255 - i) % 64).
  static std::array<uint8_t, 768> ramp();
  // A picture of the given size filled with one index over ramp().
  static Vgi filled(uint16_t w, uint16_t h, uint8_t index);
};

// Writes the picture (host path). Throws std::runtime_error on failure.
void write_vgi(const std::string& path, const Vgi& vgi);
// Reads a VGI back (as many pixels as the file holds after the palette).
Vgi read_vgi(const std::string& path);
std::vector<uint8_t> read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::string& bytes);

// A game directory's picture set under dir/gfx: p_star.vgi (palette = ramp()),
// p0..p30.vgi (block n filled with index n + 1), p_mouse.vgi, p_m0..p_m4.vgi at
// their menu sizes, p_menu.vgi and p_team.vgi (320 x 200).
void write_picture_set(const std::string& dir);

// A fresh directory under the system's temporary directory, removed with its
// content at the end of the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs the scope in another current directory.
class InDir {
 public:
  explicit InDir(const std::string& dir);
  ~InDir();
  InDir(const InDir&) = delete;
  InDir& operator=(const InDir&) = delete;

 private:
  std::string old_;
};

}  // namespace gvtest
