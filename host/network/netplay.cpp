// netplay.cpp - one session on two machines in lockstep over ENet: the
// connection and handshake, the merged input, the delay, the state digests
// and the ends of a session. What it does and why is in netplay.h.
#include "host/netplay.h"

#include <dirent.h>
#include <enet/enet.h>
#include <enet/time.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "generated/gv_version.h"
#include "host/host.h"
#include "host/pad_map.h"

namespace host {

namespace detail::net {

namespace {

constexpr uint32_t kProtocol = 1;
// A state digest every half second, so a désynchronisation is caught within
// a second of its cause.
constexpr uint32_t kDigestEvery = 35;
// The other machine is gone after this long without a word from it.
constexpr uint32_t kSilentMs = 5000;
// How long a handshake waits for the other machine's answer.
constexpr uint32_t kHandshakeMs = 10000;
// How long --host waits for someone to join when no person is there to give
// up (headless); in a window it waits until the player closes it.
constexpr uint32_t kHeadlessListenMs = 30000;
// Live input waits at most this many frames for the other machine.
constexpr int kMostDelay = 35;
// Headless runs have no live input: their delay only says how far ahead the
// scripts' input goes, and a long one keeps both machines busy.
constexpr int kHeadlessDelay = 35;

enum MessageType : uint8_t {
  kHello = 'H',
  kSettings = 'S',
  kInput = 'I',
  kDigest = 'D',
  kDesync = 'X',
};

enum class Role : uint8_t { None = 0, Host = 1, Join = 2 };

const char* role_word(Role r) {
  return r == Role::Host ? "host" : "join";
}

// ---------------------------------------------------------------- messages

struct Writer {
  std::string b;
  void u8(uint8_t v) { b.push_back(static_cast<char>(v)); }
  void u16(uint16_t v) {
    u8(uint8_t(v));
    u8(uint8_t(v >> 8));
  }
  void u32(uint32_t v) {
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
  }
  void u64(uint64_t v) {
    u32(uint32_t(v));
    u32(uint32_t(v >> 32));
  }
  void str(const std::string& s) {
    u32(uint32_t(s.size()));
    b += s;
  }
};

struct Reader {
  const uint8_t* p;
  size_t n, pos = 0;
  bool ok = true;
  uint8_t u8() {
    if (pos >= n) {
      ok = false;
      return 0;
    }
    return p[pos++];
  }
  uint16_t u16() {
    uint16_t lo = u8();
    return uint16_t(lo | (u8() << 8));
  }
  uint32_t u32() {
    uint32_t lo = u16();
    return lo | (uint32_t(u16()) << 16);
  }
  uint64_t u64() {
    uint64_t lo = u32();
    return lo | (uint64_t(u32()) << 32);
  }
  std::string str() {
    uint32_t len = u32();
    if (!ok || len > n - pos) {
      ok = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(p + pos), len);
    pos += len;
    return s;
  }
};

void write_event(Writer* w, uint32_t target, const ScriptEvent& ev) {
  w->u32(target);
  w->u8(ev.kind);
  w->u16(ev.key);
  w->u8(uint8_t((ev.down ? 1 : 0) | (ev.no_char ? 2 : 0)));
  w->u8(ev.ch);
  w->u8(ev.ch2);
  w->u16(uint16_t(ev.x));
  w->u16(uint16_t(ev.y));
  w->u16(ev.buttons);
}

bool read_event(Reader* r, uint32_t* target, ScriptEvent* ev) {
  *target = r->u32();
  uint8_t kind = r->u8();
  ev->key = r->u16();
  uint8_t flags = r->u8();
  ev->ch = r->u8();
  ev->ch2 = r->u8();
  ev->x = int16_t(r->u16());
  ev->y = int16_t(r->u16());
  ev->buttons = r->u16();
  // Only input crosses: the other machine's screenshots, quits and closes
  // are its own.
  if (!r->ok || (kind != ScriptEvent::Key && kind != ScriptEvent::Mouse)) return false;
  ev->kind = static_cast<ScriptEvent::Kind>(kind);
  ev->down = (flags & 1) != 0;
  ev->no_char = (flags & 2) != 0;
  ev->line = 0;
  return true;
}

// ---------------------------------------------------------------- the session

struct Pending {
  uint32_t target;  // the frame both machines play it in
  Role source;
  uint32_t seq;  // order of sending, per source
  ScriptEvent ev;
};

struct LevelFile {
  std::string name;
  uint64_t hash;
  bool operator<(const LevelFile& o) const { return name < o.name; }
};

struct Session {
  Role role = Role::None;
  bool headless = false;
  bool stats = false;
  std::string record, start_dir;
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  bool connected = false;    // the connection is up
  bool peer_closed = false;  // it went down (or went silent)
  uint32_t heard = 0;        // when the other machine was last heard of (ENet's clock)
  std::string closed_why;
  bool gone = false;  // the shared game is over: this machine plays alone

  // handshake
  bool hello_in = false;
  uint32_t peer_protocol = 0;
  std::string peer_version;
  Role peer_role = Role::None;
  bool peer_mouse = false;
  Bindings mine, theirs;
  bool settings_in = false;
  std::string peer_settings;
  std::vector<LevelFile> peer_levels;

  // lockstep
  int64_t processed = -1;  // the last frame whose own input was taken and sent
  int64_t sent_upto = -1;  // this machine's input is complete up to this frame
  int64_t peer_upto = -1;  // and the other's
  int delay = 2;
  uint32_t seq_sent = 0, seq_received = 0;
  std::vector<Pending> pending;        // both machines' input, in playing order
  std::deque<ScriptEvent> local_only;  // screenshots, quit, close: this machine's own
  int16_t mapped[2][0x200];            // per source and key: what its press became

  // digests
  uint64_t (*digest)() = nullptr;
  std::map<uint32_t, uint64_t> my_digests, peer_digests;

  // statistics
  uint64_t frames_waited = 0;
  uint64_t wait_us = 0;

  // the way back to the menu when the other machine is gone
  std::vector<std::vector<uint16_t>> leave_phases;
  size_t leave_next = 0;
  bool leaving = false;

  // every event played, for the report of a désynchronisation
  std::vector<std::string> lines;
  int exit_code = 0;
};

Session S;

constexpr int16_t kRaw = -1;
constexpr int16_t kDropped = -2;

int source_index(Role r) {
  return r == Role::Host ? 0 : 1;
}

Role other_role() {
  return S.role == Role::Host ? Role::Join : Role::Host;
}

void send(const Writer& w) {
  if (!S.connected || S.peer == nullptr) return;
  ENetPacket* p = enet_packet_create(w.b.data(), w.b.size(), ENET_PACKET_FLAG_RELIABLE);
  if (enet_peer_send(S.peer, 0, p) != 0) enet_packet_destroy(p);
}

void flush() {
  if (S.host != nullptr) enet_host_flush(S.host);
}

// ---------------------------------------------------------------- receiving

bool in_game() {
  return get_keyboard_vector() != bios_keyboard_handler;
}

void insert_pending(Pending p) {
  auto before = [](const Pending& a, const Pending& b) {
    if (a.target != b.target) return a.target < b.target;
    if (a.source != b.source) return a.source == Role::Host;  // the host's first
    return a.seq < b.seq;
  };
  S.pending.insert(std::upper_bound(S.pending.begin(), S.pending.end(), p, before), std::move(p));
}

void desync(uint32_t frame, const char* why);

void compare_digests(uint32_t frame) {
  auto mine = S.my_digests.find(frame);
  auto theirs = S.peer_digests.find(frame);
  if (mine == S.my_digests.end() || theirs == S.peer_digests.end()) return;
  const bool same = mine->second == theirs->second;
  S.my_digests.erase(S.my_digests.begin(), std::next(mine));
  S.peer_digests.erase(S.peer_digests.begin(), std::next(theirs));
  if (!same) desync(frame, "the cave and the players are not the same on both machines");
}

void connection_lost(const std::string& why) {
  if (S.peer_closed) return;
  S.peer_closed = true;
  S.connected = false;
  S.closed_why = why;
}

void receive(const ENetPacket* packet) {
  Reader r{packet->data, packet->dataLength};
  const uint8_t type = r.u8();
  switch (type) {
    case kHello: {
      S.peer_protocol = r.u32();
      S.peer_version = r.str();
      S.peer_role = static_cast<Role>(r.u8());
      S.peer_mouse = r.u8() != 0;
      for (uint8_t& c : S.theirs.code) c = r.u8();
      S.hello_in = r.ok;
      break;
    }
    case kSettings: {
      S.peer_settings = r.str();
      uint32_t count = r.u32();
      S.peer_levels.clear();
      for (uint32_t i = 0; r.ok && i < count; i++) {
        LevelFile f;
        f.name = r.str();
        f.hash = r.u64();
        S.peer_levels.push_back(f);
      }
      S.settings_in = r.ok;
      break;
    }
    case kInput: {
      const uint32_t upto = r.u32();
      const uint32_t count = r.u32();
      for (uint32_t i = 0; r.ok && i < count; i++) {
        Pending p;
        p.source = other_role();
        p.seq = S.seq_received++;
        if (!read_event(&r, &p.target, &p.ev)) break;
        insert_pending(std::move(p));
      }
      if (r.ok) S.peer_upto = std::max<int64_t>(S.peer_upto, upto);
      break;
    }
    case kDigest: {
      const uint32_t frame = r.u32();
      const uint64_t d = r.u64();
      if (!r.ok || S.gone) break;
      S.peer_digests[frame] = d;
      compare_digests(frame);
      break;
    }
    case kDesync:
      if (!S.gone) desync(r.u32(), "the other machine found that the two games differ");
      break;
    default:
      r.ok = false;
      break;
  }
  if (!r.ok) connection_lost("it sent something this game cannot read");
}

// Takes what the network brought, waiting up to timeout_ms for the first.
void service(uint32_t timeout_ms) {
  if (S.host == nullptr) return;
  ENetEvent e;
  int got = enet_host_service(S.host, &e, timeout_ms);
  while (got > 0) {
    switch (e.type) {
      case ENET_EVENT_TYPE_CONNECT:
        if (S.peer == nullptr || e.peer == S.peer) {
          S.peer = e.peer;
          S.connected = true;
          S.heard = enet_time_get();
        } else if (e.peer != S.peer) {
          enet_peer_disconnect_now(e.peer, 0);  // one other player only
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (e.peer == S.peer) {
          S.heard = enet_time_get();
          receive(e.packet);
        }
        enet_packet_destroy(e.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (e.peer == S.peer)
          connection_lost(S.connected ? "it closed the connection" : "the connection failed");
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    got = enet_host_check_events(S.host, &e);
  }
  if (!S.connected || S.peer == nullptr) return;
  // ENet's own traffic (its pings, acknowledgements) counts too.
  const uint32_t now = enet_time_get(), last = S.peer->lastReceiveTime;
  if (last != 0 && ENET_TIME_LESS_EQUAL(last, now) && ENET_TIME_GREATER(last, S.heard))
    S.heard = last;
  if (ENET_TIME_DIFFERENCE(now, S.heard) > kSilentMs)
    connection_lost("no word from it for 5 seconds");
}

// ---------------------------------------------------------------- ends

// Sends what is queued and closes the connection, waiting for the other
// machine to take the last messages: it acknowledges the close only once it
// has them all. Over a slow link that loses packets their resending can take
// seconds, and a machine that left before would leave the other one short of
// its last frames, waiting for them until it gives the peer up as gone; so
// the wait lasts as long as that silence would (kSilentMs).
void disconnect_gracefully() {
  if (S.connected && S.peer != nullptr) {
    enet_peer_disconnect_later(S.peer, 0);
    const uint32_t start = enet_time_get();
    ENetEvent e;
    while (ENET_TIME_DIFFERENCE(enet_time_get(), start) < kSilentMs) {
      int got = enet_host_service(S.host, &e, 20);
      if (got > 0 && e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
      if (got > 0 && e.type == ENET_EVENT_TYPE_DISCONNECT) break;
      if (got < 0) break;
    }
  }
  S.connected = false;
}

[[noreturn]] void refuse(const std::string& why) {
  std::fprintf(stderr, "%s: network play refused: %s\n", program_name(), why.c_str());
  std::fflush(stderr);
  disconnect_gracefully();
  exit_process(kExitNetRefused);
}

void status(const std::string& note) {
  if (BackendImpl* b = backend_impl()) b->net_status(note);
}

std::string record_kept() {
  if (!S.record.empty()) return S.record;
  std::string path = S.start_dir + "/gravonite-desync-" + role_word(S.role) + ".gvs";
  std::string text = "# gravonite session up to a désynchronisation (network play, " +
                     std::string(role_word(S.role)) + "); replay with --script\n";
  for (const std::string& line : S.lines) text += line + "\n";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const bool ok = fd >= 0 && write_all(fd, text.data(), text.size());
  const int err = errno;
  if (fd >= 0) ::close(fd);
  if (!ok) return "nowhere (cannot write " + path + ": " + std::strerror(err) + ")";
  return path;
}

void desync(uint32_t frame, const char* why) {
  std::fprintf(stderr,
               "%s: désynchronisation at frame %u: %s. Both games stop. This machine's session "
               "is recorded in %s\n",
               program_name(), frame, why, record_kept().c_str());
  std::fflush(stderr);
  Writer w;
  w.u8(kDesync);
  w.u32(frame);
  send(w);
  disconnect_gracefully();
  S.exit_code = kExitDesync;
  exit_process(kExitDesync);
}

// The keys ProgramInfo::leave_game_keys names, in phases split at "|".
void parse_leave_keys(const char* text) {
  S.leave_phases.assign(1, {});
  std::istringstream in(text != nullptr ? text : "");
  std::string word;
  while (in >> word) {
    if (word == "|") {
      S.leave_phases.emplace_back();
      continue;
    }
    int key = key_by_name(word);
    if (key >= 0) S.leave_phases.back().push_back(uint16_t(key));
  }
}

void type_keys(const std::vector<uint16_t>& keys) {
  uint32_t frame = frame_count() + 1;
  for (uint16_t key : keys) {
    ScriptEvent ev;
    ev.kind = ScriptEvent::Key;
    ev.key = key;
    ev.down = true;
    queue_live_event(ev, frame);
    ev.down = false;
    queue_live_event(ev, frame + 1);
    frame += 2;
  }
}

// The shared game ends here: this machine plays on alone, and a game being
// played goes back to the menu.
void go_alone() {
  S.gone = true;
  S.exit_code = kExitPeerLost;
  std::fprintf(stderr,
               "%s: the other player has left (%s) at frame %u: the shared game is over, "
               "this one goes on alone\n",
               program_name(), S.closed_why.c_str(), frame_count());
  std::fflush(stderr);
  status("l'autre joueur est parti");
  S.my_digests.clear();
  S.peer_digests.clear();
  if (in_game()) {
    S.leaving = true;
    S.leave_next = 0;
  }
}

void leave_step() {
  if (!S.leaving) return;
  if (S.leave_next >= S.leave_phases.size()) {
    S.leaving = false;
    return;
  }
  // The first phase at once; each later one once the game's keyboard
  // handler is gone and the keys before it have been delivered.
  if (S.leave_next > 0 && in_game()) return;
  type_keys(S.leave_phases[S.leave_next++]);
}

// ---------------------------------------------------------------- the merged input

bool grey_capable(uint8_t code) {
  switch (code) {
    case 0x47:
    case 0x48:
    case 0x49:
    case 0x4B:
    case 0x4D:
    case 0x4F:
    case 0x50:
    case 0x51:
    case 0x52:
    case 0x53:
      return true;
    default:
      return false;
  }
}

// In a game each machine steers one player with its player-1 keys: the
// host's player 1, the joining machine's player 2; either machine's player-2
// keys do nothing. A direction becomes this machine's own binding for it
// (the two keyboard.dat may differ). Outside a game every key is itself.
int16_t map_press(Role source, uint16_t key) {
  if (!in_game() || key == kPauseKey) return int16_t(key);
  const Bindings& from = source == S.role ? S.mine : S.theirs;
  const uint8_t code = uint8_t(key & 0x7F);
  const int player = source == Role::Host ? 0 : 1;
  for (int i = 0; i < 4; i++) {
    if (from.code[i] != code) continue;
    const uint8_t to = S.mine.code[player * 4 + i];
    if (to > 0x7F) return kDropped;
    if (to == code) return int16_t(key);
    return int16_t(to | ((key & kExtended) && grey_capable(to) ? kExtended : 0));
  }
  for (int i = 4; i < 8; i++)
    if (from.code[i] == code) return kDropped;
  return int16_t(key);
}

// The key event as this machine plays it; false when it plays nothing. A
// release goes the way its press went.
bool map_key(Role source, ScriptEvent* ev) {
  int16_t& slot = S.mapped[source_index(source)][ev->key & 0x1FF];
  int16_t to;
  if (ev->down) {
    to = S.gone ? int16_t(ev->key) : map_press(source, ev->key);
    slot = to;
  } else {
    to = slot != kRaw ? slot : (S.gone ? int16_t(ev->key) : map_press(source, ev->key));
    slot = kRaw;
  }
  if (to == kDropped) return false;
  if (to != int16_t(ev->key)) {
    ev->key = uint16_t(to);
    ev->ch = ev->ch2 = 0;  // the character was the other key's
    ev->no_char = false;
  }
  return true;
}

void play(ScriptEvent ev) {
  if (!S.gone) S.lines.push_back(format_event(ev));
  deliver_event(ev);
}

struct TakeContext {
  int64_t frame, upto;
};

bool take_for_sending(const ScriptEvent& e, void* p) {
  auto* c = static_cast<TakeContext*>(p);
  if (e.line == 0 && e.kind != ScriptEvent::Close) return e.frame <= c->frame;  // live input
  return e.frame <= c->upto;
}

bool take_due(const ScriptEvent& e, void* p) {
  return e.frame <= static_cast<TakeContext*>(p)->frame;
}

int wanted_delay() {
  if (S.headless) return kHeadlessDelay;
  if (S.peer == nullptr) return S.delay;
  // Half the round trip and its variation, in frames, and one to spare.
  const uint32_t ms = S.peer->roundTripTime / 2 + S.peer->roundTripTimeVariance;
  return std::clamp(1 + int((ms * 70 + 999) / 1000), 1, kMostDelay);
}

void new_frame(int64_t h) {
  if (S.digest != nullptr && h % kDigestEvery == 0 && !S.gone) {
    const uint64_t d = S.digest() ^ (uint64_t(h) * 0x9E3779B97F4A7C15ull);
    S.my_digests[uint32_t(h)] = d;
    Writer w;
    w.u8(kDigest);
    w.u32(uint32_t(h));
    w.u64(d);
    send(w);
    compare_digests(uint32_t(h));
  }
  if (S.gone) return;
  if (h % kDigestEvery == 0) {
    // The delay follows the round trip: up at once, down a frame at a time.
    const int want = wanted_delay();
    S.delay = want > S.delay ? want : std::max(want, S.delay - 1);
    if (!S.headless && S.peer != nullptr) {
      std::string note = "reseau : aller-retour " + std::to_string(S.peer->roundTripTime) + " ms";
      if (S.stats)
        note += ", " + std::to_string(S.frames_waited) + " images d'attente, retard " +
                std::to_string(S.delay);
      status(note);
    }
  }
  TakeContext c{h, std::max<int64_t>(h + S.delay, S.sent_upto)};
  const int64_t live_target = std::max<int64_t>(h + S.delay, S.sent_upto + 1);
  Writer w;
  w.u8(kInput);
  std::vector<Pending> out;
  ScriptEvent ev;
  while (take_queued_event(take_for_sending, &c, &ev)) {
    if (ev.kind == ScriptEvent::Shot || ev.kind == ScriptEvent::Quit ||
        ev.kind == ScriptEvent::Close) {
      auto at =
          std::upper_bound(S.local_only.begin(), S.local_only.end(), ev.frame,
                           [](uint32_t frame, const ScriptEvent& e) { return frame < e.frame; });
      S.local_only.insert(at, std::move(ev));
      continue;
    }
    Pending p;
    p.source = S.role;
    p.seq = S.seq_sent++;
    if (ev.line == 0) {
      p.target = uint32_t(live_target);
      c.upto = std::max(c.upto, live_target);
    } else {
      p.target = uint32_t(std::max<int64_t>(ev.frame, S.sent_upto + 1));
    }
    p.ev = std::move(ev);
    out.push_back(std::move(p));
  }
  S.sent_upto = c.upto;
  w.u32(uint32_t(S.sent_upto));
  w.u32(uint32_t(out.size()));
  for (const Pending& p : out) write_event(&w, p.target, p.ev);
  send(w);
  for (Pending& p : out) insert_pending(std::move(p));
}

// The window's close button does not wait for the other machine: a close
// among the events taken while waiting is delivered at once.
void close_if_asked() {
  if (!queued_close()) return;
  ScriptEvent ev;
  auto is_close = [](const ScriptEvent& e, void*) { return e.kind == ScriptEvent::Close; };
  if (take_queued_event(is_close, nullptr, &ev)) deliver_event(ev);
}

// Waiting for the other machine: its messages, the window's events.
void wait_a_little(uint32_t ms) {
  service(ms);
  if (BackendImpl* b = backend_impl()) b->net_waiting();
  close_if_asked();
}

void wait_for_other(uint32_t f) {
  if (S.gone || S.peer_upto >= f) return;
  S.frames_waited++;
  const uint32_t start = enet_time_get();
  while (!S.gone && S.peer_upto < f) {
    if (S.peer_closed) {
      go_alone();
      break;
    }
    wait_a_little(2);
  }
  S.wait_us += uint64_t(ENET_TIME_DIFFERENCE(enet_time_get(), start)) * 1000;
}

}  // namespace

// ---------------------------------------------------------------- the interface

bool enabled() {
  return S.role != Role::None;
}

bool input_pending() {
  return enabled() && (!S.gone || !S.pending.empty());
}

int exit_code() {
  return S.exit_code;
}

void input_point() {
  if (!S.gone) service(0);
  const uint32_t f = frame_count();
  while (S.processed < int64_t(f)) new_frame(++S.processed);
  flush();
  if (!S.gone && S.peer_closed && int64_t(f) > S.peer_upto) go_alone();
  wait_for_other(f);
  // Both machines' input for this frame, in the same order on both.
  while (!S.pending.empty() && S.pending.front().target <= f) {
    Pending p = std::move(S.pending.front());
    S.pending.erase(S.pending.begin());
    p.ev.frame = p.target;
    if (p.ev.kind == ScriptEvent::Key && !map_key(p.source, &p.ev)) continue;
    play(std::move(p.ev));
  }
  while (!S.local_only.empty() && S.local_only.front().frame <= f) {
    ScriptEvent ev = std::move(S.local_only.front());
    S.local_only.pop_front();
    play(std::move(ev));
  }
  if (S.gone) {
    // Alone: this machine's input as without a network (releases of keys
    // pressed in the shared game go the way their presses went).
    TakeContext c{f, f};
    ScriptEvent ev;
    while (take_queued_event(take_due, &c, &ev)) {
      if (ev.kind == ScriptEvent::Key && !map_key(S.role, &ev)) continue;
      deliver_event(ev);
    }
    leave_step();
  }
}

void open(const Options& opt, const ProgramInfo& info) {
  if (!opt.net_host && opt.net_join.empty()) return;
  if (info.leave_game_keys == nullptr) {
    std::fprintf(stderr, "%s: network play (--host, --join) is for the game\n", program_name());
    exit_process(2);
  }
  S.role = opt.net_host ? Role::Host : Role::Join;
  S.headless = backend() == Backend::Headless;
  S.stats = opt.stats;
  S.record = opt.record;
  S.start_dir = opt.start_dir;
  S.delay = S.headless ? kHeadlessDelay : 2;
  for (auto& side : S.mapped) std::fill(std::begin(side), std::end(side), kRaw);
  parse_leave_keys(info.leave_game_keys);
  S.mine = read_bindings("keyboard.dat");

  if (enet_initialize() != 0) refuse("the network library does not start");
  ENetAddress addr{};
  if (S.role == Role::Host) {
    addr.host = ENET_HOST_ANY;
    if (!opt.net_bind.empty() && enet_address_set_host(&addr, opt.net_bind.c_str()) != 0)
      refuse("cannot listen on \"" + opt.net_bind + "\": no such address here");
    addr.port = uint16_t(opt.net_port >= 0 ? opt.net_port : kDefaultPort);
    S.host = enet_host_create(&addr, 1, 1, 0, 0);
    if (S.host == nullptr)
      refuse("cannot listen on port " + std::to_string(addr.port) +
             " (another program may use it; --host PORT takes another)");
    ENetAddress bound{};
    enet_socket_get_address(S.host->socket, &bound);
    std::fprintf(stderr,
                 "%s: waiting for the other player on port %u (%s --join THIS-MACHINE:%u)\n",
                 program_name(), unsigned(bound.port), program_name(), unsigned(bound.port));
    std::fflush(stderr);
    status("en attente de l'autre joueur (port " + std::to_string(bound.port) + ")");
    const uint32_t start = enet_time_get();
    while (!S.connected) {
      wait_a_little(20);
      if (S.headless && ENET_TIME_DIFFERENCE(enet_time_get(), start) > kHeadlessListenMs)
        refuse("nobody joined within 30 seconds");
    }
  } else {
    std::string where = opt.net_join;
    int port = kDefaultPort;
    size_t colon = where.rfind(':');
    if (colon != std::string::npos) {
      const std::string digits = where.substr(colon + 1);
      char* end = nullptr;
      long v = std::strtol(digits.c_str(), &end, 10);
      if (digits.empty() || *end != 0 || v < 1 || v > 65535) {
        std::fprintf(stderr,
                     "%s: --join takes HOST[:PORT] with a port from 1 to 65535, not \"%s\"\n",
                     program_name(), opt.net_join.c_str());
        exit_process(2);
      }
      port = int(v);
      where.resize(colon);
    }
    if (where.empty() || enet_address_set_host(&addr, where.c_str()) != 0)
      refuse("cannot find the machine \"" + where + "\"");
    addr.port = uint16_t(port);
    S.host = enet_host_create(nullptr, 1, 1, 0, 0);
    if (S.host == nullptr) refuse("cannot open a network socket");
    status("connexion a " + opt.net_join);
    S.peer = enet_host_connect(S.host, &addr, 1, 0);
    if (S.peer == nullptr) refuse("cannot call " + opt.net_join);
    const uint32_t start = enet_time_get();
    while (!S.connected) {
      wait_a_little(20);
      if (S.peer_closed || ENET_TIME_DIFFERENCE(enet_time_get(), start) > kHandshakeMs)
        refuse("no game is waiting at " + where + ":" + std::to_string(port) +
               " (start the other one with --host first)");
    }
  }
  enet_peer_timeout(S.peer, 0, kSilentMs, kSilentMs);
  enet_peer_ping_interval(S.peer, 250);

  Writer w;
  w.u8(kHello);
  w.u32(kProtocol);
  w.str(GV_VERSION);
  w.u8(uint8_t(S.role));
  w.u8(mouse_present() ? 1 : 0);
  for (uint8_t c : S.mine.code) w.u8(c);
  send(w);
  flush();
  const uint32_t start = enet_time_get();
  while (!S.hello_in) {
    wait_a_little(20);
    if (S.peer_closed) refuse("the other machine left during the handshake (" + S.closed_why + ")");
    if (ENET_TIME_DIFFERENCE(enet_time_get(), start) > kHandshakeMs)
      refuse("the other machine does not answer the handshake");
  }
  if (S.peer_protocol != kProtocol || S.peer_version != GV_VERSION)
    refuse("the other machine runs version " + S.peer_version + " and this one " + GV_VERSION +
           ": both must run the same version");
  if (S.peer_role != other_role())
    refuse(S.role == Role::Host ? "the other machine is hosting too"
                                : "the other machine is not hosting");
  if (S.peer_mouse != mouse_present())
    refuse(std::string("one machine has a mouse and the other runs without one (--no-mouse): ") +
           "the menus would not take the same input");
  std::fprintf(stderr, "%s: playing over the network as the %s's player %d\n", program_name(),
               S.role == Role::Host ? "host" : "joining machine", S.role == Role::Host ? 1 : 2);
  std::fflush(stderr);
  status("reseau : connecte");

  // A test's way to make the two games differ on purpose: this machine
  // alone holds a key for 20 frames from the given frame.
  if (const char* plant = std::getenv("GV_NET_PLANT_DESYNC")) {
    unsigned frame = 0;
    char name[32] = {0};
    int key = -1;
    if (std::sscanf(plant, "%u %31s", &frame, name) == 2) key = key_by_name(name);
    if (key < 0) {
      std::fprintf(stderr, "%s: GV_NET_PLANT_DESYNC takes \"FRAME KEY\", not \"%s\"\n",
                   program_name(), plant);
      exit_process(2);
    }
    Pending p;
    p.source = S.role;
    p.seq = UINT32_MAX - 1;
    p.target = frame;
    p.ev.kind = ScriptEvent::Key;
    p.ev.key = uint16_t(key);
    p.ev.down = true;
    insert_pending(p);
    p.seq = UINT32_MAX;
    p.target = frame + 20;
    p.ev.down = false;
    insert_pending(p);
  }
}

void play_settings(const std::string& settings, const std::string* level_dirs, int dir_count) {
  if (!enabled() || S.gone) return;
  std::vector<LevelFile> levels;
  std::vector<std::string> dirs(level_dirs, level_dirs + dir_count);
  for (std::string& d : dirs)
    while (d.size() > 1 && d.back() == '/') d.pop_back();
  std::sort(dirs.begin(), dirs.end());
  dirs.erase(std::unique(dirs.begin(), dirs.end()), dirs.end());
  for (const std::string& dir : dirs) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) continue;
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      std::string lower = name;
      for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (lower.size() < 5 || lower.compare(lower.size() - 4, 4, ".gvc") != 0) continue;
      if (lower[0] == '.') continue;  // a safe write's temporary file
      std::ifstream in((dir.empty() ? "" : dir + "/") + name, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      const std::string bytes = ss.str();
      uint64_t h = 14695981039346656037ull;  // FNV-1a
      for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
      std::string shown = dir.empty() ? lower : dir + "/" + lower;
      levels.push_back({shown, h});
    }
    ::closedir(d);
  }
  std::sort(levels.begin(), levels.end());

  Writer w;
  w.u8(kSettings);
  w.str(settings);
  w.u32(uint32_t(levels.size()));
  for (const LevelFile& f : levels) {
    w.str(f.name);
    w.u64(f.hash);
  }
  send(w);
  flush();
  while (!S.settings_in) {
    wait_a_little(20);
    if (S.peer_closed) refuse("the other machine left during the handshake (" + S.closed_why + ")");
  }
  // The first setting that differs, by name.
  std::map<std::string, std::string> here, there;
  auto lines = [](const std::string& text, std::map<std::string, std::string>* out) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      size_t sp = line.find(' ');
      (*out)[line.substr(0, sp)] = sp == std::string::npos ? "" : line.substr(sp + 1);
    }
  };
  lines(settings, &here);
  lines(S.peer_settings, &there);
  for (const auto& [name, value] : here) {
    auto it = there.find(name);
    const std::string other = it == there.end() ? "not set" : it->second;
    if (other != value)
      refuse("the setting " + name + " is " + value + " here and " + other +
             " on the other machine (the games would not play alike)");
  }
  for (const auto& [name, value] : there)
    if (here.find(name) == here.end())
      refuse("the setting " + name + " is " + value + " on the other machine and not set here");
  for (const LevelFile& f : levels) {
    auto it = std::find_if(S.peer_levels.begin(), S.peer_levels.end(),
                           [&](const LevelFile& o) { return o.name == f.name; });
    if (it == S.peer_levels.end())
      refuse("the level " + f.name + " is only on this machine: both need the same levels");
    if (it->hash != f.hash) refuse("the level " + f.name + " is not the same on both machines");
  }
  for (const LevelFile& f : S.peer_levels)
    if (std::none_of(levels.begin(), levels.end(),
                     [&](const LevelFile& o) { return o.name == f.name; }))
      refuse("the level " + f.name + " is only on the other machine: both need the same levels");
}

void close() {
  if (!enabled()) return;
  if (S.stats)
    std::fprintf(stderr,
                 "%s: network play: %lld frames, %llu of them waited for the other machine "
                 "(%llu ms in all), delay %d frames, round trip %u ms\n",
                 program_name(), static_cast<long long>(S.processed + 1),
                 static_cast<unsigned long long>(S.frames_waited),
                 static_cast<unsigned long long>(S.wait_us / 1000), S.delay,
                 S.peer != nullptr ? unsigned(S.peer->roundTripTime) : 0u);
  // What this machine sent last must still reach the other one: its frames
  // up to the end of this one.
  disconnect_gracefully();
  if (S.host != nullptr) enet_host_destroy(S.host);
  S.host = nullptr;
  S.peer = nullptr;
  enet_deinitialize();
}

}  // namespace detail::net

void set_play_settings(const std::string& settings, const std::string* level_dirs, int dir_count) {
  detail::net::play_settings(settings, level_dirs, dir_count);
}

void set_state_digest(uint64_t (*digest)()) {
  detail::net::S.digest = digest;
}

}  // namespace host
