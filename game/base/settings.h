// settings.h - the shell state and the configuration (game.cfg) that the
// shell sets and the game's modules read: sound, speed, special mode, paths,
// scrolling, zoom, palette cycling.
//
// Owns the globals below (start-up values in settings_state.cpp); every
// screen of the shell, the views and the game loops read them directly.
#pragma once

#include <cstdint>

// ---- shell state (start-up values in settings_state.cpp)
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
// The editor's panel names the block and the cell and frames what f finds
// (1); No_editor_info in game.cfg gives the plain panel (0).
extern uint8_t EDITOR_INFO;
// The level prompts of LOAD and "<Autre niveau>" list the levels (1);
// No_level_list in game.cfg gives the plain prompts (0).
extern uint8_t LEVEL_LIST;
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
// The player's file (progress.h): 1 unless game.cfg says No_progress (the
// levels reached, the level choice, best times and the time in the status
// line) or No_saved_options (options kept from one start to the next).
extern uint8_t PROGRESS_KEPT;
extern uint8_t OPTIONS_KEPT;

// ---- extras the configuration switches
// F1 shows the keys in the menus and in a game; on unless game.cfg says
// No_key_help.
extern uint8_t KEY_HELP;
// The text main menu blanks the places of the graphic menu's blocks before
// writing its items, for a title picture that shows the graphic menu's items
// unlit there (the shipped one); off unless game.cfg says Text_menu_blank.
extern uint8_t TEXT_MENU_BLANK;
