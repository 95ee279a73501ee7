// screens.h - the screens between the menu picture and a game: the menu
// screen, the two main menus, the options with the block chart and the speed
// dialogue, the introduction and the exit dialogue (main_menu.cpp), the play
// submenu, the standard level sequence and the custom level
// (level_sequence.cpp).
//
// Owns: INFO and A_STR (the exit dialogue's volume label line), ACT_LEVEL,
// ENDX, ENDY and LEVEL_PAUSE (the level sequence). The shell state they change
// (MM, BYEMESS, SOUND, SUPER_POWERS, PLAYERS, _SPEED_) is in settings.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/zor_bfnc.h"
#include "screen/text.h"

// ---- main menu (main_menu.cpp)
extern ff_info INFO;
extern char A_STR[64];

// Enters graphics afresh and shows p_menu.vgi, fading in from black or at
// once; then sets the menu inks from its palette.
void MENU_SCREEN(bool fade_in);
// The text and the graphic main menu on the menu screen. Both return the item
// to open (0 introduction, 1 editor, 2 play, 3 options, 4 exit dialogue) and
// leave it in MM.
int16_t TEXT_MAIN_MENU();
int16_t GRAPHIC_MAIN_MENU();
// The options screen, drawn over the menu screen; returns when left.
void OPTIONS_SCREEN();
void BLOCK_CHART();
void SPEED_DIALOGUE();
// The team picture and the introduction text; leaves MM at 0.
void INTRODUCTION();
// Returns only for "Je reste!!!"; "Je pars!!!" and every other way out end the
// program with code 1.
void EXIT_DIALOGUE();

// ---- play submenu and level sequence (level_sequence.cpp)
extern int16_t ACT_LEVEL;    // standard level being played, from 1
extern int16_t ENDX, ENDY;   // exit cell found by the custom-level check
extern int16_t LEVEL_PAUSE;  // pause field of the last level read (frames)

// The play submenu; returns to the main menu.
void PLAY_MENU();
// The standard levels from 1.gvc on, to the congratulations screen. With a
// level beyond 1 in the player's file, the first "Level N" screen lets the
// player choose where to begin. Returns true to go back to the play submenu
// (Escape at that choice), false for the main menu.
bool STANDARD_SEQUENCE();
// Loads a custom level by name, checks and plays it, offers replays. Returns
// true to go back to the play submenu, false for the main menu.
bool CUSTOM_LEVEL();

// ---- the player's file in the level sequence (level_choice.cpp)
// The highest level the choice offers: the level reached in the player's
// file, down to the last one with a file; 0 when there is no choice (level 1
// only, or the extra off).
int16_t LEVEL_CHOICE_HIGHEST();
// The "Level N / Get Ready!" screen with the choice: the arrows (a pad's
// too) choose from 1 to highest, the right button steps round, Enter or the
// left button plays; it shows the level's title and best records. Returns
// the level chosen, 0 for Escape.
int16_t CHOOSE_LEVEL(int16_t highest);
// Level n's title from titles.txt in the levels folder ("N Title" lines),
// "" when none.
std::string LEVEL_TITLE(int16_t n);
