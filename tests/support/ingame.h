// ingame.h - for tests that run the real game loops in-process on the
// headless host: scripted input counted from the current frame, and the
// shipped pictures loaded as at start-up.
#pragma once

#include <cstdint>
#include <string>

namespace gvtest {

// Loads script lines "@N ..." with N counted from the current frame
// (screenshots relative to dir). Fails the test on a malformed line.
void play_script(const std::string& relative, const std::string& dir);

// Loads the shipped blocks and the game palette from the data directory with
// the game's own loader (mode 0, text menu), as the start-up does; the test
// program then works in the data directory.
void load_shipped_pictures();

// A fresh graphics screen with the game font, and the game's state as the
// program starts it (reset_game_state: special mode off, block view, speed
// 6, countdowns and the shot cleared, the cannons on, the view at (-1, -1),
// the sound off).
void fresh_game_screen();

// Whether the screen holds the text at (x, y) in these colours: drawn again
// over a copy of the screen, nothing may change (the screen is put back).
bool shows_text(int16_t x, int16_t y, uint8_t fg, uint16_t bg, const char* s);
// The same for a text centred as CAFFT13 centres it.
bool shows_centred(int16_t y, uint8_t fg, uint16_t bg, const char* s);

}  // namespace gvtest
