// Any bytes as a picture file: the three loaders must refuse or load it
// without touching memory outside the block they are given, the palette or
// the screen surface.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "screen/pictures.h"

namespace {

void in_scratch_dir() {
  static bool done = false;
  if (done) return;
  done = true;
  char tmpl[] = "/tmp/gvfuzz-vgi-XXXXXX";
  if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  in_scratch_dir();
  FILE* f = std::fopen("x.vgi", "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // Exactly the room of a 20 x 20 block and of the largest menu block, on the
  // heap so that the address sanitizer sees one byte too far.
  auto block = std::make_unique<uint8_t[]>(4 + 20 * 20);
  auto menu = std::make_unique<uint8_t[]>(4 + 169 * 14);
  auto pal = std::make_unique<rgb[]>(256);
  LOAD_BLOCK13("x.vgi", 20, 20, block.get(), pal.get());
  LOAD_BLOCK13("x.vgi", 169, 14, menu.get(), pal.get());
  LOAD_VGI320200("x.vgi", pal.get());
  const int16_t x = size > 1 ? int16_t(data[size - 1] * 3 - 400) : 0;
  const int16_t y = size > 2 ? int16_t(data[size - 2] * 2 - 250) : 0;
  LOAD_VGI("x.vgi", x, y, pal.get());
  return 0;
}
