// pause.h - the pause of a game: the Pause key, or "p" when no player's
// binding uses that key, stops the game where it stands until either is
// pressed again.
//
// Owns: nothing; it takes PAUSE_KEY_SEEN (keyhand.h), which the keyboard
// handler sets on the Pause key.
#pragma once

#include <cstdint>

// Called by the game loops with the command key of the frame (0 for none):
// when it, or the Pause key, asks for the pause, the game stands still here
// with "PAUSE" over the view, the speaker and the card silent, until the
// Pause key or the free "p" comes again. Returns whether it paused.
bool pause_if_asked(uint16_t key);
