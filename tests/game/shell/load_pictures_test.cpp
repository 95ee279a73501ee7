// The start-up loading of every picture: loader modes 0, 1 and 2 (with the
// block files rewritten in mode 2), the progress, and the failures that end
// the start-up with their message and code 1.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "screen/pictures.h"
#include "host/host.h"
#include "shell/main.h"
#include "vgi_writer.h"
#include "platform/zor_mem.h"
#include "platform/zor_v13.h"
#include "game_state.h"

namespace {

using gvtest::Vgi;

// The text screen as 25 lines, trailing blanks dropped.
std::string screen_text() {
  std::string out;
  for (int y = 0; y < 25; y++) {
    std::string row;
    for (int x = 0; x < 80; x++) row += char(host::TEXTMEM[(y * 80 + x) * 2]);
    row.erase(row.find_last_not_of(' ') + 1);
    out += row + "\n";
  }
  return out;
}

class Loading : public ::testing::Test {
 protected:
  void SetUp() override {
    gvtest::write_picture_set(dir_.path());
    in_dir_ = std::make_unique<gvtest::InDir>(dir_.path());
    gvtest::reset_game_state();
    for (int i = 0; i < 4000; i += 2) host::TEXTMEM[i] = ' ';
    host::cursor_x = host::cursor_y = 0;
  }
  void TearDown() override {
    in_dir_.reset();
    for (uint8_t*& b : SPR) DOSFREE(b), b = nullptr;
    for (uint8_t*& b : MENUBLK) DOSFREE(b), b = nullptr;
    DOSFREE(MENUBACK), MENUBACK = nullptr;
    gvtest::reset_game_state();
  }
  std::string gfx(const std::string& name) { return dir_ / ("gfx/" + name); }
  void load() { LOAD_GAME_PICTURES(); }

  // A game palette of white everywhere but entry 0 = (5, 5, 5) and entry
  // 17 = (6, 5, 5); block 0 has pixels 0 (its palette's entry 0 is (5, 5, 5))
  // and 3 (its entry 3 is (40, 0, 0), the dark red put into entry 255).
  void adaptation_set() {
    Vgi star = Vgi::filled(20, 20, 1);
    star.palette.fill(63);
    star.palette[0] = star.palette[1] = star.palette[2] = 5;
    star.palette[17 * 3] = 6, star.palette[17 * 3 + 1] = 5, star.palette[17 * 3 + 2] = 5;
    gvtest::write_vgi(gfx("p_star.vgi"), star);
    Vgi b = Vgi::filled(20, 20, 0);
    b.palette.fill(0);
    b.palette[0] = b.palette[1] = b.palette[2] = 5;
    b.palette[9] = 40;
    for (int i = 200; i < 400; i++) b.pixels[i] = 3;
    gvtest::write_vgi(gfx("p0.vgi"), b);
    expected_pal_ = star.palette;
    expected_pal_[765] = 40, expected_pal_[766] = 0, expected_pal_[767] = 0;
  }
  void expect_block0_adapted() {
    for (int i = 0; i < 200; i++) ASSERT_EQ(SPR[0][4 + i], 17) << i;
    for (int i = 200; i < 400; i++) ASSERT_EQ(SPR[0][4 + i], 255) << i;
  }

  gvtest::TempDir dir_;
  std::unique_ptr<gvtest::InDir> in_dir_;
  std::array<uint8_t, 768> expected_pal_{};
};

TEST_F(Loading, ModeZeroLoadsEveryBlockAsItIs) {
  MENU_TYPE = 1;
  load();
  for (int n = 0; n <= 30; n++) {
    ASSERT_NE(SPR[n], nullptr);
    EXPECT_EQ(BLK_LX(SPR[n]), 20);
    EXPECT_EQ(BLK_LY(SPR[n]), 20);
    EXPECT_EQ(SPR[n][4], n + 1);
    EXPECT_EQ(SPR[n][403], n + 1);
  }
  for (int n = 31; n < 40; n++) EXPECT_EQ(SPR[n], nullptr);
  EXPECT_EQ(MSTAR[4], 200);
  EXPECT_EQ(MCURS[4], 100);
  for (int i = 0; i < 5; i++) {
    ASSERT_NE(MENUBLK[i], nullptr);
    EXPECT_EQ(BLK_LX(MENUBLK[i]), MENUBLK_LX[i]);
    EXPECT_EQ(BLK_LY(MENUBLK[i]), MENUBLK_LY[i]);
    EXPECT_EQ(MENUBLK[i][4 + MENUBLK_LX[i] * MENUBLK_LY[i] - 1], 50 + i);
  }
  EXPECT_NE(MENUBACK, nullptr);
  auto ramp = Vgi::ramp();
  EXPECT_EQ(std::memcmp(PAL, ramp.data(), 765), 0);
  EXPECT_EQ(PAL[255].r, 40);
  EXPECT_EQ(PAL[255].g, 0);
  EXPECT_EQ(PAL[255].b, 0);
  EXPECT_EQ(screen_text().find("Adaptation"), std::string::npos);
}

// The percentage of the blocks loaded so far is written over itself after
// "Chargement...": 0% after the first block, 100% only at the end.
TEST_F(Loading, ProgressEndsAtHundred) {
  load();
  std::string screen = screen_text();
  EXPECT_NE(screen.find("\nChargement...100%\n"), std::string::npos) << screen;
}

TEST_F(Loading, ModeOneAdaptsPixelZeroToo) {
  adaptation_set();
  GFX_MODE = 1;
  load();
  expect_block0_adapted();
  EXPECT_NE(screen_text().find("\n=> Adaptation des couleurs activ\x82"
                               "e...\n=> (C'est LONG!)\nChargement...100%\n"),
            std::string::npos)
      << screen_text();
  // Nothing is written back in mode 1.
  EXPECT_EQ(gvtest::read_vgi(gfx("p0.vgi")).pixels[0], 0);
}

TEST_F(Loading, ModeTwoLeavesFilesForModeZero) {
  adaptation_set();
  // Bytes after the pixels stay where they were.
  Vgi b5 = gvtest::read_vgi(gfx("p5.vgi"));
  b5.pixels.push_back(0xAB);
  b5.pixels.push_back(0xCD);
  gvtest::write_vgi(gfx("p5.vgi"), b5);
  GFX_MODE = 2;
  load();
  expect_block0_adapted();
  EXPECT_NE(screen_text().find("\n=> Adaptation d\x82"
                               "finitive des couleurs activ\x82"
                               "e...\n=> (C'est tr\x8a"
                               "s LONG!)\nChargement...100%\n"),
            std::string::npos)
      << screen_text();
  Vgi p0 = gvtest::read_vgi(gfx("p0.vgi"));
  EXPECT_EQ(p0.marker, 1);
  EXPECT_EQ(p0.width, 20);
  EXPECT_EQ(p0.height, 20);
  EXPECT_EQ(p0.palette, expected_pal_);
  ASSERT_EQ(p0.pixels.size(), 400u);
  EXPECT_EQ(std::memcmp(p0.pixels.data(), SPR[0] + 4, 400), 0);
  Vgi p5 = gvtest::read_vgi(gfx("p5.vgi"));
  ASSERT_EQ(p5.pixels.size(), 402u);
  EXPECT_EQ(p5.pixels[400], 0xAB);
  EXPECT_EQ(p5.pixels[401], 0xCD);
  // No temporary file is left behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_ / "gfx")) files++, (void)e;
  EXPECT_EQ(files, 1 + 31 + 1 + 5 + 2);

  // The next run loads the rewritten files as they are.
  for (uint8_t*& b : SPR) DOSFREE(b), b = nullptr;
  GFX_MODE = 0;
  load();
  expect_block0_adapted();
}

TEST_F(Loading, ModeTwoReportsAFileItCannotRewrite) {
  adaptation_set();
  GFX_MODE = 2;
  const auto before = gvtest::read_bytes(gfx("p0.vgi"));
  // No file may grow past 1000 bytes now, so no block file can be written
  // (a block file is 1173 bytes); the run goes on with the adapted colours.
  rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit low = old;
  low.rlim_cur = 1000;
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &low);
  LOAD_GAME_PICTURES();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  expect_block0_adapted();
  EXPECT_EQ(gvtest::read_bytes(gfx("p0.vgi")), before);
  std::string screen = screen_text();
  EXPECT_NE(screen.find("=> Impossible de r\x82\x82"
                        "crire gfx\\p30.vgi (fichier inchang\x82)"),
            std::string::npos)
      << screen;
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_ / "gfx")) files++, (void)e;
  EXPECT_EQ(files, 1 + 31 + 1 + 5 + 2);
}

TEST_F(Loading, OtherModesLoadAsModeZero) {
  adaptation_set();
  GFX_MODE = 7;
  load();
  for (int i = 0; i < 200; i++) ASSERT_EQ(SPR[0][4 + i], 0);
  EXPECT_EQ(SPR[1][4], 2);
  EXPECT_EQ(screen_text().find("Adaptation"), std::string::npos);
}

TEST_F(Loading, MenuBlocksOnlyWithTheGraphicMenu) {
  std::filesystem::remove(gfx("p_m4.vgi"));
  load();
  for (uint8_t* b : MENUBLK) EXPECT_EQ(b, nullptr);
  EXPECT_EQ(MENUBACK, nullptr);
}

TEST_F(Loading, PathFromConfiguration) {
  std::filesystem::rename(dir_ / "gfx", dir_ / "Art");
  std::strcpy(VGI_PATH, "art\\");
  load();
  EXPECT_EQ(SPR[30][4], 31);
}

// Each failure ends the start-up with its message (mirrored to the terminal,
// here sent to standard error) and code 1.
struct Fatal {
  const char* name;
  const char* file;  // removed, or spoilt when marker is set
  uint8_t marker;    // 0: remove the file; 1: make it 20 x 21
  uint8_t menu_type;
  const char* message;
};
std::ostream& operator<<(std::ostream& os, const Fatal& c) {
  return os << c.name;
}
class LoadingFails : public Loading, public ::testing::WithParamInterface<Fatal> {};

TEST_P(LoadingFails, EndsWithMessageAndCode1) {
  const Fatal& c = GetParam();
  if (c.marker == 1) {
    gvtest::write_vgi(gfx(c.file), Vgi::filled(20, 21, 1));
  } else if (c.marker) {
    Vgi v = gvtest::read_vgi(gfx(c.file));
    v.marker = c.marker;
    gvtest::write_vgi(gfx(c.file), v);
  } else {
    std::filesystem::remove(gfx(c.file));
  }
  MENU_TYPE = c.menu_type;
  EXPECT_EXIT(
      {
        dup2(2, 1);
        LOAD_GAME_PICTURES();
      },
      ::testing::ExitedWithCode(1), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadingFails,
    ::testing::Values(
        Fatal{"block_marker_2", "p3.vgi", 2, 0,
              "\nChargement\\.\\.\\.6%\nImpossible de charger gfx.p3\\.vgi!"},
        Fatal{"first_block_missing", "p0.vgi", 0, 0,
              "\nChargement\\.\\.\\.\nImpossible de charger gfx.p0\\.vgi!"},
        Fatal{"second_block_missing", "p1.vgi", 0, 0,
              "\nChargement\\.\\.\\.0%\nImpossible de charger gfx.p1\\.vgi!"},
        Fatal{"twelfth_block_missing", "p11.vgi", 0, 0,
              "\nChargement\\.\\.\\.32%\nImpossible de charger gfx.p11\\.vgi!"},
        Fatal{"star_missing", "p_star.vgi", 0, 0, "\nImpossible de charger p_star\\.vgi!"},
        Fatal{"mouse_missing", "p_mouse.vgi", 0, 0, "100%\nImpossible de charger p_mouse\\.vgi!"},
        Fatal{"menu_block_missing", "p_m2.vgi", 0, 1,
              "\nImpossible de charger gfx.p_m2\\.vgi! \\(menu\\)"},
        Fatal{"menu_block_marker_255", "p_m0.vgi", 255, 1,
              "\nImpossible de charger gfx.p_m0\\.vgi! \\(menu\\)"},
        Fatal{"block_larger_than_its_room", "p30.vgi", 1, 0,
              "\nChargement\\.\\.\\.93%\nImpossible de charger gfx.p30\\.vgi!"}),
    [](const ::testing::TestParamInfo<Fatal>& p) { return std::string(p.param.name); });

// The loaders open their files for reading and writing; a block file that
// may only be read (an installed game, another user's files) is read all the
// same, and the start-up goes on.
TEST_F(Loading, ReadOnlyBlockFileIsLoaded) {
  std::filesystem::permissions(gfx("p7.vgi"), std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::group_read |
                                                  std::filesystem::perms::others_read);
  EXPECT_EXIT(
      {
        dup2(2, 1);
        LOAD_GAME_PICTURES();
        std::fprintf(stderr, "loaded\n");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "loaded");
}

}  // namespace
