// gvtool tick: run ticks of the game's own rule engine on a level file.
//
//   gvtool tick IN.gvc OUT.gvc [--ticks N] [--j1 X,Y] [--fire 0|1] [--canon N]
//
// Reads IN with the game's level reader, runs N ticks (default 1) of
// APPLY_RULES with IS_FIRE from --fire (default 1), CANON from --canon
// (default 0), player 1 at --j1 (default: the first cell in storage order
// holding START1 or a player-1 code, else 0,0), SND, DIE1 and DIE2 cleared.
// Writes OUT with IN's header and the cells after the ticks and prints
//   SND=<n> DIE1=<n> DIE2=<n> CANON=<n> FIRE=<n>
// Exit 0; 2 for bad arguments or a level that cannot be read whole (OUT is
// then not written); 1 if OUT cannot be written.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common.h"
#include "cave/engine.h"
#include "gvtool.h"
#include "cave/levels.h"
#include "play/rules.h"
#include "platform/zor_bfnc.h"

namespace {

constexpr const char* kUsage = "IN.gvc OUT.gvc [--ticks N] [--j1 X,Y] [--fire 0|1] [--canon N]";

int usage_error(const char* what, const char* value) {
  if (value)
    std::fprintf(stderr, "gvtool tick: %s: '%s'\n", what, value);
  else
    std::fprintf(stderr, "gvtool tick: %s\n", what);
  std::fprintf(stderr, "usage: gvtool tick %s\n", kUsage);
  return 2;
}

// A whole decimal number in [lo, hi], optionally signed.
bool parse_number(const char* s, long lo, long hi, long* out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s, &end, 10);
  if (errno || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool parse_j1(const char* s, int16_t* x, int16_t* y) {
  const char* comma = s ? std::strchr(s, ',') : nullptr;
  if (!comma) return false;
  char first[32];
  const size_t n = size_t(comma - s);
  if (n == 0 || n >= sizeof first) return false;
  std::memcpy(first, s, n);
  first[n] = 0;
  long a, b;
  if (!parse_number(first, -32768, 32767, &a) || !parse_number(comma + 1, -32768, 32767, &b))
    return false;
  *x = int16_t(a);
  *y = int16_t(b);
  return true;
}

// Says on stderr why the level cannot be used and returns 2; 0 if it was read whole.
int level_fault(const char* name, int16_t result) {
  const int32_t cells = int32_t(LEVEL_FILE_LX) * int32_t(LEVEL_FILE_LY);
  if (result == -1) {
    const char* why = DOS_LASTERROR == 2 || DOS_LASTERROR == 3
                          ? "no such file"
                          : "access denied (a level must be a readable and writable file)";
    std::fprintf(stderr, "gvtool tick: %s: cannot open the level: %s\n", name, why);
    return 2;
  }
  if (LEVEL_HEADER_READ < 16) {
    std::fprintf(stderr,
                 "gvtool tick: %s: file too short: the header needs 16 bytes, the file has %u\n",
                 name, unsigned(LEVEL_HEADER_READ));
    return 2;
  }
  if (result == -2) {
    if (LEVEL_FILE_LX < 1 || LEVEL_FILE_LY < 1)
      std::fprintf(stderr,
                   "gvtool tick: %s: invalid size %d x %d: width and height must be at least 1\n",
                   name, LEVEL_FILE_LX, LEVEL_FILE_LY);
    else
      std::fprintf(stderr,
                   "gvtool tick: %s: invalid size %d x %d: %ld cells, more than the %d a cave "
                   "holds\n",
                   name, LEVEL_FILE_LX, LEVEL_FILE_LY, long(cells), CAVE_SIZE);
    return 2;
  }
  if (int32_t(LEVEL_CELLS_READ) < cells) {
    std::fprintf(stderr,
                 "gvtool tick: %s: file too short: %d x %d needs %ld cell bytes, the file has "
                 "%u\n",
                 name, LEVEL_FILE_LX, LEVEL_FILE_LY, long(cells), unsigned(LEVEL_CELLS_READ));
    return 2;
  }
  return 0;
}

int run_tick(int argc, char** argv) {
  const char* in = nullptr;
  const char* out = nullptr;
  long ticks = 1, fire = 1, canon = 0;
  bool have_j1 = false;
  int16_t j1x = 0, j1y = 0;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!std::strcmp(a, "--ticks")) {
      if (!parse_number(v, 0, 100000000, &ticks))
        return usage_error("--ticks needs a number of ticks (0 or more)", v);
      ++i;
    } else if (!std::strcmp(a, "--j1")) {
      if (!parse_j1(v, &j1x, &j1y)) return usage_error("--j1 needs a column and row as X,Y", v);
      have_j1 = true;
      ++i;
    } else if (!std::strcmp(a, "--fire")) {
      if (!parse_number(v, 0, 1, &fire)) return usage_error("--fire needs 0 or 1", v);
      ++i;
    } else if (!std::strcmp(a, "--canon")) {
      if (!parse_number(v, 0, 65535, &canon))
        return usage_error("--canon needs a count from 0 to 65535", v);
      ++i;
    } else if (a[0] == '-' && a[1] == '-') {
      return usage_error("unknown option", a);
    } else if (!in) {
      in = a;
    } else if (!out) {
      out = a;
    } else {
      return usage_error("too many file names", a);
    }
  }
  if (!in || !out) return usage_error("needs an input and an output level file", nullptr);

  int16_t pause = 0;
  const int16_t result = READ_LEVEL(gvtool::dos_name(in).c_str(), &pause);
  if (int fault = level_fault(in, result)) return fault;

  if (!have_j1) {
    const int32_t i = find_start_cell(1);
    if (i >= 0) {
      j1x = int16_t(i % CAVE_LX);
      j1y = int16_t(i / CAVE_LX);
    }
  }
  J1X = j1x;
  J1Y = j1y;
  IS_FIRE = uint8_t(fire);
  CANON = uint16_t(canon);
  FIRE = 0;
  SND = 0;
  DIE1 = 0;
  DIE2 = 0;
  for (long t = 0; t < ticks; ++t) APPLY_RULES();

  errno = 0;
  if (WRITE_LEVEL_AS(gvtool::dos_name(out).c_str(), LEVEL_MARKER, pause) != 0) {
    std::fprintf(stderr, "gvtool tick: %s: cannot write the level file: %s\n", out,
                 gvtool::write_reason().c_str());
    return 2;
  }
  std::printf("SND=%u DIE1=%d DIE2=%d CANON=%u FIRE=%d\n", unsigned(SND), DIE1, DIE2,
              unsigned(CANON), FIRE);
  return 0;
}

const gvtool::Command kTick{
    "tick", kUsage, "run ticks of the rule engine on a level and write the result", run_tick};

}  // namespace
