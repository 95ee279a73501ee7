// What every fuzz target shares: a private scratch directory to write its
// input into (the readers go through the DOS file calls, so the input has to
// be a file), and the game's console output sent nowhere.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace gvfuzz {

inline void in_scratch_dir(const char* tag) {
  static bool done = false;
  if (done) return;
  done = true;
  char tmpl[64];
  std::snprintf(tmpl, sizeof tmpl, "/tmp/gvfuzz-%s-XXXXXX", tag);
  if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();  // the readers' messages
}

inline void write_file(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace gvfuzz
