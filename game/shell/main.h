// main.h - the game shell: entry, configuration, the start-up steps and the
// main menu (the files of game/shell/).
//
// Owns no state of its own: the settings and shell state the shell shares
// with the game's modules are settings.h's.
#pragma once

#include <cstdint>

#include "base/settings.h"

int MAIN();
// Start-up step: reads the configuration file named by the argument text
// (GETARGS into _ARGS, then READ_CONFIG_FILE).
void READ_CONFIG();
// Builds LOADNAME from _ARGS and reads that file; a missing file (or one
// that is no regular file) keeps the defaults (with its message), and so does
// a file larger than 1 MiB, refused with its size before any of it is read.
void READ_CONFIG_FILE();
// LOADNAME from _ARGS: the text from its first non-blank character with
// ".cfg" appended, or "game.cfg".
void CONFIG_NAME_FROM_ARGS();
// Start-up: the star cursor (and with it PAL), the block and menu buffers, the
// menu blocks, the 31 cave blocks (adapted to PAL in loader modes 1 and 2,
// block files rewritten in mode 2) with the progress, then the arrow cursor.
// Ends the program with its message and code 1 on a missing file or memory.
void LOAD_GAME_PICTURES();
// Start-up: loads samples 0 and 1 of the sound bank (sbsound.h) and takes the
// mixing buffer; a missing file or no memory ends the program through
// FREE_AND_EXIT(1) with its message.
void INITSOUNDS();
// The main menu loop (menu screen with fade-in, then the menus); it leaves
// the program only through the exit dialogue.
void MAIN_MENU();
// The level editor screen; returns to the main menu.
