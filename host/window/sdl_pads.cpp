// sdl_pads.cpp - game pads through the window library's game-controller API.
#include "host/window/sdl_pads.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "host/window/pad_map.h"

namespace host::detail {

namespace {

struct Pad {
  SDL_GameController* gc = nullptr;
  SDL_JoystickID id = -1;
  int player = 0;      // 1 or 2; 0 while both players have a pad
  uint32_t order = 0;  // connection order: the longest waiting pad is next
  PadControls controls;
  PadControls seen;  // the controls at the last update: what held keys
  PadLatch latch;    // controls held across the last mode change
};

bool g_enabled = false;
std::vector<Pad> g_pads;
uint32_t g_next_order = 0;
std::vector<PadKey> g_held;  // the keys the pads hold now
// A direction held in a menu repeats as a held key does: after half a second,
// then ten times a second (in frames, so a replay repeats at the same frames).
constexpr uint32_t kRepeatDelay = 35, kRepeatEvery = 7;
uint32_t g_repeat_at[0x200];  // by key: the frame of its next repeat
PadMode g_mode = PadMode::Menu;
Bindings g_bindings;
uint32_t g_press_due[0x200];  // by key: the frame its last press is due
void (*g_driver)() = nullptr;

// The pad's button numbers are the window library's.
static_assert(int{kPadDpadRight} == int{SDL_CONTROLLER_BUTTON_DPAD_RIGHT} &&
              int{kPadTouchpad} == int{SDL_CONTROLLER_BUTTON_TOUCHPAD} &&
              int{kPadLeftTrigger} == int{SDL_CONTROLLER_BUTTON_MAX});

Pad* find_pad(SDL_JoystickID id) {
  for (Pad& p : g_pads)
    if (p.id == id) return &p;
  return nullptr;
}

// Players 1 and 2 go to the pads that have waited longest.
void assign_players() {
  for (int player = 1; player <= 2; player++) {
    bool taken = false;
    for (const Pad& p : g_pads) taken = taken || p.player == player;
    if (taken) continue;
    Pad* next = nullptr;
    for (Pad& p : g_pads)
      if (p.player == 0 && (next == nullptr || p.order < next->order)) next = &p;
    if (next != nullptr) next->player = player;
  }
}

void add_pad(int device_index) {
  SDL_GameController* gc = SDL_GameControllerOpen(device_index);
  if (gc == nullptr) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
  if (find_pad(id) != nullptr) {  // told twice about one pad
    SDL_GameControllerClose(gc);
    return;
  }
  Pad p;
  p.gc = gc;
  p.id = id;
  p.order = g_next_order++;
  // Whatever is held as it comes in counts from now.
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
    p.controls.button[b] =
        SDL_GameControllerGetButton(gc, static_cast<SDL_GameControllerButton>(b)) != 0;
  p.controls.stick_x = static_cast<int8_t>(
      stick_direction(0, SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX)));
  p.controls.stick_y = static_cast<int8_t>(
      stick_direction(0, SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY)));
  g_pads.push_back(p);
  assign_players();
}

void remove_pad(SDL_JoystickID id) {
  for (size_t i = 0; i < g_pads.size(); i++) {
    if (g_pads[i].id != id) continue;
    SDL_GameControllerClose(g_pads[i].gc);
    g_pads.erase(g_pads.begin() + static_cast<long>(i));
    assign_players();
    return;
  }
}

void axis_moved(Pad* p, int axis, int value) {
  PadControls& c = p->controls;
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      c.stick_x = static_cast<int8_t>(stick_direction(c.stick_x, value));
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      c.stick_y = static_cast<int8_t>(stick_direction(c.stick_y, value));
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      c.button[kPadLeftTrigger] = value >= kTriggerPress;
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      c.button[kPadRightTrigger] = value >= kTriggerPress;
      break;
    default:
      break;
  }
}

// A press is due at the next frame; its release at least a frame later, as a
// tap of a key shorter than a frame is.
void queue_key(const PadKey& k, bool down) {
  ScriptEvent ev;
  ev.kind = ScriptEvent::Key;
  ev.key = k.key;
  ev.down = down;
  ev.ch = down ? k.ch : 0;
  uint32_t& due = g_press_due[k.key & 0x1FF];
  if (down) {
    due = frame_count() + 1;
    queue_live_event(ev);
  } else {
    queue_live_event(ev, due + 1);
  }
}

bool holds(const std::vector<PadKey>& keys, uint16_t key) {
  for (const PadKey& k : keys)
    if (k.key == key) return true;
  return false;
}

bool is_arrow(uint16_t key) {
  return key == (kExtended | 0x48) || key == (kExtended | 0x50) || key == (kExtended | 0x4B) ||
         key == (kExtended | 0x4D);
}

}  // namespace

void set_pad_test_driver(void (*driver)()) {
  g_driver = driver;
}

void pads_open(const Options& opt) {
  if (opt.no_pads) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "%s: game pads cannot be used: %s\n", program_name(), SDL_GetError());
    return;
  }
  g_enabled = true;
  // Pads the window library does not know are described in this file, one
  // line each, in the library's own format.
  const char* db = "gamecontrollerdb.txt";
  if (access(db, F_OK) != 0) return;
  int n = SDL_GameControllerAddMappingsFromFile(db);
  if (n < 0)
    std::fprintf(stderr, "%s: cannot read the pad mappings in %s (%s); they are ignored\n",
                 program_name(), db, SDL_GetError());
  else if (n == 0)
    std::fprintf(stderr, "%s: %s holds no pad mapping for this system; it is ignored\n",
                 program_name(), db);
}

void pads_event(const SDL_Event& e) {
  if (!g_enabled) return;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      add_pad(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      remove_pad(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* p = find_pad(e.cbutton.which); p != nullptr && e.cbutton.button < kPadLeftTrigger)
        p->controls.button[e.cbutton.button] = e.cbutton.state == SDL_PRESSED;
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* p = find_pad(e.caxis.which)) axis_moved(p, e.caxis.axis, e.caxis.value);
      break;
    default:
      break;
  }
}

void pads_update() {
  if (g_driver != nullptr) g_driver();
  if (!g_enabled) return;
  PadMode mode = get_keyboard_vector() != bios_keyboard_handler ? PadMode::Game
                 : text_entry()                                 ? PadMode::TextEntry
                                                                : PadMode::Menu;
  // The game reads its bindings at start-up from the file in its directory;
  // read here when a game starts, they are the ones it plays with.
  if (mode == PadMode::Game && g_mode != PadMode::Game) g_bindings = read_bindings("keyboard.dat");
  // (controls pressed since the last update count in the new mode)
  if (mode != g_mode)
    for (Pad& p : g_pads) latch_held(p.seen, &p.latch);
  g_mode = mode;
  static std::vector<PadKey> now;  // kept, so an input point allocates nothing
  now.clear();
  for (Pad& p : g_pads) {
    const PadControls c = unlatched(p.controls, &p.latch);
    p.seen = p.controls;
    if (p.player == 0) continue;
    PadKey keys[kMaxPadKeys];
    int n = pad_keys(c, mode, p.player, g_bindings, keys);
    for (int i = 0; i < n; i++)
      if (!holds(now, keys[i].key)) now.push_back(keys[i]);
  }
  for (const PadKey& k : g_held)
    if (!holds(now, k.key)) queue_key(k, false);
  const uint32_t frame = frame_count();
  for (const PadKey& k : now) {
    uint32_t& repeat = g_repeat_at[k.key & 0x1FF];
    if (!holds(g_held, k.key)) {
      queue_key(k, true);
      repeat = frame + kRepeatDelay;
    } else if (mode == PadMode::Menu && is_arrow(k.key) && frame >= repeat) {
      queue_key(k, true);
      repeat = frame + kRepeatEvery;
    }
  }
  g_held.swap(now);
}

void pads_close() {
  for (Pad& p : g_pads) SDL_GameControllerClose(p.gc);
  g_pads.clear();
  g_held.clear();
  g_enabled = false;
}

}  // namespace host::detail
