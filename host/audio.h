// audio.h - the sound the host plays: the PC speaker's square wave and the
// sound card's 8-bit transfer, rendered together into the output format.
//
// The game side (host::speaker_on, host::pcm_play, ... in host.h) posts
// changes here; the backend's audio callback (another thread) or the headless
// clock pulls samples with render(). Neither side ever waits for the other.
//
// Owns: what is sounding (the speaker's state and divisor, the current and
// the finished transfers), the renderer's state and the --wav capture.
#pragma once

#include <cstdint>

namespace host::audio {

// The backend opened an output of this rate (mono, signed 16-bit); a rate of
// 0 says it has none (the sdl device failed to open, or the terminal backend).
//
// What host::audio_present() answers: true until a backend says it has no
// output. Headless counts as having one (it renders in virtual time, into the
// --wav capture or into nothing), so the sound card is found there and what it
// plays can be captured; sdl is true only once its device opened.
void device_opened(int rate_hz);
// Fills n samples. Called from the audio thread or by the headless clock.
void render(int16_t* out, int n);
// Called by the backend's event pump on the main thread: delivers the
// end-of-transfer "interrupt" (host::set_pcm_end_handler) once per transfer.
void pump_events();

// Headless capture: write what render() produces, in virtual time, to a WAV
// (16-bit mono at rate_hz; the header is kept current and fixed on close).
// Also makes rate_hz the output rate.
bool capture_open(const char* path, int rate_hz);
// The virtual clock moved forward by this many microseconds. The headless
// backend calls this whether or not a capture is open: without one nothing is
// written, but tones and transfers still run and end in virtual time.
void capture_advance(uint64_t microseconds);
void capture_close();

// Held around a fork: the audio thread is not inside the sound's lock then,
// so the child (which has no audio thread) never waits on it.
void hold_for_fork(bool hold);

}  // namespace host::audio
