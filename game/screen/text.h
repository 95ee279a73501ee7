// text.h - the small helpers every screen of the shell and the editor
// writes with: a fresh graphics screen, a line of text where it belongs, a
// wait for a key.
//
// Owns no state.
#pragma once

#include <cstdint>

// Graphics mode afresh (a black screen) with the game font.
void enter_graphics();
// The text centred on row y, and written from (x, y), in the current colours.
void centred_at(int16_t y, const char* s);
void write_at(int16_t x, int16_t y, const char* s);
// Empties the key queue, then waits for a key.
void wait_for_key();
