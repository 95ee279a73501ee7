// pictures.h - gvtool's readers of pictures: the game's VGI files and PNG
// files, each checked against the bytes the file really holds before any
// room is taken for its pixels.
//
// Owns: no state; a Picture is a plain value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zor_vgaf.h"

namespace gvtool {

struct Picture {
  int w = 0, h = 0;
  palette256 pal{};
  std::vector<uint8_t> px;
};

// The most pixels png2vgi converts: four full screens.
constexpr uint64_t kMaxVgiPixels = 64000 * 4;

// Reads a VGI file with the game's own loader; false and *err when the file
// is no picture, or shorter than the size its header claims.
bool read_vgi(const std::string& path, Picture* p, std::string* err);
// Reads a PNG: an indexed one as it is, any other matched to the palette of
// the VGI file `palette` (index 0 for see-through pixels with transparent).
// A picture of more than kMaxVgiPixels is refused before it is decoded.
bool read_png(const std::string& in, const std::string& palette, bool transparent, Picture* p,
              std::string* err);

}  // namespace gvtool
