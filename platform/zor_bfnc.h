// zor_bfnc.h - the basic functions both programs share: the text console,
// the key queue, files with DOS meaning, strings, numbers, 32-bit helpers,
// and the PC speaker's tones.
//
// Owns: the console state (window, cursor, attribute, blank, scrolling), the
// last file error, and the file-handle table behind DOSFILE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
// Key codes of the queue: scan code in the high byte, character in the low.
constexpr uint16_t KEY_UP = 0x4800, KEY_DOWN = 0x5000, KEY_LEFT = 0x4b00, KEY_RIGHT = 0x4d00;
constexpr uint16_t KEY_ESCAPE = 0x011b, KEY_TAB = 0x0f09, KEY_F1 = 0x3b00, KEY_F4 = 0x3e00;
constexpr uint8_t CHAR_ESC = 0x1b;                         // the character byte of Escape
constexpr uint8_t CHAR_CTRL_Y = 0x19, CHAR_CTRL_Z = 0x1a;  // of Ctrl+Y and Ctrl+Z
// Make codes (set 1) as KEYBOARD reads them and KEYSTAT is indexed; the
// arrows come with an E0h prefix byte (SC_EXTENDED) first.
constexpr uint8_t SC_ESC = 0x01, SC_TAB = 0x0f, SC_ENTER = 0x1c, SC_F4 = 0x3e, SC_F5 = 0x3f;
constexpr uint8_t SC_UP = 0x48, SC_DOWN = 0x50, SC_LEFT = 0x4b, SC_RIGHT = 0x4d;
constexpr uint8_t SC_KP_PLUS = 0x4e, SC_KP_MINUS = 0x4a;
constexpr uint8_t SC_EXTENDED = 0xe0;
constexpr uint8_t SC_RELEASE = 0x80;  // or'ed into a make code: its break code

uint16_t WAITKEY();
uint16_t GETKEY();
void CLEARKEY();
uint8_t KEYBOARD();
// The Shift/Ctrl/Alt states of the key queue's keyboard (the BIOS flag byte:
// bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt).
uint8_t shift_flags();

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

// Whether a file can be read whole: a regular file (not a FIFO, a device or
// a directory, which would hang a reader or read as nothing) of at most
// max_bytes, a limit above any real file of its kind. *size (may be null)
// gets its size. check_for_reading looks at the file OPENH would open for a
// game's name; check_host_file at a host path as it is.
enum class read_check { ok, missing, not_a_file, too_large };
read_check check_for_reading(const char* name, uint64_t max_bytes, uint64_t* size = nullptr);
read_check check_host_file(const std::string& host_path, uint64_t max_bytes,
                           uint64_t* size = nullptr);
// Safe replacement of a file: CREATEH_SAFE opens a temporary file in the same
// directory; COMMITH flushes it, renames it over the named file and closes it
// (1 on success); on any failure, or with ABORTH, the temporary file is removed
// and the previous file stays whole. A name that is a symbolic link replaces
// the file the link points to (the link stays), and the new file keeps the
// permission bits of the file it replaces.
DOSFILE CREATEH_SAFE(const char* name);
int16_t COMMITH(DOSFILE h);
void ABORTH(DOSFILE h);
// Test seam: when set, COMMITH calls it once the new file is flushed and
// before it replaces the old one (a test stops or kills the process there).
extern void (*COMMITH_BEFORE_RENAME)();
// A write killed before its COMMITH leaves its temporary file behind
// (".NAME.XXXXXX" beside NAME). Each temporary in progress is locked by its
// writer, so one that can be locked is stale: CREATEH_SAFE removes the stale
// temporaries of the name it writes before it makes its own, and
// remove_stale_temporaries removes those of every NAME ending in ext
// (".gvc") in a directory (a DOS name ending in "\", "" for the current
// one; in the player's directory too). Only regular files of this user
// named as CREATEH_SAFE names them are touched. Returns how many went.
int remove_stale_temporaries(const char* dos_dir, const char* ext);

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

// The player's own directory: $XDG_DATA_HOME/gravonite, by default
// ~/.local/share/gravonite ("" when there is no home). When the current
// directory (the data directory) cannot be written, what the programs create
// goes there under the same relative name, its directories made on demand,
// and OPENH looks there first. A file OPENH opens for reading and writing
// that may only be read is opened for reading; WRITEH on it is refused with
// error 5. With a writable data directory nothing of this applies.
std::string user_files_dir();
// Tests: use dir instead of the environment's (nullptr: back to it).
void set_user_files_dir_for_tests(const char* dir);
// True when what the programs create now goes to the player's directory (the
// data directory cannot be written and there is a player's directory).
bool writes_to_player_dir();
// The host file a file created under dos_name goes to (the player's copy
// when writes_to_player_dir()).
std::string written_path(const char* dos_name);
// Creates the folders of dos_name's path that are not there yet, where the
// file will be created (the custom levels' folder of a data directory that
// has none). False when one of them cannot be made.
bool make_folders_for(const char* dos_name);

// Host paths (not DOS names), for the player's own files kept outside the
// game directory. read_host_file: the whole file, at most max bytes of it,
// into *out; 1 when read, 0 when there is no such file, -1 when it exists but
// cannot be read (no permission, a directory, an error). make_host_dirs: the
// directory and its parents (true when it is there). rename_host_file: true
// when done.
int read_host_file(const char* path, size_t max, std::string* out);
bool host_file_exists(const char* path);
bool make_host_dirs(const char* path);
bool rename_host_file(const char* from, const char* to);
// The full host path of a DOS directory name ("levels\"), links resolved
// when it exists, ending in "/".
std::string host_full_path(const char* dos_dir);

// Maps a DOS path ("gfx\p0.vgi") to the host file it names: "\" separates
// directories, and a component that does not exist as spelled is looked up
// case-insensitively. Returns the host path (for messages and tools).
const char* DOS_TO_HOST_PATH(const char* dos_name);

// The files of a DOS directory ("custom\\", "" for the current one) whose
// names end in ext (".gvc", in any case): their names as the game sees them
// (code page 850), without ext, each once, sorted by their bytes. The
// player's own directory (above) is listed with the data directory.
std::vector<std::string> list_files(const char* dos_dir, const char* ext);

// ---------------------------------------------------------------- strings
void COPYSTR(const char* src, char* dest);
void CATSTR(const char* src, char* dest);
int16_t CMPSTR(const char* a, const char* b);
uint16_t LENSTR(const char* s);
int16_t STRTOINT(const char* s);
char* INTTOSTR(int16_t value, char* dest);
// The same for an unsigned value (the game's counters: 40000 reads "40000").
char* uint_to_str(uint16_t value, char* dest);
void GETARGS(char* dest);

// ---------------------------------------------------------------- 32-bit
uint32_t _DIV(uint32_t a, uint32_t b);
int32_t _IDIV(int32_t a, int32_t b);
int32_t _IMOD(int32_t a, int32_t b);
uint32_t _MUL(uint32_t a, uint32_t b);
