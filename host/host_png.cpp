// host_png.cpp - screenshots as PNG files (libpng). Apart from the pictures
// themselves so that a build without libpng (the browser's, where
// host_web.cpp hands screenshots to the page instead) leaves it out.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>

#include "host/backend.h"

namespace host::detail {

bool write_png(const char* path, const uint8_t* rgb, int w, int h) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(path);
    errno = EIO;
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; y++) png_write_row(png, const_cast<uint8_t*>(rgb + y * w * 3));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) {  // the last bytes did not reach the file: no half picture
    const int err = errno;
    std::remove(path);
    errno = err;
    return false;
  }
  return true;
}

}  // namespace host::detail
