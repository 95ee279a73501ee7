// The key queue as the BIOS keeps it, and the keyboard controller's port.
#include "host/host.h"
#include "platform/zor_bfnc.h"

// Waits until a key is queued, takes it out and returns it. Waiting is idle
// time: the host lets the clock run and takes events meanwhile.
uint16_t WAITKEY() {
  uint16_t code = 0;
  while (!host::key_queue_pop(&code)) host::idle();
  return code;
}

// The key at the head of the queue, left in place, or 0. An empty poll is idle
// time, so a loop polling for a key never spins.
uint16_t GETKEY() {
  uint16_t code = 0;
  if (host::key_queue_peek(&code)) return code;
  host::idle();
  return 0;
}

void CLEARKEY() {
  host::key_queue_clear();
}

uint8_t KEYBOARD() {
  return host::keyboard_port();
}

uint8_t shift_flags() {
  return host::shift_flags();
}
