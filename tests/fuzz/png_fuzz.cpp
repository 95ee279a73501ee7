// Any bytes as a PNG for gvtool png2vgi: the reader refuses what is no
// picture it converts (with a message), or gives a picture of at most the
// pixels it converts, every pixel an index, without ever taking room for
// more than the file can hold.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gvfuzz::in_scratch_dir("png");
  static bool palette_written = false;
  if (!palette_written) {
    // A 1 x 1 VGI picture whose palette the colours are matched to.
    uint8_t vgi[5 + 768 + 1] = {1, 1, 0, 1, 0};
    for (int i = 0; i < 768; ++i) vgi[5 + i] = uint8_t((i * 7) % 64);
    gvfuzz::write_file("pal.vgi", vgi, sizeof vgi);
    palette_written = true;
  }
  gvfuzz::write_file("in.png", data, size);
  gvtool::Picture p;
  std::string err;
  const bool transparent = size > 0 && (data[size - 1] & 1);
  if (!gvtool::read_png("in.png", "pal.vgi", transparent, &p, &err)) {
    if (err.empty()) std::abort();  // a refusal says why
    return 0;
  }
  if (p.w < 1 || p.h < 1 || uint64_t(p.w) * uint64_t(p.h) > gvtool::kMaxVgiPixels) std::abort();
  if (p.px.size() != size_t(p.w) * size_t(p.h)) std::abort();
  for (const rgb& c : p.pal)
    if (c.r > 63 || c.g > 63 || c.b > 63) std::abort();
  return 0;
}
