// Any bytes as a text level (gvtool map2gvc, the standard levels' sources):
// the reader either refuses them with a message naming the fault, or gives
// a level whose cave, written back as text and read again, is the very same
// cave, header and cells.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/cp850.h"
#include "screen/display.h"
#include "cave/engine.h"
#include "levelmap.h"
#include "cave/levels.h"

namespace {

uint8_t first[CAVE_SIZE];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // As read_level_text reads a file: UTF-8 decoded into code page 850.
  std::string text(reinterpret_cast<const char*>(data), size), decoded;
  if (host::cp850::decode_if_utf8(text, &decoded)) text = decoded;
  gvtool::LevelText lt;
  std::string err;
  if (!gvtool::parse_level_text(text, "fuzz.txt", &lt, &err)) {
    if (err.empty()) std::abort();  // a refusal says why
    return 0;
  }
  if (!gvtool::text_to_cave(lt, &err)) {
    if (err.empty()) std::abort();
    return 0;
  }
  if (CAVE_LX < 1 || CAVE_LY < 1 || int32_t(CAVE_LX) * CAVE_LY > CAVE_SIZE) std::abort();
  const int16_t lx = CAVE_LX, ly = CAVE_LY, sx = SX, sy = SY;
  const uint16_t d1 = NRDIAM1, d2 = NRDIAM2;
  const size_t cells = size_t(lx) * size_t(ly);
  std::memcpy(first, CAVE, cells);

  // Written back as text and read again: the same level.
  const std::string again = gvtool::format_level_text(gvtool::cave_to_text(lt.pause, lt.marker));
  gvtool::LevelText lt2;
  if (!gvtool::parse_level_text(again, "again.txt", &lt2, &err)) std::abort();
  std::memset(CAVE, 0xa5, CAVE_SIZE);
  if (!gvtool::text_to_cave(lt2, &err)) std::abort();
  if (CAVE_LX != lx || CAVE_LY != ly || SX != sx || SY != sy || NRDIAM1 != d1 || NRDIAM2 != d2)
    std::abort();
  if (std::memcmp(first, CAVE, cells) != 0) std::abort();
  if (lt2.pause != lt.pause || lt2.marker != lt.marker) std::abort();
  return 0;
}
