// Any bytes as game.cfg: the reading must stay inside every setting's buffer
// and leave each text setting a terminated string that fits.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/main.h"

namespace {

void in_scratch_dir() {
  static bool done = false;
  if (done) return;
  done = true;
  char tmpl[] = "/tmp/gvfuzz-cfg-XXXXXX";
  if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();  // the reading's messages
}

void check(const char* s, size_t size) {
  if (std::memchr(s, 0, size) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  in_scratch_dir();
  FILE* f = std::fopen("game.cfg", "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  _ARGS[0] = 0;
  READ_CONFIG_FILE();
  check(VGI_PATH, sizeof VGI_PATH);
  check(GVC_PATH, sizeof GVC_PATH);
  check(LEV_PATH, sizeof LEV_PATH);
  check(SOUNDS_PATH, sizeof SOUNDS_PATH);
  check(GAME_NAME, sizeof GAME_NAME);
  check(LOADNAME, sizeof LOADNAME);
  return 0;
}
