// common.cpp - small helpers the designer's subcommands share.
#include "common.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/cp850.h"
#include "host/host.h"
#include "platform/zor_bfnc.h"

namespace gvtool {

// The path comes from the /proc/self/exe link, cut at its last slash: /opt/gv/gvtool gives
// /opt/gv. When the link cannot be read the answer is ".", so default_data_dir then tries ./data
// first.
std::string self_dir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  // readlink adds no terminating zero, which is why one byte of buf was held back above.
  buf[n] = 0;
  std::string p(buf);
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

std::string default_data_dir() {
  // The build tree's data beside the program, then as the game finds it: a
  // whole game in the current directory, else the installed data.
  const std::string built = self_dir() + "/data";
  if (host::holds_whole_game(built)) return built;
  if (host::holds_whole_game(".")) return ".";
  const std::string installed = host::installed_data_dir();
  return installed.empty() ? "." : installed;
}

bool parse_long(const char* s, long lo, long hi, long* out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s, &end, 10);
  // errno catches numbers too big for a long, *end catches trailing characters such as the x in
  // "12x"; *out changes only on success.
  if (errno || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

std::string dos_name(const std::string& name) {
  if (!host::cp850::valid_utf8(name.data(), name.size())) return name;
  // The 0 is put in place of characters code page 850 lacks, so a zero byte in cp means the
  // conversion lost something and the name is passed on unchanged.
  std::string cp = host::cp850::from_utf8(name, 0);
  return cp.find('\0') == std::string::npos ? cp : name;
}

std::string host_path(const std::string& name) {
  return DOS_TO_HOST_PATH(dos_name(name).c_str());
}

std::string write_reason() {
  if (errno != 0) return std::strerror(errno);
  switch (DOS_LASTERROR) {
    case 2:
      return "file not found";
    case 3:
      return "no such directory";
    case 4:
      return "too many open files";
    case 5:
      return "access denied (no write permission)";
    default:
      return "write error";
  }
}

bool write_file(const std::string& name, const std::string& bytes) {
  DOSFILE h = CREATEH_SAFE(name.c_str());
  if (!h) {
    if (errno == 0) errno = EACCES;
    return false;
  }
  // WRITEH takes a 16-bit count, so the bytes go out in pieces of at most 32768: 70000 bytes
  // become 32768, 32768 and 4464. An empty string skips the loop and still commits an empty file.
  for (size_t done = 0; done < bytes.size();) {
    const uint16_t n = uint16_t(std::min<size_t>(bytes.size() - done, 0x8000));
    errno = 0;
    if (WRITEH(h, n, bytes.data() + done) != n) {
      // The reason is saved first because ABORTH may change errno; a short write that left no
      // errno counts as a full disk.
      const int err = errno ? errno : ENOSPC;
      ABORTH(h);
      errno = err;
      return false;
    }
    done += n;
  }
  errno = 0;
  if (COMMITH(h) != 1) {
    if (errno == 0) errno = EIO;
    return false;
  }
  return true;
}

namespace {
void png_append(png_structp png, png_bytep data, png_size_t len) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), len);
}
void png_no_flush(png_structp) {}
}  // namespace

bool encode_png(int w, int h, const uint8_t* pixels, const uint8_t* palette, std::string* out) {
  out->clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, so a failure in any later png call
  // also ends in this branch, and out may then hold part of a picture.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    errno = ENOMEM;
    return false;
  }
  png_set_write_fn(png, out, png_append, png_no_flush);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8,
               palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  if (palette) {
    for (int i = 0; i < 256; ++i)
      colours[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
    png_set_PLTE(png, info, colours, 256);
  }
  png_write_info(png, info);
  // Rows are packed without padding: a width of 800 takes 800 bytes with a palette and 2400 as
  // RGB.
  const size_t stride = size_t(w) * (palette ? 1 : 3);
  for (int y = 0; y < h; ++y) png_write_row(png, const_cast<uint8_t*>(pixels + size_t(y) * stride));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace gvtool
