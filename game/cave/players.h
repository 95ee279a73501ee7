// players.h - the players' state: what the rule engine, the views and the
// game loops all read about the two players.
//
// Owns: the players' positions J1X/J1Y and J2X/J2Y (the hunters of the rule
// engine chase player 1; the views centre on them), the start cells, the
// diamonds required and collected (shared by both players), the exits' state
// OPEN1/OPEN2, the facings, the key-repeat countdowns and the shot cooldown.
// The moves and the game loops that change them are rules.h's; this header
// includes nothing of the game so that every module can stand on it.
#pragma once

#include <cstdint>

extern int16_t J1X, J1Y, J2X, J2Y;
extern int16_t START1X, START1Y, START2X, START2Y;
extern uint16_t RDIAM1, DIAM1;     // diamonds required / collected (shared by both players)
extern uint16_t KEYREP1, KEYREP2;  // key-repeat countdowns in frames
extern uint8_t FACING1, FACING2;   // 0 none, 1 left, 2 right, 3 down, 4 up
extern int16_t FIRING1;            // shot cooldown in ticks
extern uint8_t OPEN1, OPEN2;       // the exit admits this player
