// keyhand.h - the key-down table of play and the eight direction bindings.
//
// Owns: KEYSTAT (written only by KEYBOARD_HANDLER), PAUSE_KEY_SEEN, OLDINT,
// the bindings UP1..RT2 and the reading of keyboard.dat.
#pragma once

#include <cstdint>

extern volatile uint8_t KEYSTAT[128];
// Set by KEYBOARD_HANDLER when the Pause key's sequence (E1h 1Dh 45h) arrives,
// taken by the pause of a game (pause.h); the Pause key gives nothing to the
// key queue.
extern volatile uint8_t PAUSE_KEY_SEEN;
// The keyboard handler that was installed before SETKEYHAND (null until then).
extern void (*OLDINT)();
extern uint8_t UP1, DN1, LT1, RT1, UP2, DN2, LT2, RT2;

void KEYBOARD_HANDLER();
void SETKEYHAND();
void REMOVEKEYHAND();
// Start-up step: reads keyboard.dat in the current directory (with its two
// messages); a missing or unopenable file keeps the defaults.
void READ_KEYBOARD_DAT();
