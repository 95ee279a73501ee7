// levels.cpp - reading a level file into the cave grid and writing it back.
//
// The file: eight little-endian 16-bit header words (marker, width, height,
// first view column and row, the two diamond counts, the start-up pause),
// then width * height cell bytes, row by row, exactly as the grid holds them.
#include "cave/levels.h"

#include <cstring>

#include "cave/view.h"
#include "cave/engine.h"
#include "platform/zor_bfnc.h"

uint16_t NRDIAM1 = 0, NRDIAM2 = 0;

uint16_t LEVEL_MARKER = 0;
int16_t LEVEL_FILE_LX = 0, LEVEL_FILE_LY = 0;
uint16_t LEVEL_HEADER_READ = 0;
uint16_t LEVEL_CELLS_READ = 0;

namespace {

constexpr uint16_t kHeaderBytes = 16;

// A header word as the read leaves it: the bytes the file held replace the
// old value's bytes, the others stay.
uint16_t merge_word(uint16_t old, const uint8_t* header, uint16_t got, uint16_t at) {
  uint8_t lo = uint8_t(old & 0xff), hi = uint8_t(old >> 8);
  if (got > at) lo = header[at];
  if (got > at + 1) hi = header[at + 1];
  return uint16_t(lo | (hi << 8));
}

void put_word(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v & 0xff);
  p[1] = uint8_t(v >> 8);
}

}  // namespace

int16_t READ_LEVEL(const char* name, int16_t* pause) {
  DOSFILE h = OPENH(name, 0x92);
  if (!h) return -1;

  // The header first, into a buffer: a size that does not fit the grid is
  // refused before anything changes.
  uint8_t header[kHeaderBytes];
  const uint16_t got = READH(h, kHeaderBytes, header);
  const uint16_t marker = merge_word(0, header, got, 0);
  const int16_t lx = int16_t(merge_word(uint16_t(CAVE_LX), header, got, 2));
  const int16_t ly = int16_t(merge_word(uint16_t(CAVE_LY), header, got, 4));
  LEVEL_MARKER = marker;
  LEVEL_FILE_LX = lx;
  LEVEL_FILE_LY = ly;
  LEVEL_HEADER_READ = got;
  LEVEL_CELLS_READ = 0;
  if (lx < 1 || ly < 1 || int32_t(lx) * int32_t(ly) > CAVE_SIZE) {
    CLOSEH(h);
    return -2;
  }

  CAVE_LX = lx;
  CAVE_LY = ly;
  SX = int16_t(merge_word(uint16_t(SX), header, got, 6));
  SY = int16_t(merge_word(uint16_t(SY), header, got, 8));
  NRDIAM1 = merge_word(NRDIAM1, header, got, 10);
  NRDIAM2 = merge_word(NRDIAM2, header, got, 12);
  if (pause) *pause = int16_t(merge_word(uint16_t(*pause), header, got, 14));

  // The cells; a short file leaves the rest of the grid as it was.
  LEVEL_CELLS_READ = READH(h, uint16_t(lx * ly), CAVE);
  CLOSEH(h);
  return 0;
}

int16_t WRITE_LEVEL_AS(const char* name, uint16_t marker, int16_t pause) {
  if (CAVE_LX < 1 || CAVE_LY < 1 || int32_t(CAVE_LX) * int32_t(CAVE_LY) > CAVE_SIZE) return -1;
  const uint16_t cells = uint16_t(CAVE_LX * CAVE_LY);
  uint8_t header[kHeaderBytes];
  put_word(header + 0, marker);
  put_word(header + 2, uint16_t(CAVE_LX));
  put_word(header + 4, uint16_t(CAVE_LY));
  put_word(header + 6, uint16_t(SX));
  put_word(header + 8, uint16_t(SY));
  put_word(header + 10, NRDIAM1);
  put_word(header + 12, NRDIAM2);
  put_word(header + 14, uint16_t(pause));

  DOSFILE h = CREATEH_SAFE(name);
  if (!h) return -1;
  if (WRITEH(h, kHeaderBytes, header) != kHeaderBytes || WRITEH(h, cells, CAVE) != cells) {
    ABORTH(h);
    return -1;
  }
  return COMMITH(h) == 1 ? 0 : -1;
}

int16_t WRITE_LEVEL(const char* name) {
  return WRITE_LEVEL_AS(name, 0, 0);
}

std::vector<std::pair<std::string, std::string>> level_titles(const char* dir) {
  std::vector<std::pair<std::string, std::string>> titles;
  const std::string file = std::string(dir) + "titles.txt";
  const DOSFILE h = open_text_cp850(file.c_str(), 0x92);
  if (h == 0) return titles;
  char line[128];
  while (GETLINESTRH(h, line, sizeof line)) {
    const char* space = std::strchr(line, ' ');
    if (space == nullptr || space == line) continue;
    titles.emplace_back(std::string(line, size_t(space - line)), std::string(space + 1));
  }
  CLOSEH(h);
  return titles;
}
