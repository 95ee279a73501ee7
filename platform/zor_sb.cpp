// zor_sb.cpp - the sound card over the host's PCM output.
//
// The card is found where the host can play PCM: a reset "answers" at 220h
// when host::audio_present(), so probing from 210h ends there, and with no
// output nothing answers and SB_ADR is left at 220h. The time constant and
// the DMA count are computed as the card wants them, and the playback rate
// and the transfer length follow from them, as they did on the card.
#include "platform/zor_sb.h"

#include "host/host.h"

uint16_t SB_ADR = 0x220;
uint16_t SB_DMA = 1;
uint16_t SB_IRQ = 7;
volatile uint16_t SB_ENDFLAG = 0;
uint8_t SB_TIMECONST = 0;
uint16_t SB_DMACOUNT = 0;

namespace {

constexpr uint16_t kCardPort = 0x220;  // where the host's output answers
bool g_handler_installed = false;

// End-of-transfer interrupt: raises SB_ENDFLAG (the host needs no
// acknowledgement and has already stopped the transfer).
void SB_END_HANDLER() {
  SB_ENDFLAG = 1;
}

uint16_t SB_RESET() {
  return (host::audio_present() && SB_ADR == kCardPort) ? 1 : 0;
}

uint16_t sb_probe() {
  for (uint16_t port = 0x210; port <= 0x270; port += 0x10) {
    SB_ADR = port;
    if (SB_RESET()) return 1;
  }
  SB_ADR = 0x220;
  return 0;
}

// Set up the card: speaker on (nothing to do here), the end-of-transfer
// handler installed.
void SB__INIT() {
  host::set_pcm_end_handler(SB_END_HANDLER);
  g_handler_installed = true;
}

}  // namespace

uint16_t SB_INIT() {
  if (!sb_probe()) return 0;
  if (!SB_RESET()) return 0;
  SB__INIT();
  return 1;
}

void SB_SETFREQ(uint16_t rate) {
  // A rate of 0 would divide by zero on the card's driver; it is never asked
  // for, and here leaves the rate as it was.
  if (rate == 0) return;
  SB_TIMECONST = uint8_t(256u - 1000000u / rate);
}

void SB_PLAYDMA(uint16_t length, const uint8_t* buffer) {
  SB_ENDFLAG = 0;
  SB_DMACOUNT = uint16_t(length - 1);
  const uint32_t rate = 1000000u / (256u - SB_TIMECONST);
  // The card plays count + 1 bytes. A length of 0 would make that 65536 bytes
  // read past the caller's buffer: it plays nothing and ends at once.
  const uint16_t bytes = length == 0 ? 0 : uint16_t(SB_DMACOUNT + 1);
  host::pcm_play(buffer, bytes, rate);
}

void SB_EXIT() {
  if (g_handler_installed) {
    host::set_pcm_end_handler(nullptr);
    g_handler_installed = false;
  }
  host::pcm_stop();
}
