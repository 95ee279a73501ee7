// pause.h - the pause of a game: the Pause key, or "p" when no player's
// binding uses that key, stops the game where it stands until either is
// pressed again; and F1, the keys screen, during a game.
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

// The speaker stopped and the card given a moment of silence, for a game that
// stands still (the pause, the keys screen).
void silence_while_stopped();

// With the command key of the frame: F1 shows the keys screen (screen/keys_screen.h)
// with the sound silenced, the game standing still. Returns whether it did
// (never while KEY_HELP is off).
bool key_help_if_asked(uint16_t key);
