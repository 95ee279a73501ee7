// The editor's history: whole states of the level, coded as runs of equal
// bytes. A state also keeps the view, which comes back only when the size
// changes with it (an undone stroke leaves the view where the designer put
// it; an undone NEW or LOAD shows the old cave as it was shown).
#include "editor/editor_undo.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "screen/display.h"
#include "cave/engine.h"
#include "cave/levels.h"

namespace {

struct level_state {
  int16_t lx = 0, ly = 0, sx = 0, sy = 0;
  uint16_t diamonds1 = 0, diamonds2 = 0;
  // Pairs of (count - 1, byte) over all CAVE_SIZE cells, or, when that would
  // be longer, the CAVE_SIZE cells themselves.
  std::vector<uint8_t> runs;
};

std::deque<level_state> earlier, undone;
level_state pending;
bool has_pending = false;

level_state capture() {
  level_state s;
  s.lx = CAVE_LX;
  s.ly = CAVE_LY;
  s.sx = SX;
  s.sy = SY;
  s.diamonds1 = NRDIAM1;
  s.diamonds2 = NRDIAM2;
  for (int i = 0; i < CAVE_SIZE;) {
    int n = 1;
    while (i + n < CAVE_SIZE && n < 256 && CAVE[i + n] == CAVE[i]) ++n;
    s.runs.push_back(uint8_t(n - 1));
    s.runs.push_back(CAVE[i]);
    i += n;
  }
  if (s.runs.size() >= size_t(CAVE_SIZE)) s.runs.assign(CAVE, CAVE + CAVE_SIZE);
  return s;
}

bool same(const level_state& a, const level_state& b) {
  return a.lx == b.lx && a.ly == b.ly && a.diamonds1 == b.diamonds1 && a.diamonds2 == b.diamonds2 &&
         a.runs == b.runs;
}

int16_t clamp(int16_t v, int lo, int hi) {
  return int16_t(v < lo ? lo : v > hi ? hi : v);
}

void restore(const level_state& s) {
  if (s.runs.size() == size_t(CAVE_SIZE)) {
    std::memcpy(CAVE, s.runs.data(), size_t(CAVE_SIZE));
  } else {
    int i = 0;
    for (size_t r = 0; r + 1 < s.runs.size(); r += 2)
      for (int n = s.runs[r] + 1; n > 0 && i < CAVE_SIZE; --n) CAVE[i++] = s.runs[r + 1];
  }
  if (s.lx != CAVE_LX || s.ly != CAVE_LY) {
    SX = s.sx;
    SY = s.sy;
  }
  CAVE_LX = s.lx;
  CAVE_LY = s.ly;
  NRDIAM1 = s.diamonds1;
  NRDIAM2 = s.diamonds2;
  // The view stays where the editor's scrolling can reach.
  SX = clamp(SX, 1 - SCX, CAVE_LX - 1);
  SY = clamp(SY, 1 - SCY, CAVE_LY - 1);
}

}  // namespace

void undo_begin() {
  pending = capture();
  has_pending = true;
}

void undo_end() {
  if (!has_pending) return;
  has_pending = false;
  if (same(pending, capture())) return;
  earlier.push_back(std::move(pending));
  if (earlier.size() > size_t(UNDO_DEPTH)) earlier.pop_front();
  undone.clear();
}

bool undo_back() {
  undo_end();
  if (earlier.empty()) return false;
  undone.push_back(capture());
  restore(earlier.back());
  earlier.pop_back();
  return true;
}

bool undo_forward() {
  undo_end();
  if (undone.empty()) return false;
  earlier.push_back(capture());
  restore(undone.back());
  undone.pop_back();
  return true;
}

void undo_clear() {
  has_pending = false;
  earlier.clear();
  undone.clear();
}

int undo_steps() {
  return int(earlier.size());
}

int redo_steps() {
  return int(undone.size());
}

size_t undo_bytes() {
  size_t n = 0;
  for (const auto& s : earlier) n += s.runs.size();
  for (const auto& s : undone) n += s.runs.size();
  return n;
}
