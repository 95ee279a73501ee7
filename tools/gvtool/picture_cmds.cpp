// gvtool vgi2png, png2vgi: pictures between the game's VGI files and PNG.
//
//   gvtool vgi2png IN.vgi OUT.png [--scale N]
//       an indexed PNG with the picture's own palette (the indices are kept,
//       so png2vgi gives the same file back)
//   gvtool png2vgi IN.png OUT.vgi [--palette FROM.vgi] [--transparent]
//       an indexed PNG keeps its indices and palette; any other PNG (drawn
//       in a paint program) is matched to the palette of FROM.vgi (default:
//       the game palette, gfx/p_star.vgi of the data directory) colour by
//       colour with the game's nearest-colour search. --transparent makes
//       see-through pixels index 0, the transparent colour of the cursors
//       and menu items.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screen/pictures.h"
#include "common.h"
#include "gvtool.h"
#include "host/host.h"
#include "pictures.h"

namespace gvtool {
namespace {

int fail(const char* cmd, const std::string& msg) {
  std::fprintf(stderr, "gvtool %s: %s\n", cmd, msg.c_str());
  return 2;
}

// The largest picture vgi2png makes (after --scale): 32 M pixels, more than
// a full screen at --scale 16.
constexpr uint64_t kMaxPngPixels = 32u << 20;

bool write_vgi(const std::string& path, const Picture& p) {
  std::string out;
  out += char(1);
  out += char(p.w & 0xff);
  out += char(p.w >> 8);
  out += char(p.h & 0xff);
  out += char(p.h >> 8);
  for (int i = 0; i < 256; ++i) {
    out += char(p.pal[i].r);
    out += char(p.pal[i].g);
    out += char(p.pal[i].b);
  }
  out.append(reinterpret_cast<const char*>(p.px.data()), p.px.size());
  return write_file(path, out);
}

uint8_t to8(uint8_t c6) {
  return uint8_t((c6 * 255 + 31) / 63);
}

int run_vgi2png(int argc, char** argv) {
  const char* kUse = "usage: gvtool vgi2png IN.vgi OUT.png [--scale N]";
  std::string in, out;
  long scale = 1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--scale" && i + 1 < argc) {
      if (!parse_long(argv[++i], 1, 16, &scale)) return fail("vgi2png", "--scale takes 1 to 16");
    } else if (a.rfind("--", 0) == 0 || (!in.empty() && !out.empty())) {
      return fail("vgi2png", kUse);
    } else {
      (in.empty() ? in : out) = a;
    }
  }
  if (out.empty()) return fail("vgi2png", kUse);
  Picture p;
  std::string err;
  if (!read_vgi(in, &p, &err)) return fail("vgi2png", err);
  const int w = p.w * int(scale), h = p.h * int(scale);
  if (uint64_t(w) * uint64_t(h) > kMaxPngPixels)
    return fail("vgi2png", in + ": at --scale " + std::to_string(scale) + " the picture would be " +
                               std::to_string(w) + " x " + std::to_string(h) +
                               ", more pixels than gvtool makes (" + std::to_string(kMaxPngPixels) +
                               ")");
  std::vector<uint8_t> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = p.px[size_t(y / scale) * p.w + x / scale];
  uint8_t colours[768];
  for (int i = 0; i < 256; ++i) {
    colours[i * 3] = to8(p.pal[i].r);
    colours[i * 3 + 1] = to8(p.pal[i].g);
    colours[i * 3 + 2] = to8(p.pal[i].b);
  }
  std::string png;
  if (!encode_png(w, h, px.data(), colours, &png) || !write_file(out, png))
    return fail("vgi2png", out + ": cannot write the picture: " + std::strerror(errno));
  return 0;
}

int run_png2vgi(int argc, char** argv) {
  const char* kUse = "usage: gvtool png2vgi IN.png OUT.vgi [--palette FROM.vgi] [--transparent]";
  std::string in, out, palette = default_data_dir() + "/gfx/p_star.vgi";
  bool transparent = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--palette" && i + 1 < argc) {
      palette = argv[++i];
    } else if (a == "--transparent") {
      transparent = true;
    } else if (a.rfind("--", 0) == 0 || (!in.empty() && !out.empty())) {
      return fail("png2vgi", kUse);
    } else {
      (in.empty() ? in : out) = a;
    }
  }
  if (out.empty()) return fail("png2vgi", kUse);
  Picture p;
  std::string err;
  if (!read_png(in, palette, transparent, &p, &err)) return fail("png2vgi", err);
  if (!write_vgi(out, p))
    return fail("png2vgi", out + ": cannot write the picture: " + std::strerror(errno));
  return 0;
}

const Command kVgi2png{"vgi2png", "IN.vgi OUT.png [--scale N]",
                       "a VGI picture as an indexed PNG (its palette and indices kept)",
                       run_vgi2png};
const Command kPng2vgi{"png2vgi", "IN.png OUT.vgi [--palette FROM.vgi] [--transparent]",
                       "a PNG as a VGI picture: indexed PNGs as they are, others matched to the "
                       "game palette",
                       run_png2vgi};

}  // namespace
}  // namespace gvtool
