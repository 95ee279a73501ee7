// main.h - the game shell: entry, configuration, menus, level files, the level
// sequence and the editor (main_*.cpp), and the shell state they share.
//
// Owns the globals below; every screen of the shell and the game loops read
// them directly.
#pragma once

#include <cstdint>

// ---- shell state (start-up values in main_state.cpp)
extern int16_t SOUND;     // 0 = sound on, 1 = off
extern int16_t SBLASTER;  // 1 = sound card in use
extern int16_t SBAUTODETECT;
extern uint16_t PLAYERS;      // 1 or 2
extern int16_t SUPER_POWERS;  // special mode
extern int16_t _SPEED_;       // frames per tick
extern int16_t MM;            // main menu selection
extern int16_t BYEMESS;       // next exit-dialogue text
extern uint8_t MENU_TYPE;     // 0 text menu, 1 graphic menu
extern uint8_t GFX_MODE;      // block loading mode
extern uint8_t STARTUP_KEYWAIT;
extern int16_t GAMMA;
extern char GAME_NAME[32];
extern char STRBUF[512];  // shared text buffer

// ---- configuration (game.cfg)
extern char LOADNAME[128];
extern char _ARGS[128];
extern uint8_t ISHIFT;
extern uint16_t SHIFTBEG, SHIFTEND, SHIFT_SPEED;
extern char VGI_PATH[64], GVC_PATH[64], LEV_PATH[64], SOUNDS_PATH[64];
extern uint16_t MENU_X[5], MENU_Y[5];  // graphic menu block corners
extern int16_t SCROLLING_TYPE;
extern int32_t ZOOMFACTOR;

int MAIN();
// Start-up step: reads the configuration file named by the argument text
// (GETARGS into _ARGS, then READ_CONFIG_FILE).
void READ_CONFIG();
// Builds LOADNAME from _ARGS and reads that file; a missing file keeps the
// defaults (with its message).
void READ_CONFIG_FILE();
// LOADNAME from _ARGS: the text from its first non-blank character with
// ".cfg" appended, or "game.cfg".
void CONFIG_NAME_FROM_ARGS();
// Start-up: the star cursor (and with it PAL), the block and menu buffers, the
// menu blocks, the 31 cave blocks (adapted to PAL in loader modes 1 and 2,
// block files rewritten in mode 2) with the progress, then the arrow cursor.
// Ends the program with its message and code 1 on a missing file or memory.
void LOAD_GAME_PICTURES();
// The main menu loop (menu screen with fade-in, then the menus); it leaves
// the program only through the exit dialogue.
void MAIN_MENU();
// The level editor screen; returns to the main menu.
void EDITOR();
