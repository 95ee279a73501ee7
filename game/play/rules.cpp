// The one- and two-player games, frame by frame. One pass of a loop is one
// displayed frame: it waits for the retrace, turns the palette, shows the
// cannon state, feeds the sound, draws the cave as it stands and the status
// lines; then the step changes the state (the cannon count, the pitch decay,
// the tick, one command key, the players' moves), and the frame shows what
// the step's outcome asks for. The screen therefore always shows the cave
// before the frame's changes.
#include <cstdio>
#include <cstring>

#include "screen/pictures.h"
#include "screen/display.h"
#include "cave/engine.h"
#include "base/keyhand.h"
#include "base/progress.h"
#include "cave/levels.h"
#include "play/pause.h"
#include "base/settings.h"
#include "play/rules.h"
#include "base/sbsound.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_v13.h"
#include "platform/zor_vgaf.h"

namespace {

// Player n's start cell into *x, *y; false when the cave has none.
bool find_start(int player, int16_t* x, int16_t* y) {
  const int32_t i = find_start_cell(player);
  if (i < 0) return false;
  *y = int16_t(i / CAVE_LX);
  *x = int16_t(i % CAVE_LX);
  return true;
}

void start_screen() {
  CLEARSCR13(0);
  COPYALLPAL(PAL, PAL3);
  SETALLPAL(PAL3);
}

// The picture of a frame: retrace, palette rotation, the cannon lamp, the
// sound output, the view. The step records the lamp's change.
void frame_picture(void (*show)()) {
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
    PAL3[255] = IS_FIRE != 0 ? rgb{40, 0, 0} : rgb{0, 40, 0};
    SETALLPAL(PAL3);
  }
  if (SOUND == 0) {
    if (SBLASTER != 0) {
      PLAYSOUNDS();
    } else {
      HPSOUND(SND);
    }
  }
  show();
}

// The time played so far at the right end of the first status line: "m:ss",
// "h:mm:ss" from an hour on. The diamond count and its 15 blanks fill 30
// columns at the most, so the time (columns 33 to 39 at the most) never
// covers it.
void status_time() {
  const uint32_t seconds = GAME_FRAMES / 70, minutes = seconds / 60;
  char text[24];
  if (minutes >= 60)
    std::snprintf(text, sizeof text, "%u:%02u:%02u", unsigned(minutes / 60) % 100,
                  unsigned(minutes % 60), unsigned(seconds % 60));
  else
    std::snprintf(text, sizeof text, "%u:%02u", unsigned(minutes), unsigned(seconds % 60));
  GOXY13(int16_t(320 - 8 * int16_t(std::strlen(text))), 181);
  SETCOLOR13(7, 0);
  AFFT13(text);
}

// The first status line: the diamond count over the quota.
void status_diamonds() {
  char line[64];
  char num[8];
  GOXY13(0, 181);
  SETCOLOR13(2, 0);
  COPYSTR(" \x04 : ", line);
  CATSTR(uint_to_str(DIAM1, num), line);
  CATSTR("/", line);
  CATSTR(uint_to_str(RDIAM1, num), line);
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
  if (STATUS_TIME != 0) status_time();
}

// The start of every step: the cannon lamp's change restarts the cannon
// count, the pitch decays, the tick every _SPEED_ frames (with _SPEED_ 0 or
// negative the counter meets it only after its 16-bit value wraps), and one
// command key from the queue.
step_outcome step_begin() {
  GAME_FRAMES++;
  if (IS_FIRE != O_IS_FIRE) {
    O_IS_FIRE = IS_FIRE;
    CANON = uint16_t(CANON_FIRE - 1);
  }
  if (SND > 60) SND = uint16_t(SND - 50);
  if (SND < 60) SND = 60;
  TIME_FLAG = int16_t(TIME_FLAG + 1);
  if (TIME_FLAG == _SPEED_) {
    TIME_FLAG = 0;
    APPLY_RULES();
    if (FIRING1 > 0) --FIRING1;
  }
  KEY = GETKEY();
  if (KEY != 0) WAITKEY();
  if (pause_if_asked(KEY) || key_help_if_asked(KEY)) KEY = 0;
  CKEY = uint8_t(KEY & 0xff);
  if (CKEY == CHAR_ESC) return STEP_ESCAPE;
  if (KEY == KEY_F4) SOUND = SOUND == 1 ? 0 : 1;
  if (KEY == KEY_TAB) DISPLAY_TYPE = DISPLAY_TYPE == 1 ? 2 : 1;
  return STEP_GO_ON;
}

// A move attempt that counts a step into another cell in GAME_MOVES.
int16_t counted_move(int16_t (*attempt)(), const int16_t& x, const int16_t& y) {
  const int16_t ox = x, oy = y;
  const int16_t m = attempt();
  if (m == MOVE_EXIT || x != ox || y != oy) GAME_MOVES++;
  return m;
}

// Special-mode b: every rock of the whole grid array blows up.
void all_rocks_explode() {
  for (int i = 0; i < CAVE_SIZE; ++i) {
    if ((CAVE[i] & CODE_MASK) == ROCK) CAVE[i] = EXPLOSION1;
  }
}

// The completion: the message, the falling tone, a key, the fade.
int16_t completion(const char* tail) {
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
const char* const done_one =
    " termin\x82"
    "!>>>";
const char* const done_j1 =
    " termin\x82"
    " J.1!>>>";
const char* const done_j2 =
    " termin\x82"
    " J.2!>>>";

// What a step's outcome shows, after the step: the sound switched off by F4,
// the fade of Escape, the completion (over the cave as the exit move left
// it). Returns the frame's result: -1 while the game goes on.
int16_t show_outcome(step_outcome step, void (*show)(), const char* done1, const char* done2) {
  if (KEY == KEY_F4) HPNOSOUND();
  switch (step) {
    case STEP_ESCAPE:
      if (SOUND == 0) HPNOSOUND();
      FADEOUT(PAL3);
      SX = PLX;
      SY = PLY;
      return 0;
    case STEP_WIN_KEY:
      return completion(done1);
    case STEP_EXIT1:
      show();
      return completion(done1);
    case STEP_EXIT2:
      show();
      return completion(done2);
    default:
      return -1;
  }
}

}  // namespace

bool one_player_start() {
  IS_FIRE = 1;
  if (!find_start(1, &START1X, &START1Y)) return false;
  if (find_cell(EXIT_DOOR) < 0) return false;
  PLX = SX;
  PLY = SY;
  DIE1 = DIE2 = 0;
  J1X = START1X;
  J1Y = START1Y;
  SX = int16_t(J1X - 7);
  SY = int16_t(J1Y - 3);
  TIME_FLAG = 0;
  GAME_FRAMES = GAME_MOVES = 0;
  DIAM1 = 0;
  OPEN1 = 0;
  SND = 60;
  FACING1 = 0;
  RDIAM1 = NRDIAM1;
  if (NRDIAM1 == 0) OPEN1 = 1;
  return true;
}

bool ONE_PLAYER_BEGIN() {
  if (!one_player_start()) return false;
  start_screen();
  return true;
}

step_outcome one_player_step() {
  const step_outcome begun = step_begin();
  if (begun != STEP_GO_ON) return begun;
  if (SUPER_POWERS != 0 && CKEY == 'i') DIE1 = DIE2 = 0;
  if (DIE1 == 0) {
    if (SUPER_POWERS != 0) {
      if (CKEY == ' ') SHOOT_PLAYER1();
      if (CKEY == 'b') all_rocks_explode();
      if (CKEY == 'w') return STEP_WIN_KEY;
    }
    if (counted_move(MOVE_PLAYER1, J1X, J1Y) == MOVE_EXIT) return STEP_EXIT1;
  }
  SX = int16_t(J1X - 7);
  SY = int16_t(J1Y - 3);
  if (KEYREP1 > 0) --KEYREP1;
  return STEP_GO_ON;
}

int16_t ONE_PLAYER_FRAME() {
  frame_picture(SHOW_CAVE);
  status_diamonds();
  if (DIE1 == 1) {
    GOXY13(160, 189);
    AFFT13("!GAME OVER!");
  }
  return show_outcome(one_player_step(), SHOW_CAVE, done_one, done_one);
}

int16_t ONE_PLAYER() {
  if (!ONE_PLAYER_BEGIN()) return 1;
  for (;;) {
    const int16_t result = ONE_PLAYER_FRAME();
    if (result >= 0) return result;
  }
}

bool two_players_start() {
  IS_FIRE = 1;
  if (!find_start(1, &START1X, &START1Y)) return false;
  if (!find_start(2, &START2X, &START2Y)) return false;
  PLX = SX;
  PLY = SY;
  DIE1 = DIE2 = 0;
  J1X = START1X;
  J1Y = START1Y;
  J2X = START2X;
  J2Y = START2Y;
  TIME_FLAG = 0;
  GAME_FRAMES = GAME_MOVES = 0;
  DIAM1 = 0;
  OPEN1 = OPEN2 = 0;
  SND = 60;
  FACING1 = FACING2 = 0;
  RDIAM1 = NRDIAM1;
  if (NRDIAM1 == 0) OPEN1 = OPEN2 = 1;
  return true;
}

bool TWO_PLAYERS_BEGIN() {
  if (!two_players_start()) return false;
  start_screen();
  return true;
}

step_outcome two_players_step() {
  const step_outcome begun = step_begin();
  if (begun != STEP_GO_ON) return begun;
  if (SUPER_POWERS != 0 && DIE1 == 1 && CKEY == 'i') DIE1 = 0;
  bool player2 = true;
  if (DIE1 == 0) {
    if (SUPER_POWERS != 0) {
      if (CKEY == ' ') SHOOT_PLAYER1();
      if (CKEY == 'b') all_rocks_explode();
      if (CKEY == 'w') return STEP_WIN_KEY;
    }
    const int16_t m = counted_move(MOVE_PLAYER1, J1X, J1Y);
    if (m == MOVE_EXIT) return STEP_EXIT1;
    // Player 1 wins ties: after its attempt player 2 waits a frame.
    if (m == MOVE_MADE) player2 = false;
  }
  if (player2 && DIE2 == 0 && counted_move(MOVE_PLAYER2, J2X, J2Y) == MOVE_EXIT) return STEP_EXIT2;
  if (KEYREP1 > 0) --KEYREP1;
  if (KEYREP2 > 0) --KEYREP2;
  return STEP_GO_ON;
}

int16_t TWO_PLAYERS_FRAME() {
  frame_picture(SHOW_CAVE2);
  status_diamonds();
  if (DIE1 == 1) {
    GOXY13(156, 189);
    AFFT13("P.1 Dead!");
  }
  if (DIE2 == 1) {
    GOXY13(248, 189);
    AFFT13("P.2 Dead!");
  }
  return show_outcome(two_players_step(), SHOW_CAVE2, done_j1, done_j2);
}

int16_t TWO_PLAYERS() {
  if (!TWO_PLAYERS_BEGIN()) return 1;
  for (;;) {
    const int16_t result = TWO_PLAYERS_FRAME();
    if (result >= 0) return result;
  }
}

int16_t RUN_GAME() {
  GAME_FRAMES = GAME_MOVES = 0;  // a cave that cannot be played has none
  SETKEYHAND();
  const int16_t result = PLAYERS == 2 ? TWO_PLAYERS() : ONE_PLAYER();
  REMOVEKEYHAND();
  remember_options();  // F4 in the game (base/progress.h)
  return result;
}
