// The key-down table of play, the keyboard handler that keeps it, and the
// eight direction bindings read from keyboard.dat.
#include "base/keyhand.h"

#include "host/host.h"
#include "platform/zor_bfnc.h"

volatile uint8_t KEYSTAT[128];
volatile uint8_t PAUSE_KEY_SEEN = 0;
void (*OLDINT)() = nullptr;

uint8_t UP1 = SC_UP;  // the arrows
uint8_t DN1 = SC_DOWN;
uint8_t LT1 = SC_LEFT;
uint8_t RT1 = SC_RIGHT;
uint8_t UP2 = 0x12;  // E
uint8_t DN2 = 0x2D;  // X
uint8_t LT2 = 0x1F;  // S
uint8_t RT2 = 0x20;  // D

// Runs for every byte the keyboard sends. A make code sets its entry, a break
// code clears the entry of its key; the prefix bytes E0h/E1h are break codes
// of entries 60h/61h as far as this table is concerned. The queue is emptied
// before the previous handler runs, so during play it holds at most the key
// code of the latest keyboard event.
void KEYBOARD_HANDLER() {
  uint8_t b = KEYBOARD();
  // The Pause key sends E1h 1Dh 45h (and E1h 9Dh C5h) and nothing else.
  static uint8_t pause_bytes = 0;
  if (b == 0xE1) {
    pause_bytes = 1;
  } else if (pause_bytes == 1 && b == 0x1D) {
    pause_bytes = 2;
  } else {
    if (pause_bytes == 2 && b == 0x45) PAUSE_KEY_SEEN = 1;
    pause_bytes = 0;
  }
  if (b < 128) {
    KEYSTAT[b] = 1;
  } else {
    KEYSTAT[b - 128] = 0;
  }
  CLEARKEY();
  if (OLDINT != nullptr) {
    OLDINT();
  } else {
    host::bios_keyboard_handler();
  }
}

void SETKEYHAND() {
  // A Pause pressed at the end of the last game (over its completion
  // message) does not pause the next one.
  PAUSE_KEY_SEEN = 0;
  host::InterruptHandler current = host::get_keyboard_vector();
  // Installing twice would save our own handler as the previous one and make
  // every key call itself forever; the second call keeps the first's state.
  if (current == KEYBOARD_HANDLER) return;
  OLDINT = current;
  host::set_keyboard_vector(KEYBOARD_HANDLER);
}

void REMOVEKEYHAND() {
  if (OLDINT == nullptr) return;
  host::set_keyboard_vector(OLDINT);
}

void READ_KEYBOARD_DAT() {
  DOSFILE h = OPENH("keyboard.dat", 0x92);
  if (h == 0) {
    DPRINT("\n\r=> KEYBOARD.DAT absent!!!");
    return;
  }
  DPRINT("\n\r=> Chargement de KEYBOARD.DAT");
  // A read past the end gives -1, whose low byte 255 is a key never held.
  UP1 = uint8_t(GETBYTEH(h));
  DN1 = uint8_t(GETBYTEH(h));
  LT1 = uint8_t(GETBYTEH(h));
  RT1 = uint8_t(GETBYTEH(h));
  UP2 = uint8_t(GETBYTEH(h));
  DN2 = uint8_t(GETBYTEH(h));
  LT2 = uint8_t(GETBYTEH(h));
  RT2 = uint8_t(GETBYTEH(h));
  CLOSEH(h);
}
