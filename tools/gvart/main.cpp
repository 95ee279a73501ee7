// gvart - builds the game's pictures from assets/gfx into the data directory.
//
//   gvart PALETTE.txt ART_DIR OUT_DIR [--preview DIR] [--icons DIR]
//
// Writes OUT_DIR/p0.vgi .. p30.vgi, p_star.vgi, p_mouse.vgi, p_menu.vgi,
// p_m0.vgi .. p_m4.vgi and p_team.vgi, all with the game palette. --preview
// also writes PNG sheets for looking at the pictures (blocks at full size, at
// 4x and at the zoomed view's 6 pixels); --icons the program's icon, the
// diamond, as DIR/gravonite-N.png for the desktop's usual sizes.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "art.h"
#include "gvart.h"

using namespace art;

namespace {

std::vector<std::string> art_files(const std::string& dir) {
  std::vector<std::string> files;
  DIR* d = opendir(dir.c_str());
  if (!d) die("cannot read the directory " + dir);
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") files.push_back(dir + "/" + n);
  }
  closedir(d);
  std::sort(files.begin(), files.end());
  return files;
}

// Nearest-neighbour resampling by truncation, the way the zoomed view samples
// (also used to enlarge, for the icons).
Img shrink(const Img& b, int w, int h) {
  Img out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.at(x, y) = b.get(x * b.w / w, y * b.h / h);
  return out;
}

void preview(const std::string& dir, const Palette& pal, const Palette& mpal,
             const std::vector<Img>& blocks, const Img& star, const Img& arrow, const Img& menu,
             const std::vector<Img>& items, const Img& team) {
  // Blocks sheet: 31 blocks in element-code order, 8 per row, at 1x with a
  // gap, and below the same at 6 pixels.
  int bg = pal.ramp("grey", 3);
  Img sheet(8 * 24 + 4, 4 * 24 + 4 + 4 * 10 + 8 + 24, uint8_t(bg));
  for (int i = 0; i < 31; ++i) blit(sheet, blocks[i], 4 + (i % 8) * 24, 4 + (i / 8) * 24);
  blit(sheet, star, 4 + 7 * 24, 4 + 3 * 24, 0);
  for (int i = 0; i < 31; ++i)
    blit(sheet, shrink(blocks[i], 6, 6), 4 + (i % 8) * 10, 4 * 24 + 8 + (i / 8) * 10);
  blit(sheet, arrow, 4 + 7 * 24, 4 * 24 + 8 + 4 * 10, 0);
  write_png(dir + "/blocks.png", sheet, pal, 1);
  write_png(dir + "/blocks_x4.png", sheet, pal, 4);
  // A little cave of 6-pixel cells, as the zoomed view shows it.
  write_png(dir + "/menu.png", menu, mpal, 2);
  Img withsel = menu;
  static const int mx[5] = {72, 78, 127, 106, 127}, my[5] = {57, 81, 105, 129, 153};
  for (int i = 0; i < 5; ++i) blit(withsel, items[i], mx[i], my[i], 0);
  write_png(dir + "/menu_all_selected.png", withsel, mpal, 2);
  write_png(dir + "/team.png", team, mpal, 2);
}

// The icon sizes a desktop looks for (hicolor theme), each the diamond block
// sampled nearest to that size.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kDiamondBlock = 0x09;

void icons(const std::string& dir, const Palette& pal, const std::vector<Img>& blocks) {
  for (int size : kIconSizes)
    write_png(dir + "/gravonite-" + std::to_string(size) + ".png",
              shrink(blocks[kDiamondBlock], size, size), pal, 1);
}

}  // namespace

int main(int argc, char** argv) {
  std::string preview_dir, icons_dir;
  bool args_ok = argc >= 4 && argc % 2 == 0;
  for (int i = 4; args_ok && i + 1 < argc; i += 2) {
    std::string opt = argv[i];
    if (opt == "--preview") {
      preview_dir = argv[i + 1];
    } else if (opt == "--icons") {
      icons_dir = argv[i + 1];
    } else {
      args_ok = false;
    }
  }
  if (!args_ok) {
    std::fprintf(stderr,
                 "usage: gvart PALETTE.txt ART_DIR OUT_DIR [--preview DIR] [--icons DIR]\n");
    return 2;
  }
  Palette pal = load_palette(argv[1]);
  ArtBook book = load_art(art_files(argv[2]));
  std::string out = argv[3];
  std::vector<Img> blocks = make_blocks(pal, book);
  for (int i = 0; i < 31; ++i) {
    if (blocks[i].w != 20 || blocks[i].h != 20) die("block " + std::to_string(i) + " is not 20x20");
    write_vgi(out + "/p" + std::to_string(i) + ".vgi", blocks[i], pal);
  }
  Img star = make_star(pal, book), arrow = make_arrow(pal, book);
  write_vgi(out + "/p_star.vgi", star, pal);
  write_vgi(out + "/p_mouse.vgi", arrow, pal);
  const Palette mpal = menu_palette(pal);
  Img menu = in_menu_colours(make_menu(pal, book, blocks), pal, mpal);
  std::vector<Img> items = make_menu_items(pal, book);
  for (Img& it : items) it = in_menu_colours(it, pal, mpal);
  static const int lx[5] = {169, 159, 65, 105, 63}, ly[5] = {14, 14, 18, 17, 15};
  for (int i = 0; i < 5; ++i) {
    if (items[i].w != lx[i] || items[i].h != ly[i])
      die("menu item " + std::to_string(i) + " has the wrong size");
    write_vgi(out + "/p_m" + std::to_string(i) + ".vgi", items[i], mpal);
  }
  write_vgi(out + "/p_menu.vgi", menu, mpal);
  Img team = in_menu_colours(make_team(pal, book, blocks), pal, mpal);
  write_vgi(out + "/p_team.vgi", team, mpal);
  if (!preview_dir.empty()) preview(preview_dir, pal, mpal, blocks, star, arrow, menu, items, team);
  if (!icons_dir.empty()) icons(icons_dir, pal, blocks);
  std::printf("gvart: %d pictures written to %s\n", 31 + 2 + 1 + 5 + 1, out.c_str());
  return 0;
}
