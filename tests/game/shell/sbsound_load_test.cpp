// Loading the samples at start-up: from the game directory by bare name, and
// the messages and exit code when that fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/audio.h"
#include "shell/main.h"
#include "base/sbsound.h"
#include "platform/zor_sb.h"

namespace {

std::vector<uint8_t> slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void spit(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Runs the test body in a scratch directory and comes back.
class GameDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    home_ = here;
    char name[] = "/tmp/gv-sounds-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    FREESOUNDS();
    EXPECT_EQ(chdir(home_.c_str()), 0);
    std::system(("rm -rf " + dir_).c_str());
  }
  std::string home_, dir_;
};

TEST_F(GameDir, LoadsTheShippedSamplesAndEmptiesTheQueue) {
  for (const char* n : {"s1.raw", "s2.raw"}) spit(n, slurp(std::string(GV_DATA_DIR) + "/" + n));
  SOUNDSTABL[3] = 1;
  SOUNDSTABLPTR = 5;
  INITSOUNDS();
  const std::vector<uint8_t> s1 = slurp("s1.raw"), s2 = slurp("s2.raw");
  ASSERT_FALSE(s1.empty());
  ASSERT_FALSE(s2.empty());
  ASSERT_EQ(SOUNDS[0].len, s1.size());
  ASSERT_EQ(SOUNDS[1].len, s2.size());
  EXPECT_EQ(std::vector<uint8_t>(SOUNDS[0].data, SOUNDS[0].data + SOUNDS[0].len), s1);
  EXPECT_EQ(std::vector<uint8_t>(SOUNDS[1].data, SOUNDS[1].data + SOUNDS[1].len), s2);
  for (int i = 2; i < 11; ++i) EXPECT_EQ(SOUNDS[i].data, nullptr);
  EXPECT_NE(SNDBUFFER, nullptr);
  for (int16_t slot : SOUNDSTABL) EXPECT_EQ(slot, -1);
  EXPECT_EQ(SOUNDSTABLPTR, 5) << "the write index keeps its value";
  FREESOUNDS();
  EXPECT_EQ(SOUNDS[0].data, nullptr);
  EXPECT_EQ(SNDBUFFER, nullptr);
  FREESOUNDS();  // a second release passes over the empty blocks
}

// The samples are opened for reading and writing; files that may only be
// read (an installed game, another user's files) are read all the same.
TEST_F(GameDir, SamplesWithoutWritePermissionAreLoaded) {
  const std::vector<uint8_t> s1(40, 7), s2(30, 9);
  spit("s1.raw", s1);
  spit("s2.raw", s2);
  chmod("s1.raw", 0444);
  chmod("s2.raw", 0444);
  INITSOUNDS();
  ASSERT_EQ(SOUNDS[0].len, s1.size());
  ASSERT_EQ(SOUNDS[1].len, s2.size());
  EXPECT_EQ(std::vector<uint8_t>(SOUNDS[1].data, SOUNDS[1].data + SOUNDS[1].len), s2);
  FREESOUNDS();
}

TEST_F(GameDir, KeepsOnlyTheLow16BitsOfTheLength) {
  std::vector<uint8_t> big(65536 + 300);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 3);
  spit("s1.raw", big);
  spit("s2.raw", std::vector<uint8_t>(10, 128));
  INITSOUNDS();
  ASSERT_EQ(SOUNDS[0].len, 300);
  EXPECT_EQ(std::vector<uint8_t>(SOUNDS[0].data, SOUNDS[0].data + 300),
            std::vector<uint8_t>(big.begin(), big.begin() + 300));
}

struct Failure {
  const char* name;  // the case's name in the test list
  const char* what;
  bool s1, s2;          // which files exist in the game directory
  bool in_subdir;       // the files are in sounds/ (the configured sounds path)
  const char* message;  // what the player reads
};

class LoadFailure : public GameDir, public ::testing::WithParamInterface<Failure> {};

TEST_P(LoadFailure, EndsWithItsMessageAndCode1) {
  const Failure& c = GetParam();
  const std::vector<uint8_t> bytes(100, 128);
  const std::string where = c.in_subdir ? "sounds/" : "";
  if (c.in_subdir) mkdir("sounds", 0755);
  if (c.s1) spit(where + "s1.raw", bytes);
  if (c.s2) spit(where + "s2.raw", bytes);
  const std::string out = dir_ + "/stdout.txt";
  SBLASTER = 1;  // the exit path releases the bank and shuts the card down
  EXPECT_EXIT(
      {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        SB_INIT();
        SB_SETFREQ(10000);
        INITSOUNDS();
        std::fprintf(stderr, "INITSOUNDS returned\n");
        std::exit(99);
      },
      ::testing::ExitedWithCode(1), "")
      << c.what;
  SBLASTER = 0;
  const std::vector<uint8_t> said = slurp(out);
  EXPECT_EQ(std::string(said.begin(), said.end()), c.message) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailure,
    ::testing::Values(Failure{"no_sample_files", "no sample files", false, false, false,
                              "\nErreur de chargement du fichier son s1.raw!\n"},
                      Failure{"s2_missing", "s2.raw missing after s1.raw", true, false, false,
                              "\nErreur de chargement du fichier son s2.raw!\n"},
                      Failure{"sounds_directory_not_searched",
                              "the sounds directory is not searched", true, true, true,
                              "\nErreur de chargement du fichier son s1.raw!\n"}),
    [](const ::testing::TestParamInfo<Failure>& p) { return std::string(p.param.name); });

}  // namespace
