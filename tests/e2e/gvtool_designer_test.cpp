// gvtool's designer commands: text levels and level files convert both ways
// without losing a byte, pictures go to PNG and back unchanged, check finds
// each fault a level can have, render draws the whole cave.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gvtest.h"

namespace {

// The program and the data directory as words of a shell command.
std::string tool() {
  return gvtest::shell_quote(GV_GVTOOL_BIN);
}
const std::string kData = gvtest::shell_quote(GV_DATA_DIR);

int run(const std::string& cmd, std::string* out) {
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  out->clear();
  while (std::fgets(buf, sizeof buf, p)) *out += buf;
  int st = pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Designer : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gvtool-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::string o;
    run("rm -rf " + dir_, &o);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string dir_;
};

// A small cave with every kind of cell, flag bits kept by "cell" lines.
const char* const kCave =
    "title Essai\n"
    "diamonds 3\n"
    "diamonds2 2\n"
    "view 1 -2\n"
    "pause 35\n"
    "solution R2 D\n"
    "map\n"
    "##########\n"
    "#1 .*oX2 #\n"
    "#%B,VbS<>#\n"
    "#CWDO*AEF#\n"
    "#xyz()GHI#\n"
    "##########\n"
    "end\n"
    "cell 5 1 0x81\n"
    "cell 1 3 0x8a\n"
    "cell 4 4 0x5a\n";

TEST_F(Designer, TextLevelAndLevelFileConvertBothWaysExactly) {
  write("a.txt", kCave);
  std::string out;
  ASSERT_EQ(run(tool() + " map2gvc " + path("a.txt") + " " + path("a.gvc"), &out), 0) << out;
  std::string gvc = slurp(path("a.gvc"));
  ASSERT_EQ(gvc.size(), 16u + 10 * 6);
  // Header: marker 0, 10 x 6, view 1,-2, diamonds 3 and 2, pause 35.
  const unsigned char head[16] = {0, 0, 10, 0, 6, 0, 1, 0, 0xfe, 0xff, 3, 0, 2, 0, 35, 0};
  EXPECT_EQ(gvc.substr(0, 16), std::string(reinterpret_cast<const char*>(head), 16));
  EXPECT_EQ(uint8_t(gvc[16 + 1 * 10 + 5]), 0x81);  // the falling rock
  EXPECT_EQ(uint8_t(gvc[16 + 3 * 10 + 1]), 0x8a);  // the chaser in its other mode
  EXPECT_EQ(uint8_t(gvc[16 + 1 * 10 + 2]), 0x04);  // a space is EMPTY
  ASSERT_EQ(run(tool() + " gvc2map " + path("a.gvc") + " " + path("b.txt"), &out), 0) << out;
  ASSERT_EQ(run(tool() + " map2gvc " + path("b.txt") + " " + path("b.gvc"), &out), 0) << out;
  EXPECT_EQ(slurp(path("b.gvc")), gvc);
  // Every byte, also one no element has, survives the text form.
  std::string all(16, '\0');
  all[2] = 16;
  all[4] = 16;
  for (int i = 0; i < 256; ++i) all += char(i);
  write("all.gvc", all);
  ASSERT_EQ(run(tool() + " gvc2map " + path("all.gvc") + " " + path("all.txt"), &out), 0) << out;
  ASSERT_EQ(run(tool() + " map2gvc " + path("all.txt") + " " + path("all2.gvc"), &out), 0) << out;
  EXPECT_EQ(slurp(path("all2.gvc")), all);
}

TEST_F(Designer, BadTextLevelsAreRefusedWithTheLine) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"map\n###\n#1#\n##\n", "map row of 2 characters"},
      {"map\n###\n#q#\n###\n", "'q' is not in the legend"},
      {"diamonds lots\nmap\n###\n", "diamonds takes one number"},
      {"colour red\nmap\n###\n", "unknown keyword"},
      {"diamonds 1\n", "no map"},
      {"map\n###\nend\ncell 5 5 0x01\n", "outside the map"},
  };
  for (const Case& c : cases) {
    write("bad.txt", c.text);
    std::string out;
    EXPECT_EQ(run(tool() + " map2gvc " + path("bad.txt") + " " + path("bad.gvc"), &out), 2)
        << c.text;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.text << " -> " << out;
    EXPECT_NE(access(path("bad.gvc").c_str(), F_OK), 0) << "nothing written for " << c.text;
  }
}

TEST_F(Designer, CheckNamesEachFault) {
  struct Case {
    const char* map;
    int quota;
    const char* says;  // nullptr: the level is sound
  };
  const Case cases[] = {
      {"#######\n#1*X2 #\n#######\n", 1, nullptr},
      {"#######\n#1*X2  \n#######\n", 1, "not STEEL_WALL, first at 6,1"},
      {"#######\n#1*X  #\n#######\n", 1, "no START2"},
      {"#######\n# *X2 #\n#######\n", 1, "no START1"},
      {"#######\n#1** 2#\n#######\n", 1, "no EXIT_DOOR"},
      {"#######\n#1*X2 #\n#######\n", 2, "asks for 2 diamonds but the cave holds 1"},
      {"#######\n#1*X2C#\n#V    #\n#######\n", 2, nullptr},  // a wave can turn the chaser
      {"#######\n#1*X2x#\n#######\n", 1, "explosions or shots"},
  };
  for (const Case& c : cases) {
    write("c.txt", "diamonds " + std::to_string(c.quota) + "\nmap\n" + c.map);
    std::string out;
    int rc = run(tool() + " check " + path("c.txt"), &out);
    if (!c.says) {
      EXPECT_EQ(rc, 0) << c.map << out;
      EXPECT_NE(out.find(": ok"), std::string::npos) << out;
    } else {
      EXPECT_EQ(rc, 1) << c.map << out;
      EXPECT_NE(out.find(c.says), std::string::npos) << c.map << " -> " << out;
    }
  }
}

// A level that cannot be read is bad input, told apart from a level with
// faults; the other levels are still checked.
TEST_F(Designer, CheckRefusesALevelItCannotReadWithTwo) {
  write("good.txt", "diamonds 1\nmap\n#######\n#1*X2 #\n#######\n");
  write("bad.txt", "colour red\nmap\n###\n");
  write("short.gvc", std::string(9, '\0'));
  for (const char* name : {"missing.txt", "bad.txt", "short.gvc", "missing.gvc"}) {
    std::string out;
    EXPECT_EQ(run(tool() + " check " + path("good.txt") + " " + path(name), &out), 2) << out;
    EXPECT_NE(out.find("gvtool check: " + path(name) + ":"), std::string::npos) << out;
    EXPECT_NE(out.find(path("good.txt") + ": ok"), std::string::npos) << out;
  }
}

// The designer's files may be named as the game names them: "\\" between
// directories, any case.
// Text levels saved in UTF-8 read as code page 850, as those saved in code
// page 850 do: an accented letter is one character of the map (here one the
// legend lacks, named as it was typed); names with accents are UTF-8 on disk.
TEST_F(Designer, TextLevelsInUtf8AndAccentedNames) {
  std::string out;
  write("utf8.txt", "title Les \xc3\xa9t\xc3\xa9s\nmap\n###\n#\xc3\xa9#\n###\n");
  EXPECT_EQ(run(tool() + " map2gvc " + path("utf8.txt") + " " + path("utf8.gvc"), &out), 2);
  EXPECT_NE(out.find("the character '\xc3\xa9' is not in the legend"), std::string::npos) << out;
  write("cp850.txt", "title Les \x82t\x82s\nmap\n###\n#\x82#\n###\n");
  EXPECT_EQ(run(tool() + " map2gvc " + path("cp850.txt") + " " + path("cp850.gvc"), &out), 2);
  EXPECT_NE(out.find("the character '\xc3\xa9' is not in the legend"), std::string::npos) << out;
  write("\xc3\xa9t\xc3\xa9.txt",
        "title Un \xc3\xa9t\xc3\xa9\ndiamonds 1\nmap\n#######\n#1*X2 #\n#######\n");
  ASSERT_EQ(run(tool() + " map2gvc '" + path("\xc3\xa9t\xc3\xa9.txt") + "' '" +
                    path("\xc3\x89T\xc3\x89.gvc") + "'",
                &out),
            0)
      << out;
  EXPECT_EQ(access(path("\xc3\x89T\xc3\x89.gvc").c_str(), F_OK), 0) << "written in UTF-8";
}

TEST_F(Designer, DosStyleNamesAreFoundWhateverTheirCase) {
  ASSERT_EQ(mkdir(path("LEVELS").c_str(), 0755), 0);
  write("LEVELS/ONE.TXT", "diamonds 1\nmap\n#######\n#1*X2 #\n#######\n");
  const std::string dos = "'" + dir_ + "/levels\\";  // one quoted shell word, open at the end
  std::string out;
  EXPECT_EQ(run(tool() + " check " + dos + "one.txt'", &out), 0) << out;
  ASSERT_EQ(run(tool() + " map2gvc " + dos + "One.Txt' " + dos + "one.gvc'", &out), 0) << out;
  ASSERT_EQ(run(tool() + " gvc2map " + dos + "ONE.GVC' " + dos + "two.txt'", &out), 0) << out;
  EXPECT_NE(slurp(path("LEVELS/two.txt")).find("#1*X2 #"), std::string::npos);
  const std::string vgi = std::string(GV_DATA_DIR) + "/gfx/p9.vgi";
  ASSERT_EQ(run(tool() + " vgi2png " + gvtest::shell_quote(vgi) + " " + dos + "p9.png'", &out), 0)
      << out;
  ASSERT_EQ(run(tool() + " png2vgi " + dos + "P9.PNG' " + dos + "p9.vgi'", &out), 0) << out;
  EXPECT_EQ(slurp(path("LEVELS/p9.vgi")), slurp(vgi));
}

TEST_F(Designer, PicturesGoToPngAndBackUnchanged) {
  for (const char* name : {"p0", "p9", "p16", "p_star", "p_mouse", "p_menu", "p_m0", "p_team"}) {
    std::string vgi = std::string(GV_DATA_DIR) + "/gfx/" + name + ".vgi", out;
    ASSERT_EQ(run(tool() + " vgi2png " + gvtest::shell_quote(vgi) + " " + path("x.png"), &out), 0)
        << out;
    ASSERT_EQ(run(tool() + " png2vgi " + path("x.png") + " " + path("x.vgi"), &out), 0) << out;
    EXPECT_EQ(slurp(path("x.vgi")), slurp(vgi)) << name;
  }
}

TEST_F(Designer, APaintedPngIsMatchedToTheGamePalette) {
  // An RGB picture drawn elsewhere: the colours of the game palette come back
  // as their entries; index 0 only where the picture is see-through.
  std::string star = kData + "/gfx/p_star.vgi", out;
  ASSERT_EQ(run(tool() + " vgi2png " + kData + "/gfx/p9.vgi " + path("d.png"), &out), 0);
  ASSERT_EQ(run("convert " + path("d.png") + " PNG24:" + path("rgb.png"), &out), 0) << out;
  ASSERT_EQ(run(tool() + " png2vgi " + path("rgb.png") + " " + path("d.vgi") + " --palette " + star,
                &out),
            0)
      << out;
  ASSERT_EQ(run(tool() + " vgi2png " + path("d.vgi") + " " + path("d2.png"), &out), 0);
  ASSERT_EQ(
      run("compare -metric AE PNG24:" + path("d.png") + " PNG24:" + path("d2.png") + " null: 2>&1",
          &out),
      0)
      << out;
}

TEST_F(Designer, RenderDrawsTheWholeCaveWithTheBlocks) {
  write("r.txt", "map\n#####\n#1*X#\n#2  #\n#####\n");
  std::string out;
  ASSERT_EQ(
      run(tool() + " render " + path("r.txt") + " " + path("r.png") + " --data " + kData, &out), 0)
      << out;
  ASSERT_EQ(run("identify -format %wx%h " + path("r.png"), &out), 0);
  EXPECT_EQ(out, "100x80");
  // The diamond's cell is the diamond block.
  ASSERT_EQ(run(tool() + " vgi2png " + kData + "/gfx/p9.vgi " + path("b.png"), &out), 0);
  ASSERT_EQ(
      run("convert " + path("r.png") + " -crop 20x20+40+20 +repage PNG24:" + path("c.png"), &out),
      0);
  ASSERT_EQ(
      run("compare -metric AE PNG24:" + path("b.png") + " PNG24:" + path("c.png") + " null: 2>&1",
          &out),
      0)
      << out;
  ASSERT_EQ(
      run(tool() + " render " + path("r.txt") + " " + path("s.png") + " --cell 6 --data " + kData,
          &out),
      0);
  ASSERT_EQ(run("identify -format %wx%h " + path("s.png"), &out), 0);
  EXPECT_EQ(out, "30x24");
}

// A VGI picture of w x h with every byte its header promises (colour i
// everywhere but for the palette), or cut to `size` bytes.
std::string vgi_bytes(int w, int h, size_t size = std::string::npos) {
  std::string v = {char(1), char(w & 0xff), char(w >> 8), char(h & 0xff), char(h >> 8)};
  for (int i = 0; i < 768; ++i) v += char(i / 3 % 64);
  v += std::string(std::min(size_t(w) * size_t(h), size - std::min(size, v.size())), char(7));
  return v.substr(0, size);
}

// A picture refused as input never costs the output: gvtool says why, ends
// with exit code 2 and leaves OUT as it was. A header claiming more pixels
// than the file holds is refused before any room is taken for them (under a
// 512 MB memory limit, where taking 4 GB aborts), a PNG larger than the 256
// 000 pixels png2vgi converts is refused, and an input that is a FIFO is
// refused at once instead of waited for.
TEST_F(Designer, RefusedPicturesLeaveTheOutputUntouched) {
  // 512 MB of address space; the sanitizers reserve terabytes for their
  // shadow memory at start, so their build runs without the limit (and its
  // allocator reports an allocation that cannot be).
#ifdef GV_SANITIZED
  const std::string kMemoryLimit;
#else
  const std::string kMemoryLimit = "ulimit -v 524288; ";
#endif
  write("big.vgi", vgi_bytes(641, 400));  // 256 400 pixels
  write("claim.vgi", vgi_bytes(65280, 65535, 106));
  std::string out;
  ASSERT_EQ(run(tool() + " vgi2png " + path("big.vgi") + " " + path("big.png"), &out), 0) << out;
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
  struct Case {
    const char* what;
    std::string args;
    const char* output;
    const char* says;
  } cases[] = {
      {"png2vgi of 641 x 400", "png2vgi " + path("big.png") + " " + path("out.vgi"), "out.vgi",
       "641 x 400, more than the 256000 pixels"},
      {"vgi2png of a header claiming 65280 x 65535",
       "vgi2png " + path("claim.vgi") + " " + path("out.png"), "out.png",
       "shorter than its 65280 x 65535 pixels"},
      {"vgi2png of a FIFO", "vgi2png " + path("fifo") + " " + path("out.png"), "out.png",
       "not a regular file"},
      {"png2vgi of a FIFO", "png2vgi " + path("fifo") + " " + path("out.vgi"), "out.vgi",
       "not a regular file"},
      {"map2gvc of a FIFO", "map2gvc " + path("fifo") + " " + path("out.gvc"), "out.gvc",
       "not a regular file"},
      {"vgi2png scaled past what it makes",
       "vgi2png " + path("big.vgi") + " " + path("out.png") + " --scale 16", "out.png",
       "at --scale 16 the picture would be 10256 x 6400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = std::string("the previous ") + c.output + "\n";
    write(c.output, before);
    EXPECT_EQ(run(kMemoryLimit + "exec timeout 20 " + tool() + " " + c.args, &out), 2) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_TRUE(slurp(path(c.output)) == before) << "the output was overwritten";
  }
}

// Every file gvtool writes replaces the previous one whole or not at all: with
// the disk full after a few hundred bytes (a file size limit), the command
// says it cannot write, fails, and the previous file is left byte for byte,
// with no part-written file beside it.
TEST_F(Designer, AFullDiskLeavesThePreviousOutputUntouched) {
  // A 40 x 30 cave: its text, its level file and its pictures all pass 1 KiB.
  std::string map = "map\n" + std::string(40, '#') + "\n#1*X2" + std::string(34, ' ') + "#\n";
  for (int y = 2; y < 29; ++y)
    map += "#" + std::string(19, ' ') + "**" + std::string(17, '.') + "#\n";
  write("r.txt", map + std::string(40, '#') + "\n");
  std::string out;
  ASSERT_EQ(run(tool() + " map2gvc " + path("r.txt") + " " + path("r.gvc"), &out), 0) << out;
  const std::string gfx = std::string(GV_DATA_DIR) + "/gfx/";
  struct Case {
    const char* what;
    std::string args;  // gvtool's arguments; the output is named last but for options
    const char* output;
  } cases[] = {
      {"render", "render " + path("r.txt") + " " + path("out.png") + " --data " + GV_DATA_DIR,
       "out.png"},
      {"vgi2png", "vgi2png " + gfx + "p_menu.vgi " + path("out.png"), "out.png"},
      {"png2vgi", "png2vgi " + path("big.png") + " " + path("out.vgi"), "out.vgi"},
      {"gvc2map", "gvc2map " + path("r.gvc") + " " + path("out.txt"), "out.txt"},
  };
  ASSERT_EQ(run(tool() + " vgi2png " + gfx + "p_menu.vgi " + path("big.png"), &out), 0) << out;
  for (const Case& c : cases) {
    const std::string before = std::string("the previous ") + c.what + " output\n";
    write(c.output, before);
    // 1 block: 512 or 1024 bytes, as the shell counts them.
    EXPECT_EQ(run("ulimit -f 1; exec " + tool() + " " + c.args, &out), 2) << c.what << out;
    EXPECT_NE(out.find("cannot write"), std::string::npos) << c.what << out;
    EXPECT_EQ(slurp(path(c.output)), before) << c.what;
    std::string listing;
    run("ls -A " + dir_, &listing);
    EXPECT_EQ(listing.find("." + std::string(c.output) + "."), std::string::npos)
        << c.what << ": " << listing;
    EXPECT_EQ(listing.find(".tmp"), std::string::npos) << c.what << ": " << listing;
  }
}

}  // namespace
