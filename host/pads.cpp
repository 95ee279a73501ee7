// pads.cpp - the pads' keys: players, latching across mode changes, repeat.
#include "host/pads.h"

#include <vector>

#include "host/backend.h"

namespace host::detail {

namespace {

struct Pad {
  int id = -1;
  int player = 0;      // 1 or 2; 0 while both players have a pad
  uint32_t order = 0;  // connection order: the longest waiting pad is next
  PadControls controls;
  PadControls seen;  // the controls at the last update: what held keys
  PadLatch latch;    // controls held across the last mode change
};

std::vector<Pad> g_pads;
uint32_t g_next_order = 0;
std::vector<PadKey> g_held;  // the keys the pads hold now
// A direction held in a menu repeats as a held key does: after half a second,
// then ten times a second (in frames, so a replay repeats at the same frames).
constexpr uint32_t kRepeatDelay = 35, kRepeatEvery = 7;
uint32_t g_repeat_at[0x200];  // by key: the frame of its next repeat
PadMode g_mode = PadMode::Menu;
Bindings g_bindings;

Pad* find_pad(int id) {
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

// A press is due at the next frame; its release at least a frame later, as a
// tap of a key shorter than a frame is.
void queue_key(const PadKey& k, bool down) {
  ScriptEvent ev;
  ev.kind = ScriptEvent::Key;
  ev.key = k.key;
  ev.down = down;
  ev.ch = down ? k.ch : 0;
  queue_live_key(ev);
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

void pad_added(int id, const PadControls& now) {
  if (find_pad(id) != nullptr) return;
  Pad p;
  p.id = id;
  p.order = g_next_order++;
  p.controls = now;  // whatever is held as it comes in counts from now
  g_pads.push_back(p);
  assign_players();
}

void pad_removed(int id) {
  for (size_t i = 0; i < g_pads.size(); i++) {
    if (g_pads[i].id != id) continue;
    g_pads.erase(g_pads.begin() + static_cast<long>(i));
    assign_players();
    return;
  }
}

PadControls* pad_controls(int id) {
  Pad* p = find_pad(id);
  return p != nullptr ? &p->controls : nullptr;
}

PadMode pad_mode_now() {
  return get_keyboard_vector() != bios_keyboard_handler ? PadMode::Game
         : text_entry()                                 ? PadMode::TextEntry
                                                        : PadMode::Menu;
}

const Bindings& pad_bindings() {
  return g_bindings;
}

void pad_keys_update() {
  const PadMode mode = pad_mode_now();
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

void pads_forget() {
  g_pads.clear();
  g_held.clear();
}

}  // namespace host::detail
