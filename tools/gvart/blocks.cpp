// blocks.cpp - the 31 cave blocks (20 x 20, by element code) and the cursors.
//
// Light comes from the upper left. Round things are shaded spheres, walls and
// earth are tileable textures (20-pixel period), characters are pixel art
// from assets/gfx/art. Everything that must glow uses the cycled entries
// glow0..glow15: the palette cycling makes diamonds sparkle, the exit pulse
// and the start pads shimmer.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "gvart.h"

namespace art {
namespace {

constexpr double kLx = -0.55, kLy = -0.65, kLz = 0.52;  // light direction (normalised below)

// Lambert + a touch of specular for a point of a sphere of radius r at
// (dx, dy) from its centre; negative outside.
double sphere_light(double dx, double dy, double r, double shine = 0.35, double amb = 0.12) {
  double nx = dx / r, ny = dy / r, q = 1 - nx * nx - ny * ny;
  if (q < 0) return -1;
  double nz = std::sqrt(q);
  double ll = std::sqrt(kLx * kLx + kLy * kLy + kLz * kLz);
  double d = (nx * kLx + ny * kLy + nz * kLz) / ll;
  double diff = std::max(0.0, d);
  // Reflection of the light around the normal, against the viewer (0,0,1).
  double rz = 2 * d * nz - kLz / ll;
  double s = std::pow(std::max(0.0, rz), 12) * shine;
  return amb + (1 - amb) * diff * 0.85 + s;
}

struct Ctx {
  const Palette& pal;
  const ArtBook& book;
  int empty;
  Img blank() const { return Img(20, 20, uint8_t(empty)); }
};

// A shaded ball; rough adds speckle, outline draws a dark rim.
void ball(const Ctx& c, Img& img, double cx, double cy, double r, const std::string& ramp,
          double lo, double hi, double rough, int seed, double shine = 0.35, bool outline = true,
          double squash = 1.0) {
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      double dx = x + 0.5 - cx, dy = (y + 0.5 - cy) * squash;
      double t = sphere_light(dx, dy, r, shine);
      if (t < 0) continue;
      t += (hash01(x, y, seed) - 0.5) * rough;
      double v = lo + (hi - lo) * clamp01(t);
      int col = shade(c.pal, ramp, v, x, y);
      double dist = std::sqrt(dx * dx + dy * dy);
      if (outline && dist > r - 1.0) col = c.pal.ramp(ramp, 0);
      img.at(x, y) = uint8_t(col);
    }
}

// A blob: a sphere whose radius wobbles with the angle (boulders).
void blob(const Ctx& c, Img& img, double cx, double cy, double r, const std::string& ramp,
          double lo, double hi, int seed) {
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double a = std::atan2(dy, dx);
      double rr =
          r + 0.9 * std::sin(3 * a + 1.3) + 0.5 * std::sin(5 * a + seed) + 0.4 * std::cos(2 * a);
      double dist = std::sqrt(dx * dx + dy * dy);
      if (dist > rr) continue;
      double k = r / rr;
      double t = sphere_light(dx * k, dy * k, r + 0.01, 0.15);
      if (t < 0) t = 0.1;
      // Bumps and pits make it read as stone rather than as a ball.
      double n = vnoise(x, y, 3, 0, seed) - 0.5;
      t += n * 0.45 + (hash01(x, y, seed + 7) - 0.5) * 0.18;
      int col = shade(c.pal, ramp, lo + (hi - lo) * clamp01(t), x, y);
      if (dist > rr - 1.0) col = c.pal.ramp(ramp, 0);
      img.at(x, y) = uint8_t(col);
    }
}

Img dirt(const Ctx& c) {
  Img img = c.blank();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      double t =
          0.42 + 0.30 * (vnoise(x, y, 5, 20, 11) - 0.5) + 0.25 * (vnoise(x, y, 2, 20, 12) - 0.5);
      double h = hash01(x, y, 13);
      if (h > 0.93)
        t += 0.28;  // grains catching the light
      else if (h < 0.07)
        t -= 0.3;  // little holes
      img.at(x, y) = uint8_t(shade(c.pal, "dirt", t, x, y));
    }
  // A few buried stones.
  const int stones[][2] = {{4, 5}, {14, 3}, {9, 13}, {17, 15}, {2, 16}};
  for (auto& s : stones) {
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 3; ++dx) {
        int x = (s[0] + dx) % 20, y = (s[1] + dy) % 20;
        img.at(x, y) = uint8_t(c.pal.ramp("dirt", dy == 0 ? (dx == 0 ? 6 : 5) : 3));
      }
    img.at((s[0] + 3) % 20, (s[1] + 1) % 20) = uint8_t(c.pal.ramp("dirt", 1));
    img.at((s[0] + 1) % 20, (s[1] + 2) % 20) = uint8_t(c.pal.ramp("dirt", 1));
  }
  return img;
}

Img brick(const Ctx& c) {
  // Four courses of bricks, ten pixels long, every other course shifted by
  // half a brick; tiles every 20 pixels.
  Img img = c.blank();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      int row = y / 5, yy = y % 5;
      int xo = (x + (row % 2 ? 5 : 0)) % 20, xx = xo % 10;
      int id = row * 2 + xo / 10;
      bool mortar = yy == 4 || xx == 9;
      if (mortar) {
        img.at(x, y) = uint8_t(c.pal.ramp("grey", (hash01(x, y, 3) > 0.5) ? 2 : 1));
        continue;
      }
      double t = 0.5 + (hash01(id, 0, 5) - 0.5) * 0.3 + (hash01(x, y, 6) - 0.5) * 0.2;
      if (yy == 0 || xx == 0) t += 0.3;   // lit top and left edges
      if (yy == 3 || xx == 8) t -= 0.25;  // shaded bottom and right edges
      img.at(x, y) = uint8_t(shade(c.pal, "brick", t, x, y));
    }
  return img;
}

Img steel_plate(const Ctx& c, bool rivets) {
  Img img = c.blank();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      double t = 0.45 + 0.06 * std::sin((x + y * 0.3) * 1.7) + (hash01(x, y, 21) - 0.5) * 0.08;
      if (x == 0 || y == 0)
        t = 0.92;
      else if (x == 19 || y == 19)
        t = 0.08;
      else if (x == 1 || y == 1)
        t = 0.7;
      else if (x == 18 || y == 18)
        t = 0.22;
      img.at(x, y) = uint8_t(shade(c.pal, "steel", t, x, y));
    }
  if (rivets) {
    const int rv[][2] = {{4, 4}, {15, 4}, {4, 15}, {15, 15}};
    for (auto& r : rv) {
      img.at(r[0], r[1]) = uint8_t(c.pal.ramp("steel", 7));
      img.at(r[0] + 1, r[1]) = uint8_t(c.pal.ramp("steel", 4));
      img.at(r[0], r[1] + 1) = uint8_t(c.pal.ramp("steel", 4));
      img.at(r[0] + 1, r[1] + 1) = uint8_t(c.pal.ramp("steel", 1));
    }
  }
  return img;
}

Img fragile(const Ctx& c) {
  // Crumbling sandstone: pale yellow shards parted by black gaps that show
  // through the wall, the one wall that breaks. Its tone and its gaps keep it
  // apart from the red brick, the blue steel, the grey rock and the dirt.
  Img img = c.blank();
  // Irregular shards by Voronoi cells (tileable over 20 pixels).
  const double pts[][2] = {{3, 3},   {11, 2}, {17, 6},  {6, 10},
                           {14, 12}, {3, 17}, {11, 18}, {18, 17}};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      double best = 1e9, second = 1e9;
      int id = 0;
      for (int i = 0; i < 8; ++i)
        for (int oy = -20; oy <= 20; oy += 20)
          for (int ox = -20; ox <= 20; ox += 20) {
            double dx = x + 0.5 - (pts[i][0] + ox), dy = y + 0.5 - (pts[i][1] + oy);
            double d = std::sqrt(dx * dx + dy * dy);
            if (d < best) {
              second = best;
              best = d;
              id = i;
            } else if (d < second) {
              second = d;
            }
          }
      double edge = second - best;
      if (edge < 1.3) continue;  // a gap: the dark behind the wall
      if (edge < 2.2) {
        img.at(x, y) = uint8_t(c.pal.ramp("gold", 1));
        continue;
      }
      double t = 0.56 + hash01(id, 1, 31) * 0.14 + (hash01(x, y, 32) - 0.5) * 0.12;
      // Light from the upper left: the upper-left part of each shard is brighter.
      double dxs = x + 0.5 - pts[id][0], dys = y + 0.5 - pts[id][1];
      if (dxs < -1.0 && dys < -1.0) t += 0.14;
      if (dxs > 1.5 && dys > 1.5) t -= 0.1;
      img.at(x, y) = uint8_t(shade(c.pal, "gold", t, x, y));
    }
  // Cracks running into the shards.
  const int cracks[][2] = {{6, 4},   {7, 5},  {7, 6},   {8, 7},  {13, 14}, {12, 15},
                           {12, 16}, {16, 9}, {17, 10}, {2, 12}, {3, 13}};
  for (auto& p : cracks) img.at(p[0], p[1]) = uint8_t(c.empty);
  return img;
}

Img diamond(const Ctx& c) {
  Img img = c.blank();
  // A brilliant seen from the side: table y=4, girdle y=8, point y=18.
  auto inside = [](double x, double y) {
    if (y < 4 || y > 18) return false;
    if (y <= 8) {
      double half = 4.5 + (y - 4) * 1.25;  // 4.5 .. 9.5
      return std::fabs(x - 10) <= half;
    }
    double half = 9.5 * (18 - y) / 10.0;
    return std::fabs(x - 10) <= half + 0.3;
  };
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      double px = x + 0.5, py = y + 0.5;
      if (!inside(px, py)) continue;
      bool edge =
          !inside(px - 1, py) || !inside(px + 1, py) || !inside(px, py - 1) || !inside(px, py + 1);
      int g;
      if (py < 8) {
        // Crown: five facets across.
        double u = (px - 10) / (4.5 + (py - 4) * 1.25);  // -1..1
        int f = std::clamp(int((u + 1) * 2.5), 0, 4);
        static const int crown[5] = {5, 6, 4, 3, 2};
        g = crown[f];
        if (py < 5) g = 6;  // the table catches the light
      } else {
        // Pavilion: facets fanning out from the point.
        double u = (px - 10) / std::max(0.5, 9.5 * (18 - py) / 10.0);
        int f = std::clamp(int((u + 1) * 2), 0, 3);
        static const int pav[4] = {4, 3, 2, 1};
        g = pav[f];
        if (py < 9.2) g = 5;  // girdle
      }
      int col = c.pal.ramp("gem", g);
      if (edge) col = c.pal.ramp("gem", 0);
      img.at(x, y) = uint8_t(col);
    }
  // Facet lines, then the glints: cycled entries of different phases, so the
  // sparkle wanders over the stone.
  for (int y = 9; y < 18; ++y) {
    int x = 10;
    if (img.get(x, y) != c.empty) img.at(x, y) = uint8_t(c.pal.ramp("gem", 2));
  }
  auto glint = [&](int x, int y, int phase) { img.at(x, y) = uint8_t(c.pal.ramp("glow", phase)); };
  glint(6, 5, 0);
  glint(7, 5, 1);
  glint(6, 6, 15);
  glint(13, 6, 8);
  glint(12, 11, 5);
  glint(8, 13, 11);
  // A fixed white star on the table.
  int w = c.pal.ramp("grey", 9);
  img.at(9, 4) = uint8_t(w);
  img.at(8, 5) = uint8_t(c.pal.ramp("gem", 6));
  img.at(1, 8) = uint8_t(c.pal.ramp("gem", 0));
  return img;
}

Img exit_door(const Ctx& c) {
  // A stone arch whose doorway pulses: rings of cycled entries, inner rings
  // lit first, so light streams outwards.
  Img img = c.blank();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      double dx = x + 0.5 - 10, dy = y + 0.5 - 11;
      bool arch = (y >= 8) ? (std::fabs(dx) <= 6.2)
                           : (dx * dx + (y + 0.5 - 8) * (y + 0.5 - 8) <= 6.2 * 6.2);
      bool frame = (y >= 8) ? (std::fabs(dx) <= 9.2)
                            : (dx * dx + (y + 0.5 - 8) * (y + 0.5 - 8) <= 9.4 * 9.4);
      if (y >= 19) arch = false;
      if (arch) {
        double d = std::sqrt(dx * dx * 1.2 + dy * dy);
        int ring = std::clamp(int(d * 1.6), 0, 15);
        img.at(x, y) = uint8_t(c.pal.ramp("glow", ring));
      } else if (frame) {
        // Stone blocks of the arch.
        double t = 0.55 + (hash01(x / 3, y / 4, 41) - 0.5) * 0.3 + (hash01(x, y, 42) - 0.5) * 0.15;
        if (dx < 0) t += 0.12;
        bool joint = ((y % 5) == 0 && y >= 8) || (y < 8 && ((x + y) % 6 == 0));
        img.at(x, y) = uint8_t(joint ? c.pal.ramp("steel", 1) : shade(c.pal, "steel", t, x, y));
      }
    }
  // Threshold.
  for (int x = 1; x < 19; ++x) img.at(x, 19) = uint8_t(c.pal.ramp("steel", x < 10 ? 3 : 2));
  return img;
}

// Start pad: a round steel hatch seen from above, its glowing rim
// shimmering, the player's number on it in the player's colour. No miner: in
// a one-player game player 2's pad stays empty all level long.
Img start_pad(const Ctx& c, const std::string& suit, const std::string& number) {
  Img img = c.blank();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      double dx = (x + 0.5 - 10) / 9.6, dy = (y + 0.5 - 10) / 9.6;
      double d = std::sqrt(dx * dx + dy * dy);
      if (d > 1) continue;
      if (d > 0.78) {
        int ph = std::clamp(int((std::atan2(dy, dx) + kPi) / (2 * kPi) * 16), 0, 15);
        img.at(x, y) = uint8_t(c.pal.ramp("glow", ph));
      } else if (d > 0.68) {
        img.at(x, y) = uint8_t(c.pal.ramp("steel", 1));
      } else {
        // The hatch's plate, lit from the upper left.
        double t = 0.5 - 0.3 * (dx + dy) / 1.4;
        img.at(x, y) = uint8_t(shade(c.pal, "steel", t, x, y));
      }
    }
  // The number, a glyph of the picture font, with a dark rim.
  const auto& glyph = c.book.pictures.at("glyph_" + number);
  const int gx = 7, gy = 5;
  auto on = [&](int x, int y) { return x >= 0 && y >= 0 && x < 7 && y < 10 && glyph[y][x] == '#'; };
  for (int y = -1; y <= 10; ++y)
    for (int x = -1; x <= 7; ++x) {
      if (on(x, y))
        img.at(gx + x, gy + y) = uint8_t(c.pal.ramp(suit, y < 5 ? 6 : 5));
      else if (on(x - 1, y) || on(x + 1, y) || on(x, y - 1) || on(x, y + 1))
        img.at(gx + x, gy + y) = uint8_t(c.pal.ramp(suit, 0));
    }
  return img;
}

Img pebble(const Ctx& c) {
  // A small smooth stone, paler than the boulders, resting low in its cell.
  Img img = c.blank();
  ball(c, img, 10, 13.5, 5.6, "rock", 0.3, 1.05, 0.1, 5, 0.5, true, 1.35);
  return img;
}

Img rock(const Ctx& c) {
  Img img = c.blank();
  blob(c, img, 10, 10.8, 8.2, "rock", 0.0, 0.95, 2);
  return img;
}

Img silver_ball(const Ctx& c) {
  Img img = c.blank();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      double dx = x + 0.5 - 10, dy = y + 0.5 - 10.5, r = 8.3;
      double t = sphere_light(dx, dy, r, 1.2, 0.05);
      if (t < 0) continue;
      // A mirror ball: a horizon line reflected across the middle.
      double ny = dy / r;
      t = t * 0.75 + (ny > 0.15 ? -0.18 : 0.1);
      int col = shade(c.pal, "grey", 0.1 + 0.9 * clamp01(t), x, y);
      if (std::sqrt(dx * dx + dy * dy) > r - 1) col = c.pal.ramp("grey", 1);
      img.at(x, y) = uint8_t(col);
    }
  img.at(6, 6) = uint8_t(c.pal.ramp("grey", 9));
  img.at(7, 6) = uint8_t(c.pal.ramp("grey", 9));
  img.at(6, 7) = uint8_t(c.pal.ramp("grey", 9));
  return img;
}

Img bomb(const Ctx& c) {
  Img img = c.blank();
  ball(c, img, 10, 11.5, 7.6, "fire", 0.02, 0.72, 0.05, 9, 0.6);
  // Cap and fuse.
  for (int x = 8; x <= 11; ++x)
    for (int y = 3; y <= 4; ++y) img.at(x, y) = uint8_t(c.pal.ramp("grey", x < 10 ? 6 : 3));
  const int fuse[][2] = {{10, 2}, {11, 1}, {12, 1}, {13, 0}};
  for (auto& f : fuse) img.at(f[0], f[1]) = uint8_t(c.pal.ramp("rock", 6));
  // The spark flickers with the cycled entries.
  img.at(14, 0) = uint8_t(c.pal.ramp("yellow", 4));
  img.at(15, 0) = uint8_t(c.pal.ramp("glow", 3));
  img.at(14, 1) = uint8_t(c.pal.ramp("glow", 11));
  img.at(15, 1) = uint8_t(c.pal.ramp("fire", 7));
  return img;
}

Img wave_bomb(const Ctx& c) {
  // A yellow bomb marked with ripples: its blast runs through the cave as a
  // wave.
  Img img = c.blank();
  ball(c, img, 10, 11.5, 7.6, "yellow", 0.0, 1.0, 0.04, 14, 0.5);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      double dx = x + 0.5 - 10, dy = y + 0.5 - 12;
      double d = std::sqrt(dx * dx + dy * dy);
      if (d > 6.2 || img.get(x, y) == c.empty) continue;
      if (d < 1.3 || std::fabs(d - 3.3) < 0.5 || std::fabs(d - 5.5) < 0.45)
        img.at(x, y) = uint8_t(c.pal.ramp("fire", d < 2 ? 2 : 3));
    }
  for (int x = 8; x <= 11; ++x)
    for (int y = 3; y <= 4; ++y) img.at(x, y) = uint8_t(c.pal.ramp("grey", x < 10 ? 6 : 3));
  const int fuse[][2] = {{10, 2}, {11, 1}, {12, 1}, {13, 0}};
  for (auto& f : fuse) img.at(f[0], f[1]) = uint8_t(c.pal.ramp("rock", 6));
  img.at(14, 0) = uint8_t(c.pal.ramp("glow", 7));
  img.at(14, 1) = uint8_t(c.pal.ramp("glow", 0));
  return img;
}

Img cannon(const Ctx& c) {
  // Pointing left: an iron barrel, wider at the breech, on a wooden carriage
  // with a spoked wheel, and on the breech the lamp that shows whether the
  // cannons fire.
  Img img = c.blank();
  // Carriage: a wooden wedge under the barrel.
  for (int y = 10; y < 16; ++y)
    for (int x = 6; x < 19; ++x) {
      if (x < 6 + (15 - y)) continue;
      double t =
          0.45 + (y == 10 ? 0.25 : 0) - (x > 16 ? 0.15 : 0) + (hash01(x, y, 17) - 0.5) * 0.12;
      img.at(x, y) = uint8_t(shade(c.pal, "dirt", t, x, y));
    }
  // Barrel: a cylinder lit from above, 5 pixels high at the muzzle, 7 at the
  // breech.
  for (int x = 1; x <= 16; ++x) {
    double r = 2.5 + (x - 1) * (1.2 / 15.0);
    for (int y = 0; y < 20; ++y) {
      double dy = y + 0.5 - 8.0;
      if (std::fabs(dy) > r) continue;
      double v = dy / r;  // -1 top .. 1 bottom
      double t = 0.78 - 0.55 * v - 0.35 * v * v;
      if (x <= 2) t -= 0.1;  // the muzzle ring
      int col = shade(c.pal, "steel", t, x, y);
      if (std::fabs(dy) > r - 0.9) col = c.pal.ramp("steel", 0);
      img.at(x, y) = uint8_t(col);
    }
  }
  for (int y = 6; y <= 10; ++y) img.at(0, y) = uint8_t(c.pal.ramp("steel", 1));
  for (int y = 7; y <= 9; ++y) img.at(0, y) = uint8_t(c.pal.ramp("grey", 0));
  for (int y = 7; y <= 9; ++y) img.at(17, y) = uint8_t(c.pal.ramp("steel", y == 7 ? 5 : 2));
  img.at(18, 8) = uint8_t(c.pal.ramp("steel", 1));
  // Wheel: iron rim, spokes, hub.
  for (int y = 10; y < 20; ++y)
    for (int x = 6; x < 16; ++x) {
      double dx = x + 0.5 - 11, dy = y + 0.5 - 15;
      double d = std::sqrt(dx * dx + dy * dy);
      if (d > 4.4) continue;
      int col;
      if (d > 3.4)
        col = c.pal.ramp("rock", dx + dy < 0 ? 3 : 1);
      else if (d < 1.2)
        col = c.pal.ramp("gold", 4);
      else if (std::fabs(dx) < 0.6 || std::fabs(dy) < 0.6 || std::fabs(dx - dy) < 0.7 ||
               std::fabs(dx + dy) < 0.7)
        col = c.pal.ramp("dirt", 5);
      else
        continue;
      img.at(x, y) = uint8_t(col);
    }
  // The lamp on the breech.
  for (int y = 0; y <= 5; ++y)
    for (int x = 11; x <= 18; ++x) {
      double dx = x + 0.5 - 14.5, dy = y + 0.5 - 2.8;
      double d = dx * dx + dy * dy * 1.2;
      if (d <= 6.5)
        img.at(x, y) = uint8_t(c.pal.idx("cannon_lamp"));
      else if (d <= 11.0)
        img.at(x, y) = uint8_t(c.pal.ramp("grey", 1));
    }
  img.at(13, 2) = uint8_t(c.pal.ramp("grey", 9));
  return img;
}

Img lever_switch(const Ctx& c) {
  // A steel panel with a big lamp and a lever: walking into it flips the
  // cannons, and the lamp says which way.
  Img img = steel_plate(c, true);
  for (int y = 2; y <= 11; ++y)
    for (int x = 4; x <= 15; ++x) {
      double dx = x + 0.5 - 10, dy = y + 0.5 - 7;
      double d = std::sqrt(dx * dx + dy * dy);
      if (d <= 3.9)
        img.at(x, y) = uint8_t(c.pal.idx("cannon_lamp"));
      else if (d <= 5.0)
        img.at(x, y) = uint8_t(c.pal.ramp("grey", dx + dy < 0 ? 1 : 6));
    }
  img.at(8, 5) = uint8_t(c.pal.ramp("grey", 9));
  img.at(9, 5) = uint8_t(c.pal.ramp("grey", 8));
  img.at(8, 6) = uint8_t(c.pal.ramp("grey", 8));
  // Lever slot and handle.
  for (int x = 5; x <= 14; ++x) {
    img.at(x, 14) = uint8_t(c.pal.ramp("grey", 0));
    img.at(x, 15) = uint8_t(c.pal.ramp("grey", 1));
  }
  const int lever[][2] = {{11, 13}, {12, 12}, {13, 11}, {12, 13}, {13, 12}, {14, 11}};
  for (auto& l : lever) img.at(l[0], l[1]) = uint8_t(c.pal.ramp("grey", 7));
  for (int y = 9; y <= 10; ++y)
    for (int x = 14; x <= 15; ++x) img.at(x, y) = uint8_t(c.pal.idx("switch"));
  img.at(14, 9) = uint8_t(c.pal.ramp("grey", 9));
  return img;
}

Img chaser(const Ctx& c) {
  // A spiky pink hunter with a wide-eyed stare and fangs.
  Img img = c.blank();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      double dx = x + 0.5 - 10, dy = y + 0.5 - 10.5;
      double a = std::atan2(dy, dx);
      double spike = std::pow(std::fabs(std::cos(a * 5.5)), 6);
      double rr = 7.0 + 2.6 * spike;
      double d = std::sqrt(dx * dx + dy * dy);
      if (d > rr) continue;
      double t = sphere_light(dx, dy, 9.8, 0.25);
      int col = shade(c.pal, "pink", 0.1 + 0.85 * clamp01(t), x, y);
      if (d > rr - 1) col = c.pal.ramp("pink", 0);
      img.at(x, y) = uint8_t(col);
    }
  draw_art(img, c.pal, c.book, "chaser_face", 0, 0, {{"body", "pink"}});
  return img;
}

Img wanderer(const Ctx& c) {
  // A violet moth: four wings with eye spots around a dark body.
  Img img = c.blank();
  auto wing = [&](double cx, double cy, double rx, double ry, double lit) {
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        double d = dx * dx + dy * dy;
        if (d > 1) continue;
        double t = lit + (1 - d) * 0.35 + (hash01(x, y, 51) - 0.5) * 0.1;
        int col = shade(c.pal, "violet", t, x, y);
        if (d > 0.72) col = c.pal.ramp("violet", 1);
        if (d > 0.9) col = c.pal.ramp("violet", 0);
        img.at(x, y) = uint8_t(col);
      }
  };
  wing(5.0, 7.0, 5.0, 5.5, 0.55);
  wing(15.0, 7.0, 5.0, 5.5, 0.45);
  wing(6.2, 14.5, 3.8, 3.8, 0.4);
  wing(13.8, 14.5, 3.8, 3.8, 0.32);
  draw_art(img, c.pal, c.book, "wanderer_body", 0, 0, {{"body", "violet"}});
  return img;
}

Img digger(const Ctx& c) {
  // A red burrowing beast: round body, snout, white claws to both sides.
  Img img = c.blank();
  ball(c, img, 10, 11, 7.4, "red", 0.05, 0.95, 0.12, 61, 0.3);
  draw_art(img, c.pal, c.book, "digger_face", 0, 0, {{"body", "red"}});
  return img;
}

Img explosion(const Ctx& c, int stage) {
  Img img = c.blank();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      double dx = x + 0.5 - 10, dy = y + 0.5 - 10;
      double d = std::sqrt(dx * dx + dy * dy);
      double a = std::atan2(dy, dx);
      double n = vnoise(x, y, 3, 0, 70 + stage) - 0.5;
      if (stage == 0) {
        // Flash: white core, yellow and orange tongues reaching the edges.
        double tongues = 8.5 + 3.5 * std::pow(std::fabs(std::sin(a * 4 + 0.4)), 3) + n * 4;
        if (d > tongues) continue;
        double t = 1.0 - d / tongues * 0.75 + n * 0.3;
        img.at(x, y) = uint8_t(shade(c.pal, "fire", t, x, y));
      } else if (stage == 1) {
        // Fireball: orange and red billows with a few hot spots.
        double puff = 8.0 + 2.5 * std::sin(a * 5 + 1.0) * 0.6 + n * 5;
        if (d > puff) continue;
        double t = 0.72 - d / puff * 0.55 + n * 0.5;
        img.at(x, y) = uint8_t(shade(c.pal, "fire", t, x, y));
      } else {
        // Smoke: dark red embers in grey wisps, breaking up.
        double puff = 7.5 + n * 7;
        if (d > puff || hash01(x, y, 77) < 0.2) continue;
        double h = n + (hash01(x, y, 78) - 0.5) * 0.3;
        int col = h > 0.15 ? shade(c.pal, "fire", 0.15 + h * 0.4, x, y)
                           : shade(c.pal, "grey", 0.15 + (0.5 - d / 20) * 0.6, x, y);
        img.at(x, y) = uint8_t(col);
      }
    }
  return img;
}

Img shot_left(const Ctx& c) {
  // A bolt of energy flying left: white-hot head, tapering glowing tail.
  Img img = c.blank();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      double px = x + 0.5, py = y + 0.5 - 10;
      double head = std::sqrt((px - 6) * (px - 6) / 1.4 + py * py);
      double tailw = px > 6 ? 3.0 * (1 - (px - 6) / 14.0) : 0;
      double t = -1;
      if (head < 4.2)
        t = 1.0 - head / 4.2 * 0.5;
      else if (px > 6 && std::fabs(py) < tailw)
        t = 0.55 * (1 - (px - 6) / 14.0) + 0.2 - std::fabs(py) / 8;
      if (t < 0) continue;
      if (head >= 4.2 && hash01(x, y, 80) < 0.25) continue;
      img.at(x, y) = uint8_t(shade(c.pal, "yellow", t, x, y));
    }
  // Sparks trailing behind.
  img.at(15, 7) = uint8_t(c.pal.ramp("yellow", 3));
  img.at(18, 12) = uint8_t(c.pal.ramp("yellow", 2));
  img.at(13, 13) = uint8_t(c.pal.ramp("yellow", 4));
  img.at(4, 9) = uint8_t(c.pal.ramp("grey", 9));
  img.at(5, 9) = uint8_t(c.pal.ramp("grey", 9));
  img.at(4, 10) = uint8_t(c.pal.ramp("grey", 9));
  return img;
}

Img player(const Ctx& c, const std::string& suit, const char* pic, bool flip) {
  Img img = c.blank();
  draw_art(img, c.pal, c.book, pic, 0, 0, {{"suit", suit}}, flip);
  return img;
}

}  // namespace

std::vector<Img> make_blocks(const Palette& pal, const ArtBook& book) {
  Ctx c{pal, book, pal.idx("empty")};
  std::vector<Img> b(31);
  b[0x00] = fragile(c);
  b[0x01] = rock(c);
  b[0x02] = dirt(c);
  b[0x03] = brick(c);
  b[0x04] = c.blank();
  b[0x05] = lever_switch(c);
  b[0x06] = start_pad(c, "blue", "1");
  b[0x07] = start_pad(c, "green", "2");
  b[0x08] = exit_door(c);
  b[0x09] = diamond(c);
  b[0x0a] = chaser(c);
  b[0x0b] = wanderer(c);
  b[0x0c] = steel_plate(c, true);
  b[0x0d] = pebble(c);
  b[0x0e] = wave_bomb(c);
  b[0x0f] = bomb(c);
  b[0x10] = cannon(c);
  b[0x11] = mirror(b[0x10]);
  b[0x12] = digger(c);
  b[0x13] = silver_ball(c);
  b[0x14] = player(c, "blue", "player_front", false);
  b[0x15] = player(c, "blue", "player_left", false);
  b[0x16] = player(c, "blue", "player_left", true);
  b[0x17] = explosion(c, 0);
  b[0x18] = explosion(c, 1);
  b[0x19] = explosion(c, 2);
  b[0x1a] = shot_left(c);
  b[0x1b] = mirror(b[0x1a]);
  b[0x1c] = player(c, "green", "player_front", false);
  b[0x1d] = player(c, "green", "player_left", false);
  b[0x1e] = player(c, "green", "player_left", true);
  return b;
}

Img make_star(const Palette& pal, const ArtBook&) {
  // A four-pointed sparkle centred on the hot spot (9, 9), black-rimmed so it
  // shows over every block. Index 0 is transparent.
  Img img(20, 20, 0);
  auto in = [](int x, int y) {
    double dx = std::fabs(x - 9.0), dy = std::fabs(y - 9.0);
    return std::sqrt(dx) + std::sqrt(dy) <= std::sqrt(9.0) + 0.05;
  };
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      if (in(x, y)) {
        double d = std::fabs(x - 9.0) + std::fabs(y - 9.0);
        img.at(x, y) = uint8_t(d < 2.5 ? pal.ramp("grey", 9) : pal.ramp("yellow", d < 5 ? 4 : 3));
      } else if (in(x - 1, y) || in(x + 1, y) || in(x, y - 1) || in(x, y + 1)) {
        img.at(x, y) = uint8_t(pal.ramp("grey", 0));
      }
    }
  return img;
}

Img make_arrow(const Palette& pal, const ArtBook& book) {
  return art_image(pal, book, "arrow_cursor", {}, 0);
}

}  // namespace art
