// gvtool tick through the real binary: the level in, the ticks, the level
// out and the one status line; bad levels and arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ascii_cave.h"
#include "gvtest.h"
#include "cave/engine.h"

namespace {

// Builds the 16 bytes in front of the cells: eight 16-bit words, low byte first. A pause of -3 is
// 0xfffd and is stored as fd ff.
std::string header(int16_t marker, int16_t lx, int16_t ly, int16_t sx, int16_t sy, uint16_t d1,
                   uint16_t d2, int16_t pause) {
  const int16_t words[8] = {marker, lx, ly, sx, sy, int16_t(d1), int16_t(d2), pause};
  std::string s;
  for (int16_t w : words) {
    s += char(uint16_t(w) & 0xff);
    s += char(uint16_t(w) >> 8);
  }
  return s;
}

// The fixed words 2, 3, 4 and 5 all differ, so a header that comes back with two of them swapped
// fails the byte comparison.
std::string level(const gvtest::Cave& cave, int16_t marker = 0, int16_t pause = 0) {
  return header(marker, cave.lx, cave.ly, 2, 3, 4, 5, pause) +
         std::string(cave.cells.begin(), cave.cells.end());
}

// Gives each test a directory of its own. A test writes in.gvc, calls tick(), then looks at out_,
// err_ and out.gvc; out_ and err_ hold the latest run only.
class GvtoolTick : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gvtickXXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    // Write permission comes back first, because rm cannot empty a directory that is not writable.
    std::string cmd = "chmod -R u+w " + dir_ + " && rm -rf " + dir_;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  void write(const char* name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool exists(const char* name) const {
    struct stat st;
    return ::stat(path(name).c_str(), &st) == 0;
  }
  // Runs gvtool tick in.gvc out.gvc ARGS; returns the exit code.
  int tick(const std::string& args) {
    // Only the program's path is quoted, as the checkout may lie under a name with blanks. args
    // stays bare so that the shell splits it: "--ticks 8 --fire 0" arrives as four arguments.
    const std::string cmd = gvtest::shell_quote(GV_GVTOOL_BIN) + " tick " + path("in.gvc") + " " +
                            path("out.gvc") + " " + args + " >" + path("stdout") + " 2>" +
                            path("stderr");
    const int status = std::system(cmd.c_str());
    out_ = read("stdout");
    err_ = read("stderr");
    // -1 marks a command that did not exit normally; it can match neither the 0 nor the 2 the
    // tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  gvtest::Cave out_cave() const {
    const std::string bytes = read("out.gvc");
    gvtest::Cave cave;
    // A file shorter than the header gives an empty cave, so the comparison fails instead of the
    // code below indexing past the end.
    if (bytes.size() < 16) return cave;
    cave.lx = int16_t(uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8);
    cave.ly = int16_t(uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8);
    cave.cells.assign(bytes.begin() + 16, bytes.end());
    return cave;
  }
  std::string dir_, out_, err_;
};

TEST_F(GvtoolTick, OneTickByDefaultKeepsTheHeader) {
  const gvtest::Cave in = gvtest::ParseCave(R"(
      #####
      #_o_#
      #___#
      #####)");
  write("in.gvc", level(in, 7, 120));
  ASSERT_EQ(tick(""), 0) << err_;
  EXPECT_EQ(out_, "SND=0 DIE1=0 DIE2=0 CANON=1 FIRE=0\n");
  EXPECT_CAVE_EQ(gvtest::ParseCave(R"(
      #####
      #___#
      #_0_#
      #####)"),
                 out_cave());
  // The words 5 and 4 are the picture's width and height; its 20 cells follow the 16 header bytes.
  EXPECT_EQ(read("out.gvc").substr(0, 16), header(7, 5, 4, 2, 3, 4, 5, 120));
  EXPECT_EQ(read("out.gvc").size(), 16u + 20u);
}

TEST_F(GvtoolTick, DeathsAndSoundAreReported) {
  // The 0 is what an o turns into after falling one row, as the test above shows, so here it is
  // already moving when it meets the player.
  write("in.gvc", level(gvtest::ParseCave(R"(
      #####
      #_0_#
      #_A_#
      #___#
      #####)")));
  ASSERT_EQ(tick("--ticks 1"), 0) << err_;
  EXPECT_EQ(out_, "SND=800 DIE1=1 DIE2=0 CANON=1 FIRE=0\n");
}

TEST_F(GvtoolTick, CannonCadenceFromFireAndCanon) {
  // CANON counts ticks and goes back to 0 with FIRE=1 on the eighth, so eight ticks from 0 end
  // exactly on a shot.
  write("in.gvc", level(gvtest::ParseCave("#>__#")));
  ASSERT_EQ(tick("--ticks 8"), 0) << err_;
  EXPECT_EQ(out_, "SND=100 DIE1=0 DIE2=0 CANON=0 FIRE=1\n");
  EXPECT_CAVE_EQ(gvtest::ParseCave("#>)_#"), out_cave());

  // Each run starts again from in.gvc, not from the last output. Eight ticks are a whole cycle: 5
  // + 8 = 13, which is 5 again after the return to 0 at 8, and the row holds no shot by then.
  ASSERT_EQ(tick("--ticks 8 --fire 0 --canon 5"), 0) << err_;
  EXPECT_EQ(out_, "SND=0 DIE1=0 DIE2=0 CANON=5 FIRE=0\n");
  EXPECT_CAVE_EQ(gvtest::ParseCave("#>__#"), out_cave());

  // Starting at 7, the single default tick is the eighth of the cycle and fires.
  ASSERT_EQ(tick("--canon 7"), 0) << err_;
  EXPECT_EQ(out_, "SND=100 DIE1=0 DIE2=0 CANON=0 FIRE=1\n");
}

TEST_F(GvtoolTick, ZeroTicksCopiesTheLevel) {
  // The ? cell is given the raw value 0x5f, which must come through unchanged, as must the
  // negative pause: the files are compared byte for byte.
  const gvtest::Cave in = gvtest::ParseCave("#?0#", {{1, 0, 0x5f}});
  write("in.gvc", level(in, 0, -3));
  ASSERT_EQ(tick("--ticks 0"), 0) << err_;
  EXPECT_EQ(out_, "SND=0 DIE1=0 DIE2=0 CANON=0 FIRE=0\n");
  EXPECT_EQ(read("out.gvc"), read("in.gvc"));
}

// The hunters follow player 1: the first START1 or player-1 cell by default.
TEST_F(GvtoolTick, PlayerOneDefaultsToFirstStartOrPlayerCell) {
  const char* picture = R"(
      #######
      #_____#
      #__c__#
      #____1#
      #_A___#
      #######)";
  // Reading row by row, the 1 at (5,3) comes before the A at (2,4), so it is the default target.
  write("in.gvc", level(gvtest::ParseCave(picture)));
  ASSERT_EQ(tick(""), 0) << err_;  // towards (5,3): right, which needs a clear mode: up
  EXPECT_CAVE_EQ(gvtest::ParseCave(R"(
      #######
      #__c__#
      #_____#
      #____1#
      #_A___#
      #######)"),
                 out_cave());
  ASSERT_EQ(tick("--j1 1,2"), 0) << err_;  // towards (1,2): left
  EXPECT_CAVE_EQ(gvtest::ParseCave(R"(
      #######
      #_____#
      #_c___#
      #____1#
      #_A___#
      #######)"),
                 out_cave());
}

TEST_F(GvtoolTick, BadLevelsAreRefusedAndNothingIsWritten) {
  const gvtest::Cave cave = gvtest::ParseCave("###\n#_#\n###");
  const std::string good = level(cave);
  // The good level has 16 + 9 = 25 bytes: 9 bytes cut the header itself, 20 leave four of the nine
  // cells. The oversized one has all its 151 * 150 = 22650 cells, so only their number is at
  // fault.
  const struct {
    const char* name;
    std::string bytes;
    const char* fault;
  } cases[] = {
      {"short header", good.substr(0, 9), "too short"},
      {"short cells", good.substr(0, 20), "too short"},
      {"width 0", header(0, 0, 3, 0, 0, 0, 0, 0) + "xxxx", "at least 1"},
      {"negative height", header(0, 3, -3, 0, 0, 0, 0, 0) + "xxxx", "at least 1"},
      {"too many cells", header(0, 151, 150, 0, 0, 0, 0, 0) + std::string(22650, '\x04'),
       "more than"},
      {"empty file", "", "too short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write("in.gvc", c.bytes);
    // With the old output gone, an out.gvc found after the run can only come from this run.
    unlink(path("out.gvc").c_str());
    EXPECT_EQ(tick(""), 2);
    EXPECT_EQ(out_, "");
    EXPECT_NE(err_.find(path("in.gvc")), std::string::npos) << err_;
    EXPECT_NE(err_.find(c.fault), std::string::npos) << err_;
    EXPECT_FALSE(exists("out.gvc"));
  }
  unlink(path("in.gvc").c_str());
  EXPECT_EQ(tick(""), 2);
  EXPECT_NE(err_.find("cannot open"), std::string::npos) << err_;
  EXPECT_FALSE(exists("out.gvc"));
}

// An OUT that cannot be written ends with code 2, like every other refusal,
// and says why: a level without write permission, a directory that does not
// exist, a full disk. The file that was there stays as it was.
TEST_F(GvtoolTick, AnOutputThatCannotBeWrittenSaysWhyWithTwo) {
  // 40 x 30 steel cells: a level file past the 1 KiB a full disk leaves room for.
  write("in.gvc", header(0, 40, 30, 0, 0, 0, 0, 0) + std::string(1200, '\x0c'));
  const struct {
    const char* what;
    const char* reason;
  } cases[] = {
      {"no write permission", "access denied"},
      {"no such directory", "No such file or directory"},
      {"a full disk", "File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    unlink(path("out.gvc").c_str());
    std::string prefix;
    std::string out = path("out.gvc");
    if (std::string(c.what) == "no write permission") {
      write("out.gvc", "keep");
      chmod(path("out.gvc").c_str(), 0444);
    } else if (std::string(c.what) == "no such directory") {
      out = path("nowhere/out.gvc");
    } else {
      write("out.gvc", "keep");
      // bash counts this limit in blocks of 1024 bytes, and the level needs 16 + 1200 = 1216, so
      // the write fails partway unless the tool keeps the old file apart until it is done.
      prefix = "ulimit -f 1; ";
    }
    const std::string cmd = prefix + gvtest::shell_quote(GV_GVTOOL_BIN) + " tick " +
                            path("in.gvc") + " " + out + " 2>" + path("stderr");
    // bash is named because other shells may count the limit in 512-byte blocks. The whole command
    // is quoted again to reach it as one word.
    const int status = std::system(("bash -c " + gvtest::shell_quote(cmd)).c_str());
    err_ = read("stderr");
    // A program ended by the file size signal would not give 2, so this also shows that the tool
    // handled the failed write itself.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << err_;
    EXPECT_NE(err_.find("cannot write the level file: "), std::string::npos) << err_;
    EXPECT_NE(err_.find(c.reason), std::string::npos) << err_;
    if (std::string(c.what) != "no such directory") {
      EXPECT_EQ(read("out.gvc"), "keep");
    }
    chmod(path("out.gvc").c_str(), 0644);
  }
}

TEST_F(GvtoolTick, BadArgumentsAreRefused) {
  // The level is valid, so each refusal below comes from the arguments alone.
  write("in.gvc", level(gvtest::ParseCave("#_#")));
  // Covers a missing value, a negative or non-numeric count, values out of range (70000 does not
  // fit 16 bits), incomplete or non-numeric coordinates, an unknown option and a third file name.
  const char* bad[] = {"--ticks", "--ticks -1", "--ticks x", "--fire 2", "--canon 70000",
                       "--j1 3",  "--j1 a,b",   "--bogus",   "extra.gvc"};
  for (const char* args : bad) {
    SCOPED_TRACE(args);
    unlink(path("out.gvc").c_str());
    EXPECT_EQ(tick(args), 2);
    EXPECT_NE(err_.find("usage"), std::string::npos) << err_;
    EXPECT_FALSE(exists("out.gvc"));
  }
}

}  // namespace
