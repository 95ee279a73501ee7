// cave_legend.h - the one legend of caves drawn as text, one character per
// cell: the level texts (assets/levels/*.txt, gvtool map2gvc and gvc2map)
// and the ASCII caves of the tests read and write through this table.
//
// Owns: the table cave_legend. Every element code has one character. The
// table also gives characters of their own to the flagged bytes that occur
// in play (falling objects, creatures with their mode bit set, the pending
// explosions BLAST and WAVE); only the tests' pictures use those, a level
// text keeps such a byte in a "cell" line. No character stands for two
// bytes. EMPTY is a blank, which a picture indented in a test's source
// cannot hold at a row's end: pictures write it as picture_empty instead.
#pragma once

#include <cstdint>
#include <span>

struct cave_legend_entry {
  char c;
  uint8_t byte;
  const char* name;
};

// The element codes in code order, then the flagged bytes.
extern const std::span<const cave_legend_entry> cave_legend;

// A byte the legend has no character for (drawn with its byte given apart).
constexpr char legend_unknown = '?';
// EMPTY in the tests' pictures, where blanks around a row are not cells.
constexpr char picture_empty = '_';

// The entry of a byte or of a character; nullptr when there is none.
const cave_legend_entry* legend_entry_of_byte(uint8_t byte);
const cave_legend_entry* legend_entry_of_char(char c);
// An element code's entry (the byte has no flag bits), as against a flagged
// byte's.
bool legend_is_element(const cave_legend_entry& e);
