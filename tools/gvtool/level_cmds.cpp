// gvtool map2gvc, gvc2map, check, render: text levels and level files.
//
//   gvtool map2gvc IN.txt OUT.gvc       a text level to a level file
//   gvtool gvc2map IN.gvc OUT.txt       a level file to a text level
//   gvtool check LEVEL...               frame, starts, exit, quota, cell codes
//   gvtool render LEVEL OUT.png [--data DIR] [--cell N]
//                                       the whole cave with the shipped blocks
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "screen/pictures.h"
#include "common.h"
#include "cave/engine.h"
#include "gvtool.h"
#include "cave/level_check.h"
#include "levelmap.h"
#include "cave/levels.h"

namespace gvtool {
namespace {

// Returns 2 so that a subcommand can report bad input or a failed write and leave with that exit
// code in one statement.
int fail(const char* cmd, const std::string& msg) {
  std::fprintf(stderr, "gvtool %s: %s\n", cmd, msg.c_str());
  return 2;
}

// The level travels through the game's globals: text_to_cave fills the cave, its size, quotas and
// view, and save_level_file writes them out. Marker and pause are handed over separately because
// text_to_cave does not store them. A failure at any step stops before the next one.
int run_map2gvc(int argc, char** argv) {
  if (argc != 3) return fail("map2gvc", "usage: gvtool map2gvc IN.txt OUT.gvc");
  LevelText lt;
  std::string err;
  if (!read_level_text(argv[1], &lt, &err)) return fail("map2gvc", err);
  if (!text_to_cave(lt, &err)) return fail("map2gvc", std::string(argv[1]) + ": " + err);
  if (!save_level_file(argv[2], lt.marker, lt.pause, &err)) return fail("map2gvc", err);
  return 0;
}

// load_level_file leaves the level both in the globals and in lt, and only lt is used for the
// text. The result has no title or solution lines, since cave_to_text fills neither.
int run_gvc2map(int argc, char** argv) {
  if (argc != 3) return fail("gvc2map", "usage: gvtool gvc2map IN.gvc OUT.txt");
  LevelText lt;
  std::string err;
  if (!load_level_file(argv[1], &lt, &err)) return fail("gvc2map", err);
  if (!write_file(argv[2], format_level_text(lt)))
    return fail("gvc2map", std::string(argv[2]) + ": cannot write the file: " + write_reason());
  return 0;
}

const Command kMap2gvc{"map2gvc", "IN.txt OUT.gvc", "turn a text level into a level file",
                       run_map2gvc};
const Command kGvc2map{"gvc2map", "IN.gvc OUT.txt", "turn a level file into a text level",
                       run_gvc2map};

// ---------------------------------------------------------------- check

// Checks the level in the globals; prints its faults, returns their number.
int check_cave(const std::string& name) {
  int faults = 0;
  // Each call prints one line and adds one to the result, however many cells the line speaks of: 5
  // holes in the frame are one fault.
  auto fault = [&](const std::string& what) {
    std::printf("%s: %s\n", name.c_str(), what.c_str());
    ++faults;
  };
  // Looks at the globals, so load_level must have succeeded for this level just before.
  const level_findings f = check_level();
  // The frame: every border cell is steel, so nothing leaves the cave.
  if (f.frame_holes)
    fault("the frame has " + std::to_string(f.frame_holes) +
          " cell(s) that are not STEEL_WALL, first at " + std::to_string(f.first_hole_x) + "," +
          std::to_string(f.first_hole_y));
  if (f.starts1 == 0) fault("no START1: the game would not start");
  if (f.starts1 > 1)
    fault(std::to_string(f.starts1) + " starts for player 1; the first one in the file is used");
  if (f.starts2 == 0) fault("no START2: the two-player game would not start");
  if (f.starts2 > 1)
    fault(std::to_string(f.starts2) + " starts for player 2; the first one in the file is used");
  if (f.exits == 0) fault("no EXIT_DOOR: the one-player game would not start");
  if (f.unknown_codes)
    fault(std::to_string(f.unknown_codes) + " cell(s) with a code that is no element (1Fh..3Fh)");
  if (f.play_codes)
    fault(std::to_string(f.play_codes) +
          " cell(s) holding explosions or shots, which only play makes");
  if (f.flagged)
    fault(std::to_string(f.flagged) + " cell(s) with the falling/mode or updated bits set");
  // Chasers are mentioned only when the cave has both them and wave bombs; without a bomb no wave
  // can turn them into diamonds.
  const bool turnable = f.wave_bombs && f.chasers;
  if (f.quota_too_high())
    fault("asks for " + std::to_string(f.quota) + " diamonds but the cave holds " +
          std::to_string(f.diamonds) +
          (turnable ? " (and " + std::to_string(f.chasers) + " chasers a wave can turn)" : ""));
  // Printed only for a level without faults, for example "a.gvc: ok: 40 x 22, quota 12 of 15
  // diamonds + 3 chasers".
  if (!faults)
    std::printf("%s: ok: %d x %d, quota %d of %d diamonds%s\n", name.c_str(), int(CAVE_LX),
                int(CAVE_LY), f.quota, f.diamonds,
                turnable ? (" + " + std::to_string(f.chasers) + " chasers").c_str() : "");
  return faults;
}

int run_check(int argc, char** argv) {
  if (argc < 2) return fail("check", "usage: gvtool check LEVEL...");
  // A level that cannot be read is bad input (2), not a "no" (1); the
  // others are still checked.
  int bad = 0, unreadable = 0;
  for (int i = 1; i < argc; ++i) {
    LevelText lt;
    std::string err;
    if (!load_level(argv[i], &lt, &err)) {
      // Faults go to stdout and read errors to stderr; flushing here keeps the messages in the
      // order of the levels when both streams end up in one file.
      std::fflush(stdout);
      fail("check", err);
      ++unreadable;
      continue;
    }
    if (check_cave(argv[i])) ++bad;
  }
  // An unreadable level outweighs a faulty one: with one of each the exit code is 2, with faults
  // alone 1, and 0 when each level passed.
  return unreadable ? 2 : bad ? 1 : 0;
}

const Command kCheck{"check", "LEVEL...",
                     "check levels: steel frame, both starts, an exit, a quota the cave can pay, "
                     "cell codes",
                     run_check};

// ---------------------------------------------------------------- render

int run_render(int argc, char** argv) {
  const char* kUse = "usage: gvtool render LEVEL OUT.png [--data DIR] [--cell N]";
  std::string in, out, data = default_data_dir();
  long cell = 20;
  // The first plain word is the level, the second the picture, and a third is an error. An option
  // standing last without its value falls through to the "unknown option" branch.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (a == "--cell" && i + 1 < argc) {
      // The blocks are 20 x 20, so the limit of 20 means a cell is shrunk or copied, never
      // enlarged.
      if (!parse_long(argv[++i], 1, 20, &cell))
        return fail("render", "--cell takes 1 to 20 pixels");
    } else if (a.rfind("--", 0) == 0) {
      return fail("render", "unknown option " + a + "\n" + kUse);
    } else if (in.empty()) {
      in = a;
    } else if (out.empty()) {
      out = a;
    } else {
      return fail("render", kUse);
    }
  }
  if (in.empty() || out.empty()) return fail("render", kUse);
  LevelText lt;
  std::string err;
  if (!load_level(in, &lt, &err)) return fail("render", err);
  // The blocks and the palette, with the game's own loader.
  static uint8_t blocks[31][404];
  // pal keeps the palette that comes with p_star.vgi, and all colours below are taken from it. The
  // other blocks deliver theirs into scratch so that pal is not overwritten.
  palette256 pal, scratch;
  std::string star = data + "/gfx/p_star.vgi";
  if (LOAD_BLOCK13(star.c_str(), 20, 20, MSTAR, pal) != 0)
    return fail("render", "cannot load " + star + " (the game palette); give --data DIR");
  // The file number is the cell code: p7.vgi is drawn for code 7. Each buffer has 404 bytes, 4 in
  // front of the 20 x 20 pixels.
  for (int n = 0; n < 31; ++n) {
    std::string f = data + "/gfx/p" + std::to_string(n) + ".vgi";
    if (LOAD_BLOCK13(f.c_str(), 20, 20, blocks[n], scratch) != 0)
      return fail("render", "cannot load the block " + f);
  }
  const int w = CAVE_LX * int(cell), h = CAVE_LY * int(cell);
  std::vector<uint8_t> rgb(size_t(w) * h * 3);
  for (int cy = 0; cy < CAVE_LY; ++cy)
    for (int cx = 0; cx < CAVE_LX; ++cx) {
      // The mask drops the flag bits, so a cell in motion is drawn as its plain element.
      int code = CAVE[cy * CAVE_LX + cx] & CODE_MASK;
      // The + 4 steps over the bytes in front of the pixels. Codes from 31 up have no block and
      // are filled with palette entry 0.
      const uint8_t* b = code < 31 ? blocks[code] + 4 : nullptr;
      // With --cell 8, x = 3 reads source column 3 * 20 / 8 = 7 and x = 7 reads column 17. The row
      // is divided in its own brackets first, so that it is a whole row before it is multiplied by
      // the block width.
      for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
          // Shrunk like the zoomed view: the source pixel by truncation.
          uint8_t v = b ? b[(y * 20 / cell) * 20 + x * 20 / cell] : 0;
          size_t o = (size_t(cy * cell + y) * w + size_t(cx * cell + x)) * 3;
          // Palette values run from 0 to 63 and are stretched to 0..255; the 31 rounds to nearest,
          // so 32 gives 130 and 63 gives 255.
          rgb[o] = uint8_t((pal[v].r * 255 + 31) / 63);
          rgb[o + 1] = uint8_t((pal[v].g * 255 + 31) / 63);
          rgb[o + 2] = uint8_t((pal[v].b * 255 + 31) / 63);
        }
    }
  std::string png;
  // Both calls set errno when they fail, so one message serves for either.
  if (!encode_png(w, h, rgb.data(), nullptr, &png) || !write_file(out, png))
    return fail("render", out + ": cannot write the picture: " + std::strerror(errno));
  return 0;
}

const Command kRender{"render", "LEVEL OUT.png [--data DIR] [--cell N]",
                      "draw the whole cave with the shipped blocks (N pixels a cell, default 20)",
                      run_render};

}  // namespace
}  // namespace gvtool
