// pictures.h - pictures and palettes: the VGI loaders, the nearest colour,
// the gamma correction and the block that draws a cell.
//
// Owns: the picture buffers and palettes below (loaded once at start-up and
// kept until FREE_AND_EXIT, shell/exit.h).
#pragma once

#include <cstdint>

#include "platform/zor_vgaf.h"

extern palette256 PAL;  // game palette (p_star.vgi, entry 255 = 40,0,0, gamma)
extern palette256 PAL1;
extern palette256 PAL2;   // palette of the last full-screen picture
extern palette256 PAL3;   // working palette, the one on screen during fades
extern palette256 SHIFT;  // scratch of the palette cycling
extern rgb YELLOW, BLUE;
extern uint8_t* SPR[40];  // cave blocks by element code; 0..30 loaded, 31..39 null
// The block that draws a cell byte: SPR by element code; a code without a
// picture of its own gets STEEL_WALL's, as positions outside the cave do.
const uint8_t* CELL_BLOCK(uint8_t cell);
extern uint8_t MSTAR[404], MCURS[404], MBACK[404];
extern uint8_t* MENUBLK[5];
extern uint8_t* MENUBACK;
extern const uint16_t MENUBLK_LX[5], MENUBLK_LY[5];

int16_t LOAD_BLOCK13(const char* name, uint16_t lx, uint16_t ly, uint8_t* dest, palette256 pal);
int16_t LOAD_VGI320200(const char* name, palette256 pal);
int16_t LOAD_VGI(const char* name, int16_t tx, int16_t ty, palette256 pal);
uint16_t FINDNEAREST(int16_t beg, int16_t end, const palette256 pal, uint8_t r, uint8_t g,
                     uint8_t b);
int16_t _ABS(int16_t n);
// Start-up: PAL's components become c * 100 / GAMMA, kept to 0..63.
void GAMMA_CORRECTION();
