// zor_sb.h - the sound card: probe, reset, playback rate,
// single-cycle 8-bit transfers, end flag. The speaker tones are in zor_bfnc.h.
//
// Owns: SB_ADR, SB_DMA, SB_IRQ (written by the configuration before SB_INIT),
// SB_ENDFLAG and the time constant last set.
#pragma once

#include <cstdint>

extern uint16_t SB_ADR;               // base port, 220h unless probing finds another
extern uint16_t SB_DMA;               // 8-bit DMA channel
extern uint16_t SB_IRQ;               // interrupt line
extern volatile uint16_t SB_ENDFLAG;  // 1 once the last transfer has ended
extern uint8_t SB_TIMECONST;          // the time constant last sent (rate = 1000000 / (256 - it))
extern uint16_t SB_DMACOUNT;          // the count last programmed: length - 1

uint16_t SB_INIT();
void SB_SETFREQ(uint16_t rate);
void SB_PLAYDMA(uint16_t length, const uint8_t* buffer);
void SB_EXIT();
