// cave_legend.cpp - the legend's table and its look-ups.
#include "cave/cave_legend.h"

#include <array>

#include "cave/engine.h"

namespace {

// Both look-ups take the first match, so a repeated byte or character would hide the later row.
// The size must follow the rows: one row too many does not compile, one too few leaves a zeroed
// entry with a null name that matches character 0.
constexpr std::array<cave_legend_entry, 41> kTable = {{
    {'%', FRAGILE_WALL, "FRAGILE_WALL"},
    {'o', ROCK, "ROCK"},
    {'.', DIRT, "DIRT"},
    {'B', BRICK_WALL, "BRICK_WALL"},
    {' ', EMPTY, "EMPTY"},
    {'S', SWITCH, "SWITCH"},
    {'1', START1, "START1"},
    {'2', START2, "START2"},
    {'X', EXIT_DOOR, "EXIT_DOOR"},
    {'*', DIAMOND, "DIAMOND"},
    {'C', CHASER, "CHASER"},
    {'W', WANDERER, "WANDERER"},
    {'#', STEEL_WALL, "STEEL_WALL"},
    {',', PEBBLE, "PEBBLE"},
    {'V', WAVE_BOMB, "WAVE_BOMB"},
    {'b', BOMB, "BOMB"},
    {'<', CANNON_LEFT, "CANNON_LEFT"},
    {'>', CANNON_RIGHT, "CANNON_RIGHT"},
    {'D', DIGGER, "DIGGER"},
    {'O', BALL, "BALL"},
    {'A', PLAYER1_FRONT, "PLAYER1_FRONT"},
    {'E', PLAYER1_LEFT, "PLAYER1_LEFT"},
    {'F', PLAYER1_RIGHT, "PLAYER1_RIGHT"},
    {'x', EXPLOSION1, "EXPLOSION1"},
    {'y', EXPLOSION2, "EXPLOSION2"},
    {'z', EXPLOSION3, "EXPLOSION3"},
    {'(', SHOT_LEFT, "SHOT_LEFT"},
    {')', SHOT_RIGHT, "SHOT_RIGHT"},
    {'G', PLAYER2_FRONT, "PLAYER2_FRONT"},
    {'H', PLAYER2_LEFT, "PLAYER2_LEFT"},
    {'I', PLAYER2_RIGHT, "PLAYER2_RIGHT"},
    // Flagged bytes: objects falling, creatures with the mode bit set.
    {'0', STATE | ROCK, "ROCK falling"},
    {'+', STATE | DIAMOND, "DIAMOND falling"},
    {';', STATE | PEBBLE, "PEBBLE falling"},
    {'$', STATE | BOMB, "BOMB falling"},
    {'@', STATE | BALL, "BALL falling"},
    {'c', STATE | CHASER, "CHASER mode set"},
    {'w', STATE | WANDERER, "WANDERER mode set"},
    {'d', STATE | DIGGER, "DIGGER mode set"},
    {'!', BLAST, "BLAST"},
    {'~', WAVE, "WAVE"},
}};

}  // namespace

// Only a view: the entries stay in kTable, which lives as long as the program.
const std::span<const cave_legend_entry> cave_legend{kTable};

// Compares the whole byte, flags included: STATE | ROCK gives '0', plain ROCK gives 'o'. A flag
// combination without its own row gives nullptr, even when its element code is listed.
const cave_legend_entry* legend_entry_of_byte(uint8_t byte) {
  for (const cave_legend_entry& e : kTable)
    if (e.byte == byte) return &e;
  return nullptr;
}

// Case counts: 'B' is BRICK_WALL, 'b' is BOMB. Neither legend_unknown nor picture_empty has a row,
// so both give nullptr, and a picture's '_' must be turned into EMPTY by the caller.
const cave_legend_entry* legend_entry_of_char(char c) {
  for (const cave_legend_entry& e : kTable)
    if (e.c == c) return &e;
  return nullptr;
}

// Flag bits lie above CODE_MASK, so one comparison tells the two kinds apart: true for 'o', false
// for '0'.
bool legend_is_element(const cave_legend_entry& e) {
  return e.byte <= CODE_MASK;
}
