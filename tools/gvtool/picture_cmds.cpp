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
#include <png.h>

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

// No picture of the game comes near these sizes; a larger file is no picture
// to convert (and would be read whole first).
constexpr uint64_t kMaxVgiBytes = 16u << 20;
constexpr uint64_t kMaxPngBytes = 16u << 20;
// The largest picture vgi2png makes (after --scale): 32 M pixels, more than
// a full screen at --scale 16.
constexpr uint64_t kMaxPngPixels = 32u << 20;

// Reads a VGI file with the game's own loader: the header first (for the
// size, which must fit the bytes the file really holds), then LOAD_BLOCK13
// for the palette and the pixels.
}  // namespace

bool read_vgi(const std::string& path, Picture* p, std::string* err) {
  std::string bytes, why;
  if (!host::read_regular_file(host_path(path), kMaxVgiBytes, &bytes, &why)) {
    *err = path + ": cannot read the picture: " + why;
    return false;
  }
  if (bytes.size() < 5) {
    *err = path + ": the file is shorter than a VGI header";
    return false;
  }
  const uint8_t* head = reinterpret_cast<const uint8_t*>(bytes.data());
  if (head[0] != 1) {
    *err = path + ": not a VGI picture (its first byte is " + std::to_string(head[0]) + ", not 1)";
    return false;
  }
  p->w = head[1] | (head[2] << 8);
  p->h = head[3] | (head[4] << 8);
  if (p->w == 0 || p->h == 0) {
    *err = path + ": the picture is " + std::to_string(p->w) + " x " + std::to_string(p->h);
    return false;
  }
  // The claimed size against the bytes there, before any room is taken.
  const uint64_t pixels = uint64_t(p->w) * uint64_t(p->h);
  if (bytes.size() < 5 + 768 + pixels) {
    *err = path + ": the file is shorter than its " + std::to_string(p->w) + " x " +
           std::to_string(p->h) + " pixels (it has " + std::to_string(bytes.size()) +
           " bytes, the picture needs " + std::to_string(5 + 768 + pixels) + ")";
    return false;
  }
  std::vector<uint8_t> block(4 + size_t(pixels));
  if (LOAD_BLOCK13(path.c_str(), uint16_t(p->w), uint16_t(p->h), block.data(), p->pal) != 0) {
    *err = path + ": the file is shorter than its " + std::to_string(p->w) + " x " +
           std::to_string(p->h) + " pixels";
    return false;
  }
  p->px.assign(block.begin() + 4, block.end());
  return true;
}

namespace {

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
uint8_t to6(uint8_t c8) {
  return uint8_t((c8 * 63 + 127) / 255);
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

// Reads a PNG into a picture: an indexed one as it is, any other matched to
// the palette of the VGI file `palette`.
struct PngBytes {
  const std::string* bytes;
  size_t pos;
};

void png_from_memory(png_structp png, png_bytep out, png_size_t len) {
  PngBytes* src = static_cast<PngBytes*>(png_get_io_ptr(png));
  if (len > src->bytes->size() - src->pos) png_error(png, "the file ends inside the picture");
  std::memcpy(out, src->bytes->data() + src->pos, len);
  src->pos += len;
}

}  // namespace

bool read_png(const std::string& in, const std::string& palette, bool transparent, Picture* p,
              std::string* err) {
  std::string bytes, why;
  if (!host::read_regular_file(host_path(in), kMaxPngBytes, &bytes, &why)) {
    *err = in + ": cannot read the picture: " + why;
    return false;
  }
  PngBytes src{&bytes, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    *err = in + ": not a PNG picture that can be read";
    return false;
  }
  png_set_read_fn(png, &src, png_from_memory);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
  // The size its header claims is checked before any room is taken for it.
  if (w == 0 || h == 0 || w > 65535 || h > 65535 || uint64_t(w) * h > kMaxVgiPixels) {
    png_destroy_read_struct(&png, &info, nullptr);
    *err = in + ": the picture is " + std::to_string(w) + " x " + std::to_string(h) +
           ", more than the " + std::to_string(kMaxVgiPixels) +
           " pixels gvtool converts; a VGI picture is at most 65535 a side and the game's "
           "largest is 320 x 200";
    return false;
  }
  p->w = int(w);
  p->h = int(h);
  p->px.resize(size_t(w) * h);
  if (type == PNG_COLOR_TYPE_PALETTE && depth == 8) {
    // Indices and palette as they are.
    png_colorp colours = nullptr;
    int n = 0;
    png_get_PLTE(png, info, &colours, &n);
    for (int i = 0; i < 256; ++i)
      p->pal[i] = i < n ? rgb{to6(colours[i].red), to6(colours[i].green), to6(colours[i].blue)}
                        : rgb{0, 0, 0};
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = p->px.data() + size_t(y) * w;
    png_read_image(png, rows.data());
  } else {
    Picture from;
    if (!read_vgi(palette, &from, err)) {
      png_destroy_read_struct(&png, &info, nullptr);
      *err += " (the palette to match the colours to; --palette FILE.vgi)";
      return false;
    }
    std::memcpy(p->pal, from.pal, sizeof p->pal);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA)) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + size_t(y) * w * 4;
    png_read_image(png, rows.data());
    // Nearest colour of the game's own search, over 1..255 when 0 is the
    // transparent colour, else over the whole palette.
    for (size_t i = 0; i < p->px.size(); ++i) {
      const uint8_t* c = &rgba[i * 4];
      if (transparent && c[3] < 128) {
        p->px[i] = 0;
        continue;
      }
      p->px[i] =
          uint8_t(FINDNEAREST(transparent ? 1 : 0, 255, p->pal, to6(c[0]), to6(c[1]), to6(c[2])));
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

namespace {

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
