// rules.h - the one- and two-player games and the players' moves.
//
// Owns: the players' positions (J1X/J1Y are read by the engine's hunters),
// counters and flags of a game in progress.
#pragma once

#include <cstdint>

extern int16_t J1X, J1Y, J2X, J2Y;

int16_t ONE_PLAYER();
int16_t TWO_PLAYERS();
