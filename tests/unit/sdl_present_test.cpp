// The processor's scaling of the window's picture: whole pixels where the
// window is a whole multiple, blended edges only where two pixels meet, and
// nearest scaling that gives every output pixel one source pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sdl_present.h"

namespace {

using host::detail::make_scale_axis;
using host::detail::scale_picture;
using host::detail::ScaleAxis;

struct AxisCase {
  int n, m;
  int k;             // the whole factor, 0: nearest
  int fewest, most;  // plain copies of each source pixel
};

// Every output pixel comes from its source pixel or lies between it and the
// next; the source only goes forward; each source pixel keeps a run of plain
// copies of about m / n (one less where blends take its edges); blends sit
// only where the run changes.
TEST(ScaleAxis, RunsOfWholePixelsAndBlendsOnlyAtTheirEdges) {
  const AxisCase cases[] = {
      {320, 960, 3, 3, 3},  {320, 960, 0, 3, 3},  {200, 720, 4, 2, 4},  {200, 720, 0, 3, 4},
      {200, 1000, 5, 5, 5}, {640, 1280, 2, 2, 2}, {320, 1333, 5, 3, 5}, {200, 600, 0, 3, 3},
      {320, 400, 2, 0, 2},  {320, 960, 4, 2, 3},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " -> " + std::to_string(c.m) + " k=" + std::to_string(c.k));
    ScaleAxis a;
    make_scale_axis(c.n, c.m, c.k, &a);
    ASSERT_EQ(a.src.size(), size_t(c.m));
    std::vector<int> plain(c.n, 0);
    for (int o = 0; o < c.m; o++) {
      ASSERT_LT(a.src[o], c.n);
      if (o > 0) {
        EXPECT_GE(a.src[o], a.src[o - 1]) << o;
        EXPECT_LE(a.src[o], a.src[o - 1] + 1) << o;
      }
      if (a.weight[o] == 0) {
        plain[a.src[o]]++;
      } else {
        EXPECT_GT(c.k, 0) << "nearest never blends (" << o << ")";
        EXPECT_LT(a.src[o] + 1, c.n);
        // A blend is between a run and the next one.
        if (o > 0 && o + 1 < c.m) {
          EXPECT_EQ(a.src[o + 1], a.src[o] + 1) << o;
        }
      }
    }
    EXPECT_EQ(a.src.front(), 0);
    EXPECT_EQ(a.src.back() + (a.weight.back() ? 1 : 0), c.n - 1);
    for (int s = 0; s < c.n; s++) {
      EXPECT_GE(plain[s], c.fewest) << "source " << s;
      EXPECT_LE(plain[s], c.most) << "source " << s;
    }
  }
}

// A 2 x 2 picture: into 6 x 6 as 3 x 3 blocks exactly; into 5 x 5 blended,
// the middle row and column halfway between their neighbours; written at the
// pitch given, leaving the rest of the row alone.
TEST(ScalePicture, BlocksBlendsAndPitch) {
  EXPECT_EQ(host::detail::sharp_factor(320, 200, 960, 720), 4);  // by the rows' 3.6
  EXPECT_EQ(host::detail::sharp_factor(640, 200, 960, 720), 4);
  EXPECT_EQ(host::detail::sharp_factor(320, 200, 5000, 3000), 12);  // textures up to 4096
  const uint32_t src[4] = {0x00000000, 0x00FFFFFF, 0x00FF0000, 0x000000FF};
  std::vector<uint32_t> rows;
  ScaleAxis xs, ys;
  make_scale_axis(2, 6, 3, &xs);
  make_scale_axis(2, 6, 3, &ys);
  std::vector<uint32_t> out(6 * 8, 0xDEADBEEF);
  scale_picture(src, 2, xs, ys, reinterpret_cast<uint8_t*>(out.data()), 8 * 4, &rows);
  for (int y = 0; y < 6; y++) {
    for (int x = 0; x < 6; x++)
      EXPECT_EQ(out[y * 8 + x], src[(y / 3) * 2 + x / 3]) << x << "," << y;
    EXPECT_EQ(out[y * 8 + 6], 0xDEADBEEFu);
    EXPECT_EQ(out[y * 8 + 7], 0xDEADBEEFu);
  }

  make_scale_axis(2, 5, 3, &xs);
  make_scale_axis(2, 5, 3, &ys);
  out.assign(25, 0);
  scale_picture(src, 2, xs, ys, reinterpret_cast<uint8_t*>(out.data()), 5 * 4, &rows);
  EXPECT_EQ(out[0], 0x00000000u);
  EXPECT_EQ(out[4], 0x00FFFFFFu);
  EXPECT_EQ(out[20], 0x00FF0000u);
  EXPECT_EQ(out[24], 0x000000FFu);
  const uint32_t top_mid = out[2];  // between black and white: a grey
  const uint32_t r = (top_mid >> 16) & 255, g = (top_mid >> 8) & 255, b = top_mid & 255;
  EXPECT_EQ(r, g);
  EXPECT_EQ(g, b);
  EXPECT_GT(r, 64u);
  EXPECT_LT(r, 192u);
  const uint32_t left_mid = out[10];  // between black and red: a dark red
  EXPECT_GT((left_mid >> 16) & 255, 64u);
  EXPECT_EQ(left_mid & 0xFFFF, 0u);

  // Nearest: every pixel is one of the picture's.
  make_scale_axis(2, 5, 0, &xs);
  make_scale_axis(2, 5, 0, &ys);
  scale_picture(src, 2, xs, ys, reinterpret_cast<uint8_t*>(out.data()), 5 * 4, &rows);
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 5; x++)
      EXPECT_EQ(out[y * 5 + x], src[ys.src[y] * 2 + xs.src[x]]) << x << "," << y;
}

}  // namespace
