// rules.h - the one- and two-player games and the players' moves.
//
// Owns: the frame counters of a game in progress, this frame's command key,
// the caller's view (put back when a game ends), the cannon state last shown
// and the level name shown in the status line (set by the play submenu). The
// players' own state is players.h's.
#pragma once

#include <cstdint>

#include "cave/players.h"

extern int16_t PLX, PLY;    // the caller's SX, SY, put back on return
extern int16_t TIME_FLAG;   // frames since the last tick
extern uint16_t SHIFT_CNT;  // frames since the last palette turn
extern uint8_t O_IS_FIRE;   // cannon state last shown in palette entry 255
extern uint16_t KEY;        // this frame's key code (0 = none)
extern uint8_t CKEY;        // its character byte
extern char LEVELNAME[256];
// The time and the moves of the game in progress, for the player's file:
// the frames stepped since the start (a pause stands still) and the players'
// steps into another cell, the step into the exit included.
extern uint32_t GAME_FRAMES, GAME_MOVES;
// 1: the first status line ends with GAME_FRAMES as minutes and seconds, at
// its right end, past the longest diamond count (set by the level sequence).
extern uint8_t STATUS_TIME;

// Outcome of a move attempt.
enum : int16_t { MOVE_NONE = 0, MOVE_MADE = 1, MOVE_EXIT = 2 };

// One move attempt of player 1 (or 2) from the held direction keys.
int16_t MOVE_PLAYER1();
int16_t MOVE_PLAYER2();
// Player 1's shot in the direction it faces (special mode, Space).
void SHOOT_PLAYER1();

// The games. Both return 0 when the player quit with Escape and 1 when the
// level was completed, or at once when the cave cannot be played.
int16_t ONE_PLAYER();
int16_t TWO_PLAYERS();
// One game between SETKEYHAND and REMOVEKEYHAND, one or two players (the
// play submenu's and the editor's test-play); the options changed in it (F4)
// are kept in the player's file afterwards.
int16_t RUN_GAME();

// The same games a step at a time (the loops above are exactly these): the
// start, false when the cave cannot be played; then one frame per call, -1
// while the game goes on, else the game's result.
bool ONE_PLAYER_BEGIN();
int16_t ONE_PLAYER_FRAME();
bool TWO_PLAYERS_BEGIN();
int16_t TWO_PLAYERS_FRAME();

// The rules of a game without its picture and sound. A frame is: the retrace,
// the palette (its turn and the cannon lamp), the sound output, the view, the
// status lines, then the step, then what the step's outcome shows. The step
// changes the state only: the cannon count restarts when the lamp changed,
// the sound's pitch decays, the engine ticks every _SPEED_ frames (then the
// shot cooldown runs down), one command key is read from the key queue
// (Escape by its character ends the step; F4 switches SOUND, the frame then
// silences the speaker; Tab switches DISPLAY_TYPE; in special mode i
// revives, Space shoots, b blows up the rocks, w wins), the players move
// (player 2 waits a frame after an attempt of player 1), the one-player view
// follows player 1 (SX, SY), and the key-repeat countdowns run down. An
// outcome other than STEP_GO_ON ends the step where it arises.
enum step_outcome : int16_t {
  STEP_GO_ON = 0,
  STEP_ESCAPE,   // Escape ends the game
  STEP_WIN_KEY,  // special mode w: the level counts as completed
  STEP_EXIT1,    // player 1 entered the exit
  STEP_EXIT2,    // player 2 entered the exit
};
// The start of a game without its first screen: false when the cave cannot
// be played (no start or, for one player, no exit).
bool one_player_start();
bool two_players_start();
step_outcome one_player_step();
step_outcome two_players_step();
