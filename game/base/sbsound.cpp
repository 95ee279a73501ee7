// sbsound.cpp - the sample bank, the queue and the mixer.
//
// The mixer averages the sixteen queue slots byte by byte over the first
// 8192 bytes and restarts the card with the mix. It keeps no playing
// position, so each call mixes the samples from their start again; it takes
// nothing out of the queue. An empty slot, a slot past the end of its sample
// and a slot naming a sample that is not loaded all count as 128, the middle
// of 8-bit unsigned sound: a queue with nothing in it mixes to silence.
#include "base/sbsound.h"

#include "platform/zor_mem.h"
#include "platform/zor_sb.h"

sound_data SOUNDS[11] = {
    {"s1.raw", nullptr, 0},  {"s2.raw", nullptr, 0},  {"s3.raw", nullptr, 0},
    {"s4.raw", nullptr, 0},  {"s5.raw", nullptr, 0},  {"s6.raw", nullptr, 0},
    {"s7.raw", nullptr, 0},  {"s8.raw", nullptr, 0},  {"s9.raw", nullptr, 0},
    {"s10.raw", nullptr, 0}, {"s11.raw", nullptr, 0},
};
int16_t SOUNDSTABL[SOUNDSTABL_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1};
uint16_t SOUNDSTABLPTR = 0;
uint8_t* SNDBUFFER = nullptr;

namespace {
constexpr uint8_t kSilence = 128;
}

void FREESOUNDS() {
  for (uint16_t n = 0; n < SOUNDS_LOADED; ++n) {
    if (SOUNDS[n].data) DOSFREE(SOUNDS[n].data);
    SOUNDS[n].data = nullptr;
    SOUNDS[n].len = 0;
  }
  if (SNDBUFFER) DOSFREE(SNDBUFFER);
  SNDBUFFER = nullptr;
}

void PLAYSOUND(uint16_t n) {
  if (n >= SOUNDS_LOADED) return;
  if (!SOUNDS[n].data) return;  // not loaded: nothing to hand to the card
  SB_PLAYDMA(SOUNDS[n].len, SOUNDS[n].data);
}

void ADDSOUND(uint16_t n) {
  if (n >= SOUNDS_LOADED) return;
  SOUNDSTABL[SOUNDSTABLPTR] = int16_t(n);
  SOUNDSTABLPTR = uint16_t((SOUNDSTABLPTR + 1) & (SOUNDSTABL_SLOTS - 1));
}

void PLAYSOUNDS() {
  if (!SNDBUFFER) return;
  // Where each slot reads from, and how far its sample goes.
  const uint8_t* src[SOUNDSTABL_SLOTS];
  uint16_t len[SOUNDSTABL_SLOTS];
  for (uint16_t i = 0; i < SOUNDSTABL_SLOTS; ++i) {
    const int16_t n = SOUNDSTABL[i];
    const bool loaded = n >= 0 && n < int16_t(SOUNDS_LOADED) && SOUNDS[n].data;
    src[i] = loaded ? SOUNDS[n].data : nullptr;
    len[i] = loaded ? SOUNDS[n].len : 0;
  }
  for (uint16_t k = 0; k < SNDBUFFER_MIX; ++k) {
    uint16_t sum = 0;
    for (uint16_t i = 0; i < SOUNDSTABL_SLOTS; ++i) sum += k < len[i] ? src[i][k] : kSilence;
    SNDBUFFER[k] = uint8_t(sum >> 4);
  }
  SB_PLAYDMA(SNDBUFFER_MIX, SNDBUFFER);
}
