// editor_session.h - what the level editor knows of the level it holds from
// one visit to the next: the state last loaded or saved (to tell unsaved
// work), the cave it held when it was left (to tell whether a game played
// since has replaced it), and the file the level belongs to.
//
// Owns: EDIT_NAME, EDIT_READ_ONLY and the two kept states. The editor
// (main_editor.cpp) alone writes them; the exit dialogue asks
// editor_holds_unsaved_work().
#pragma once

#include <cstdint>

// The level's name as typed at LOAD or SAVE (no path, no ".gvc"); empty when
// the level has no file yet.
extern char EDIT_NAME[40];
// The level was opened from the standard levels: a save asks for a name and
// goes to the custom folder.
extern bool EDIT_READ_ONLY;

// The level as it is now (cells, size, both diamond counts) is the one on
// disk: just loaded or saved, or found on entering the editor afresh.
void session_mark_clean();
// The level differs from that state.
bool session_modified();
// The editor is left: keeps what it holds.
void session_left();
// The cave is still what the editor held when it was last left (false
// before the first visit, and after a game from the play submenu).
bool session_still_held();
// The editor's cave is still in place and has changes not saved.
bool editor_holds_unsaved_work();
