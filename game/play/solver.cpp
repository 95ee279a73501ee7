// The search for a cave's solution: best first over the states between
// steps, on the game's own start and step.
#include "play/solver.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <chrono>
#include <cstring>
#include <memory>
#include <queue>
#include <unordered_set>
#include <vector>

#include "base/keyhand.h"
#include "base/settings.h"
#include "cave/engine.h"
#include "cave/levels.h"
#include "host/host.h"
#include "play/game_state.h"
#include "play/rules.h"
#include "platform/zor_bfnc.h"

namespace {

constexpr int kBatch = 64;                     // states taken from the queue at a time
constexpr char kMoves[] = "UDLR.";             // the children of a state, in this order
constexpr int64_t kNotNew = int64_t(1) << 40;  // a tier of the order (see count_place())

void send_key(uint8_t code, bool extended, bool down) {
  if (extended) host::feed_keyboard_byte(SC_EXTENDED);
  host::feed_keyboard_byte(uint8_t((code & 0x7f) | (down ? 0 : SC_RELEASE)));
}

uint8_t arrow(char m) {
  return m == 'U' ? SC_UP : m == 'D' ? SC_DOWN : m == 'L' ? SC_LEFT : SC_RIGHT;
}

uint8_t binding2(char m) {
  return m == 'U' ? UP2 : m == 'D' ? DN2 : m == 'L' ? LT2 : RT2;
}

struct Key2 {
  int frame;
  uint8_t code;
  bool down;
};

// Player 2's key events as gvtool simulate sends them: a frame after player
// 1's, a run of one move held through.
std::vector<Key2> player2_keys(const std::string& ms, int offset, int speed) {
  std::vector<Key2> ev;
  for (size_t i = 0; i < ms.size(); ++i) {
    const char m = ms[i];
    if (m == '.') continue;
    const int press = offset + int(i) * speed + 1;
    if (i == 0 || ms[i - 1] != m) ev.push_back({press, binding2(m), true});
    if (i + 1 == ms.size() || ms[i + 1] != m) ev.push_back({press + 1, binding2(m), false});
  }
  std::stable_sort(ev.begin(), ev.end(),
                   [](const Key2& a, const Key2& b) { return a.frame < b.frame; });
  return ev;
}

enum class StepEnd { GO_ON, EXIT, DEAD };

struct Search {
  const SolveOptions& opt;
  bool two = false;
  int offset = 1;
  std::vector<Key2> keys2;
  int last_key2_frame = -1;
  GameState base;  // the state before the first move: the cells every diff is against
  bool cannons = false;

  // What is kept of a state waiting in the queue: its scalars and the cells
  // that differ from base's.
  struct Payload {
    GameState scalars;
    std::vector<uint32_t> diff;  // offset << 8 | byte
  };
  struct Node {
    uint32_t parent;
    char move;
    int depth;
  };
  std::vector<Node> nodes;
  std::vector<std::unique_ptr<Payload>> payloads;  // per node, dropped once it is searched

  explicit Search(const SolveOptions& o) : opt(o) {}

  // Player 2's events of frame f: releases (down false) or presses.
  void send_keys2(int f, bool down) {
    auto it = std::lower_bound(keys2.begin(), keys2.end(), f,
                               [](const Key2& k, int frame) { return k.frame < frame; });
    for (; it != keys2.end() && it->frame == f; ++it)
      if (it->down == down) send_key(it->code, false, down);
  }

  step_outcome one_frame() { return two ? two_players_step() : one_player_step(); }

  // The step of move m from the state between steps depth-1 and depth.
  StepEnd run_step(int depth, char m) {
    const int first = offset + depth * opt.speed;
    for (int k = 0; k < opt.speed; ++k) {
      const int f = first + k;
      if (k == 0)
        for (char a : {'U', 'D', 'L', 'R'})
          if (KEYSTAT[arrow(a)] == 1) send_key(arrow(a), true, false);
      if (k == 1 && m != '.') send_key(arrow(m), true, false);
      send_keys2(f, false);
      if (k == 0 && m != '.') send_key(arrow(m), true, true);
      send_keys2(f, true);
      const step_outcome s = one_frame();
      if (s == STEP_EXIT1 || s == STEP_EXIT2 || s == STEP_WIN_KEY) return StepEnd::EXIT;
      if (s != STEP_GO_ON || DIE1 != 0) return StepEnd::DEAD;
    }
    return StepEnd::GO_ON;
  }

  void save(Payload* p) const {
    save_game_state(&p->scalars, true);
    p->diff.clear();
    const size_t n = base.cells.size();
    const uint8_t* b = base.cells.data();
    for (size_t i = 0; i < n; i += 32) {
      const size_t len = std::min<size_t>(32, n - i);
      if (std::memcmp(CAVE + i, b + i, len) == 0) continue;
      for (size_t j = i; j < i + len; ++j)
        if (CAVE[j] != b[j]) p->diff.push_back(uint32_t(j) << 8 | CAVE[j]);
    }
  }

  void restore(const Payload& p) const {
    std::memcpy(CAVE, base.cells.data(), base.cells.size());
    for (uint32_t d : p.diff) CAVE[d >> 8] = uint8_t(d & 0xff);
    restore_game_state(p.scalars);
  }

  // The walking distance from player 1 to the nearest diamond (or the open
  // exit), through everything but steel and brick walls and cannons: a
  // field of distances from the targets, kept for the few layouts of walls
  // and targets the search meets (the layout's key is a hash of what each
  // cell is for the walk: blocked, target or free).
  struct Field {
    uint64_t key;
    std::vector<uint16_t> dist;  // kFar where no target can be reached
  };
  static constexpr uint16_t kFar = 0xffff;
  std::vector<Field> fields;  // the most recently used last
  std::vector<uint8_t> kind;
  std::vector<uint16_t> queue_cells;

  static uint8_t walk_kind(uint8_t byte, uint8_t target) {
    const uint8_t code = byte & CODE_MASK;
    if (code == STEEL_WALL || code == BRICK_WALL || code == CANNON_LEFT || code == CANNON_RIGHT)
      return 1;
    return code == target ? 2 : 0;
  }

  // The exits left in the cave: no rule makes one, so a state without any
  // can never be finished (a blast or the wave took the last).
  int base_exits = 0;
  static bool is_exit(uint8_t byte) { return (byte & CODE_MASK) == EXIT_DOOR; }
  int exits_left(const std::vector<uint32_t>& diff) const {
    int n = base_exits;
    for (uint32_t d : diff) n += int(is_exit(uint8_t(d & 0xff))) - int(is_exit(base.cells[d >> 8]));
    return n;
  }

  // The layout's key: which cells differ in kind from the cave before the
  // first move, from the state's diff (taken just before), and the target.
  uint64_t layout_key(const std::vector<uint32_t>& diff) const {
    const uint8_t target = OPEN1 ? EXIT_DOOR : DIAMOND;
    uint64_t key = OPEN1 ? 0x9e3779b97f4a7c15ull : 0;
    for (uint32_t d : diff) {
      const uint32_t c = d >> 8;
      const uint8_t k = walk_kind(uint8_t(d & 0xff), target);
      if (k == walk_kind(base.cells[c], target)) continue;
      uint64_t x = (uint64_t(c) << 2 | k) * 0xff51afd7ed558ccdull;
      key += x ^ (x >> 32);
    }
    return key;
  }

  const Field& field(const std::vector<uint32_t>& diff) {
    const size_t n = base.cells.size();
    const uint8_t target = OPEN1 ? EXIT_DOOR : DIAMOND;
    const uint64_t key = layout_key(diff);
    for (size_t f = fields.size(); f-- > 0;)
      if (fields[f].key == key) {
        if (f + 1 != fields.size())
          std::rotate(fields.begin() + long(f), fields.begin() + long(f) + 1, fields.end());
        return fields.back();
      }
    kind.resize(n);
    for (size_t i = 0; i < n; ++i) kind[i] = walk_kind(CAVE[i], target);
    if (fields.size() >= 16) fields.erase(fields.begin());
    fields.push_back({key, std::vector<uint16_t>(n, kFar)});
    std::vector<uint16_t>& d = fields.back().dist;
    queue_cells.resize(n);
    size_t head = 0, tail = 0;
    for (size_t c = 0; c < n; ++c)
      if (kind[c] == 2) {
        d[c] = 0;
        queue_cells[tail++] = uint16_t(c);
      }
    const int w = CAVE_LX;
    while (head < tail) {
      const int c = queue_cells[head++];
      const int x = c % w;
      const int around[4] = {c - w, c + w, x > 0 ? c - 1 : -1, x < w - 1 ? c + 1 : -1};
      for (int a : around) {
        if (a < 0 || a >= int(n) || d[size_t(a)] != kFar || kind[size_t(a)] == 1) continue;
        d[size_t(a)] = uint16_t(d[size_t(c)] + 1);
        queue_cells[tail++] = uint16_t(a);
      }
    }
    return fields.back();
  }

  int distance(const std::vector<uint32_t>& diff) {
    const int start = J1Y * CAVE_LX + J1X;
    if (start < 0 || size_t(start) >= base.cells.size()) return 2 * (CAVE_LX + CAVE_LY);
    const uint16_t d = field(diff).dist[size_t(start)];
    return d == kFar ? 2 * (CAVE_LX + CAVE_LY) : d;
  }

  int64_t priority(int depth, const std::vector<uint32_t>& diff) {
    const int64_t span = 4 * (int64_t(CAVE_LX) + CAVE_LY);
    const int64_t needed = RDIAM1 > DIAM1 && OPEN1 == 0 ? RDIAM1 - DIAM1 : 0;
    return (needed * span + distance(diff)) * 3 + depth;
  }

  // The state as far as the order of the search cares: the cells with dug
  // and undug earth alike, the player's cell and diamonds. A state that is
  // new in this sense is searched before the others but those of a new
  // count_place() (all stay in the queue): the many ways of digging the same
  // earth no longer crowd out the states where something else happened.
  uint64_t novelty() const {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7f7f7f7f7f7f7f7full;
    uint64_t lane[4] = {1, 2, 3, 4};
    const size_t n = base.cells.size();
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
      for (int k = 0; k < 4; ++k) {
        uint64_t w;
        std::memcpy(&w, CAVE + i + 8 * size_t(k), 8);
        // Every byte DIRT becomes EMPTY: t has a zero byte where w has DIRT.
        const uint64_t t = w ^ (kOnes * DIRT);
        const uint64_t zero = ~(((t & kLow7) + kLow7) | t | kLow7);
        w ^= (zero >> 7) * (DIRT ^ EMPTY);
        lane[k] = (lane[k] ^ w) * 0x100000001b3ull;
        lane[k] ^= lane[k] >> 29;
      }
    uint64_t h = lane[0] ^ lane[1] * 3 ^ lane[2] * 5 ^ lane[3] * 7;
    for (; i < n; ++i) h = (h ^ (CAVE[i] == DIRT ? uint8_t(EMPTY) : CAVE[i])) * 0x100000001b3ull;
    h ^= uint64_t(uint16_t(J1X)) << 48 ^ uint64_t(uint16_t(J1Y)) << 32 ^ uint64_t(DIAM1) << 8 ^
         OPEN1;
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 31);
  }

  // Player 1's cell with the number of diamonds it holds: a state that
  // reaches a new one goes before all others.
  uint32_t count_place() const {
    return uint32_t(uint16_t(J1Y * CAVE_LX + J1X)) | uint32_t(DIAM1 & 0x7fff) << 16 |
           uint32_t(OPEN1 & 1) << 31;
  }

  // Player 1's cell with the diamonds it holds and the walls and diamonds
  // (or exits) left where: a state that reaches a new one comes after the
  // new states of novelty() (with the count alone, the first way to take
  // some diamonds would hide every other way of taking as many).
  uint64_t place(const std::vector<uint32_t>& diff) const {
    uint64_t h = (uint64_t(uint16_t(J1Y * CAVE_LX + J1X)) | uint64_t(DIAM1) << 16 |
                  uint64_t(OPEN1 & 1) << 32) *
                 0x9e3779b97f4a7c15ull;
    h ^= layout_key(diff);
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
  }

  uint64_t hash(int depth) const {
    uint64_t h = hash_current_game_state(cannons);
    // While player 2 still has keys to come, the same cave at another step
    // is another state.
    if (two && offset + depth * opt.speed <= last_key2_frame)
      h ^= (uint64_t(depth) + 1) * 0x9e3779b97f4a7c15ull;
    return h;
  }

  std::string moves_of(uint32_t node, char last) const {
    std::string s(1, last);
    for (uint32_t i = node; i != 0; i = nodes[i].parent) s += nodes[i].move;
    std::reverse(s.begin(), s.end());
    return s;
  }

  struct ChildOut {
    char move = 0;
    uint64_t hash = 0, novelty = 0;
    uint64_t place = 0;
    uint32_t count_place = 0;
    int64_t prio = 0;
    Payload payload;
  };
  // What searching one state gives: its children that live on, the most
  // diamonds among them, or the move that entered the exit.
  struct Expanded {
    char found = 0;
    uint16_t best_diamonds = 0;
    std::vector<ChildOut> children;
  };

  Expanded expand(int depth, const Payload& parent) {
    Expanded out;
    for (char m : kMoves) {
      if (m == 0) break;
      restore(parent);
      const StepEnd e = run_step(depth, m);
      if (e == StepEnd::DEAD) continue;
      out.best_diamonds = std::max(out.best_diamonds, DIAM1);
      if (e == StepEnd::EXIT) {
        out.found = m;
        break;
      }
      ChildOut c;
      c.move = m;
      c.hash = hash(depth + 1);
      c.novelty = novelty();
      save(&c.payload);
      c.place = place(c.payload.diff);
      c.count_place = count_place();
      if (exits_left(c.payload.diff) == 0) continue;
      c.prio = priority(depth + 1, c.payload.diff);
      out.children.push_back(std::move(c));
    }
    return out;
  }

  SolveResult run();
};

// Worker processes for --threads: the game is its globals, so each worker
// is a process of its own (forked once the search has its first state, so it
// has the cave, the key handler and everything else as they are), searching
// the states the master sends it over a pipe and sending back their
// children. A worker reads the whole of its share of a batch before it
// answers, so no pipe can fill up on both sides at once.
class Workers {
 public:
  int count() const { return int(procs_.size()); }

  bool start(Search& search, int n) {
    std::fflush(nullptr);
    for (int i = 0; i < n; ++i) {
      int to[2], from[2];
      if (pipe(to) != 0) return false;
      if (pipe(from) != 0) {
        close(to[0]);
        close(to[1]);
        return false;
      }
      const pid_t pid = fork();
      if (pid < 0) {
        for (int fd : {to[0], to[1], from[0], from[1]}) close(fd);
        return false;
      }
      if (pid == 0) {
        close(to[1]);
        close(from[0]);
        for (const Proc& p : procs_) {
          close(p.to);
          close(p.from);
        }
        serve(search, to[0], from[1]);
        _exit(0);
      }
      close(to[0]);
      close(from[1]);
      procs_.push_back({pid, to[1], from[0]});
    }
    return true;
  }

  // The states of the batch go to the workers in turn; the results come
  // back into (*results)[k] for the batch's k-th state.
  bool expand(Search& search, const std::vector<uint32_t>& batch,
              std::vector<Search::Expanded>* results) {
    const size_t n = procs_.size();
    for (size_t w = 0; w < n; ++w) {
      std::string msg;
      uint32_t share = 0;
      for (size_t k = w; k < batch.size(); k += n) ++share;
      put(&msg, share);
      for (size_t k = w; k < batch.size(); k += n) {
        put(&msg, int32_t(search.nodes[batch[k]].depth));
        put_payload(&msg, *search.payloads[batch[k]]);
      }
      if (!write_all(procs_[w].to, msg)) return false;
    }
    std::string blob;
    for (size_t w = 0; w < n; ++w) {
      uint32_t len = 0;
      if (!read_all(procs_[w].from, &len, 4)) return false;
      blob.resize(len);
      if (!read_all(procs_[w].from, blob.data(), len)) return false;
      Cursor c{blob.data(), blob.data() + blob.size()};
      for (size_t k = w; k < batch.size(); k += n)
        if (!read_expanded(&c, &(*results)[k])) return false;
    }
    return true;
  }

  void stop() {
    for (const Proc& p : procs_) {
      std::string msg;
      put(&msg, uint32_t(0xffffffffu));
      write_all(p.to, msg);
      close(p.to);
      close(p.from);
    }
    for (const Proc& p : procs_) waitpid(p.pid, nullptr, 0);
    procs_.clear();
  }

  ~Workers() { stop(); }

 private:
  struct Proc {
    pid_t pid;
    int to, from;
  };
  std::vector<Proc> procs_;

  template <class T>
  static void put(std::string* s, const T& v) {
    s->append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  static void put_payload(std::string* s, const Search::Payload& p) {
    put(s, static_cast<const GameScalars&>(p.scalars));
    put(s, uint32_t(p.diff.size()));
    if (!p.diff.empty())
      s->append(reinterpret_cast<const char*>(p.diff.data()), p.diff.size() * sizeof(uint32_t));
  }
  static bool write_all(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
      const ssize_t k = write(fd, s.data() + done, s.size() - done);
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) return false;
      done += size_t(k);
    }
    return true;
  }
  static bool read_all(int fd, void* to, size_t n) {
    char* p = static_cast<char*>(to);
    while (n > 0) {
      const ssize_t k = read(fd, p, n);
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) return false;
      p += k;
      n -= size_t(k);
    }
    return true;
  }
  // Reading a message already in memory.
  struct Cursor {
    const char* p;
    const char* end;
    bool take(void* to, size_t n) {
      if (size_t(end - p) < n) return false;
      if (n == 0) return true;
      std::memcpy(to, p, n);
      p += n;
      return true;
    }
  };
  template <class In>
  static bool read_payload(In* in, Search::Payload* p) {
    GameScalars sc;
    uint32_t n = 0;
    if (!in->take(&sc, sizeof sc) || !in->take(&n, sizeof n) || n > CAVE_SIZE) return false;
    static_cast<GameScalars&>(p->scalars) = sc;
    p->scalars.cells.clear();
    p->diff.resize(n);
    return in->take(p->diff.data(), n * sizeof(uint32_t));
  }
  static bool read_expanded(Cursor* in, Search::Expanded* e) {
    uint32_t n = 0;
    if (!in->take(&e->found, 1) || !in->take(&e->best_diamonds, 2) || !in->take(&n, 4) || n > 16)
      return false;
    e->children.resize(n);
    for (Search::ChildOut& c : e->children)
      if (!in->take(&c.move, 1) || !in->take(&c.hash, 8) || !in->take(&c.novelty, 8) ||
          !in->take(&c.place, 8) || !in->take(&c.count_place, 4) || !in->take(&c.prio, 8) ||
          !read_payload(in, &c.payload))
        return false;
    return true;
  }
  // Reading straight from a pipe.
  struct Pipe {
    int fd;
    bool take(void* to, size_t n) { return read_all(fd, to, n); }
  };

  // A worker's life: batches until the master says stop or goes away.
  static void serve(Search& search, int in, int out) {
    for (;;) {
      uint32_t share = 0;
      if (!read_all(in, &share, 4) || share == 0xffffffffu) return;
      std::vector<std::pair<int32_t, Search::Payload>> work(share);
      Pipe pipe_in{in};
      for (auto& w : work)
        if (!read_all(in, &w.first, 4) || !read_payload(&pipe_in, &w.second)) return;
      std::string msg(4, '\0');
      for (auto& w : work) {
        const Search::Expanded e = search.expand(w.first, w.second);
        msg.push_back(e.found);
        put(&msg, e.best_diamonds);
        put(&msg, uint32_t(e.children.size()));
        for (const Search::ChildOut& c : e.children) {
          msg.push_back(c.move);
          put(&msg, c.hash);
          put(&msg, c.novelty);
          put(&msg, c.place);
          put(&msg, c.count_place);
          put(&msg, c.prio);
          put_payload(&msg, c.payload);
        }
      }
      const uint32_t len = uint32_t(msg.size() - 4);
      std::memcpy(msg.data(), &len, 4);
      if (!write_all(out, msg)) return;
    }
  }
};

SolveResult Search::run() {
  using clock = std::chrono::steady_clock;
  const auto t0 = clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(clock::now() - t0).count(); };
  SolveResult r;
  two = !opt.moves2.empty();
  offset = opt.speed >= 3 ? 1 : 0;
  keys2 = player2_keys(opt.moves2, offset, opt.speed);
  if (!keys2.empty()) last_key2_frame = keys2.back().frame;
  r.needed = NRDIAM1;
  const bool started = two ? two_players_start() : one_player_start();
  if (!started) {
    r.end = SolveEnd::NOT_PLAYABLE;
    return r;
  }
  // The frames before the first move.
  for (int f = 0; f < offset; ++f) {
    send_keys2(f, false);
    send_keys2(f, true);
    const step_outcome s = one_frame();
    if (s != STEP_GO_ON || DIE1 != 0) {
      r.end = SolveEnd::EXHAUSTED;
      return r;
    }
  }
  save_game_state(&base);
  for (uint8_t c : base.cells) base_exits += is_exit(c);
  for (uint8_t c : base.cells)
    if ((c & CODE_MASK) == CANNON_LEFT || (c & CODE_MASK) == CANNON_RIGHT) cannons = true;

  std::unordered_set<uint64_t> visited, novel_seen;
  std::unordered_set<uint64_t> places_seen;
  std::unordered_set<uint32_t> counts_seen;
  visited.reserve(1 << 16);
  novel_seen.reserve(1 << 16);
  using Entry = std::pair<int64_t, uint32_t>;  // priority, node: the least first
  // Two queues over the same states, in two orders (see count_place()):
  // the batches take turns between them, and a state searched through one
  // is passed over in the other. Each order finds what the other misses.
  using Queue = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;
  Queue open[2];
  uint64_t batches = 0;
  auto drop_searched = [&](Queue& q) {
    while (!q.empty() && !payloads[q.top().second]) q.pop();
  };
  nodes.push_back({0, 0, 0});
  payloads.push_back(std::make_unique<Payload>());
  save(payloads[0].get());
  visited.insert(hash(0));
  novel_seen.insert(novelty());
  places_seen.insert(place(payloads[0]->diff));
  counts_seen.insert(count_place());
  open[0].push({priority(0, payloads[0]->diff), 0});
  open[1].push({priority(0, payloads[0]->diff), 0});
  r.best_diamonds = DIAM1;

  Workers workers;
  if (opt.threads > 1 && !workers.start(*this, opt.threads)) {
    r.end = SolveEnd::FAILED;
    r.seconds = elapsed();
    return r;
  }
  struct Child {
    uint32_t parent;
    ChildOut out;
  };
  std::vector<Child> children;
  std::vector<uint32_t> batch;
  std::vector<Expanded> results;
  double next_progress = opt.progress_seconds;
  for (;;) {
    drop_searched(open[0]);
    drop_searched(open[1]);
    if (open[0].empty() && open[1].empty()) {
      r.end = SolveEnd::EXHAUSTED;
      break;
    }
    if (opt.max_states && r.states >= opt.max_states) {
      r.end = SolveEnd::STATE_LIMIT;
      break;
    }
    const double now = elapsed();
    if (opt.seconds > 0 && now >= opt.seconds) {
      r.end = SolveEnd::TIME_LIMIT;
      break;
    }
    if (opt.progress && now >= next_progress) {
      opt.progress(r.states, now, r.best_diamonds, r.needed);
      next_progress = now + opt.progress_seconds;
    }
    batch.clear();
    Queue& from = open[batches++ % 2].empty() ? open[batches % 2] : open[(batches - 1) % 2];
    while (!from.empty() && int(batch.size()) < kBatch &&
           (!opt.max_states || r.states + batch.size() < opt.max_states)) {
      batch.push_back(from.top().second);
      from.pop();
      drop_searched(from);
    }
    // The batch's states are searched (here or by the workers), then their
    // children taken in the batch's order: the same for any thread count.
    results.clear();
    results.resize(batch.size());
    if (workers.count() > 0) {
      if (!workers.expand(*this, batch, &results)) {
        r.end = SolveEnd::FAILED;
        break;
      }
    } else {
      for (size_t k = 0; k < batch.size(); ++k) {
        const uint32_t n = batch[k];
        results[k] = expand(nodes[n].depth, *payloads[n]);
        if (results[k].found) break;
      }
    }
    children.clear();
    bool found = false;
    for (size_t k = 0; k < batch.size(); ++k) {
      const uint32_t n = batch[k];
      ++r.states;
      r.depth = std::max(r.depth, nodes[n].depth);
      payloads[n].reset();
      Expanded& e = results[k];
      r.best_diamonds = std::max<unsigned>(r.best_diamonds, e.best_diamonds);
      if (e.found) {
        r.moves = moves_of(n, e.found);
        found = true;
        break;
      }
      for (ChildOut& c : e.children) children.push_back({n, std::move(c)});
    }
    if (found) {
      r.end = SolveEnd::FOUND;
      break;
    }
    for (Child& c : children) {
      if (!visited.insert(c.out.hash).second) continue;
      const bool novel = novel_seen.insert(c.out.novelty).second;
      const bool new_count = counts_seen.insert(c.out.count_place).second;
      const bool new_place = places_seen.insert(c.out.place).second;
      nodes.push_back({c.parent, c.out.move, nodes[c.parent].depth + 1});
      payloads.push_back(std::make_unique<Payload>(std::move(c.out.payload)));
      const uint32_t id = uint32_t(nodes.size() - 1);
      const int64_t tier0 = new_count ? 0 : novel ? 1 : new_place ? 2 : 3;
      const int64_t tier1 = new_count ? 0 : new_place ? 1 : novel ? 2 : 3;
      open[0].push({c.out.prio + tier0 * kNotNew, id});
      open[1].push({c.out.prio + tier1 * kNotNew, id});
      ++r.generated;
    }
  }
  workers.stop();
  r.seconds = elapsed();
  return r;
}

}  // namespace

SolveResult solve_cave(const SolveOptions& options) {
  GameState before;
  save_game_state(&before);
  const int16_t speed = _SPEED_, powers = SUPER_POWERS;
  _SPEED_ = int16_t(options.speed);
  SUPER_POWERS = 0;
  SETKEYHAND();
  SolveResult r;
  {
    Search s(options);
    r = s.run();
  }
  // The keys still held go up, so that nothing stays held after the search.
  for (char a : {'U', 'D', 'L', 'R'})
    if (KEYSTAT[arrow(a)] == 1) send_key(arrow(a), true, false);
  for (char a : {'U', 'D', 'L', 'R'})
    if (KEYSTAT[binding2(a) & 0x7f] == 1) send_key(binding2(a), false, false);
  REMOVEKEYHAND();
  restore_game_state(before);
  _SPEED_ = speed;
  SUPER_POWERS = powers;
  return r;
}
