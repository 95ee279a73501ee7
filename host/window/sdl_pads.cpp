// sdl_pads.cpp - game pads through the window library's game-controller API.
#include "host/window/sdl_pads.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "host/pads.h"

namespace host::detail {

namespace {

bool g_enabled = false;
std::vector<SDL_GameController*> g_open;  // the pads opened, whose keys pads.cpp keeps
void (*g_driver)() = nullptr;

// The pad's button numbers are the window library's.
static_assert(int{kPadDpadRight} == int{SDL_CONTROLLER_BUTTON_DPAD_RIGHT} &&
              int{kPadTouchpad} == int{SDL_CONTROLLER_BUTTON_TOUCHPAD} &&
              int{kPadLeftTrigger} == int{SDL_CONTROLLER_BUTTON_MAX});

void add_pad(int device_index) {
  SDL_GameController* gc = SDL_GameControllerOpen(device_index);
  if (gc == nullptr) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
  if (pad_controls(id) != nullptr) {  // told twice about one pad
    SDL_GameControllerClose(gc);
    return;
  }
  PadControls now;
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
    now.button[b] = SDL_GameControllerGetButton(gc, static_cast<SDL_GameControllerButton>(b)) != 0;
  now.stick_x = static_cast<int8_t>(
      stick_direction(0, SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX)));
  now.stick_y = static_cast<int8_t>(
      stick_direction(0, SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY)));
  g_open.push_back(gc);
  pad_added(id, now);
}

void remove_pad(SDL_JoystickID id) {
  for (size_t i = 0; i < g_open.size(); i++) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g_open[i])) != id) continue;
    SDL_GameControllerClose(g_open[i]);
    g_open.erase(g_open.begin() + static_cast<long>(i));
    pad_removed(id);
    return;
  }
}

void axis_moved(PadControls* c, int axis, int value) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      c->stick_x = static_cast<int8_t>(stick_direction(c->stick_x, value));
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      c->stick_y = static_cast<int8_t>(stick_direction(c->stick_y, value));
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      c->button[kPadLeftTrigger] = value >= kTriggerPress;
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      c->button[kPadRightTrigger] = value >= kTriggerPress;
      break;
    default:
      break;
  }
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
  // line each, in the library's own format. It is read here, not by the
  // library: a FIFO or a huge file of that name is refused instead of holding
  // the window up before it opens.
  const char* db = "gamecontrollerdb.txt";
  if (access(db, F_OK) != 0) return;
  std::string text, why;
  if (!read_regular_file(db, kMaxMappingFile, &text, &why)) {
    std::fprintf(stderr, "%s: cannot read the pad mappings in %s (%s); they are ignored\n",
                 program_name(), db, why.c_str());
    return;
  }
  int n = 0;
  for (const std::string& line : pad_mapping_lines(text, SDL_GetPlatform()))
    if (SDL_GameControllerAddMapping(line.c_str()) >= 0) ++n;
  if (n == 0)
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
      if (PadControls* c = pad_controls(e.cbutton.which);
          c != nullptr && e.cbutton.button < kPadLeftTrigger)
        c->button[e.cbutton.button] = e.cbutton.state == SDL_PRESSED;
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (PadControls* c = pad_controls(e.caxis.which)) axis_moved(c, e.caxis.axis, e.caxis.value);
      break;
    default:
      break;
  }
}

void pads_update() {
  if (g_driver != nullptr) g_driver();
  if (g_enabled) pad_keys_update();
}

void pads_close() {
  for (SDL_GameController* gc : g_open) SDL_GameControllerClose(gc);
  g_open.clear();
  pads_forget();
  g_enabled = false;
}

}  // namespace host::detail
