// menu.h - the menu widget and the prompts: the list of items chosen with the
// keys or the mouse, the line of text typed in, the yes-or-no question, the
// beeps.
//
// Owns: the menu inks (NORMC, NORMB, SELECTC, SELECTB), the leave-key report
// (STRANGE_KEY, STRANGE_KEYW, STRANGE_CHOOSE), the mouse buttons last seen and
// the item being drawn.
#pragma once

#include <cstdint>

extern int16_t NORMC, NORMB, SELECTC, SELECTB;
extern uint8_t STRANGE_KEY;
extern uint16_t STRANGE_KEYW;
extern int16_t STRANGE_CHOOSE;
extern uint8_t U_FLAG;
extern uint16_t MOUSEB;
extern const char* STR_MEN;  // the item being measured or drawn
extern char AFFIT[256];      // its copy (an item is at most 255 characters)

// The items are a null-terminated list of strings.
int16_t MENU(int16_t layout, int16_t selected, const char* const* items);
char* GETSTR(uint16_t len);
int16_t OUI_NON();
// The same line editor as GETSTR, where Escape leaves the line: nullptr then
// (STRBUF holds what was typed), else STRBUF.
char* ask_line(uint16_t len);
// OUI_NON, where Escape is a third answer: 1 yes, 0 no, -1 Escape.
int16_t ask_yes_no();
void BEEP();
void TWEET();
void KILL_SCREEN();
