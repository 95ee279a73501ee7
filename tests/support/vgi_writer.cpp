/*
 * Builds VGI files and scratch game directories for the loader tests. Pictures are made in memory
 * as a Vgi, turned into bytes by write_vgi and read back by read_vgi with the same layout. TempDir
 * and InDir undo their work in their destructors, so an InDir inside a TempDir should end first.
 */
#include "vgi_writer.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace gvtest {

std::array<uint8_t, 768> Vgi::ramp() {
  std::array<uint8_t, 768> p{};
  for (int i = 0; i < 256; i++) {
    p[i * 3] = uint8_t(i % 64);
    p[i * 3 + 1] = uint8_t((i / 4) % 64);
    p[i * 3 + 2] = uint8_t((255 - i) % 64);
  }
  return p;
}

Vgi Vgi::filled(uint16_t w, uint16_t h, uint8_t index) {
  Vgi v;
  v.width = w;
  v.height = h;
  v.palette = ramp();
  v.pixels.assign(size_t(w) * h, index);
  return v;
}

// The stream reports no exception of its own here, so its state is tested after the write.
void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The header is 5 bytes, low byte first: a width of 320 (0x140) is written as 0x40, 0x01. The
// pixel count is not checked against width * height, which lets a test write a deliberately short
// file.
void write_vgi(const std::string& path, const Vgi& vgi) {
  std::string bytes;
  bytes += char(vgi.marker);
  bytes += char(vgi.width & 0xFF);
  bytes += char(vgi.width >> 8);
  bytes += char(vgi.height & 0xFF);
  bytes += char(vgi.height >> 8);
  bytes.append(reinterpret_cast<const char*>(vgi.palette.data()), vgi.palette.size());
  bytes.append(reinterpret_cast<const char*>(vgi.pixels.data()), vgi.pixels.size());
  write_bytes(path, bytes);
}

std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

Vgi read_vgi(const std::string& path) {
  std::vector<uint8_t> b = read_bytes(path);
  // 773 is 5 header bytes plus the 768 of the palette; the copies below rely on it.
  if (b.size() < 773) throw std::runtime_error("short VGI " + path);
  Vgi v;
  v.marker = b[0];
  v.width = uint16_t(b[1] | b[2] << 8);
  v.height = uint16_t(b[3] | b[4] << 8);
  std::copy(b.begin() + 5, b.begin() + 773, v.palette.begin());
  v.pixels.assign(b.begin() + 773, b.end());
  return v;
}

void write_picture_set(const std::string& dir) {
  std::filesystem::create_directories(dir + "/gfx");
  const std::string gfx = dir + "/gfx/";
  write_vgi(gfx + "p_star.vgi", Vgi::filled(20, 20, 200));
  // Index n + 1 keeps block 0 off index 0, which LOAD_VGI treats as transparent.
  for (int n = 0; n <= 30; n++)
    write_vgi(gfx + "p" + std::to_string(n) + ".vgi", Vgi::filled(20, 20, uint8_t(n + 1)));
  write_vgi(gfx + "p_mouse.vgi", Vgi::filled(20, 20, 100));
  const uint16_t lx[5] = {169, 159, 65, 105, 63}, ly[5] = {14, 14, 18, 17, 15};
  for (int i = 0; i < 5; i++)
    write_vgi(gfx + "p_m" + std::to_string(i) + ".vgi", Vgi::filled(lx[i], ly[i], uint8_t(50 + i)));
  write_vgi(gfx + "p_menu.vgi", Vgi::filled(320, 200, 7));
  write_vgi(gfx + "p_team.vgi", Vgi::filled(320, 200, 9));
}

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so it needs a writable string.
  std::string tmpl = (std::filesystem::temp_directory_path() / "gvtest-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure without a filesystem_error, which must not leave a
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

InDir::InDir(const std::string& dir) : old_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(dir);
}

InDir::~InDir() {
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
}

}  // namespace gvtest
