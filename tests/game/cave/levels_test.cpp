// The level file: reading it into the grid, writing it back, refusing sizes
// that do not fit, and short files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ascii_cave.h"
#include "screen/display.h"
#include "cave/engine.h"
#include "cave/levels.h"

namespace {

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

class Levels : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gvlevelsXXXXXX";
    dir_ = mkdtemp(tmpl);
    old_ = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ASSERT_EQ(mkdir("levels", 0755), 0);
    // A known state the reads must change or leave.
    gvtest::LoadCave(gvtest::FilledCave(64, 40, DIRT));
    std::memset(CAVE + 2560, 0x5a, CAVE_SIZE - 2560);
    SX = 3;
    SY = 4;
    NRDIAM1 = 11;
    NRDIAM2 = 12;
  }
  void TearDown() override {
    ASSERT_EQ(chdir(old_), 0);
    std::free(old_);
    std::string cmd = "chmod -R u+w " + dir_ + " && rm -rf " + dir_;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void expect_untouched() {
    EXPECT_EQ(CAVE_LX, 64);
    EXPECT_EQ(CAVE_LY, 40);
    EXPECT_EQ(SX, 3);
    EXPECT_EQ(SY, 4);
    EXPECT_EQ(NRDIAM1, 11);
    EXPECT_EQ(NRDIAM2, 12);
    for (int i = 0; i < 2560; ++i) ASSERT_EQ(CAVE[i], DIRT) << "cell " << i;
  }
  std::string dir_;
  char* old_ = nullptr;
};

TEST_F(Levels, EditorSizedCaveRoundTrips) {
  gvtest::Cave cave = gvtest::FilledCave(64, 40, EMPTY);
  gvtest::Frame(cave);
  cave.at(5, 5) = ROCK | STATE;  // flag bits are kept as the grid holds them
  cave.at(6, 5) = WAVE;
  cave.at(7, 5) = 0xff;
  cave.at(1, 1) = START1;
  gvtest::LoadCave(cave);
  SX = 10;
  SY = -2;
  NRDIAM1 = 65535;
  NRDIAM2 = 7;
  ASSERT_EQ(WRITE_LEVEL("levels\\monde.gvc"), 0);
  const std::string bytes = read("levels/monde.gvc");
  ASSERT_EQ(bytes.size(), 16u + 2560u);
  EXPECT_EQ(bytes.substr(0, 16), header(0, 64, 40, 10, -2, 65535, 7, 0));

  gvtest::LoadCave(gvtest::FilledCave(10, 10, DIRT));
  SX = SY = 0;
  NRDIAM1 = NRDIAM2 = 0;
  int16_t pause = 99;
  ASSERT_EQ(READ_LEVEL("levels\\monde.gvc", &pause), 0);
  EXPECT_CAVE(cave);
  EXPECT_EQ(SX, 10);
  EXPECT_EQ(SY, -2);
  EXPECT_EQ(NRDIAM1, 65535);
  EXPECT_EQ(NRDIAM2, 7);
  EXPECT_EQ(pause, 0);
}

TEST_F(Levels, ReadsHeaderFieldsAndPause) {
  std::string cells(3 * 2, char(DIAMOND));
  cells[0] = char(STEEL_WALL);
  write("levels/1.gvc", header(0, 3, 2, -1, 5, 2, 1, 140) + cells);
  int16_t pause = 0;
  ASSERT_EQ(READ_LEVEL("levels\\1.gvc", &pause), 0);
  EXPECT_CAVE(gvtest::ParseCave("#**\n***"));
  EXPECT_EQ(SX, -1);
  EXPECT_EQ(SY, 5);
  EXPECT_EQ(NRDIAM1, 2);
  EXPECT_EQ(NRDIAM2, 1);
  EXPECT_EQ(pause, 140);
  EXPECT_EQ(LEVEL_MARKER, 0);
  // Only the cells are read into the front of CAVE; what lies beyond stays.
  EXPECT_EQ(CAVE[6], DIRT);
  EXPECT_EQ(READ_LEVEL("levels\\1.gvc", nullptr), 0);  // the pause may be ignored
}

TEST_F(Levels, MarkerIsReadNotChecked) {
  write("levels/m.gvc", header(1, 1, 1, 0, 0, 0, 0, 0) + "\x0c");
  ASSERT_EQ(READ_LEVEL("levels\\m.gvc", nullptr), 0);
  EXPECT_EQ(LEVEL_MARKER, 1);
  EXPECT_EQ(CAVE_LX, 1);
  EXPECT_EQ(CAVE[0], STEEL_WALL);
}

TEST_F(Levels, LargestCaveIsAccepted) {
  write("levels/big.gvc", header(0, 150, 150, 0, 0, 0, 0, 0) + std::string(22500, char(EMPTY)));
  ASSERT_EQ(READ_LEVEL("levels\\big.gvc", nullptr), 0);
  EXPECT_EQ(CAVE_LX, 150);
  EXPECT_EQ(CAVE_LY, 150);
  EXPECT_EQ(CAVE[22499], EMPTY);
  write("levels/long.gvc", header(0, 22500, 1, 0, 0, 0, 0, 0) + std::string(22500, char(ROCK)));
  ASSERT_EQ(READ_LEVEL("levels\\long.gvc", nullptr), 0);
  EXPECT_EQ(CAVE_LX, 22500);
  EXPECT_EQ(CAVE_LY, 1);
}

TEST_F(Levels, SizesThatDoNotFitAreRefusedAndChangeNothing) {
  const struct {
    int16_t lx, ly;
  } sizes[] = {{0, 40},    {64, 0},      {-1, 40},       {64, -5},    {151, 150},
               {22501, 1}, {-150, -150}, {32767, 32767}, {-32768, -1}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(testing::Message() << s.lx << " x " << s.ly);
    write("levels/bad.gvc", header(0, s.lx, s.ly, 1, 1, 1, 1, 1) + std::string(30000, char(ROCK)));
    int16_t pause = 77;
    EXPECT_EQ(READ_LEVEL("levels\\bad.gvc", &pause), -2);
    EXPECT_EQ(pause, 77);
    EXPECT_EQ(LEVEL_FILE_LX, s.lx);
    EXPECT_EQ(LEVEL_FILE_LY, s.ly);
    expect_untouched();
    EXPECT_EQ(CAVE[CAVE_SIZE - 1], 0x5a);
  }
}

TEST_F(Levels, MissingFileChangesNothing) {
  int16_t pause = 77;
  EXPECT_EQ(READ_LEVEL("levels\\nothere.gvc", &pause), -1);
  EXPECT_EQ(pause, 77);
  expect_untouched();
}

// The game opens levels for reading and writing: a read-only one is refused.
// Levels are opened for reading and writing; one that may only be read is
// read all the same.
TEST_F(Levels, ReadOnlyFileIsRead) {
  write("levels/ro.gvc", header(0, 1, 1, 0, 0, 0, 0, 0) + "\x0c");
  ASSERT_EQ(chmod("levels/ro.gvc", 0444), 0);
  EXPECT_EQ(READ_LEVEL("levels\\ro.gvc", nullptr), 0);
  EXPECT_EQ(CAVE[0], 0x0c);
}

TEST_F(Levels, ShortCellsLeaveTheRestOfTheGrid) {
  write("levels/short.gvc", header(0, 4, 3, 0, 0, 5, 6, 0) + std::string(5, char(EMPTY)));
  ASSERT_EQ(READ_LEVEL("levels\\short.gvc", nullptr), 0);
  EXPECT_CAVE(gvtest::ParseCave("____\n_...\n...."));
  EXPECT_EQ(NRDIAM1, 5);
  EXPECT_EQ(LEVEL_CELLS_READ, 5);
}

TEST_F(Levels, ShortHeaderLeavesTheFieldsItDoesNotReach) {
  // Marker, width 8 and the low byte of the height: the high byte and every
  // later field keep what they held.
  std::string h = header(0, 8, 0x0105, 0, 0, 0, 0, 0).substr(0, 5);
  write("levels/hdr.gvc", h);
  int16_t pause = 77;
  ASSERT_EQ(READ_LEVEL("levels\\hdr.gvc", &pause), 0);
  EXPECT_EQ(CAVE_LX, 8);
  EXPECT_EQ(CAVE_LY, 5);  // low byte 5 read, high byte 0 kept from 40
  EXPECT_EQ(SX, 3);
  EXPECT_EQ(SY, 4);
  EXPECT_EQ(NRDIAM1, 11);
  EXPECT_EQ(NRDIAM2, 12);
  EXPECT_EQ(pause, 77);
  EXPECT_EQ(LEVEL_HEADER_READ, 5);
  for (int i = 0; i < 2560; ++i) ASSERT_EQ(CAVE[i], DIRT);

  // An empty file reads nothing at all.
  write("levels/empty.gvc", "");
  ASSERT_EQ(READ_LEVEL("levels\\empty.gvc", &pause), 0);
  EXPECT_EQ(CAVE_LX, 8);
  EXPECT_EQ(CAVE_LY, 5);
}

// A short header whose merged size does not fit is refused like any other.
TEST_F(Levels, ShortHeaderWithMergedSizeTooLargeIsRefused) {
  write("levels/hdr.gvc", header(0, 600, 0, 0, 0, 0, 0, 0).substr(0, 4));
  EXPECT_EQ(READ_LEVEL("levels\\hdr.gvc", nullptr), -2);  // 600 x 40 cells
  expect_untouched();
}

TEST_F(Levels, WriteReplacesWholeAndFailsCleanly) {
  write("levels/keep.gvc", "old contents");
  gvtest::LoadCave(gvtest::ParseCave("#o#"));
  ASSERT_EQ(WRITE_LEVEL("levels\\keep.gvc"), 0);
  EXPECT_EQ(read("levels/keep.gvc").size(), 16u + 3u);
  // A directory that does not exist: -1, nothing written.
  EXPECT_EQ(WRITE_LEVEL("nodir\\x.gvc"), -1);
  // A read-only file is not replaced.
  ASSERT_EQ(chmod("levels/keep.gvc", 0444), 0);
  EXPECT_EQ(WRITE_LEVEL("levels\\keep.gvc"), -1);
  EXPECT_EQ(read("levels/keep.gvc").size(), 16u + 3u);
}

TEST_F(Levels, WriteAsKeepsMarkerAndPause) {
  gvtest::LoadCave(gvtest::ParseCave("*"));
  SX = SY = 0;
  NRDIAM1 = NRDIAM2 = 0;
  ASSERT_EQ(WRITE_LEVEL_AS("levels\\as.gvc", 3, -9), 0);
  EXPECT_EQ(read("levels/as.gvc"), header(3, 1, 1, 0, 0, 0, 0, -9) + "\x09");
}

}  // namespace
