// screens.cpp - the full-screen pictures: the title with the graphic main
// menu, its five highlighted items, and the introduction's cast picture.
//
// Both pictures are caves framed by the game's own steel blocks. The title's
// middle is a black panel showing the graphic menu's five items unlit, in
// dull gold where the lit blocks go; the graphic menu lays its lit item over
// its unlit one, and the text menu first blanks those places (the game does)
// and writes its items there. Beside the panel, "F1 AIDE" points at the keys
// screen.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "art.h"
#include "gvart.h"

namespace art {
namespace {

constexpr int kGlyphW = 7, kGlyphH = 10, kAdvance = 8;

// Ink mask of a text in the picture font, scaled sx by sy.
Img text_mask(const ArtBook& book, const std::string& text, int sx, int sy) {
  int n = int(text.size());
  Img m(std::max(1, (n * kAdvance - 1) * sx), kGlyphH * sy, 0);
  for (int i = 0; i < n; ++i) {
    char ch = text[i];
    if (ch == ' ') continue;
    std::string name = ch == '\''  ? "apostrophe"
                       : ch == '!' ? "exclam"
                       : ch == '-' ? "dash"
                                   : std::string(1, ch);
    auto it = book.pictures.find("glyph_" + name);
    if (it == book.pictures.end()) die(std::string("the picture font has no '") + ch + "'");
    for (int y = 0; y < kGlyphH; ++y)
      for (int x = 0; x < kGlyphW; ++x)
        if (it->second[y][x] == '#')
          for (int yy = 0; yy < sy; ++yy)
            for (int xx = 0; xx < sx; ++xx) m.at((i * kAdvance + x) * sx + xx, y * sy + yy) = 1;
  }
  return m;
}

bool ink(const Img& m, int x, int y) {
  return m.in(x, y) && m.get(x, y);
}

enum class Look { Gold, Bright, Unlit };

// Draws text (its mask) at (x, y).
//   Gold:   gold letters, top to bottom gradient, dark rim and drop shadow.
//   Bright: near-white letters with a dark rim.
//   Unlit:  dull gold letters on the black panel, no rim.
void draw_text(Img& img, const Palette& pal, const Img& m, int x0, int y0, Look look) {
  for (int y = -2; y < m.h + 3; ++y)
    for (int x = -2; x < m.w + 3; ++x) {
      int X = x0 + x, Y = y0 + y;
      if (!img.in(X, Y)) continue;
      bool on = ink(m, x, y);
      bool near = ink(m, x - 1, y) || ink(m, x + 1, y) || ink(m, x, y - 1) || ink(m, x, y + 1);
      double v = m.h > 1 ? double(y) / (m.h - 1) : 0;
      switch (look) {
        case Look::Gold:
          if (on) {
            img.at(X, Y) = uint8_t(shade(pal, "gold", 1.0 - v * 0.75, X, Y));
          } else if (near) {
            img.at(X, Y) = uint8_t(pal.ramp("gold", 0));
          } else if (ink(m, x - 2, y - 2) || ink(m, x - 1, y - 2) || ink(m, x - 2, y - 1)) {
            img.at(X, Y) = uint8_t(pal.idx("ink_outline"));  // shadow
          }
          break;
        case Look::Unlit:
          if (on) img.at(X, Y) = uint8_t(pal.ramp("gold", 2));
          break;
        case Look::Bright:
          if (on) {
            img.at(X, Y) = uint8_t(v < 0.5 ? pal.ramp("yellow", 4) : pal.ramp("yellow", 3));
          } else if (near) {
            img.at(X, Y) = uint8_t(pal.ramp("fire", 0));
          }
          break;
      }
    }
}

// The dark cave behind everything: rough rock in deep shades.
void cave_background(Img& img, const Palette& pal, int seed) {
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      // Deep shades only: the menus' palette keeps none of the middle greys.
      double t = 0.05 + 0.3 * vnoise(x, y, 9, 0, seed) + 0.15 * vnoise(x, y, 3, 0, seed + 1);
      if (hash01(x, y, seed + 2) > 0.985) t += 0.45;
      img.at(x, y) = uint8_t(shade(pal, "night", t, x, y));
    }
}

// Steel blocks around the picture, like the frame of a cave.
void steel_frame(Img& img, const std::vector<Img>& blocks, bool bottom) {
  for (int x = 0; x < 320; x += 20) blit(img, blocks[0x0c], x, 0);
  for (int y = 20; y < 200; y += 20) {
    blit(img, blocks[0x0c], 0, y);
    blit(img, blocks[0x0c], 300, y);
  }
  if (bottom)
    for (int x = 0; x < 320; x += 20) blit(img, blocks[0x0c], x, 180);
}

// A stone tablet with bevelled edges and cut corners.
void tablet(Img& img, const Palette& pal, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      int cx = std::min(x - x0, x1 - x), cy = std::min(y - y0, y1 - y);
      if (cx + cy < 4) continue;  // cut corners
      double t = 0.5 + 0.08 * (vnoise(x, y, 7, 0, 90) - 0.5) + 0.05 * (hash01(x, y, 91) - 0.5);
      int col = shade(pal, "rock", t, x, y);
      bool edge_tl = (x - x0 < 2) || (y - y0 < 2) || (cx + cy < 6 && (x - x0 < x1 - x));
      bool edge_br = (x1 - x < 2) || (y1 - y < 2);
      if (edge_br)
        col = pal.ramp("rock", 1);
      else if (edge_tl)
        col = pal.ramp("rock", 6);
      img.at(x, y) = uint8_t(col);
    }
}

// A black panel in a bevelled frame, with cut corners.
void panel(Img& img, const Palette& pal, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      int cx = std::min(x - x0, x1 - x), cy = std::min(y - y0, y1 - y);
      if (cx + cy < 4) continue;  // cut corners
      int col = pal.idx("empty");
      if (cx < 3 || cy < 3 || cx + cy < 7)
        col = std::min(x - x0, y - y0) < std::min(x1 - x, y1 - y) ? pal.ramp("gold", 4)
                                                                  : pal.ramp("gold", 1);
      img.at(x, y) = uint8_t(col);
    }
}

constexpr int kMenuX[5] = {72, 78, 127, 106, 127};
constexpr int kMenuY[5] = {57, 81, 105, 129, 153};
constexpr int kMenuW[5] = {169, 159, 65, 105, 63};
constexpr int kMenuH[5] = {14, 14, 18, 17, 15};
const char* const kMenuText[5] = {"INTRODUCTION", "EDITEUR DE NIVEAUX", "JOUER", "OPTIONS",
                                  "QUITTER"};

// Where the label sits in its item's box: centred.
void label_pos(const Img& m, int i, int* x, int* y) {
  *x = (kMenuW[i] - m.w) / 2;
  *y = (kMenuH[i] - m.h) / 2;
}

}  // namespace

// The menus search their inks in the title's palette by nearness to greys
// (outline (2,2,2), normal (15,15,15), title (40,40,40), selected
// (50,50,50)), and the options and exit screens are cleared to entry 0. So
// the palette the full-screen pictures carry is the game palette with entry
// 0 black and the normal ink lifted to a grey that reads on black; every
// other entry that would be nearer to (15,15,15) than that ink, or nearer to
// (2,2,2) than black, is cleared to black and unused in these pictures.
constexpr Rgb kMenuNormalInk = {25, 25, 25};  // 3.6:1 on black
constexpr Rgb kNormalTarget = {15, 15, 15}, kOutlineTarget = {2, 2, 2};

namespace {
int distance(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
}  // namespace

Palette menu_palette(const Palette& game) {
  Palette m = game;
  const int normal = game.idx("ink_normal");
  m.e[0] = {0, 0, 0};
  m.e[normal] = kMenuNormalInk;
  const int reach = distance(kMenuNormalInk, kNormalTarget);
  const int black = distance({0, 0, 0}, kOutlineTarget);
  for (int i = 1; i < 256; ++i) {
    if (i == normal) continue;
    if (distance(m.e[i], kNormalTarget) <= reach || distance(m.e[i], kOutlineTarget) <= black)
      m.e[i] = {0, 0, 0};
  }
  return m;
}

Img in_menu_colours(const Img& img, const Palette& game, const Palette& menu) {
  // Each colour the picture uses becomes the nearest one the menu palette
  // still has (itself where it was kept).
  int to[256];
  for (int i = 0; i < 256; ++i) {
    const bool kept =
        menu.e[i].r == game.e[i].r && menu.e[i].g == game.e[i].g && menu.e[i].b == game.e[i].b;
    if (kept) {
      to[i] = i;
      continue;
    }
    int best = 0, best_d = 1 << 30;
    for (int j = 0; j < 256; ++j) {
      const bool j_kept =
          menu.e[j].r == game.e[j].r && menu.e[j].g == game.e[j].g && menu.e[j].b == game.e[j].b;
      if (!j_kept && j != 0) continue;
      const int d = distance(game.e[i], menu.e[j]);
      if (d < best_d) best = j, best_d = d;
    }
    to[i] = best;
  }
  Img out = img;
  for (uint8_t& px : out.px) px = uint8_t(to[px]);
  return out;
}

Img make_menu(const Palette& pal, const ArtBook& book, const std::vector<Img>& blocks) {
  Img img(320, 200);
  cave_background(img, pal, 100);
  steel_frame(img, blocks, false);
  // The title, wide gold letters between the text menu's title line (row
  // 20) and the first item.
  Img title = text_mask(book, "GRAVONITE", 3, 2);
  draw_text(img, pal, title, (320 - title.w) / 2, 30, Look::Gold);
  // The tablet the items are shown on, left plain: the text menu writes its
  // items over the middle of it and the graphic one lays its lit items there.
  panel(img, pal, 58, 53, 261, 173);
  // The five items unlit, each where its lit block goes and with its label
  // where the block has it, so the lit block covers it whole.
  for (int i = 0; i < 5; ++i) {
    Img m = text_mask(book, kMenuText[i], 1, 1);
    int lx, ly;
    label_pos(m, i, &lx, &ly);
    draw_text(img, pal, m, kMenuX[i] + lx, kMenuY[i] + ly, Look::Unlit);
  }
  // The hint at the keys screen, beside the panel, where neither menu writes.
  for (const auto& [text, y] : {std::pair{"F1", 100}, std::pair{"AIDE", 113}}) {
    Img m = text_mask(book, text, 1, 1);
    draw_text(img, pal, m, 281 - m.w / 2, y, Look::Gold);
  }
  // The floor: a strip of cave with the game's pieces.
  const int floor[16] = {0x0c, 0x02, 0x01, 0x02, 0x09, 0x04, 0x16, 0x04,
                         0x02, 0x0d, 0x09, 0x02, 0x0a, 0x04, 0x01, 0x0c};
  for (int i = 0; i < 16; ++i) blit(img, blocks[floor[i]], i * 20, 180);
  // A few treasures in the walls beside the tablet.
  int empty = pal.idx("empty");
  blit(img, blocks[0x09], 28, 70, empty);
  blit(img, blocks[0x01], 27, 140, empty);
  blit(img, blocks[0x0f], 272, 76, empty);
  blit(img, blocks[0x09], 273, 138, empty);
  return img;
}

std::vector<Img> make_menu_items(const Palette& pal, const ArtBook& book) {
  // Lit up: a glowing plaque that covers the carved item whole, gold rim,
  // deep red inside, bright letters.
  std::vector<Img> items;
  for (int i = 0; i < 5; ++i) {
    Img it(kMenuW[i], kMenuH[i], 0);
    for (int y = 0; y < it.h; ++y)
      for (int x = 0; x < it.w; ++x) {
        int cx = std::min(x, it.w - 1 - x), cy = std::min(y, it.h - 1 - y);
        if (cx + cy < 2) continue;  // rounded corners stay transparent
        int col;
        if (cx == 0 || cy == 0 || cx + cy == 2)
          col = pal.ramp("gold", y < it.h / 2 ? 5 : 3);
        else if (cx == 1 || cy == 1)
          col = pal.ramp("gold", 1);
        else
          col = shade(pal, "brick", 0.05 + 0.35 * (1.0 - double(y) / it.h), x, y);
        it.at(x, y) = uint8_t(col);
      }
    Img m = text_mask(book, kMenuText[i], 1, 1);
    int lx, ly;
    label_pos(m, i, &lx, &ly);
    draw_text(it, pal, m, lx, ly, Look::Bright);
    items.push_back(it);
  }
  return items;
}

Img make_team(const Palette& pal, const ArtBook& book, const std::vector<Img>& blocks) {
  Img img(320, 200);
  cave_background(img, pal, 200);
  steel_frame(img, blocks, true);
  Img title = text_mask(book, "LES HABITANTS DE LA MINE", 1, 1);
  draw_text(img, pal, title, (320 - title.w) / 2, 26, Look::Gold);
  // The cast, each on a little tablet, their block twice the size.
  struct Member {
    int code;
    const char* name;
  };
  const Member cast[6] = {{0x14, "JOUEUR 1"}, {0x1c, "JOUEUR 2"}, {0x09, "DIAMANT"},
                          {0x0a, "CHASSEUR"}, {0x0b, "PAPILLON"}, {0x12, "FOUISSEUR"}};
  for (int i = 0; i < 6; ++i) {
    int col = i % 3, row = i / 3;
    int cx = 60 + col * 100, top = 46 + row * 66;
    tablet(img, pal, cx - 26, top, cx + 25, top + 45);
    const Img& b = blocks[cast[i].code];
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        int v = b.get(x / 2, y / 2);
        if (v != pal.idx("empty")) img.at(cx - 20 + x, top + 3 + y) = uint8_t(v);
      }
    Img m = text_mask(book, cast[i].name, 1, 1);
    draw_text(img, pal, m, cx - m.w / 2, top + 50, Look::Gold);
  }
  return img;
}

}  // namespace art
