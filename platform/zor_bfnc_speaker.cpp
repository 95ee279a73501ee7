// zor_bfnc_speaker.cpp - the PC speaker's tones: timer channel 2 in square
// wave mode, gated onto the speaker. The host renders the square wave.
#include "host/host.h"
#include "platform/zor_bfnc.h"

// Starts, or retunes in place, a tone of 1193182 / divisor Hz (0 counts as
// 65536, as on the timer).
void HPSOUND(uint16_t divisor) {
  host::speaker_on(divisor);
}

void HPNOSOUND() {
  host::speaker_off();
}
