// The level editor's memory between visits: two copies of the level (the
// state on disk and the state left), compared cell by cell when asked.
#include "editor/editor_session.h"

#include <cstring>

#include "cave/engine.h"
#include "cave/levels.h"

char EDIT_NAME[40];
bool EDIT_READ_ONLY = false;

namespace {

struct kept_level {
  bool valid = false;
  int16_t lx = 0, ly = 0;
  uint16_t d1 = 0, d2 = 0;
  uint8_t cells[CAVE_SIZE];
};

kept_level on_disk, left;

void keep(kept_level* k) {
  k->valid = true;
  k->lx = CAVE_LX;
  k->ly = CAVE_LY;
  k->d1 = NRDIAM1;
  k->d2 = NRDIAM2;
  std::memcpy(k->cells, CAVE, sizeof k->cells);
}

bool same(const kept_level& k) {
  if (!k.valid || k.lx != CAVE_LX || k.ly != CAVE_LY || k.d1 != NRDIAM1 || k.d2 != NRDIAM2)
    return false;
  return std::memcmp(k.cells, CAVE, size_t(CAVE_LX) * size_t(CAVE_LY)) == 0;
}

}  // namespace

void session_mark_clean() {
  keep(&on_disk);
}

bool session_modified() {
  return on_disk.valid && !same(on_disk);
}

void session_left() {
  keep(&left);
}

bool session_still_held() {
  return same(left);
}

bool editor_holds_unsaved_work() {
  return session_still_held() && session_modified();
}
