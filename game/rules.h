// rules.h - the one- and two-player games and the players' moves.
//
// Owns: the players' positions (J1X/J1Y are read by the engine's hunters),
// their countdowns, facings and flags, the diamond counts and the frame
// counters of a game in progress, the level name shown in the status line
// (set by the play submenu) and the start cells (also recorded by the play
// submenu's level check).
#pragma once

#include <cstdint>

extern int16_t J1X, J1Y, J2X, J2Y;
extern int16_t START1X, START1Y, START2X, START2Y;
extern int16_t PLX, PLY;        // the caller's SX, SY, put back on return
extern uint16_t RDIAM1, DIAM1;  // diamonds required / collected (shared by both players)
extern int16_t TIME_FLAG;       // frames since the last tick
extern uint16_t SHIFT_CNT;      // frames since the last palette turn
extern uint8_t O_IS_FIRE;       // cannon state last shown in palette entry 255
extern uint16_t KEY;            // this frame's key code (0 = none)
extern uint8_t CKEY;            // its character byte
extern char LEVELNAME[256];
extern uint16_t KEYREP1, KEYREP2;  // key-repeat countdowns in frames
extern uint8_t FACING1, FACING2;   // 0 none, 1 left, 2 right, 3 down, 4 up
extern int16_t FIRING1;            // shot cooldown in ticks
extern uint8_t OPEN1, OPEN2;       // the exit admits this player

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

// The same games a step at a time (the loops above are exactly these): the
// start, false when the cave cannot be played; then one frame per call, -1
// while the game goes on, else the game's result.
bool ONE_PLAYER_BEGIN();
int16_t ONE_PLAYER_FRAME();
bool TWO_PLAYERS_BEGIN();
int16_t TWO_PLAYERS_FRAME();
