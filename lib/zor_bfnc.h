// zor_bfnc.h - the basic functions both programs share: the text console,
// the key queue, files with DOS meaning, strings, numbers, 32-bit helpers,
// and the PC speaker's tones.
//
// Owns: the console state (window, cursor, attribute, blank, scrolling), the
// last file error, and the file-handle table behind DOSFILE.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- text console
void SETTEXTMODE();
void RESETTEXTMODE();
void TSETCOLOR(uint8_t fg, uint8_t bg);
void TSETWIN(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void TCLRWIN();
void TDRAWPAPER(uint8_t ch, uint8_t attr);
void TGOXY(int16_t x, int16_t y);
int16_t TGETX();
int16_t TGETY();
int16_t TGETWINLX();
void TSETSCROLL(uint8_t on);  // line feed below the window's last row scrolls it
void AFFC(uint8_t ch);
void AFFT(const char* s);
void DPRINT(const char* s);
void HIDECURS();
void SHOWCURS();
void TCURS();
void TGOTOCURS();

// ---------------------------------------------------------------- key queue
uint16_t WAITKEY();
uint16_t GETKEY();
void CLEARKEY();
uint8_t KEYBOARD();

// ---------------------------------------------------------------- speaker
void HPSOUND(uint16_t divisor);
void HPNOSOUND();

// ---------------------------------------------------------------- files
typedef uint16_t DOSFILE;  // 0 = no file

extern uint16_t DOS_LASTERROR;  // DOS error code of the last failing file call

DOSFILE CREATEH(const char* name, uint16_t attributes);
DOSFILE OPENH(const char* name, uint8_t mode);
// Opens a text file for reading, in code page 850 whatever it was saved in: a
// file that is UTF-8 and holds characters beyond ASCII reads as its code page
// 850 form; any other file reads as it is. Opened as OPENH opens it, 0 when
// OPENH fails.
DOSFILE open_text_cp850(const char* name, uint8_t mode);
void CLOSEH(DOSFILE h);
uint16_t READH(DOSFILE h, uint16_t count, void* buffer);
uint16_t WRITEH(DOSFILE h, uint16_t count, const void* buffer);
uint32_t SEEKH(DOSFILE h, int32_t offset, uint8_t origin);
uint32_t SIZEH(DOSFILE h);
int16_t GETBYTEH(DOSFILE h);
// Word and line readers; they stop storing at size - 1 bytes (the rest of an
// over-long word or line is read and dropped) so dest always holds a string.
int16_t GETSTRH(DOSFILE h, char* dest, uint16_t size = 512);
int16_t GETLINESTRH(DOSFILE h, char* dest, uint16_t size = 512);

// Safe replacement of a file: CREATEH_SAFE opens a temporary file in the same
// directory; COMMITH flushes it, renames it over the named file and closes it
// (1 on success); on any failure, or with ABORTH, the temporary file is removed
// and the previous file stays whole.
DOSFILE CREATEH_SAFE(const char* name);
int16_t COMMITH(DOSFILE h);
void ABORTH(DOSFILE h);
// Test seam: when set, COMMITH calls it once the new file is flushed and
// before it replaces the old one (a test stops or kills the process there).
extern void (*COMMITH_BEFORE_RENAME)();

#pragma pack(push, 1)
struct ff_info {
  char reserved[21];
  uint8_t attrib;
  uint16_t lastmodifhour;
  uint16_t lastmodifdate;
  uint32_t size;
  char name[13];
};
#pragma pack(pop)
static_assert(sizeof(ff_info) == 43, "ff_info is DOS's 43-byte record");

int16_t FF_FIRST(ff_info* info, const char* pattern, uint16_t attributes);

// Maps a DOS path ("gfx\p0.vgi") to the host file it names: "\" separates
// directories, and a component that does not exist as spelled is looked up
// case-insensitively. Returns the host path (for messages and tools).
const char* DOS_TO_HOST_PATH(const char* dos_name);

// ---------------------------------------------------------------- strings
void COPYSTR(const char* src, char* dest);
void CATSTR(const char* src, char* dest);
int16_t CMPSTR(const char* a, const char* b);
uint16_t LENSTR(const char* s);
int16_t STRTOINT(const char* s);
char* INTTOSTR(int16_t value, char* dest);
void GETARGS(char* dest);

// ---------------------------------------------------------------- 32-bit
uint32_t _DIV(uint32_t a, uint32_t b);
int32_t _IDIV(int32_t a, int32_t b);
int32_t _IMOD(int32_t a, int32_t b);
uint32_t _MUL(uint32_t a, uint32_t b);
