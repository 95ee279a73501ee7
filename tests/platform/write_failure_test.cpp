// Every file the game writes replaces the previous one whole or not at all:
// the editor's level (WRITE_LEVEL), the block files of loader mode 2 and
// setup's keyboard.dat. Each write is made to fail at every step: the disk
// full after N bytes (a file size limit, so the write fails rather than the
// process being signalled), a directory the player may not write to, and the
// process killed after the new file is written but before it replaces the
// old one. The previous file must come out intact every time.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "screen/pictures.h"
#include "screen/display.h"
#include "cave/engine.h"
#include "gvtest.h"
#include "host/host.h"
#include "cave/levels.h"
#include "shell/main.h"
#include "vgi_writer.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_mem.h"

namespace {

namespace fs = std::filesystem;

struct ChildOptions {
  long file_size_limit = -1;  // bytes a file may grow to; -1 = no limit
  bool unprivileged = false;  // run as "nobody" when the tests run as root
};

// Runs body in a forked child and gives its exit code, or 128 + the signal
// that ended it. The child's console output goes nowhere.
int in_child(const std::function<int()>& body, const ChildOptions& opt = {}) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) _exit(120);
    if (opt.unprivileged && geteuid() == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(121);
    }
    if (opt.file_size_limit >= 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit lim;
      getrlimit(RLIMIT_FSIZE, &lim);
      lim.rlim_cur = rlim_t(opt.file_size_limit);
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(122);
    }
    _exit(body());
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

void kill_myself() {
  std::fflush(nullptr);
  kill(getpid(), SIGKILL);
}

std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

// ---------------------------------------------------------------- levels

class LevelWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_ / "levels");
    in_dir_ = std::make_unique<gvtest::InDir>(dir_.path());
    // The previous file: a 3 x 3 level.
    previous_ = std::string("\0\0\3\0\3\0\0\0\0\0\1\0\0\0\0\0", 16) + std::string(9, '\x0c');
    gvtest::write_file(dir_ / "levels/x.gvc", previous_);
    // The cave being saved: 10 x 10, 116 bytes as a file.
    CAVE_LX = 10;
    CAVE_LY = 10;
    for (int i = 0; i < 100; i++) CAVE[i] = uint8_t(i % 31);
    SX = SY = 0;
    NRDIAM1 = NRDIAM2 = 4;
  }
  void TearDown() override { in_dir_.reset(); }
  std::string level_bytes() { return gvtest::read_file(dir_ / "levels/x.gvc"); }

  gvtest::TempDir dir_;
  std::unique_ptr<gvtest::InDir> in_dir_;
  std::string previous_;
};

// The disk full after 0, 1, ... bytes: within the header, at its end, within
// the cells, one byte short of the whole file.
TEST_F(LevelWrite, DiskFullAtEveryStepKeepsThePreviousFile) {
  for (long limit : {0L, 1L, 8L, 15L, 16L, 17L, 60L, 115L}) {
    SCOPED_TRACE("disk full after " + std::to_string(limit) + " bytes");
    EXPECT_EQ(in_child([] { return WRITE_LEVEL("levels\\x.gvc") == -1 ? 0 : 1; },
                       {.file_size_limit = limit}),
              0);
    EXPECT_EQ(level_bytes(), previous_);
    EXPECT_EQ(names_in(dir_ / "levels"), std::set<std::string>{"x.gvc"});
  }
  // With room for exactly the file the same save succeeds.
  EXPECT_EQ(
      in_child([] { return WRITE_LEVEL("levels\\x.gvc") == 0 ? 0 : 1; }, {.file_size_limit = 116}),
      0);
  EXPECT_EQ(level_bytes().size(), 116u);
}

TEST_F(LevelWrite, KilledBeforeTheRenameKeepsThePreviousFile) {
  const int code = in_child([] {
    COMMITH_BEFORE_RENAME = kill_myself;
    WRITE_LEVEL("levels\\x.gvc");
    return 0;
  });
  EXPECT_EQ(code, 128 + SIGKILL);
  EXPECT_EQ(level_bytes(), previous_);
  // The new file was complete beside it, under a hidden name the level list
  // never shows.
  std::set<std::string> names = names_in(dir_ / "levels");
  ASSERT_EQ(names.size(), 2u);
  names.erase("x.gvc");
  const std::string temp = *names.begin();
  EXPECT_EQ(temp[0], '.');
  EXPECT_EQ(gvtest::read_file(dir_ / ("levels/" + temp)).size(), 116u);
  ff_info info;
  ASSERT_EQ(FF_FIRST(&info, "levels\\*.gvc", 0), 1);
  EXPECT_STREQ(info.name, "X.GVC");
  // The previous level still loads, and the next save replaces it.
  int16_t pause = 0;
  EXPECT_EQ(READ_LEVEL("levels\\x.gvc", &pause), 0);
  EXPECT_EQ(CAVE_LX, 3);
  CAVE_LX = CAVE_LY = 10;
  EXPECT_EQ(WRITE_LEVEL("levels\\x.gvc"), 0);
  EXPECT_EQ(level_bytes().size(), 116u);
}

// Saves killed before their rename leave hidden temporaries. The next save of
// the same level removes its stale ones, and the sweep the game makes at
// start removes those of every level in the folder; a temporary a live
// writer holds, and every file not named as the game names its temporaries,
// stays.
TEST_F(LevelWrite, StaleTemporariesGoAtTheNextSaveOrStartAndOnlyThose) {
  // A save of x in progress in another process: its temporary is locked.
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  std::fflush(nullptr);
  const pid_t writer = fork();
  if (writer == 0) {
    close(ready[0]);
    close(go[1]);
    const DOSFILE h = CREATEH_SAFE("levels\\x.gvc");
    const bool wrote = h != 0 && WRITEH(h, 5, "live!") == 5;
    char c = 'r';
    if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(3);
    _exit(wrote && COMMITH(h) == 1 ? 0 : 1);
  }
  close(ready[1]);
  close(go[0]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);

  // Killed saves of x and y, and two of x from an earlier run.
  for (const char* name : {"levels\\x.gvc", "levels\\y.gvc"}) {
    ASSERT_EQ(in_child([name] {
                COMMITH_BEFORE_RENAME = kill_myself;
                WRITE_LEVEL(name);
                return 0;
              }),
              128 + SIGKILL);
  }
  gvtest::write_file(dir_ / "levels/.x.gvc.Kill01", "");
  gvtest::write_file(dir_ / "levels/.x.gvc.Kill02", previous_);
  // Files that only look like them.
  const std::set<std::string> foreign = {".x.gvc.swp", ".notes.txt.ABCDEF", "x.gvc.ABCDEF",
                                         ".x.gvc.ABC-EF", ".link.gvc.ABCDEF"};
  for (const std::string& f : foreign)
    if (f != ".link.gvc.ABCDEF") gvtest::write_file(dir_ / ("levels/" + f), "not the game's");
  fs::create_symlink("x.gvc", dir_ / "levels/.link.gvc.ABCDEF");
  ASSERT_EQ(names_in(dir_ / "levels").size(), 1 + 1 + 3 + 1 + foreign.size());

  EXPECT_EQ(WRITE_LEVEL("levels\\x.gvc"), 0);
  std::set<std::string> left = names_in(dir_ / "levels");
  size_t x_temps = 0, y_temps = 0;
  for (const std::string& n : left) {
    if (foreign.count(n) || n == "x.gvc") continue;
    x_temps += n.rfind(".x.gvc.", 0) == 0;
    y_temps += n.rfind(".y.gvc.", 0) == 0;
  }
  EXPECT_EQ(x_temps, 1u) << "only the live writer's temporary of x.gvc is left";
  EXPECT_EQ(y_temps, 1u) << "a save of x.gvc leaves y.gvc's alone";
  for (const std::string& f : foreign) EXPECT_TRUE(left.count(f)) << f;

  // The start's sweep of the folder takes y's too, and still not the live one.
  EXPECT_EQ(remove_stale_temporaries("levels\\", ".gvc"), 1);
  left = names_in(dir_ / "levels");
  EXPECT_EQ(left.size(), 1 + 1 + foreign.size());
  for (const std::string& f : foreign) EXPECT_TRUE(left.count(f)) << f;

  // The live save ends well: its file replaces x.gvc.
  c = 'g';
  ASSERT_EQ(write(go[1], &c, 1), 1);
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(level_bytes(), "live!");
  EXPECT_EQ(names_in(dir_ / "levels").size(), 1 + foreign.size());
  close(ready[0]);
  close(go[1]);
}

// A directory the player may not write to. Root writes anywhere, so the save
// runs as an ordinary user then.
TEST_F(LevelWrite, ReadOnlyDirectoryKeepsThePreviousFile) {
  fs::permissions(dir_.path(), fs::perms(0755));
  fs::permissions(dir_ / "levels", fs::perms(0555));
  const int code =
      in_child([] { return WRITE_LEVEL("levels\\x.gvc") == -1 ? 0 : 1; }, {.unprivileged = true});
  fs::permissions(dir_ / "levels", fs::perms(0755));
  ASSERT_NE(code, 121) << "cannot run as an ordinary user";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(level_bytes(), previous_);
  EXPECT_EQ(names_in(dir_ / "levels"), std::set<std::string>{"x.gvc"});
}

// A directory in the name that is a file: nothing can be created there.
TEST_F(LevelWrite, DirectoryThatIsAFileFailsAndCreatesNothing) {
  gvtest::write_file(dir_ / "notdir", "a file");
  EXPECT_EQ(WRITE_LEVEL("notdir\\x.gvc"), -1);
  EXPECT_EQ(gvtest::read_file(dir_ / "notdir"), "a file");
  EXPECT_EQ(level_bytes(), previous_);
}

// ---------------------------------------------------------------- loader mode 2

class BlockRewrite : public ::testing::Test {
 protected:
  void SetUp() override {
    gvtest::write_picture_set(dir_.path());
    // Blocks whose palette differs from the game's, so mode 2 rewrites them.
    for (int n = 0; n <= 30; n++) {
      gvtest::Vgi b = gvtest::Vgi::filled(20, 20, uint8_t(n + 1));
      b.palette.fill(uint8_t(n));
      gvtest::write_vgi(dir_ / ("gfx/p" + std::to_string(n) + ".vgi"), b);
    }
    for (int n = 0; n <= 30; n++) before_[n] = block(n);
    names_ = names_in(dir_ / "gfx");
    in_dir_ = std::make_unique<gvtest::InDir>(dir_.path());
    std::strcpy(VGI_PATH, "gfx\\");
    MENU_TYPE = 0;
  }
  void TearDown() override {
    in_dir_.reset();
    GFX_MODE = 0;
  }
  std::string block(int n) {
    return gvtest::read_file(dir_ / ("gfx/p" + std::to_string(n) + ".vgi"));
  }
  static int load_in_mode_2() {
    GFX_MODE = 2;
    LOAD_GAME_PICTURES();
    // The failure is named on the screen.
    std::string screen;
    for (int i = 0; i < 4000; i += 2) screen += char(host::TEXTMEM[i]);
    return screen.find(
               "Impossible de r\x82\x82"
               "crire") != std::string::npos
               ? 0
               : 2;
  }

  gvtest::TempDir dir_;
  std::unique_ptr<gvtest::InDir> in_dir_;
  std::string before_[31];
  std::set<std::string> names_;
};

// A block file is 1 + 4 + 768 + 400 = 1173 bytes: the disk full inside the
// marker, the size, the palette, the pixels, one byte short.
TEST_F(BlockRewrite, DiskFullAtEveryStepKeepsEveryBlockFile) {
  for (long limit : {0L, 1L, 3L, 5L, 400L, 773L, 1000L, 1172L}) {
    SCOPED_TRACE("disk full after " + std::to_string(limit) + " bytes");
    EXPECT_EQ(in_child(load_in_mode_2, {.file_size_limit = limit}), 0);
    for (int n = 0; n <= 30; n++) ASSERT_EQ(block(n), before_[n]) << "p" << n << ".vgi";
    EXPECT_EQ(names_in(dir_ / "gfx"), names_);
  }
}

TEST_F(BlockRewrite, KilledBeforeTheRenameKeepsEveryBlockFile) {
  const int code = in_child([] {
    COMMITH_BEFORE_RENAME = kill_myself;
    return load_in_mode_2();
  });
  EXPECT_EQ(code, 128 + SIGKILL);
  for (int n = 0; n <= 30; n++) ASSERT_EQ(block(n), before_[n]) << "p" << n << ".vgi";
  // Only the hidden new p0 was left beside the old one.
  std::set<std::string> names = names_in(dir_ / "gfx");
  for (const auto& n : names_) names.erase(n);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names.begin()->rfind(".p0.vgi.", 0), 0u);
  // A later run rewrites the blocks all the same.
  EXPECT_EQ(in_child([] {
              GFX_MODE = 2;
              LOAD_GAME_PICTURES();
              return 0;
            }),
            0);
  EXPECT_NE(block(0), before_[0]);
  EXPECT_EQ(block(0).size(), before_[0].size());
}

TEST_F(BlockRewrite, ReadOnlyDirectoryKeepsEveryBlockFile) {
  fs::permissions(dir_.path(), fs::perms(0755));
  fs::permissions(dir_ / "gfx", fs::perms(0555));
  // The loader opens the block files for reading and writing: they are the
  // user's own, and so is the data directory; only the pictures' folder is
  // not (a data directory that cannot be written keeps the blocks in memory).
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir_.path().c_str(), 65534, 65534), 0);
    for (auto& e : fs::directory_iterator(dir_ / "gfx"))
      ASSERT_EQ(chown(e.path().c_str(), 65534, 65534), 0);
  }
  const int code = in_child(load_in_mode_2, {.unprivileged = true});
  fs::permissions(dir_ / "gfx", fs::perms(0755));
  ASSERT_NE(code, 121) << "cannot run as an ordinary user";
  EXPECT_EQ(code, 0);
  for (int n = 0; n <= 30; n++) ASSERT_EQ(block(n), before_[n]) << "p" << n << ".vgi";
  EXPECT_EQ(names_in(dir_ / "gfx"), names_);
}

// An installed game's data cannot be written: the adapted blocks are used
// from memory and said so, and none is copied into the player's directory,
// where it would be read first and hide the blocks of a later version.
TEST_F(BlockRewrite, UnwritableDataKeepsTheAdaptedBlocksInMemory) {
  gvtest::TempDir player;
  static std::string player_dir;
  player_dir = player.path() + "/gravonite";
  fs::permissions(dir_.path(), fs::perms(0555));
  const int code = in_child([] {
    set_user_files_dir_for_tests(player_dir.c_str());
    GFX_MODE = 2;
    LOAD_GAME_PICTURES();
    std::string screen;
    for (int i = 0; i < 4000; i += 2) screen += char(host::TEXTMEM[i]);
    return screen.find("Jeu en lecture seule: blocs adapt\x82s en m\x82moire") != std::string::npos
               ? 0
               : 2;
  });
  fs::permissions(dir_.path(), fs::perms(0755));
  EXPECT_EQ(code, 0) << "the screen does not say the blocks stay in memory";
  for (int n = 0; n <= 30; n++) ASSERT_EQ(block(n), before_[n]) << "p" << n << ".vgi";
  EXPECT_FALSE(fs::exists(player_dir)) << "blocks written into the player's directory";
}

// ---------------------------------------------------------------- setup's keyboard.dat

// Eight keys chosen and confirmed, the screen that follows taken as a
// picture (into shot_dir, if given), then a key to leave the message.
std::string setup_script(const std::string& shot_dir) {
  std::string s;
  int frame = 10;
  for (const char* k : {"space", "w", "s", "a", "d", "up", "down", "left", "right", "enter"}) {
    s += "@" + std::to_string(frame) + " press " + k + "\n";
    s += "@" + std::to_string(frame + 1) + " release " + k + "\n";
    frame += 5;
  }
  if (!shot_dir.empty()) s += "@70 shot " + shot_dir + "/after.png\n";
  s += "@75 press enter\n@76 release enter\n@90 press enter\n@91 release enter\n";
  return s;
}

const std::string kNewKeys("\x11\x1f\x1e\x20\x48\x50\x4b\x4d", 8);

std::string setup_dir(const std::string& shot_dir = "") {
  const std::string dir = gvtest::make_temp_dir();
  gvtest::write_file(dir + "/keyboard.dat", "ABCDEFGH");
  gvtest::write_file(dir + "/input.gvs", setup_script(shot_dir));
  return dir;
}

TEST(KeyboardDatWrite, DiskFullAtEveryStepKeepsThePreviousFile) {
  for (long limit : {0L, 1L, 4L, 7L}) {
    SCOPED_TRACE("disk full after " + std::to_string(limit) + " bytes");
    const std::string dir = setup_dir();
    gvtest::RunOptions opt;
    opt.cwd = dir;
    opt.file_size_limit = limit;
    gvtest::RunResult r = gvtest::run(GV_SETUP_BIN, {"--headless", "--script", "input.gvs"}, opt);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // (No picture of the screen can be written on this full disk either; the
    // message is the read-only directory's below.)
    EXPECT_EQ(gvtest::read_file(dir + "/keyboard.dat"), "ABCDEFGH");
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"input.gvs", "keyboard.dat"}));
  }
  // With room for the eight bytes the keys are saved.
  const std::string dir = setup_dir();
  gvtest::RunOptions opt;
  opt.cwd = dir;
  opt.file_size_limit = 8;
  gvtest::RunResult r = gvtest::run(GV_SETUP_BIN, {"--headless", "--script", "input.gvs"}, opt);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(gvtest::read_file(dir + "/keyboard.dat"), kNewKeys);
}

TEST(KeyboardDatWrite, ReadOnlyDirectoryKeepsThePreviousFile) {
  const std::string shots = gvtest::make_temp_dir();
  fs::permissions(shots, fs::perms(0777));
  const std::string dir = setup_dir(shots);
  fs::permissions(dir, fs::perms(0555));
  // Root writes anywhere: then setup runs as an ordinary user, as a player would.
  gvtest::RunOptions opt;
  opt.cwd = dir;
  opt.as_nobody = true;
  gvtest::RunResult r = gvtest::run(GV_SETUP_BIN, {"--headless", "--script", "input.gvs"}, opt);
  fs::permissions(dir, fs::perms(0755));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(
      gvtest::matches_reference(shots + "/after.png", "references/setup/setup_refused.png"));
  EXPECT_EQ(gvtest::read_file(dir + "/keyboard.dat"), "ABCDEFGH");
  EXPECT_EQ(names_in(dir), (std::set<std::string>{"input.gvs", "keyboard.dat"}));
}

// setup killed at any moment of its run: keyboard.dat is always either the
// previous file or the new one, whole, and never a partial file in its place.
TEST(KeyboardDatWrite, KilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  int saw_old = 0, saw_new = 0;
  for (int attempt = 0; attempt < 40; attempt++) {
    const std::string dir = setup_dir();
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
      execl(GV_SETUP_BIN, GV_SETUP_BIN, "--headless", "--script", "input.gvs", nullptr);
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500 * attempt));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string now = gvtest::read_file(dir + "/keyboard.dat");
    ASSERT_TRUE(now == "ABCDEFGH" || now == kNewKeys) << "attempt " << attempt << ": " << now;
    (now == kNewKeys ? saw_new : saw_old)++;
    for (const auto& n : names_in(dir))
      EXPECT_TRUE(n == "input.gvs" || n == "keyboard.dat" || n[0] == '.') << n;
  }
  std::printf("previous file %d times, new file %d times\n", saw_old, saw_new);
}

}  // namespace
