// editor.h - the level editor: its screen EDITOR() and its state.
//
// Owns: the selected block, the mouse cursor, the search position and the
// size kept while a new one is asked; the editor alone writes them.
// The drag in progress, the copied rectangle and the wait for the buttons to
// be let go after a dialogue are the editor's own (the section below).
#pragma once

#include <cstdint>

// The level editor, a screen of the main menu (which redraws the menu
// screen when it returns).
void EDITOR();
// Before the editor's cave is lost (the program ends, a game of the play
// submenu replaces it): when the editor still holds changes not saved, asks
// "Niveau modifi\x82. Sauver? (O/N/Echap)" (and saves on O). False when the
// player chose to stay.
bool editor_keeps_work();

extern int16_t SELECTED;          // cell code used to paint, fill and search
extern int16_t MOUSEX, MOUSEY;    // cursor image corner (x halved)
extern int16_t LMOUSEX, LMOUSEY;  // its hot spot
extern int16_t OMOUSEX, OMOUSEY;  // where the cursor was last drawn
extern uint16_t OMOUSEB;
extern int16_t LITTLE_FLAG;  // a keyboard scroll still has to be redrawn
extern uint8_t WSEARCH;      // code being searched (255: none yet)
extern int16_t SEARCHX, SEARCHY;
extern uint16_t SEARCHADD;
extern int16_t SAVE_LX, SAVE_LY;

// ---- between the editor's two files: its screen (editor.cpp) and its extras
// beside the designed screen (editor_extras.cpp: strokes and rectangles, the
// copy and its paste, the test-play, the help screen). Not for use outside
// the editor. The drag in progress is the extras' (a stroke or a rectangle
// being marked); the copied rectangle is editor_extras.cpp's own.
namespace editor {

// ---- the editor's screen (editor.cpp)
extern int16_t saved_scrolling;    // SCROLLING_TYPE of the game, given back on leaving
extern bool buttons_wait_release;  // the buttons count as up until they are let go
bool in_cave(int16_t x, int16_t y);
// The cell under the hot spot; false when it is outside the cave.
bool hot_cell(int16_t* x, int16_t* y);
void erase_cursor();
void beep_if_sound();
void dialogue_box();
void draw_panel();
void full_redraw();
// The editor's screen from black, as on entry.
void enter_screen();

// ---- the extras (editor_extras.cpp)
// What a held left button is doing over the cave: painting, or marking the
// rectangle to fill (Shift) or to copy (Ctrl) from the press to the pointer.
enum class Drag { None, Paint, Fill, Copy };
extern Drag drag;
extern int16_t drag_x0, drag_y0;  // the cell pressed (rectangles)
extern int16_t drag_x1, drag_y1;  // the last cell under the hot spot
extern bool line_from_last;       // a paint stroke joins its cell to the last one

bool paint_line(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
void area_cell(int16_t* x, int16_t* y);
void draw_drag_frame();
void finish_area();
void paste();
void end_stroke();
void help_screen();
void test_play();

// ---- the solver key (editor_solve.cpp)
// r: starts the search on the cave being edited, beside the editor, or stops
// the one running.
void solve_key();
// Between frames: takes what the search sent, without waiting.
void solve_poll();
// Over the foot of the view: the search's progress or its last answer, while
// the cave is the one it is about. A change to the cave stops a search.
void solve_draw();
// The check on save: the last answer for this cave, from row y; returns the
// number of lines written.
int16_t solve_save_note(int16_t y);
// Leaving the editor: the search stops and its answer is forgotten.
void solve_end();

}  // namespace editor
