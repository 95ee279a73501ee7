// Any bytes as a level file: READ_LEVEL either refuses it and changes
// nothing, or loads a grid that fits CAVE, leaving every byte past the cells
// it read as it was. The loaded level is then drawn from the view position
// its header gives (block, smooth and zoomed views, the overview map) and
// advanced a few ticks, all of which must stay inside the grid and the
// screen.
#include <cstring>
#include <initializer_list>

#include "screen/pictures.h"
#include "screen/display.h"
#include "cave/engine.h"
#include "fuzz_support.h"
#include "cave/levels.h"
#include "shell/main.h"
#include "play/rules.h"
#include "test_blocks.h"

namespace {
uint8_t before[CAVE_SIZE];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gvfuzz::in_scratch_dir("levelview");
  if (!SPR[0]) testblocks::install();
  gvfuzz::write_file("x.gvc", data, size);

  std::memset(CAVE, 0xa5, CAVE_SIZE);
  CAVE_LX = 64;
  CAVE_LY = 40;
  SX = SY = 3;
  NRDIAM1 = NRDIAM2 = 7;
  int16_t pause = 11;
  std::memcpy(before, CAVE, CAVE_SIZE);

  const int16_t r = READ_LEVEL("x.gvc", &pause);
  if (r != 0) {
    if (CAVE_LX != 64 || CAVE_LY != 40 || SX != 3 || SY != 3 || NRDIAM1 != 7 || NRDIAM2 != 7 ||
        pause != 11 || std::memcmp(before, CAVE, CAVE_SIZE) != 0)
      std::abort();  // a refused file changed something
    return 0;
  }
  const int32_t cells = int32_t(CAVE_LX) * int32_t(CAVE_LY);
  if (CAVE_LX < 1 || CAVE_LY < 1 || cells > CAVE_SIZE) std::abort();
  if (LEVEL_CELLS_READ > cells) std::abort();
  if (std::memcmp(before + LEVEL_CELLS_READ, CAVE + LEVEL_CELLS_READ, CAVE_SIZE - LEVEL_CELLS_READ))
    std::abort();  // bytes the file did not reach changed

  for (int16_t type : {int16_t(0), int16_t(1), int16_t(2)}) {
    SCROLLING_TYPE = type;
    DISPLAY_TYPE = 1;
    SHOW_CAVE();
  }
  DISPLAY_TYPE = 2;
  SHOW_CAVE();
  DISPLAY_TYPE = 1;
  SCROLLING_TYPE = 0;

  J1X = SX;
  J1Y = SY;
  for (int t = 0; t < 3; ++t) APPLY_RULES();
  for (int32_t i = cells; i < CAVE_SIZE; ++i)
    if (CAVE[i] != 0xa5) std::abort();  // a tick wrote past the grid
  return 0;
}
