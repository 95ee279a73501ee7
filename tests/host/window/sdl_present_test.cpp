// The processor's scaling of the window's picture: whole pixels where the
// window is a whole multiple, blended edges only where two pixels meet, and
// nearest scaling that gives every output pixel one source pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "host/window/sdl_present.h"

namespace {

using host::detail::changed_rect;
using host::detail::make_scale_axis;
using host::detail::scale_axis_span;
using host::detail::scale_picture;
using host::detail::scale_picture_part;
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

// A picture drawn whole, then a rectangle of it changed and only the output
// pixels the change reaches drawn again: the very window a whole drawing of
// the changed picture gives (blended edges, nearest, a window to the side of
// the output's buffer), for changes at the corners, the edges and one pixel.
TEST(ScalePicturePart, RedrawingTheChangedPartGivesTheWholeDrawing) {
  struct Case {
    int sw, sh, ow, oh, k;
    SDL_Rect change;
  };
  const Case cases[] = {
      {640, 200, 960, 720, 4, {79 * 8, 24 * 8 + 6, 8, 2}},  // the cursor's cell, last one
      {640, 200, 960, 720, 4, {0, 0, 1, 1}},
      {640, 200, 960, 720, 0, {200, 100, 8, 8}},
      {320, 200, 1333, 1000, 5, {319, 0, 1, 200}},
      {320, 200, 960, 720, 4, {13, 77, 50, 3}},
      {320, 200, 960, 600, 3, {100, 199, 220, 1}},
      {640, 200, 1280, 800, 0, {639, 199, 1, 1}},
      {64, 40, 200, 150, 4, {10, 10, 20, 20}},
  };
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " -> " + std::to_string(c.ow) +
                 "x" + std::to_string(c.oh) + " k=" + std::to_string(c.k) + " at " +
                 std::to_string(c.change.x) + "," + std::to_string(c.change.y));
    ScaleAxis xs, ys;
    make_scale_axis(c.sw, c.ow, c.k, &xs);
    make_scale_axis(c.sh, c.oh, c.k, &ys);
    std::vector<uint32_t> before(static_cast<size_t>(c.sw) * c.sh);
    for (uint32_t& p : before) p = rng() & 0x00FFFFFF;
    std::vector<uint32_t> after = before;
    for (int y = c.change.y; y < c.change.y + c.change.h; y++)
      for (int x = c.change.x; x < c.change.x + c.change.w; x++)
        after[static_cast<size_t>(y) * c.sw + x] = rng() & 0x00FFFFFF;
    // The output sits at 3, 2 in a larger buffer, as the picture in a window.
    const int pitch_px = c.ow + 7;
    const size_t origin = 2 * static_cast<size_t>(pitch_px) + 3;
    std::vector<uint32_t> rows;
    std::vector<uint32_t> part(static_cast<size_t>(pitch_px) * (c.oh + 4), 0xDEADBEEF);
    std::vector<uint32_t> whole = part;
    scale_picture(before.data(), c.sw, xs, ys, reinterpret_cast<uint8_t*>(part.data() + origin),
                  pitch_px * 4, &rows);
    int x0, x1, y0, y1;
    scale_axis_span(xs, c.change.x, c.change.x + c.change.w - 1, &x0, &x1);
    scale_axis_span(ys, c.change.y, c.change.y + c.change.h - 1, &y0, &y1);
    EXPECT_LT(x0, x1);
    EXPECT_LT(y0, y1);
    // No more than the change's share of the window, and its blended edges.
    EXPECT_LE(x1 - x0, (c.change.w + 2) * c.ow / c.sw + 2);
    EXPECT_LE(y1 - y0, (c.change.h + 2) * c.oh / c.sh + 2);
    scale_picture_part(after.data(), c.sw, xs, ys, x0, y0, x1, y1,
                       reinterpret_cast<uint8_t*>(part.data() + origin), pitch_px * 4, &rows);
    scale_picture(after.data(), c.sw, xs, ys, reinterpret_cast<uint8_t*>(whole.data() + origin),
                  pitch_px * 4, &rows);
    size_t differ = 0;
    for (size_t i = 0; i < part.size(); i++) differ += part[i] != whole[i];
    EXPECT_EQ(differ, 0u);
  }
}

// The rectangle of the pixels where two pictures differ, in pixels, from a
// change in any one of a pixel's three bytes.
TEST(ChangedRect, SmallestRectangleOfTheDifferences) {
  struct Case {
    std::vector<int> changed;  // x, y, byte (0..2) triples
    SDL_Rect want;
  };
  const int w = 40, h = 10;
  const Case cases[] = {
      {{}, {0, 0, 0, 0}},
      {{0, 0, 0}, {0, 0, 1, 1}},
      {{39, 9, 2}, {39, 9, 1, 1}},
      {{5, 3, 1}, {5, 3, 1, 1}},
      {{5, 3, 2, 6, 3, 0}, {5, 3, 2, 1}},
      {{30, 1, 0, 2, 8, 2}, {2, 1, 29, 8}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> a(w * h * 3, 0x55), b = a;
    for (size_t i = 0; i + 2 < c.changed.size(); i += 3)
      b[(c.changed[i + 1] * w + c.changed[i]) * 3 + c.changed[i + 2]] ^= 0x80;
    const SDL_Rect r = changed_rect(a.data(), b.data(), w, h);
    EXPECT_EQ(r.w, c.want.w);
    EXPECT_EQ(r.h, c.want.h);
    if (c.want.w > 0) {
      EXPECT_EQ(r.x, c.want.x);
      EXPECT_EQ(r.y, c.want.y);
    }
  }
}

}  // namespace
