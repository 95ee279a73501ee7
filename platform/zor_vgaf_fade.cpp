// Fades and the retrace wait: each fade step loads the whole palette and
// waits one frame, so a fade lasts exactly 64 frames.
#include "host/host.h"
#include "platform/zor_vgaf.h"

void FADEOUT(palette256 pal) {
  uint8_t* p = reinterpret_cast<uint8_t*>(pal);
  for (int step = 0; step < 64; ++step) {
    for (int i = 0; i < 768; ++i)
      if (p[i] > 0) --p[i];
    SETALLPAL(pal);
    WAITRETRACE();
  }
}

void FADETO(palette256 pal, const palette256 target) {
  uint8_t* p = reinterpret_cast<uint8_t*>(pal);
  const uint8_t* t = reinterpret_cast<const uint8_t*>(target);
  for (int step = 0; step < 64; ++step) {
    for (int i = 0; i < 768; ++i) {
      if (p[i] < t[i])
        ++p[i];
      else if (p[i] > t[i])
        --p[i];
    }
    SETALLPAL(pal);
    WAITRETRACE();
  }
}

void WAITRETRACE() {
  host::wait_retrace();
}
