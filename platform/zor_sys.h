// zor_sys.h - machine checks: machine class, processor class, VGA presence.
// On this system the answers are fixed: an AT, a 486 or later, a VGA.
//
// Owns: no state.
#pragma once

#include <cstdint>

uint16_t CHECK_TYPE();
uint16_t CHECK_CPU();
uint16_t IS_VGA();
