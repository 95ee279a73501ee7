// The one- and two-player games, frame by frame. One pass of a loop is one
// displayed frame: it waits for the retrace, turns the palette, shows the
// cannon state, feeds the sound, draws the cave as it stands and the status
// lines, then ticks the engine, reads one command key and moves the players.
// The screen therefore always shows the cave before the frame's changes.
#include <cstring>

#include "add_fncs.h"
#include "display.h"
#include "engine.h"
#include "keyhand.h"
#include "levels.h"
#include "main.h"
#include "pause.h"
#include "rules.h"
#include "sbsound.h"
#include "zor_bfnc.h"
#include "zor_v13.h"
#include "zor_vgaf.h"

namespace {

constexpr uint16_t KEY_F4 = 0x3e00;
constexpr uint16_t KEY_TAB = 0x0f09;
constexpr uint8_t CHAR_ESC = 0x1b;

// The first cell, in storage order, whose element code is one of the four.
bool FIND_START(uint8_t a, uint8_t b, uint8_t c, uint8_t d, int16_t* x, int16_t* y) {
  const int32_t n = int32_t(CAVE_LX) * CAVE_LY;
  for (int32_t i = 0; i < n && i < CAVE_SIZE; ++i) {
    const uint8_t e = CAVE[i] & CODE_MASK;
    if (e == a || e == b || e == c || e == d) {
      *y = int16_t(i / CAVE_LX);
      *x = int16_t(i % CAVE_LX);
      return true;
    }
  }
  return false;
}

bool HAS_EXIT() {
  const int32_t n = int32_t(CAVE_LX) * CAVE_LY;
  for (int32_t i = 0; i < n && i < CAVE_SIZE; ++i) {
    if ((CAVE[i] & CODE_MASK) == EXIT_DOOR) return true;
  }
  return false;
}

// Unsigned decimal, for the counters of the status line.
char* UTOSTR(uint16_t v, char* dest) {
  char tmp[6];
  int n = 0;
  do {
    tmp[n++] = char('0' + v % 10);
    v = uint16_t(v / 10);
  } while (v != 0);
  int i = 0;
  while (n > 0) dest[i++] = tmp[--n];
  dest[i] = 0;
  return dest;
}

void START_SCREEN() {
  CLEARSCR13(0);
  COPYALLPAL(PAL, PAL3);
  SETALLPAL(PAL3);
}

// The start of a frame: retrace, palette rotation, cannon indicator, sound
// and its pitch decay, the view.
void FRAME_BEGIN(void (*show)()) {
  SCX = 16;
  SCY = 9;
  WAITRETRACE();
  if (ISHIFT == 1) {
    SHIFT_CNT = uint16_t(SHIFT_CNT + 1);
    if (SHIFT_CNT > SHIFT_SPEED) {
      SHIFT_CNT = 0;
      ROTPAL(PAL3, int16_t(SHIFTBEG), int16_t(SHIFTEND), 1, SHIFT);
      SETALLPAL(PAL3);
    }
  }
  if (IS_FIRE != O_IS_FIRE) {
    O_IS_FIRE = IS_FIRE;
    PAL3[255] = IS_FIRE != 0 ? rgb{40, 0, 0} : rgb{0, 40, 0};
    CANON = uint16_t(CANON_FIRE - 1);
    SETALLPAL(PAL3);
  }
  if (SOUND == 0) {
    if (SBLASTER != 0) {
      PLAYSOUNDS();
    } else {
      HPSOUND(SND);
    }
  }
  if (SND > 60) SND = uint16_t(SND - 50);
  if (SND < 60) SND = 60;
  show();
}

// The first status line: the diamond count over the quota.
void STATUS_DIAMONDS() {
  char line[64];
  char num[8];
  GOXY13(0, 181);
  SETCOLOR13(2, 0);
  COPYSTR(" \x04 : ", line);
  CATSTR(UTOSTR(DIAM1, num), line);
  CATSTR("/", line);
  CATSTR(UTOSTR(RDIAM1, num), line);
  CATSTR("               ", line);
  AFFT13(line);
  GOXY13(0, 189);
  SETCOLOR13(7, 0);
  AFFT13(" Niveau : ");
  // A name longer than the rest of the line (a custom level's may have 36
  // characters) is cut at the screen's edge: written on, it would run into
  // the next pixel rows.
  const size_t room = (320 - 10 * 8) / 8;
  for (size_t i = 0; i < room && LEVELNAME[i] != 0; ++i) AFFC13(uint8_t(LEVELNAME[i]));
}

// The tick every _SPEED_ frames. With _SPEED_ 0 or negative the
// counter meets it only after its 16-bit value wraps.
void FRAME_TICK() {
  TIME_FLAG = int16_t(TIME_FLAG + 1);
  if (TIME_FLAG == _SPEED_) {
    TIME_FLAG = 0;
    APPLY_RULES();
    if (FIRING1 > 0) --FIRING1;
  }
}

// One command key from the queue. Returns true when Escape ends the game.
bool FRAME_KEYS() {
  KEY = GETKEY();
  if (KEY != 0) WAITKEY();
  if (pause_if_asked(KEY)) KEY = 0;
  CKEY = uint8_t(KEY & 0xff);
  if (CKEY == CHAR_ESC) {
    if (SOUND == 0) HPNOSOUND();
    FADEOUT(PAL3);
    SX = PLX;
    SY = PLY;
    return true;
  }
  if (KEY == KEY_F4) {
    SOUND = SOUND == 1 ? 0 : 1;
    HPNOSOUND();
  }
  if (KEY == KEY_TAB) DISPLAY_TYPE = DISPLAY_TYPE == 1 ? 2 : 1;
  return false;
}

// Special-mode b: every rock of the whole grid array blows up.
void ALL_ROCKS_EXPLODE() {
  for (int i = 0; i < CAVE_SIZE; ++i) {
    if ((CAVE[i] & CODE_MASK) == ROCK) CAVE[i] = EXPLOSION1;
  }
}

// The completion: the message, the falling tone, a key, the fade.
int16_t COMPLETION(const char* tail) {
  SETCOLOR13(15, 1);
  GOXY13(0, 90);
  COPYSTR("<<<Niveau ", STRBUF);
  // Only 40 characters can be centred on the line: a custom level's long
  // name is cut to what fits, or the message would run off the screen.
  std::strncat(STRBUF, LEVELNAME, 40 - std::strlen(STRBUF) - std::strlen(tail));
  CATSTR(tail, STRBUF);
  CAFFT13(STRBUF);
  if (SOUND == 0) {
    for (uint16_t t = 0; t < 30000; t = uint16_t(t + 300)) {
      if (SBLASTER == 0) HPSOUND(t);
      WAITRETRACE();
    }
    HPNOSOUND();
  }
  CLEARKEY();
  WAITKEY();
  FADEOUT(PAL3);
  SX = PLX;
  SY = PLY;
  return 1;
}

// " terminé!>>>", " terminé J.1!>>>", " terminé J.2!>>>"
const char* const DONE_ONE =
    " termin\x82"
    "!>>>";
const char* const DONE_J1 =
    " termin\x82"
    " J.1!>>>";
const char* const DONE_J2 =
    " termin\x82"
    " J.2!>>>";

}  // namespace

bool ONE_PLAYER_BEGIN() {
  IS_FIRE = 1;
  if (!FIND_START(START1, PLAYER1_FRONT, PLAYER1_LEFT, PLAYER1_RIGHT, &START1X, &START1Y)) {
    return false;
  }
  if (!HAS_EXIT()) return false;
  PLX = SX;
  PLY = SY;
  DIE1 = DIE2 = 0;
  J1X = START1X;
  J1Y = START1Y;
  SX = int16_t(J1X - 7);
  SY = int16_t(J1Y - 3);
  TIME_FLAG = 0;
  DIAM1 = 0;
  OPEN1 = 0;
  SND = 60;
  FACING1 = 0;
  RDIAM1 = NRDIAM1;
  if (NRDIAM1 == 0) OPEN1 = 1;
  START_SCREEN();
  return true;
}

int16_t ONE_PLAYER_FRAME() {
  FRAME_BEGIN(SHOW_CAVE);
  STATUS_DIAMONDS();
  if (DIE1 == 1) {
    GOXY13(160, 189);
    AFFT13("!GAME OVER!");
  }
  FRAME_TICK();
  if (FRAME_KEYS()) return 0;
  if (SUPER_POWERS != 0 && CKEY == 'i') DIE1 = DIE2 = 0;
  if (DIE1 == 0) {
    if (SUPER_POWERS != 0) {
      if (CKEY == ' ') SHOOT_PLAYER1();
      if (CKEY == 'b') ALL_ROCKS_EXPLODE();
      if (CKEY == 'w') return COMPLETION(DONE_ONE);
    }
    if (MOVE_PLAYER1() == MOVE_EXIT) {
      SHOW_CAVE();
      return COMPLETION(DONE_ONE);
    }
  }
  SX = int16_t(J1X - 7);
  SY = int16_t(J1Y - 3);
  if (KEYREP1 > 0) --KEYREP1;
  return -1;
}

int16_t ONE_PLAYER() {
  if (!ONE_PLAYER_BEGIN()) return 1;
  for (;;) {
    const int16_t result = ONE_PLAYER_FRAME();
    if (result >= 0) return result;
  }
}

bool TWO_PLAYERS_BEGIN() {
  IS_FIRE = 1;
  if (!FIND_START(START1, PLAYER1_FRONT, PLAYER1_LEFT, PLAYER1_RIGHT, &START1X, &START1Y)) {
    return false;
  }
  if (!FIND_START(START2, PLAYER2_FRONT, PLAYER2_LEFT, PLAYER2_RIGHT, &START2X, &START2Y)) {
    return false;
  }
  PLX = SX;
  PLY = SY;
  DIE1 = DIE2 = 0;
  J1X = START1X;
  J1Y = START1Y;
  J2X = START2X;
  J2Y = START2Y;
  TIME_FLAG = 0;
  DIAM1 = 0;
  OPEN1 = OPEN2 = 0;
  SND = 60;
  FACING1 = FACING2 = 0;
  RDIAM1 = NRDIAM1;
  if (NRDIAM1 == 0) OPEN1 = OPEN2 = 1;
  START_SCREEN();
  return true;
}

int16_t TWO_PLAYERS_FRAME() {
  FRAME_BEGIN(SHOW_CAVE2);
  STATUS_DIAMONDS();
  if (DIE1 == 1) {
    GOXY13(156, 189);
    AFFT13("P.1 Dead!");
  }
  if (DIE2 == 1) {
    GOXY13(248, 189);
    AFFT13("P.2 Dead!");
  }
  FRAME_TICK();
  if (FRAME_KEYS()) return 0;
  if (SUPER_POWERS != 0 && DIE1 == 1 && CKEY == 'i') DIE1 = 0;
  bool player2 = true;
  if (DIE1 == 0) {
    if (SUPER_POWERS != 0) {
      if (CKEY == ' ') SHOOT_PLAYER1();
      if (CKEY == 'b') ALL_ROCKS_EXPLODE();
      if (CKEY == 'w') return COMPLETION(DONE_J1);
    }
    const int16_t m = MOVE_PLAYER1();
    if (m == MOVE_EXIT) {
      SHOW_CAVE2();
      return COMPLETION(DONE_J1);
    }
    // Player 1 wins ties: after its attempt player 2 waits a frame.
    if (m == MOVE_MADE) player2 = false;
  }
  if (player2 && DIE2 == 0 && MOVE_PLAYER2() == MOVE_EXIT) {
    SHOW_CAVE2();
    return COMPLETION(DONE_J2);
  }
  if (KEYREP1 > 0) --KEYREP1;
  if (KEYREP2 > 0) --KEYREP2;
  return -1;
}

int16_t TWO_PLAYERS() {
  if (!TWO_PLAYERS_BEGIN()) return 1;
  for (;;) {
    const int16_t result = TWO_PLAYERS_FRAME();
    if (result >= 0) return result;
  }
}
