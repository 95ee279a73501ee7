// exit.h - the single way out of the game once start-up has begun.
//
// Owns no state: it gives back what the pictures (screen/pictures.h) and the
// sample bank (base/sbsound.h) hold.
#pragma once

#include <cstdint>

[[noreturn]] void FREE_AND_EXIT(int16_t exit_code);
