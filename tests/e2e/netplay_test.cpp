// Network play end to end: two headless games on this machine, one with
// --host and one with --join over 127.0.0.1 (on ports picked free), each with
// its own script; what both show, how they end, what they record.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gvtest.h"

namespace {

using Clock = std::chrono::steady_clock;

// A UDP port nothing listens on at the moment.
int free_udp_port() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

std::string tap(int frame, const char* key) {
  return "@" + std::to_string(frame) + " press " + key + "\n@" + std::to_string(frame + 1) +
         " release " + key + "\n";
}

// Two players in the options, then level 1 (its first frame about 601);
// player 1 walks right from frame 700 to 760. Shots at 650, 800 and 900.
std::string host_game(int quit_frame = 901) {
  std::string s = "# two players, level 1, player 1 walks right\n";
  for (int f : {100, 110, 120}) s += tap(f, "down");
  s += tap(130, "enter");  // <Options>
  for (int f : {200, 210}) s += tap(f, "down");
  s += tap(220, "enter");  // "Nombre de joueurs:" 2
  for (int f : {260, 270, 280}) s += tap(f, "down");
  s += tap(290, "enter");  // <Exit>
  s += tap(390, "up");
  s += tap(420, "enter");  // <Jouer>
  s += tap(520, "up");
  s += tap(530, "enter");  // <Niveaux Standards>
  s += tap(600, "enter");  // cuts "Get Ready!" short
  s += "@650 shot s650.png\n@700 press right\n@760 release right\n";
  s += "@800 shot s800.png\n@900 shot s900.png\n";
  if (quit_frame > 0) s += "@" + std::to_string(quit_frame) + " quit\n";
  return s;
}

// The joining machine: the same shots, and its player-1 key `key` held from
// 780 to 830 (player 2's up when it is the key for up).
std::string join_game(const char* key, int quit_frame = 901) {
  std::string s = "@650 shot s650.png\n";
  if (key != nullptr) s += std::string("@780 press ") + key + "\n";
  s += "@800 shot s800.png\n";
  if (key != nullptr) s += std::string("@830 release ") + key + "\n";
  s += "@900 shot s900.png\n";
  if (quit_frame > 0) s += "@" + std::to_string(quit_frame) + " quit\n";
  return s;
}

struct Side {
  std::string dir;                // where it runs: its script, shots and record
  std::string data;               // its game directory
  std::vector<std::string> args;  // besides --headless, --script, --data, --host/--join
  std::vector<std::pair<std::string, std::string>> env;
  gvtest::RunResult r;
};

gvtest::RunResult run_side(const Side& s, const std::string& script,
                           const std::vector<std::string>& net) {
  gvtest::write_file(s.dir + "/s.gvs", script);
  std::vector<std::string> a = {"--data", s.data, "--script", "s.gvs"};
  // Headless unless the side asks for the window.
  if (std::find(s.args.begin(), s.args.end(), "--window") == s.args.end())
    a.insert(a.begin(), "--headless");
  a.insert(a.end(), net.begin(), net.end());
  a.insert(a.end(), s.args.begin(), s.args.end());
  gvtest::RunOptions o;
  o.cwd = s.dir;
  o.env = s.env;
  // Two machines, two players: each its own player's directory.
  o.env.emplace_back("XDG_DATA_HOME", s.dir + "/home");
  o.timeout_seconds = 120;
  return gvtest::run(GV_GRAVONITE_BIN, a, o);
}

Side side(const std::string& data = GV_DATA_DIR) {
  Side s;
  s.dir = gvtest::make_temp_dir();
  s.data = data;
  return s;
}

// Both games at once; the joining one calls join_port (the host's own port
// when 0: a relay may stand between them).
void play(Side* host, const std::string& host_script, Side* join, const std::string& join_script,
          int port, int join_port = 0) {
  const std::string p = std::to_string(port);
  const std::string jp = std::to_string(join_port != 0 ? join_port : port);
  std::thread h([&] { host->r = run_side(*host, host_script, {"--host", "127.0.0.1:" + p}); });
  join->r = run_side(*join, join_script, {"--join", "127.0.0.1:" + jp});
  h.join();
}

gvtest::Image shot(const std::string& path) {
  gvtest::Image img;
  std::string err;
  EXPECT_TRUE(gvtest::read_png(path, &img, &err)) << path << ": " << err;
  return img;
}

// The pixels of columns x0..x1-1 alike in both pictures.
bool same_columns(const gvtest::Image& a, const gvtest::Image& b, int x0, int x1) {
  if (a.width != b.width || a.height != b.height || a.width == 0) return false;
  for (int y = 0; y < a.height; y++)
    for (int x = x0; x < x1; x++)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

bool same_picture(const gvtest::Image& a, const gvtest::Image& b) {
  return a.width == b.width && a.height == b.height && a.rgb == b.rgb && a.width > 0;
}

// Both machines showed the same pictures at the same frames.
void expect_same_shots(const Side& host, const Side& join) {
  for (const char* f : {"s650.png", "s800.png", "s900.png"})
    EXPECT_TRUE(same_picture(shot(host.dir + "/" + f), shot(join.dir + "/" + f)))
        << f << " differs between the two machines";
}

// Player 2's half is the left one (x 0..159), player 1's the right one.
// Against the host's script run alone (player 2 idle): player 1's half is
// the same, player 2's is not.
void expect_player2_moved(const Side& host) {
  Side alone = side();
  alone.r = run_side(alone, host_game(), {});
  ASSERT_EQ(alone.r.exit_code, 4) << alone.r.err;
  const gvtest::Image was = shot(alone.dir + "/s900.png"), now = shot(host.dir + "/s900.png");
  EXPECT_TRUE(same_columns(was, now, 162, 320)) << "player 1 did not walk as alone";
  EXPECT_FALSE(same_columns(was, now, 0, 158)) << "player 2 did not move";
  // Before player 2's key, both games are the game alone.
  EXPECT_TRUE(same_picture(shot(alone.dir + "/s650.png"), shot(host.dir + "/s650.png")));
}

// A record replayed headless, alone, shows the same pictures: the record's
// shot lines rewrite the session's shots, which are compared with what the
// session itself wrote.
void expect_record_replays(const Side& s) {
  std::vector<gvtest::Image> before;
  for (const char* f : {"s650.png", "s800.png", "s900.png"})
    before.push_back(shot(s.dir + "/" + f));
  for (const char* f : {"s650.png", "s800.png", "s900.png"})
    std::filesystem::remove(s.dir + "/" + f);
  gvtest::RunOptions o;
  o.cwd = s.dir;
  // As the session started: a player without a file yet.
  o.env = {{"XDG_DATA_HOME", gvtest::make_temp_dir()}};
  auto r = gvtest::run(GV_GRAVONITE_BIN,
                       {"--headless", "--data", s.data, "--script", s.dir + "/rec.gvs"}, o);
  EXPECT_EQ(r.exit_code, 4) << r.err;
  int i = 0;
  for (const char* f : {"s650.png", "s800.png", "s900.png"})
    EXPECT_TRUE(same_picture(before[i++], shot(s.dir + "/" + f))) << f << " in the replay";
}

struct LockstepCase {
  std::string what;
  std::string keyboard_dat;  // the joining machine's own ("": none)
  const char* key;           // its player-1 key for up
};

class Lockstep : public ::testing::TestWithParam<LockstepCase> {};

TEST_P(Lockstep, BothShowTheSameGameAndTheJoinersKeysSteerPlayer2) {
  const LockstepCase& c = GetParam();
  Side host = side();
  Side join = side(c.keyboard_dat.empty() ? GV_DATA_DIR : gvtest::make_temp_dir(GV_DATA_DIR));
  if (!c.keyboard_dat.empty()) gvtest::write_file(join.data + "/keyboard.dat", c.keyboard_dat);
  host.args = {"--record", "rec.gvs"};
  join.args = {"--record", "rec.gvs"};
  play(&host, host_game(), &join, join_game(c.key), free_udp_port());
  ASSERT_EQ(host.r.exit_code, 4) << host.r.err;
  ASSERT_EQ(join.r.exit_code, 4) << join.r.err;
  expect_same_shots(host, join);
  expect_player2_moved(host);
  expect_record_replays(host);
  expect_record_replays(join);
}

INSTANTIATE_TEST_SUITE_P(
    Netplay, Lockstep,
    ::testing::Values(LockstepCase{"the arrow keys without a keyboard dat", "", "up"},
                      // I K J L for player 1; player 2 keeps E X S D
                      LockstepCase{"the joining machine's own keyboard dat",
                                   std::string("\x17\x25\x24\x26\x12\x2d\x1f\x20", 8), "i"}),
    gvtest::NameFromWhat());

struct RefusalCase {
  std::string what;
  std::string join_cfg_from, join_cfg_to;   // a change to the joiner's game.cfg
  std::string join_level, join_level_text;  // a level file the joiner has otherwise
  std::vector<std::string> join_args;
  std::string host_says, join_says;  // in each side's message
  std::string join_progress;         // the joiner's player's file ("": none)
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, BothMachinesRefuseAndSayWhy) {
  const RefusalCase& c = GetParam();
  Side host = side();
  Side join = side(gvtest::make_temp_dir(GV_DATA_DIR));
  if (!c.join_cfg_from.empty()) {
    std::string cfg = gvtest::read_file(join.data + "/game.cfg");
    const size_t at = cfg.find(c.join_cfg_from);
    ASSERT_NE(at, std::string::npos);
    cfg.replace(at, c.join_cfg_from.size(), c.join_cfg_to);
    gvtest::write_file(join.data + "/game.cfg", cfg);
  }
  if (!c.join_level.empty()) gvtest::write_file(join.data + "/" + c.join_level, c.join_level_text);
  join.args = c.join_args;
  if (!c.join_progress.empty()) {
    std::filesystem::create_directories(join.dir + "/home/gravonite");
    std::string text = c.join_progress;
    const size_t at = text.find("DATA");
    if (at != std::string::npos) text.replace(at, 4, join.data);
    gvtest::write_file(join.dir + "/home/gravonite/progress.txt", text);
  }
  play(&host, host_game(), &join, join_game("up"), free_udp_port());
  EXPECT_EQ(host.r.exit_code, 6) << host.r.err;
  EXPECT_EQ(join.r.exit_code, 6) << join.r.err;
  EXPECT_NE(host.r.err.find("network play refused: " + c.host_says), std::string::npos)
      << host.r.err;
  EXPECT_NE(join.r.err.find("network play refused: " + c.join_says), std::string::npos)
      << join.r.err;
}

const std::string kLevel1 = gvtest::read_file(std::string(GV_DATA_DIR) + "/levels/1.gvc");

INSTANTIATE_TEST_SUITE_P(
    Netplay, Refusal,
    ::testing::Values(RefusalCase{"another speed",
                                  "Speed 6",
                                  "Speed 4",
                                  "",
                                  "",
                                  {},
                                  "the setting Speed is 6 here and 4 on the other machine",
                                  "the setting Speed is 4 here and 6 on the other machine",
                                  ""},
                      RefusalCase{"a level that differs",
                                  "",
                                  "",
                                  "levels/1.gvc",
                                  kLevel1.substr(0, kLevel1.size() - 1) + "\x05",
                                  {},
                                  "the level levels/1.gvc is not the same on both machines",
                                  "the level levels/1.gvc is not the same on both machines",
                                  ""},
                      RefusalCase{"a level only one machine has",
                                  "",
                                  "",
                                  "levels/zz.gvc",
                                  kLevel1,
                                  {},
                                  "the level levels/zz.gvc is only on the other machine",
                                  "the level levels/zz.gvc is only on this machine",
                                  ""},
                      RefusalCase{"a player who reached another level",
                                  "",
                                  "",
                                  "",
                                  "",
                                  {},
                                  "the setting Levels_reached is 0 here and 4 on the other machine",
                                  "the setting Levels_reached is 4 here and 0 on the other machine",
                                  "levels DATA/levels/\nreached 4\n"},
                      RefusalCase{"a mouse on one machine only",
                                  "",
                                  "",
                                  "",
                                  "",
                                  {"--no-mouse"},
                                  "one machine has a mouse and the other runs without one",
                                  "one machine has a mouse and the other runs without one",
                                  ""}),
    gvtest::NameFromWhat());

struct OptionCase {
  std::string what;
  std::string program;
  std::vector<std::string> args;
  std::string message;  // on standard error; exit code 2, nothing started
};

class BadOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(BadOption, IsRefusedBeforeAnythingStarts) {
  const OptionCase& c = GetParam();
  gvtest::RunOptions o;
  o.cwd = gvtest::make_temp_dir();
  std::vector<std::string> a = {"--headless", "--data", GV_DATA_DIR};
  a.insert(a.end(), c.args.begin(), c.args.end());
  const auto r = gvtest::run(c.program, a, o);
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Netplay, BadOption,
    ::testing::Values(OptionCase{"a port that is no number",
                                 GV_GRAVONITE_BIN,
                                 {"--host=x"},
                                 "--host takes a port from 0 to 65535, not \"x\""},
                      OptionCase{"a port too high",
                                 GV_GRAVONITE_BIN,
                                 {"--host", "70000"},
                                 "--host takes a port from 0 to 65535, not \"70000\""},
                      OptionCase{"an address to listen on left out",
                                 GV_GRAVONITE_BIN,
                                 {"--host", "1:"},
                                 "--host takes a port from 0 to 65535, not \"\""},
                      OptionCase{"both host and join",
                                 GV_GRAVONITE_BIN,
                                 {"--host", "--join", "127.0.0.1"},
                                 "--host and --join do not go together"},
                      OptionCase{"a port to join that is no number",
                                 GV_GRAVONITE_BIN,
                                 {"--join", "127.0.0.1:x"},
                                 "--join takes HOST[:PORT] with a port from 1"},
                      OptionCase{"network play in setup",
                                 GV_SETUP_BIN,
                                 {"--host"},
                                 "network play (--host, --join) is for the game"}),
    gvtest::NameFromWhat());

TEST(Netplay, HelpSaysHowToPlayOverANetwork) {
  const auto game = gvtest::run(GV_GRAVONITE_BIN, {"--help"});
  for (const char* text : {"--host [PORT]", "--join HOST[:PORT]", "18262", "  6  network play",
                           "  7  network play", "  8  network play"})
    EXPECT_NE(game.out.find(text), std::string::npos) << text;
  // setup has no network play, and its help says nothing of it.
  EXPECT_EQ(gvtest::run(GV_SETUP_BIN, {"--help"}).out.find("--host"), std::string::npos);
}

// Another version of the game calling: a machine of the test's own says
// hello as the handshake's first message does, and hears the host's.
TEST(Netplay, AnotherVersionIsRefused) {
  const int port = free_udp_port();
  Side host = side();
  std::thread h([&] {
    host.r = run_side(host, host_game(), {"--host", "127.0.0.1:" + std::to_string(port)});
  });
  ASSERT_EQ(enet_initialize(), 0);
  ENetHost* me = enet_host_create(nullptr, 1, 1, 0, 0);
  ENetAddress addr{};
  enet_address_set_host(&addr, "127.0.0.1");
  addr.port = uint16_t(port);
  ENetPeer* peer = enet_host_connect(me, &addr, 1, 0);
  std::string hello = "H";
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; i++) hello.push_back(char(v >> (8 * i)));
  };
  u32(1);  // the protocol
  u32(4);
  hello += "0.9z";
  hello += '\x02';  // joining
  hello += '\x01';  // with a mouse
  hello += std::string("\x48\x50\x4b\x4d\x12\x2d\x1f\x20", 8);
  bool heard = false, closed = false;
  const auto limit = Clock::now() + std::chrono::seconds(20);
  while (!closed && Clock::now() < limit) {
    ENetEvent e;
    if (enet_host_service(me, &e, 20) <= 0) continue;
    if (e.type == ENET_EVENT_TYPE_CONNECT)
      enet_peer_send(peer, 0,
                     enet_packet_create(hello.data(), hello.size(), ENET_PACKET_FLAG_RELIABLE));
    if (e.type == ENET_EVENT_TYPE_RECEIVE) {
      heard = heard || (e.packet->dataLength > 0 && e.packet->data[0] == 'H');
      enet_packet_destroy(e.packet);
    }
    if (e.type == ENET_EVENT_TYPE_DISCONNECT) closed = true;
  }
  enet_host_destroy(me);
  enet_deinitialize();
  h.join();
  EXPECT_TRUE(heard);
  EXPECT_TRUE(closed);
  EXPECT_EQ(host.r.exit_code, 6) << host.r.err;
  EXPECT_NE(host.r.err.find("network play refused: the other machine runs version 0.9z and this "
                            "one "),
            std::string::npos)
      << host.r.err;
}

TEST(Netplay, JoiningWhereNobodyHostsIsRefused) {
  Side join = side();
  const auto start = Clock::now();
  join.r =
      run_side(join, join_game("up"), {"--join", "127.0.0.1:" + std::to_string(free_udp_port())});
  EXPECT_EQ(join.r.exit_code, 6) << join.r.err;
  EXPECT_NE(join.r.err.find("no game is waiting at 127.0.0.1:"), std::string::npos) << join.r.err;
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
}

// The frame a désynchronisation was found at, from a side's message; -1 when
// there is none.
long desync_frame(const std::string& err) {
  const std::string mark = "d\xc3\xa9synchronisation at frame ";
  const size_t at = err.find(mark);
  return at == std::string::npos ? -1 : std::stol(err.substr(at + mark.size()));
}

TEST(Netplay, APlantedDesynchronisationStopsBothWithinASecond) {
  Side host = side();
  Side join = side();
  // The joining machine alone holds its up key from frame 700: its player 2
  // moves where the host's does not.
  join.env = {{"GV_NET_PLANT_DESYNC", "700 up"}};
  join.args = {"--record", "rec.gvs"};
  play(&host, host_game(5000), &join, join_game(nullptr, 5000), free_udp_port());
  EXPECT_EQ(host.r.exit_code, 7) << host.r.err;
  EXPECT_EQ(join.r.exit_code, 7) << join.r.err;
  for (const Side* s : {&host, &join}) {
    const long frame = desync_frame(s->r.err);
    EXPECT_GT(frame, 700) << s->r.err;
    EXPECT_LE(frame, 770) << s->r.err;
  }
  // Each machine's session is kept: in --record's file, else beside the run.
  EXPECT_NE(join.r.err.find("recorded in " + join.dir + "/rec.gvs"), std::string::npos)
      << join.r.err;
  const std::string kept = host.dir + "/gravonite-desync-host.gvs";
  EXPECT_NE(host.r.err.find("recorded in " + kept), std::string::npos) << host.r.err;
  // The host's is a script that replays its own side of the session: the
  // same picture at frame 650 (the record's shot line rewrites it).
  const gvtest::Image then = shot(host.dir + "/s650.png");
  std::filesystem::remove(host.dir + "/s650.png");
  gvtest::RunOptions o;
  o.cwd = host.dir;
  o.env = {{"XDG_DATA_HOME", gvtest::make_temp_dir()}};
  auto r = gvtest::run(GV_GRAVONITE_BIN, {"--headless", "--data", host.data, "--script", kept}, o);
  EXPECT_EQ(r.exit_code, 3) << r.err;  // the record ends in the game
  EXPECT_TRUE(same_picture(then, shot(host.dir + "/s650.png")));
  // The joiner's record holds the planted key as its game took it: player 2's up.
  EXPECT_NE(gvtest::read_file(join.dir + "/rec.gvs").find("@700 press e"), std::string::npos);
}

// Runs the game in dir without waiting; its output goes to files there.
pid_t start_side(const Side& s, const std::string& script, const std::vector<std::string>& net) {
  gvtest::write_file(s.dir + "/s.gvs", script);
  std::vector<std::string> a = {GV_GRAVONITE_BIN, "--headless", "--data",
                                s.data,           "--script",   "s.gvs"};
  a.insert(a.end(), net.begin(), net.end());
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(s.dir.c_str()) != 0) _exit(127);
    setenv("XDG_DATA_HOME", (s.dir + "/home").c_str(), 1);
    int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    for (auto& x : a) argv.push_back(const_cast<char*>(x.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

int wait_exit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct GoneCase {
  std::string what;
  bool kill;        // killed once both are in the game; else its script quits at 1000
  std::string why;  // what the host says of it
};

class PeerGone : public ::testing::TestWithParam<GoneCase> {};

TEST_P(PeerGone, TheOtherGoesBackToTheMenuAlone) {
  const GoneCase& c = GetParam();
  const int port = free_udp_port();
  Side host = side();
  Side join = side();
  // The host's script ends in the menu, long after the game.
  const pid_t hosting = start_side(host, host_game(0) + "@20000 shot menu.png\n@20001 quit\n",
                                   {"--host", "127.0.0.1:" + std::to_string(port)});
  const pid_t joiner = start_side(join, join_game(nullptr, c.kill ? 30000 : 1000),
                                  {"--join", "127.0.0.1:" + std::to_string(port)});
  ASSERT_GT(hosting, 0);
  ASSERT_GT(joiner, 0);
  auto limit = Clock::now() + std::chrono::seconds(60);
  while (!gvtest::file_exists(join.dir + "/s800.png") && Clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (c.kill) kill(joiner, SIGKILL);
  const int joiner_code = wait_exit(joiner);
  const auto gone = Clock::now();
  // The host says so, and goes on alone.
  const std::string left = "the other player has left (" + c.why + ") at frame ";
  limit = gone + std::chrono::seconds(30);
  while (gvtest::read_file(host.dir + "/err.txt").find(left) == std::string::npos &&
         Clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto noticed = Clock::now() - gone;
  EXPECT_EQ(wait_exit(hosting), 8);
  EXPECT_EQ(joiner_code, c.kill ? 128 + SIGKILL : 4);
  const std::string err = gvtest::read_file(host.dir + "/err.txt");
  ASSERT_TRUE(gvtest::file_exists(join.dir + "/s800.png"))
      << gvtest::read_file(join.dir + "/err.txt");
  const size_t at = err.find(left);
  ASSERT_NE(at, std::string::npos) << err;
  const long frame = std::stol(err.substr(at + left.size()));
  EXPECT_LT(frame, 20000) << "gone too late to tell";
  // A machine that quits at 1000 has sent its input up to a little after.
  if (!c.kill) {
    EXPECT_GT(frame, 1000);
  }
  EXPECT_LT(noticed, std::chrono::seconds(6));
  // Back in the menu: the picture of a game left with Escape and "n".
  Side alone = side();
  alone.r = run_side(
      alone,
      host_game(0) + tap(1000, "esc") + tap(1100, "n") + "@20000 shot menu.png\n@20001 quit\n", {});
  ASSERT_EQ(alone.r.exit_code, 4) << alone.r.err;
  EXPECT_TRUE(same_picture(shot(alone.dir + "/menu.png"), shot(host.dir + "/menu.png")));
}

INSTANTIATE_TEST_SUITE_P(
    Netplay, PeerGone,
    ::testing::Values(GoneCase{"killed mid game", true, "no word from it for 5 seconds"},
                      GoneCase{"its script quits mid game", false, "it closed the connection"}),
    gvtest::NameFromWhat());

// Between the two games: every datagram held for delay_ms, and one in
// loss_every dropped (in each direction).
class Relay {
 public:
  Relay(int to_port, int delay_ms, int loss_every) : delay_(delay_ms), loss_every_(loss_every) {
    front_ = socket(AF_INET, SOCK_DGRAM, 0);
    back_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(front_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(front_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    host_ = a;
    host_.sin_port = htons(uint16_t(to_port));
    thread_ = std::thread([this] { run(); });
  }
  ~Relay() {
    stop_ = true;
    thread_.join();
    close(front_);
    close(back_);
  }
  int port() const { return port_; }
  long dropped() const { return dropped_; }

 private:
  struct Datagram {
    Clock::time_point due;
    bool to_host;
    std::string bytes;
  };
  void run() {
    std::deque<Datagram> queue;
    sockaddr_in client{};
    bool have_client = false;
    unsigned long count = 0;
    char buf[65536];
    while (!stop_) {
      pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
      poll(fds, 2, 2);
      for (int k = 0; k < 2; k++) {
        if (!(fds[k].revents & POLLIN)) continue;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n =
            recvfrom(fds[k].fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) continue;
        if (k == 0) {
          client = from;
          have_client = true;
        }
        if (++count % loss_every_ == 0) {
          dropped_++;
          continue;
        }
        queue.push_back({Clock::now() + std::chrono::milliseconds(delay_), k == 0,
                         std::string(buf, size_t(n))});
      }
      while (!queue.empty() && queue.front().due <= Clock::now()) {
        const Datagram& d = queue.front();
        if (d.to_host)
          sendto(back_, d.bytes.data(), d.bytes.size(), 0,
                 reinterpret_cast<const sockaddr*>(&host_), sizeof host_);
        else if (have_client)
          sendto(front_, d.bytes.data(), d.bytes.size(), 0,
                 reinterpret_cast<const sockaddr*>(&client), sizeof client);
        queue.pop_front();
      }
    }
  }
  int front_ = -1, back_ = -1, port_ = 0;
  int delay_, loss_every_;
  sockaddr_in host_{};
  std::atomic<bool> stop_{false};
  std::atomic<long> dropped_{0};
  std::thread thread_;
};

TEST(Netplay, ADelayOf100msAndLossOf5PercentChangeNothingThatIsShown) {
  const int port = free_udp_port();
  Relay relay(port, 100, 20);
  Side host = side();
  Side join = side();
  play(&host, host_game(), &join, join_game("up"), port, relay.port());
  ASSERT_EQ(host.r.exit_code, 4) << host.r.err;
  ASSERT_EQ(join.r.exit_code, 4) << join.r.err;
  EXPECT_GT(relay.dropped(), 0);
  expect_same_shots(host, join);
  expect_player2_moved(host);
}

// In the window the delay is measured: the round trip through a relay of
// delay_ms each way gives a delay of at least that many frames. Both games
// in the window's own pacing (SDL's dummy video driver: no display needed).
struct WindowCase {
  std::string what;
  int delay_ms;
  int least, most;  // the delay at the end, in frames
};

class WindowDelay : public ::testing::TestWithParam<WindowCase> {};

long stat_after(const std::string& err, const std::string& mark) {
  const size_t at = err.find(mark);
  return at == std::string::npos ? -1 : std::stol(err.substr(at + mark.size()));
}

TEST_P(WindowDelay, FollowsTheRoundTrip) {
  const WindowCase& c = GetParam();
  const int port = free_udp_port();
  std::unique_ptr<Relay> relay;
  if (c.delay_ms > 0) relay = std::make_unique<Relay>(port, c.delay_ms, 1000000);
  Side host = side();
  Side join = side();
  for (Side* s : {&host, &join}) {
    s->args = {"--window"};
    s->env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"GV_STATS", "1"}};
  }
  play(&host, host_game(), &join, join_game("up"), port, relay ? relay->port() : 0);
  ASSERT_EQ(host.r.exit_code, 4) << host.r.err;
  ASSERT_EQ(join.r.exit_code, 4) << join.r.err;
  expect_same_shots(host, join);
  for (const Side* s : {&host, &join}) {
    const size_t at = s->r.err.find("network play:");
    ASSERT_NE(at, std::string::npos) << s->r.err;
    const std::string line = s->r.err.substr(at);
    const long frames = stat_after(line, "delay ");
    EXPECT_GE(frames, c.least) << line;
    EXPECT_LE(frames, c.most) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Netplay, WindowDelay,
                         ::testing::Values(WindowCase{"on this machine", 0, 1, 5},
                                           WindowCase{"100 ms each way", 100, 8, 16}),
                         gvtest::NameFromWhat());

}  // namespace
