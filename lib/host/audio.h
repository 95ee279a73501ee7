// audio.h - the sound the host plays: the PC speaker's square wave and the
// sound card's 8-bit transfer, rendered together into the output format.
//
// The game side (host::speaker_on, host::pcm_play, ... in host.h) posts
// changes here; the backend's audio callback (another thread) or the headless
// clock pulls samples with render(). Neither side ever waits for the other.
#pragma once

#include <cstdint>

namespace host::audio {

// The backend opened an output of this rate (mono, signed 16-bit).
void device_opened(int rate_hz);
// Fills n samples. Called from the audio thread or by the headless clock.
void render(int16_t* out, int n);
// Called by the backend's event pump on the main thread: delivers the
// end-of-transfer "interrupt" (host::set_pcm_end_handler) once per transfer.
void pump_events();

// Headless capture: write what render() produces, in virtual time, to a WAV.
bool capture_open(const char* path, int rate_hz);
// The virtual clock moved forward by this many microseconds.
void capture_advance(uint64_t microseconds);
void capture_close();

}  // namespace host::audio
