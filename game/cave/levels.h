// levels.h - the level file: header fields and cells, read into the cave grid
// and written from it.
//
// Owns: NRDIAM1, NRDIAM2 (diamonds each player must collect), what the
// last read saw (LEVEL_MARKER, LEVEL_FILE_LX/LY, LEVEL_HEADER_READ,
// LEVEL_CELLS_READ), and the rule for the name a player types for a custom
// level (custom_name_fault).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

extern uint16_t NRDIAM1, NRDIAM2;

// Reads a level file (a DOS name, e.g. "levels\1.gvc") into CAVE, CAVE_LX,
// CAVE_LY, SX, SY, NRDIAM1, NRDIAM2 and *pause (may be null).
// Returns 0 on success, -1 if the file cannot be opened, -2 if its size is
// invalid (width or height below 1, or more than 22500 cells): then nothing
// has changed. A short file leaves what it does not reach as it was.
int16_t READ_LEVEL(const char* name, int16_t* pause);
// Writes the cave as a level file with marker 0 and pause 0, through a
// temporary file and a rename. Returns 0 on success, -1 on any failure (the
// previous file, if any, is then untouched).
int16_t WRITE_LEVEL(const char* name);
// The same with a given marker and pause (gvtool keeps a level's own header).
int16_t WRITE_LEVEL_AS(const char* name, uint16_t marker, int16_t pause);

// What the last READ_LEVEL found in its file, for tools and messages: the
// marker word, the size its header gave (also when refused), and how many
// header bytes (16 = all) and cell bytes it could read.
extern uint16_t LEVEL_MARKER;
extern int16_t LEVEL_FILE_LX, LEVEL_FILE_LY;
extern uint16_t LEVEL_HEADER_READ;
extern uint16_t LEVEL_CELLS_READ;

// A name typed for a custom level (the editor's SAVE and LOAD, the play
// submenu's "<Autre niveau>", gvtool's --name) names one file inside the
// custom levels' folder: the folder's path goes before it and ".gvc" after
// it. It may hold any character but the folder separators "\\" and "/", the
// drive sign ":" and control characters (a Tab typed into the prompt; an
// Escape leaves it), and may not be "." or ".." or empty. Code page 850 letters,
// blanks, dots inside a name and a leading dot are all names as before.
enum class name_fault { none, empty, separator, dots, control };
name_fault custom_name_fault(const char* name);
// Why the name is refused, in the words of the game's dialogues (code page
// 850, at most 27 characters, to fit the editor's box); "" for none and for
// an empty name, which each dialogue refuses with its own second line.
const char* custom_name_reason(name_fault fault);

// The titles of a folder's levels (a DOS path ending in "\\", e.g. LEV_PATH),
// from its titles.txt: one "NAME Title" a line, in UTF-8 or code page 850,
// read as (name, title) pairs in code page 850; none without the file.
std::vector<std::pair<std::string, std::string>> level_titles(const char* dir);
