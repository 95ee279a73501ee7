// editor_undo.h - the level editor's undo and redo history.
//
// Owns: the state kept by undo_begin and the two stacks of earlier and
// undone states of the level being edited (its cells, size and diamond
// counts), the older one holding at most UNDO_DEPTH of them. Each state is
// kept run-length coded, so a cave of mostly one block takes a few hundred
// bytes instead of 22500, and never more than the 22500 cells themselves.
#pragma once

#include <cstddef>

constexpr int UNDO_DEPTH = 256;

// A change is bracketed: undo_begin keeps the level as it is before it, and
// undo_end, once the change is made, makes that the state an undo goes back
// to (and drops what could be redone) if the level did change; a change that
// changed nothing is no step. A stroke of the mouse is one bracket from the
// press to the release.
void undo_begin();
void undo_end();
// Goes back to the last remembered state (the present becomes redoable), or
// forward to the last undone one. False when there is nothing to go to.
bool undo_back();
bool undo_forward();
// Empties both stacks.
void undo_clear();
// How many states each stack holds, and the bytes they take (for tests and
// benchmarks).
int undo_steps();
int redo_steps();
size_t undo_bytes();
