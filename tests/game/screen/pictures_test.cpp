// Pictures: the VGI loaders and their refusals, the nearest-colour search, the
// start-up loading in the three loader modes with its messages and progress,
// and the gamma correction.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "screen/pictures.h"
#include "host/host.h"
#include "shell/main.h"
#include "vgi_writer.h"
#include "platform/zor_v13.h"

namespace {

using gvtest::Vgi;

// ---------------------------------------------------------------- FINDNEAREST

struct NearCase {
  const char* name;
  // Both ends belong to the range: with beg 1 and end 3, the sum_of_differences case expects entry
  // 3 itself.
  int16_t beg, end;
  uint8_t r, g, b;
  uint16_t expected;
};

// GoogleTest prints the parameter through this operator, so a failing case shows its name rather
// than its raw bytes.
std::ostream& operator<<(std::ostream& os, const NearCase& c) {
  return os << c.name;
}

class FindNearest : public ::testing::TestWithParam<NearCase> {};

TEST_P(FindNearest, Picks) {
  palette256 p;
  // Every component starts at 63, so the entries not set below are white and lie far from the dark
  // colours searched for. Entry 1, for example, is 53 + 43 + 33 = 129 away from (10, 20, 30).
  std::memset(p, 63, sizeof p);
  p[0] = {10, 20, 30};
  p[3] = {13, 20, 30};  // distance 3 from entry 0's colour
  p[4] = {11, 21, 30};  // distance 2
  p[5] = {1, 2, 3};
  p[9] = {1, 2, 3};  // same as 5
  p[255] = {40, 0, 0};
  const NearCase& c = GetParam();
  EXPECT_EQ(FINDNEAREST(c.beg, c.end, p, c.r, c.g, c.b), c.expected);
}

// Distance is the sum of the three component differences, and on a tie the lowest index in the
// range wins: (1, 2, 3) gives 5 from the whole palette, but 9 once the range starts at 6. A range
// with beg above end gives 0. Bounds outside 0 to 255 are accepted, and the answer is still a real
// palette entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindNearest,
    ::testing::Values(NearCase{"tie_lowest_index", 0, 255, 1, 2, 3, 5},
                      NearCase{"tie_within_range", 6, 255, 1, 2, 3, 9},
                      NearCase{"exact_0_excluded_by_range", 1, 255, 10, 20, 30, 4},
                      NearCase{"exact_0_in_range", 0, 255, 10, 20, 30, 0},
                      NearCase{"sum_of_differences", 1, 3, 10, 20, 30, 3},
                      NearCase{"last_entry", 1, 255, 40, 0, 0, 255},
                      NearCase{"empty_range", 9, 5, 1, 2, 3, 0},
                      NearCase{"range_beyond_palette", 250, 400, 40, 0, 0, 255},
                      NearCase{"negative_start", -20, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<NearCase>& p) { return std::string(p.param.name); });

TEST(Abs, SixteenBit) {
  EXPECT_EQ(_ABS(-5), 5);
  EXPECT_EQ(_ABS(7), 7);
  EXPECT_EQ(_ABS(0), 0);
  EXPECT_EQ(_ABS(-32768), -32768);  // no 16-bit positive counterpart
}

// ---------------------------------------------------------------- loaders

class Pictures : public ::testing::Test {
 protected:
  // The tests write their files under dir_ but load them by relative names such as gfx\b.vgi, so
  // in_dir_ has to be in place before any loader runs, and the gfx directory must exist before the
  // first picture is written.
  void SetUp() override {
    in_dir_ = std::make_unique<gvtest::InDir>(dir_.path());
    std::filesystem::create_directories(dir_ / "gfx");
  }
  void TearDown() override { in_dir_.reset(); }
  std::string gfx(const std::string& name) { return dir_ / ("gfx/" + name); }

  // Declared before in_dir_, so it is destroyed after it: the directory outlives the object that
  // was built on its path.
  gvtest::TempDir dir_;
  std::unique_ptr<gvtest::InDir> in_dir_;
};

TEST_F(Pictures, BlockLoads) {
  Vgi v = Vgi::filled(20, 20, 0);
  for (size_t i = 0; i < v.pixels.size(); i++) v.pixels[i] = uint8_t(i);
  gvtest::write_vgi(gfx("b.vgi"), v);
  // 404 bytes are a 4-byte header, from which the width and height are read, followed by 20 x 20 =
  // 400 pixels.
  uint8_t block[404] = {};
  palette256 pal;
  ASSERT_EQ(LOAD_BLOCK13("gfx\\b.vgi", 20, 20, block, pal), 0);
  EXPECT_EQ(BLK_LX(block), 20);
  EXPECT_EQ(BLK_LY(block), 20);
  EXPECT_EQ(std::memcmp(block + 4, v.pixels.data(), 400), 0);
  EXPECT_EQ(std::memcmp(pal, v.palette.data(), 768), 0);
}

struct BadBlock {
  const char* name;
  // Turns a valid 20 x 20 picture into one that must be refused, just before it is written to
  // disk.
  std::function<void(Vgi&)> spoil;
};
std::ostream& operator<<(std::ostream& os, const BadBlock& c) {
  return os << c.name;
}
// Pictures already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class BlockRefused : public Pictures, public ::testing::WithParamInterface<BadBlock> {};

TEST_P(BlockRefused, ReturnsMinusOne) {
  Vgi v = Vgi::filled(20, 20, 3);
  GetParam().spoil(v);
  gvtest::write_vgi(gfx("b.vgi"), v);
  // The 16 bytes behind the block are a guard filled with 0xEE. Only they are checked after a
  // refusal, so the block's own 404 bytes may have changed.
  uint8_t block[404 + 16];
  std::memset(block, 0xEE, sizeof block);
  palette256 pal;
  EXPECT_EQ(LOAD_BLOCK13("gfx\\b.vgi", 20, 20, block, pal), -1);
  for (size_t i = 404; i < sizeof block; i++) ASSERT_EQ(block[i], 0xEE) << "wrote past the block";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BlockRefused,
    ::testing::Values(BadBlock{"marker_2", [](Vgi& v) { v.marker = 2; }},
                      BadBlock{"marker_0", [](Vgi& v) { v.marker = 0; }},
                      BadBlock{"short_pixels", [](Vgi& v) { v.pixels.resize(399); }},
                      BadBlock{"no_pixels", [](Vgi& v) { v.pixels.clear(); }},
                      BadBlock{"larger_than_room",
                               [](Vgi& v) {
                                 // Size and pixel count change together, so the file agrees with
                                 // itself and only its size, 10000 pixels against room for 400, is
                                 // a reason to refuse it.
                                 v.width = 100, v.height = 100;
                                 v.pixels.assign(10000, 1);
                               }},
                      BadBlock{"wider_than_room", [](Vgi& v) { v.width = 21; }}),
    [](const ::testing::TestParamInfo<BadBlock>& p) { return std::string(p.param.name); });

TEST_F(Pictures, BlockMissingFile) {
  uint8_t block[404];
  palette256 pal;
  EXPECT_EQ(LOAD_BLOCK13("gfx\\none.vgi", 20, 20, block, pal), -1);
}

TEST_F(Pictures, BlockHeaderComesFromTheFile) {
  // A 10 x 40 picture has the 400 pixels of a block and keeps its own shape.
  Vgi v = Vgi::filled(10, 40, 5);
  gvtest::write_vgi(gfx("b.vgi"), v);
  uint8_t block[404];
  palette256 pal;
  // The file was written as b.vgi: the loader must find it whatever the letter case, and with a
  // backslash as separator.
  ASSERT_EQ(LOAD_BLOCK13("gfx\\B.VGI", 20, 20, block, pal), 0);
  EXPECT_EQ(BLK_LX(block), 10);
  EXPECT_EQ(BLK_LY(block), 40);
}

TEST_F(Pictures, FullScreenFillsScreenAndPalette) {
  Vgi v = Vgi::filled(320, 200, 0);
  // Row starts move on by 320 * 7, which is 192 modulo 256, so neighbouring rows differ and a
  // picture shifted by one row would not compare equal.
  for (size_t i = 0; i < v.pixels.size(); i++) v.pixels[i] = uint8_t(i * 7);
  gvtest::write_vgi(gfx("p_menu.vgi"), v);
  palette256 pal;
  ASSERT_EQ(LOAD_VGI320200("gfx\\p_menu.vgi", pal), 0);
  EXPECT_EQ(std::memcmp(host::VGA, v.pixels.data(), 64000), 0);
  // The loader sets the hardware palette as well as filling the caller's copy; both are 256
  // entries of 3 bytes.
  EXPECT_EQ(std::memcmp(host::DAC, v.palette.data(), 768), 0);
  EXPECT_EQ(std::memcmp(pal, v.palette.data(), 768), 0);
}

TEST_F(Pictures, FullScreenOversizeStaysInSurface) {
  // 2000 x 2000 is far more than the 64 KiB of the screen segment: the segment
  // is filled and the rest of the file is left alone.
  Vgi v = Vgi::filled(2000, 2000, 0);
  // The period of 251 does not divide 65536, so a write that wrapped round would show: pixel 65536
  // has the value 25, where pixel 0 has 0.
  for (size_t i = 0; i < v.pixels.size(); i++) v.pixels[i] = uint8_t(i % 251);
  gvtest::write_vgi(gfx("big.vgi"), v);
  palette256 pal;
  ASSERT_EQ(LOAD_VGI320200("gfx\\big.vgi", pal), 0);
  EXPECT_EQ(std::memcmp(host::VGA, v.pixels.data(), sizeof host::VGA), 0);
}

TEST_F(Pictures, FullScreenRefusals) {
  palette256 pal, before;
  std::memset(pal, 9, sizeof pal);
  std::memcpy(before, pal, sizeof pal);
  EXPECT_EQ(LOAD_VGI320200("gfx\\none.vgi", pal), -1);
  Vgi v = Vgi::filled(320, 200, 1);
  v.marker = 2;
  gvtest::write_vgi(gfx("bad.vgi"), v);
  EXPECT_EQ(LOAD_VGI320200("gfx\\bad.vgi", pal), -1);
  // Neither refusal, for the missing file or for the wrong marker, may touch the caller's palette.
  EXPECT_EQ(std::memcmp(pal, before, sizeof pal), 0);
}

TEST_F(Pictures, AnySizeDrawsWithTransparencyAndClipping) {
  std::memset(host::VGA, 0x44, sizeof host::VGA);
  Vgi v = Vgi::filled(4, 3, 0);
  v.pixels = {1, 0, 2, 3,  //
              0, 5, 0, 6,  //
              7, 8, 9, 10};
  gvtest::write_vgi(gfx("s.vgi"), v);
  palette256 pal;
  // Picture column 0 lands on x 318 and picture row 1 on screen row 0, so only columns 0 and 1 of
  // the last two rows can be seen.
  ASSERT_EQ(LOAD_VGI("gfx\\s.vgi", 318, -1, pal), 0);
  // Row -1 is above the screen; x 320 and 321 are past its right edge.
  EXPECT_EQ(host::VGA[0 * 320 + 318], 0x44);  // 0 is transparent
  EXPECT_EQ(host::VGA[0 * 320 + 319], 5);
  EXPECT_EQ(host::VGA[1 * 320 + 318], 7);
  EXPECT_EQ(host::VGA[1 * 320 + 319], 8);
  EXPECT_EQ(host::VGA[1 * 320 + 0], 0x44);  // 9 and 10 do not wrap to the next row
  EXPECT_EQ(host::VGA[2 * 320 + 0], 0x44);
  EXPECT_EQ(std::memcmp(host::DAC, v.palette.data(), 768), 0);
}

TEST_F(Pictures, AnySizeHugeAndShortFiles) {
  Vgi v = Vgi::filled(2000, 300, 3);
  // Ten full rows and five pixels of the eleventh.
  v.pixels.resize(2000 * 10 + 5);  // ends early
  gvtest::write_vgi(gfx("h.vgi"), v);
  palette256 pal;
  std::memset(host::VGA, 0, sizeof host::VGA);
  // Here and in the next call no part of the picture falls on the screen, which still counts as
  // success. In the next one the right edge, 32000 + 2000, lies beyond the 16-bit range.
  ASSERT_EQ(LOAD_VGI("gfx\\h.vgi", -30000, 195, pal), 0);
  ASSERT_EQ(LOAD_VGI("gfx\\h.vgi", 32000, 32000, pal), 0);
  // The ten complete rows land exactly on screen rows 190 to 199, and columns 100 to 419 of the
  // picture fill the width.
  ASSERT_EQ(LOAD_VGI("gfx\\h.vgi", -100, 190, pal), 0);
  EXPECT_EQ(host::VGA[190 * 320 + 0], 3);
  EXPECT_EQ(host::VGA[199 * 320 + 319], 3);
  EXPECT_EQ(LOAD_VGI("gfx\\none.vgi", 0, 0, pal), -1);

  // A 4 x 3 picture with only five pixels on screen: what is missing is not
  // drawn (no colour 255 for the bytes past the end of the file).
  std::memset(host::VGA, 0x44, sizeof host::VGA);
  Vgi s = Vgi::filled(4, 3, 0);
  s.pixels = {1, 2, 3, 4, 5};
  gvtest::write_vgi(gfx("s.vgi"), s);
  // A file that ends early still returns 0 here, whereas LOAD_BLOCK13 refuses one. The fifth pixel
  // is the first of picture row 1, so it appears at 10,21.
  ASSERT_EQ(LOAD_VGI("gfx\\s.vgi", 10, 20, pal), 0);
  EXPECT_EQ(host::VGA[20 * 320 + 13], 4);
  EXPECT_EQ(host::VGA[21 * 320 + 10], 5);
  for (int x = 11; x < 14; x++) EXPECT_EQ(host::VGA[21 * 320 + x], 0x44) << x;
  for (int x = 10; x < 14; x++) EXPECT_EQ(host::VGA[22 * 320 + x], 0x44) << x;
}

// ---------------------------------------------------------------- gamma

struct GammaCase {
  int16_t gamma;
  uint8_t in, out;
};
class Gamma : public ::testing::TestWithParam<GammaCase> {};

TEST_P(Gamma, Component) {
  int16_t saved = GAMMA;
  GAMMA = GetParam().gamma;
  for (rgb& e : PAL) e = {GetParam().in, GetParam().in, GetParam().in};
  GAMMA_CORRECTION();
  // Restored before the checks, because a failing ASSERT returns from the test at once and would
  // leave the changed value to later tests.
  GAMMA = saved;
  for (const rgb& e : PAL) {
    ASSERT_EQ(e.r, GetParam().out);
    ASSERT_EQ(e.g, GetParam().out);
    ASSERT_EQ(e.b, GetParam().out);
  }
}

// The results fit in * 100 / gamma, cut to a whole number and held within 0 to 63: 40 at gamma 50
// would be 80 and becomes 63, 63 at 200 gives 31, and 40 at -100 would be -40 and becomes 0. Gamma
// 0 leaves the colour as it is.
INSTANTIATE_TEST_SUITE_P(Values, Gamma,
                         ::testing::Values(GammaCase{100, 37, 37}, GammaCase{50, 40, 63},
                                           GammaCase{50, 20, 40}, GammaCase{200, 40, 20},
                                           GammaCase{200, 63, 31}, GammaCase{0, 37, 37},
                                           GammaCase{-100, 40, 0}, GammaCase{1, 1, 63},
                                           GammaCase{300, 2, 0}),
                         [](const ::testing::TestParamInfo<GammaCase>& p) {
                           // Test names may hold only letters, digits and underscores, so a
                           // negative gamma is spelled with "minus". The input value is part of
                           // the name because gamma 50 and 200 each occur twice and names must be
                           // unique.
                           int g = p.param.gamma;
                           return "gamma_" + std::string(g < 0 ? "minus" : "") +
                                  std::to_string(g < 0 ? -g : g) + "_of_" +
                                  std::to_string(p.param.in);
                         });

}  // namespace
