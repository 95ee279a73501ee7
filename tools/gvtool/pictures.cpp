// pictures.cpp - gvtool's readers of VGI and PNG pictures (pictures.h).
#include "pictures.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "screen/pictures.h"
#include "common.h"
#include "host/host.h"

namespace gvtool {
namespace {

// No picture of the game comes near these sizes; a larger file is no picture
// to convert (and would be read whole first).
constexpr uint64_t kMaxVgiBytes = 16u << 20;
constexpr uint64_t kMaxPngBytes = 16u << 20;

uint8_t to6(uint8_t c8) {
  return uint8_t((c8 * 63 + 127) / 255);
}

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

// Reads a VGI file with the game's own loader: the header first (for the
// size, which must fit the bytes the file really holds), then LOAD_BLOCK13
// for the palette and the pixels.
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

// libpng reports an error by a long jump back to its setjmp: these two keep
// every C++ object out of the frames it jumps over, so nothing is left
// undestroyed. Each returns false when libpng gave up.
bool png_header(png_structp png, png_infop info, PngBytes* src) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, src, png_from_memory);
  png_read_info(png, info);
  return true;
}

// The rows into rows[0..h-1]: indices as they are (indexed), else RGBA.
bool png_rows(png_structp png, png_infop info, bool indexed, int type, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  if (!indexed) {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA)) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
  }
  png_read_image(png, rows);
  return true;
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
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  auto unreadable = [&] {
    png_destroy_read_struct(&png, &info, nullptr);
    *err = in + ": not a PNG picture that can be read";
    return false;
  };
  if (info == nullptr || !png_header(png, info, &src)) return unreadable();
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
  const bool indexed = type == PNG_COLOR_TYPE_PALETTE && depth == 8;
  Picture from;
  if (!indexed && !read_vgi(palette, &from, err)) {
    png_destroy_read_struct(&png, &info, nullptr);
    *err += " (the palette to match the colours to; --palette FILE.vgi)";
    return false;
  }
  p->w = int(w);
  p->h = int(h);
  p->px.assign(size_t(w) * h, 0);
  std::vector<uint8_t> rgba(indexed ? 0 : size_t(w) * h * 4);
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; ++y)
    rows[y] = indexed ? p->px.data() + size_t(y) * w : rgba.data() + size_t(y) * w * 4;
  if (!png_rows(png, info, indexed, type, rows.data())) return unreadable();
  if (indexed) {
    // Indices and palette as they are.
    png_colorp colours = nullptr;
    int n = 0;
    png_get_PLTE(png, info, &colours, &n);
    for (int i = 0; i < 256; ++i)
      p->pal[i] = i < n ? rgb{to6(colours[i].red), to6(colours[i].green), to6(colours[i].blue)}
                        : rgb{0, 0, 0};
  } else {
    std::memcpy(p->pal, from.pal, sizeof p->pal);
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

}  // namespace gvtool
