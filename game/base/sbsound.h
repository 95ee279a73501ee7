// sbsound.h - the sample bank and the mixer of the sound card.
//
// Owns: SOUNDS (eleven named entries, the first two loaded at start-up by
// INITSOUNDS, shell/main.h, from s1.raw and s2.raw in the game directory), the
// queue SOUNDSTABL with its write index SOUNDSTABLPTR, and the mixing buffer
// SNDBUFFER. Plays through
// the card driver (zor_sb.h), which must be set up first.
#pragma once

#include <cstdint>

struct sound_data {
  const char* name;  // file name, opened as it is (no sounds directory)
  uint8_t* data;     // the sample bytes (8-bit unsigned, 10000 a second)
  uint16_t len;      // number of bytes
};

constexpr uint16_t SOUNDS_LOADED = 2;  // samples 0 and 1; the rest are names only
constexpr uint16_t SOUNDSTABL_SLOTS = 16;
constexpr uint16_t SNDBUFFER_MIX = 8192;        // bytes the mixer fills and plays
constexpr uint16_t SNDBUFFER_PARAGRAPHS = 513;  // its block (8208 bytes)

extern sound_data SOUNDS[11];
extern int16_t SOUNDSTABL[SOUNDSTABL_SLOTS];  // sample numbers, -1 = empty
extern uint16_t SOUNDSTABLPTR;                // next slot to write, 0..15
extern uint8_t* SNDBUFFER;

void FREESOUNDS();
// Plays sample n (n < 2) alone at once, replacing what the card plays.
void PLAYSOUND(uint16_t n);
// Queues sample n (n < 2) in the next slot, overwriting what was there.
void ADDSOUND(uint16_t n);
// Mixes the first 8192 bytes of the sixteen slots and plays the mix at once.
void PLAYSOUNDS();
