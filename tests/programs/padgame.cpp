// padgame - the game with game pads a test can hold: the gravonite program
// (host start-up, then the game's entry) with virtual pads attached inside it
// and driven by commands a test appends to a file. A window test cannot press
// pad buttons from outside the program as it can type keys, so it asks this
// program to. The pads are the window library's virtual joysticks, seen by
// the game exactly as real pads are.
//
// Environment: PADGAME_COMMANDS, the file of commands (read as it grows);
// PADGAME_OUT, the file the answers are appended to. Commands, one a line,
// each starting with a word of the test's own that its answer starts with:
//   ID attach               a new pad (pads are numbered 1, 2, ... as attached)
//   ID detach N             pull pad N out
//   ID button N NAME 0|1    a, b, x, y, back, guide, start, lstick, rstick,
//                           lshoulder, rshoulder, up, down, left, right
//   ID axis N NAME VALUE    leftx, lefty, rightx, righty, ltrigger, rtrigger
//   ID shot PATH            a screenshot, taken through the input queue, so
//                           --record writes it as a script line
//   ID state                frame, game on, positions, keys held
//   ID screen               a hash of the picture and whether it is lit
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/host.h"
#include "base/keyhand.h"
#include "shell/main.h"
#include "play/rules.h"
#include "host/window/sdl_pads.h"

namespace {

int g_commands = -1;
FILE* g_out = nullptr;
std::string g_pending;
std::vector<SDL_Joystick*> g_pads;  // by pad number - 1; null once detached

const char* const kButtons[] = {"a",         "b",     "x",      "y",      "back",
                                "guide",     "start", "lstick", "rstick", "lshoulder",
                                "rshoulder", "up",    "down",   "left",   "right"};
const char* const kAxes[] = {"leftx", "lefty", "rightx", "righty", "ltrigger", "rtrigger"};

int index_of(const char* const* names, int n, const std::string& name) {
  for (int i = 0; i < n; i++)
    if (name == names[i]) return i;
  return -1;
}

void answer(const std::string& id, const std::string& text) {
  std::fprintf(g_out, "%s %s\n", id.c_str(), text.c_str());
  std::fflush(g_out);
}

SDL_Joystick* pad(int n) {
  return n >= 1 && n <= static_cast<int>(g_pads.size()) ? g_pads[n - 1] : nullptr;
}

void attach(const std::string& id) {
  SDL_VirtualJoystickDesc d;
  SDL_zero(d);
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
  d.name = "padgame virtual pad";
  int index = SDL_JoystickAttachVirtualEx(&d);
  SDL_Joystick* j = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  if (j == nullptr) {
    answer(id, std::string("error ") + SDL_GetError());
    return;
  }
  // Triggers rest at the bottom of their travel.
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  g_pads.push_back(j);
  answer(id, "pad " + std::to_string(g_pads.size()));
}

void detach(const std::string& id, int n) {
  SDL_Joystick* j = pad(n);
  if (j == nullptr) return answer(id, "error no pad " + std::to_string(n));
  SDL_JoystickID inst = SDL_JoystickInstanceID(j);
  SDL_JoystickClose(j);
  g_pads[n - 1] = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); i++) {
    if (SDL_JoystickGetDeviceInstanceID(i) == inst) {
      SDL_JoystickDetachVirtual(i);
      return answer(id, "detached");
    }
  }
  answer(id, "error pad " + std::to_string(n) + " not found");
}

uint32_t screen_hash(bool* lit) {
  uint32_t h = 2166136261u;
  int bright = 0;
  for (int i = 0; i < 64000; i++) {
    const uint8_t c = host::VGA[i];
    h = (h ^ c) * 16777619u;
    const uint8_t* rgb = host::DAC + c * 3;
    if (rgb[0] + rgb[1] + rgb[2] > 6) bright++;
  }
  for (int i = 0; i < 768; i++) h = (h ^ host::DAC[i]) * 16777619u;
  *lit = bright > 100;
  return h;
}

void run(const std::string& line) {
  std::istringstream in(line);
  std::string id, cmd;
  in >> id >> cmd;
  if (cmd == "attach") {
    attach(id);
  } else if (cmd == "detach") {
    int n = 0;
    in >> n;
    detach(id, n);
  } else if (cmd == "button" || cmd == "axis") {
    int n = 0, value = 0;
    std::string name;
    in >> n >> name >> value;
    SDL_Joystick* j = pad(n);
    int what = cmd == "button" ? index_of(kButtons, 15, name) : index_of(kAxes, 6, name);
    if (j == nullptr || what < 0) return answer(id, "error " + line);
    int r = cmd == "button" ? SDL_JoystickSetVirtualButton(j, what, static_cast<Uint8>(value))
                            : SDL_JoystickSetVirtualAxis(j, what, static_cast<Sint16>(value));
    answer(id, r == 0 ? "ok" : std::string("error ") + SDL_GetError());
  } else if (cmd == "shot") {
    host::detail::ScriptEvent ev;
    ev.kind = host::detail::ScriptEvent::Shot;
    in >> ev.path;
    host::detail::queue_live_event(ev);
    answer(id, "queued");
  } else if (cmd == "state") {
    char buf[200];
    std::snprintf(buf, sizeof buf, "frame=%u game=%d j1=%d,%d j2=%d,%d keys=", host::frame_count(),
                  host::get_keyboard_vector() != host::bios_keyboard_handler, J1X, J1Y, J2X, J2Y);
    std::string s = buf;
    for (int k = 0; k < 128; k++)
      if (KEYSTAT[k]) s += std::to_string(k) + ",";
    answer(id, s);
  } else if (cmd == "screen") {
    bool lit;
    uint32_t h = screen_hash(&lit);
    answer(id, "hash=" + std::to_string(h) + " lit=" + (lit ? "1" : "0"));
  } else {
    answer(id, "error unknown command " + cmd);
  }
}

// Called at every input point: runs the commands that came since.
void drive() {
  if (g_commands < 0) return;
  char buf[4096];
  ssize_t n;
  while ((n = read(g_commands, buf, sizeof buf)) > 0) g_pending.append(buf, static_cast<size_t>(n));
  size_t nl;
  while ((nl = g_pending.find('\n')) != std::string::npos) {
    std::string line = g_pending.substr(0, nl);
    g_pending.erase(0, nl + 1);
    if (!line.empty()) run(line);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* commands = std::getenv("PADGAME_COMMANDS");
  const char* out = std::getenv("PADGAME_OUT");
  if (commands == nullptr || out == nullptr) {
    std::fprintf(stderr, "padgame: PADGAME_COMMANDS and PADGAME_OUT name its two files\n");
    return 2;
  }
  // Opened before the host changes into the game directory.
  g_commands = open(commands, O_RDONLY);
  g_out = std::fopen(out, "a");
  if (g_commands < 0 || g_out == nullptr) {
    std::fprintf(stderr, "padgame: cannot open %s or %s\n", commands, out);
    return 2;
  }
  host::detail::set_pad_test_driver(drive);
  host::start(argc, argv, {"gravonite", "a cave-digging arcade game", host::Backend::Sdl});
  host::exit_process(MAIN());
}
