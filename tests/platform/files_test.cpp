// Files with DOS meaning: handles, the word and line readers, read-only files,
// "\" paths found whatever their case, the safe replacement of a file, and
// the player's own directory beside a data directory that cannot be written.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/zor_bfnc.h"

namespace {

// body's result, as the user nobody when the tests run as root (root may
// write anywhere, a player may not): then it runs in a child process.
int as_a_player(int (*body)()) {
  if (geteuid() != 0) return body();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(121);
    _exit(body());
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gvfilesXXXXXX";
    dir_ = mkdtemp(tmpl);
    old_ = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    set_user_files_dir_for_tests("");  // no player's directory unless a test gives one
  }
  void TearDown() override {
    set_user_files_dir_for_tests(nullptr);
    ASSERT_EQ(chdir(old_), 0);
    std::free(old_);
    std::string cmd = "chmod -R u+w " + dir_ + " && rm -rf " + dir_;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir_;
  char* old_ = nullptr;
};

TEST_F(Files, WordReaderEndsAtEveryDelimiter) {
  write("cfg", "IRQ 7\r\n");
  DOSFILE h = OPENH("cfg", 0x92);
  ASSERT_NE(h, 0);
  char buf[512];
  struct Step {
    int result;
    const char* word;
  } steps[] = {{1, "IRQ"}, {1, "7"}, {1, ""}, {0, ""}};
  for (auto s : steps) {
    EXPECT_EQ(GETSTRH(h, buf), s.result);
    EXPECT_STREQ(buf, s.word);
  }
  CLOSEH(h);
}

TEST_F(Files, LineReaderKeepsBlanksAndSplitsCrLf) {
  write("cfg", "gfx\\\r\nlevels\\ x");
  DOSFILE h = OPENH("cfg", 0x92);
  char buf[512];
  EXPECT_EQ(GETLINESTRH(h, buf), 1);
  EXPECT_STREQ(buf, "gfx\\");
  EXPECT_EQ(GETLINESTRH(h, buf), 1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(GETLINESTRH(h, buf), 0);  // the file ends the last line
  EXPECT_STREQ(buf, "levels\\ x");
  CLOSEH(h);
}

TEST_F(Files, OverLongWordsAreCutToTheBuffer) {
  write("cfg", std::string(2000, 'x') + " next");
  DOSFILE h = OPENH("cfg", 0x92);
  char buf[16];
  EXPECT_EQ(GETSTRH(h, buf, sizeof buf), 1);
  EXPECT_EQ(std::string(buf), std::string(15, 'x'));
  EXPECT_EQ(GETSTRH(h, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "next");
  CLOSEH(h);
}

TEST_F(Files, SizeKeepsThePositionAndBytesEndWithMinusOne) {
  write("ten", "0123456789");
  DOSFILE h = OPENH("ten", 0x92);
  char buf[4];
  EXPECT_EQ(READH(h, 4, buf), 4);
  EXPECT_EQ(SIZEH(h), 10u);
  EXPECT_EQ(GETBYTEH(h), '4');
  EXPECT_EQ(SEEKH(h, 0, 2), 10u);
  EXPECT_EQ(GETBYTEH(h), -1);
  EXPECT_EQ(READH(h, 4, buf), 0);
  EXPECT_EQ(SEEKH(h, -20, 1), 0xffffffffu);
  CLOSEH(h);
}

// A file opened for reading and writing that may only be read is opened for
// reading: it reads, and every write to it is refused with "access denied".
// Opening it for writing only, or creating it over, stays refused (also as
// root).
TEST_F(Files, ReadOnlyFilesOpenForReadingOnlyAndDirectoriesNotAtAll) {
  write("locked", "x");
  chmod("locked", 0444);
  DOSFILE h = OPENH("locked", 0x92);
  ASSERT_NE(h, 0);
  EXPECT_EQ(GETBYTEH(h), 'x');
  DOS_LASTERROR = 0;
  EXPECT_EQ(WRITEH(h, 1, "y"), 0);
  EXPECT_EQ(DOS_LASTERROR, 5);
  CLOSEH(h);
  EXPECT_EQ(read("locked"), "x");
  EXPECT_EQ(OPENH("locked", 0x91), 0);
  EXPECT_EQ(DOS_LASTERROR, 5);
  h = OPENH("locked", 0x00);
  EXPECT_NE(h, 0);
  CLOSEH(h);
  EXPECT_EQ(CREATEH("locked", 0), 0);
  mkdir("sub", 0755);
  EXPECT_EQ(OPENH("sub", 0x92), 0);
  EXPECT_EQ(OPENH("missing", 0x92), 0);
  EXPECT_EQ(READH(0, 1, nullptr), 0);
  EXPECT_EQ(SIZEH(999), 0xffffffffu);
}

TEST_F(Files, BackslashPathsAreFoundWhateverTheirCase) {
  mkdir("GFX", 0755);
  write("GFX/P0.VGI", "abc");
  for (const char* name : {"gfx\\p0.vgi", "GFX\\P0.VGI", "gfx/P0.vgi", "Gfx\\P0.Vgi"}) {
    DOSFILE h = OPENH(name, 0x92);
    EXPECT_NE(h, 0) << name;
    EXPECT_EQ(GETBYTEH(h), 'a');
    CLOSEH(h);
  }
  EXPECT_STREQ(DOS_TO_HOST_PATH("gfx\\p0.vgi"), "GFX/P0.VGI");
  EXPECT_STREQ(DOS_TO_HOST_PATH("gfx\\new.gvc"), "GFX/new.gvc");
}

TEST_F(Files, CreateTruncatesAndWritesCount) {
  write("out", "old contents");
  DOSFILE h = CREATEH("out", 0);
  ASSERT_NE(h, 0);
  EXPECT_EQ(WRITEH(h, 3, "new"), 3);
  CLOSEH(h);
  EXPECT_EQ(read("out"), "new");
}

TEST_F(Files, SafeReplacementKeepsTheOldFileUntilCommitted) {
  write("level.gvc", "previous");
  DOSFILE h = CREATEH_SAFE("level.gvc");
  ASSERT_NE(h, 0);
  EXPECT_EQ(WRITEH(h, 4, "next"), 4);
  EXPECT_EQ(read("level.gvc"), "previous");
  EXPECT_EQ(COMMITH(h), 1);
  EXPECT_EQ(read("level.gvc"), "next");

  h = CREATEH_SAFE("level.gvc");
  EXPECT_EQ(WRITEH(h, 3, "bad"), 3);
  ABORTH(h);
  EXPECT_EQ(read("level.gvc"), "next");
  EXPECT_EQ(std::system("test $(ls -A | wc -l) -eq 1"), 0);  // no temporary left

  chmod(".", 0555);  // a directory that cannot take the temporary file
  EXPECT_EQ(as_a_player([] { return CREATEH_SAFE("level.gvc") == 0 ? 0 : 1; }), 0);
  chmod(".", 0755);
  chmod("level.gvc", 0444);
  EXPECT_EQ(CREATEH_SAFE("level.gvc"), 0);
  EXPECT_EQ(read("level.gvc"), "next");
}

// A data directory without write permission (an installed game): what the
// programs create goes to the player's directory under the same relative
// name, its folders made on demand; reading looks there first, then in the
// data directory, which stays untouched.
TEST_F(Files, UnwritableDataDirectorySendsWritesToThePlayersDirectory) {
  mkdir("data", 0755);
  mkdir("data/levels", 0755);
  write("data/keyboard.dat", "shipped");
  write("data/levels/1.gvc", "level one");
  const std::string mine = dir_ + "/home/gravonite";
  set_user_files_dir_for_tests(mine.c_str());
  ASSERT_EQ(chdir("data"), 0);
  chmod(".", 0555);
  chmod("levels", 0555);

  DOSFILE h = CREATEH_SAFE("levels\\perso\\essai.gvc");
  ASSERT_NE(h, 0);
  EXPECT_EQ(WRITEH(h, 4, "mine"), 4);
  EXPECT_EQ(COMMITH(h), 1);
  EXPECT_EQ(read(mine + "/levels/perso/essai.gvc"), "mine");
  h = OPENH("LEVELS\\PERSO\\ESSAI.GVC", 0x92);  // found whatever its case, as ever
  ASSERT_NE(h, 0);
  EXPECT_EQ(GETBYTEH(h), 'm');
  CLOSEH(h);

  h = OPENH("keyboard.dat", 0x92);  // only in the data directory
  ASSERT_NE(h, 0);
  EXPECT_EQ(GETBYTEH(h), 's');
  CLOSEH(h);
  h = CREATEH("keyboard.dat", 0);
  ASSERT_NE(h, 0);
  EXPECT_EQ(WRITEH(h, 2, "me"), 2);
  CLOSEH(h);
  h = OPENH("keyboard.dat", 0x92);  // the player's copy comes first
  ASSERT_NE(h, 0);
  EXPECT_EQ(GETBYTEH(h), 'm');
  CLOSEH(h);

  chmod(".", 0755);
  chmod("levels", 0755);
  EXPECT_EQ(read("keyboard.dat"), "shipped");
  EXPECT_EQ(read("levels/1.gvc"), "level one");
  EXPECT_EQ(std::system("test ! -e levels/perso"), 0);

  // Writable again: files go where they always went, and the player's
  // copies are no longer looked at.
  h = OPENH("keyboard.dat", 0x92);
  ASSERT_NE(h, 0);
  EXPECT_EQ(GETBYTEH(h), 's');
  CLOSEH(h);
  h = CREATEH_SAFE("levels\\2.gvc");
  ASSERT_NE(h, 0);
  EXPECT_EQ(COMMITH(h), 1);
  EXPECT_EQ(std::system("test -e levels/2.gvc"), 0);
}

// The level lists: the files of a folder with one extension, in any case,
// by the names the game sees (code page 850), each once, the player's own
// directory with the data directory when that one cannot be written;
// directories and other extensions are left out.
TEST_F(Files, ListsTheFilesOfAFolderWithOneExtension) {
  mkdir("data", 0755);
  mkdir("data/custom", 0755);
  mkdir("data/custom/dossier.gvc", 0755);
  write("data/custom/a.gvc", "");
  write("data/custom/B.GVC", "");
  write("data/custom/notes.txt", "");
  write("data/custom/.gvc", "");
  write("data/custom/\xc3\xa9t\xc3\xa9.gvc", "");  // été in UTF-8
  const std::string mine = dir_ + "/home/gravonite";
  set_user_files_dir_for_tests(mine.c_str());
  ASSERT_EQ(chdir("data"), 0);
  const std::vector<std::string> shipped = {"B", "a", "\x82t\x82"};
  EXPECT_EQ(list_files("custom\\", ".gvc"), shipped);
  EXPECT_TRUE(list_files("nowhere\\", ".gvc").empty());

  chmod(".", 0555);
  DOSFILE h = CREATEH_SAFE("custom\\z.gvc");  // goes to the player's directory
  ASSERT_NE(h, 0);
  EXPECT_EQ(COMMITH(h), 1);
  h = CREATEH_SAFE("custom\\A.gvc");  // the same name as a shipped one
  ASSERT_NE(h, 0);
  EXPECT_EQ(COMMITH(h), 1);
  const std::vector<std::string> both = {"A", "B", "z", "\x82t\x82"};
  EXPECT_EQ(list_files("custom\\", ".gvc"), both);
  chmod(".", 0755);
  set_user_files_dir_for_tests(nullptr);
}

// A replacement writes through a symbolic link (the link stays a link, also
// when it is relative or points at another link) and keeps the mode of the
// file it replaces.
TEST_F(Files, SafeReplacementKeepsLinksAndPermissions) {
  ASSERT_EQ(::mkdir("store", 0755), 0);
  write("store/private.gvc", "old");
  ASSERT_EQ(::chmod("store/private.gvc", 0600), 0);
  ASSERT_EQ(::symlink("store/private.gvc", "mine.gvc"), 0);
  ASSERT_EQ(::symlink("mine.gvc", "alias.gvc"), 0);
  write("shared.gvc", "old");
  ASSERT_EQ(::chmod("shared.gvc", 0664), 0);
  const struct {
    const char* name;     // the name written
    const char* target;   // the file that must hold the new contents
    const char* content;  // what is written
    mode_t mode;          // the target's permissions afterwards
  } cases[] = {
      {"mine.gvc", "store/private.gvc", "one", 0600},
      {"alias.gvc", "store/private.gvc", "two", 0600},
      {"shared.gvc", "shared.gvc", "three", 0664},
      {"fresh.gvc", "fresh.gvc", "four", 0644},
  };
  for (const auto& c : cases) {
    DOSFILE h = CREATEH_SAFE(c.name);
    ASSERT_NE(h, 0) << c.name;
    ASSERT_EQ(WRITEH(h, uint16_t(std::strlen(c.content)), c.content), std::strlen(c.content));
    ASSERT_EQ(COMMITH(h), 1) << c.name;
    EXPECT_EQ(read(c.target), c.content) << c.name;
    struct stat st;
    ASSERT_EQ(::stat(c.target, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
  }
  struct stat st;
  ASSERT_EQ(::lstat("mine.gvc", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::lstat("alias.gvc", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(Files, SearchFindsFilesAndAVolumeLabel) {
  write("readme.txt", "12345");
  ff_info info;
  ASSERT_NE(FF_FIRST(&info, "*.txt", 0), 0);
  EXPECT_STREQ(info.name, "README.TXT");
  uint32_t size = info.size;  // the record is packed: copy before comparing
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(FF_FIRST(&info, "*.zzz", 0), 0);
  if (FF_FIRST(&info, "*.*", 8)) {
    EXPECT_EQ(int(info.attrib), 8);
    EXPECT_LE(std::string(info.name).size(), 12u);
  }
}

}  // namespace

namespace {

// Names are code page 850 in the game and UTF-8 on disk.
TEST_F(Files, AccentedNamesAreUtf8OnDisk) {
  // Made in the game: "été.gvc" (82 74 82) is "été.gvc" in UTF-8 for ls.
  DOSFILE h = CREATEH("\x82t\x82.gvc", 0);
  ASSERT_NE(h, 0);
  ASSERT_EQ(WRITEH(h, 3, "abc"), 3);
  CLOSEH(h);
  EXPECT_EQ(read("\xc3\xa9t\xc3\xa9.gvc"), "abc");
  EXPECT_EQ(read("\x82t\x82.gvc"), "") << "no file with the raw code page 850 bytes";
  // Found by its own name, and by capitals with and without accents' case.
  struct {
    const char* name;
    bool found;
  } lookups[] = {{"\x82t\x82.gvc", true},
                 {"\x90T\x90.GVC", true},  // ÉTÉ.GVC
                 {"\x90t\x82.Gvc", true},
                 {"ete.gvc", false},  // the accents count
                 {"\x8at\x8a.gvc", false}};
  for (const auto& l : lookups) {
    DOSFILE f = OPENH(l.name, 0);
    EXPECT_EQ(f != 0, l.found) << l.name;
    if (f) CLOSEH(f);
  }
}

TEST_F(Files, NamesMadeOutsideAreFoundAndListed) {
  ASSERT_EQ(mkdir("niveaux", 0755), 0);
  write("niveaux/\xc3\xa0 moi.gvc", "x");  // "à moi.gvc", made by another tool
  DOSFILE h = OPENH("NIVEAUX\\\x85 MOI.GVC", 0);
  ASSERT_NE(h, 0) << "a UTF-8 name is found by the game's code page 850 name";
  CLOSEH(h);
  ff_info info;
  ASSERT_EQ(FF_FIRST(&info, "niveaux\\*.GVC", 0), 1);
  EXPECT_STREQ(info.name, "\xb7 MOI.GVC") << "listed in code page 850 capitals (\xc3\x80)";
  // An existing name that is not UTF-8 is still found by its raw bytes.
  write("\x82t\x82-raw.gvc", "r");
  h = OPENH("\x82t\x82-raw.gvc", 0);
  ASSERT_NE(h, 0);
  CLOSEH(h);
  h = OPENH("\x90T\x90-RAW.GVC", 0);
  ASSERT_NE(h, 0) << "and by its capitals";
  CLOSEH(h);
  // Its replacement goes to the same file, not to a UTF-8 twin.
  h = CREATEH_SAFE("\x82t\x82-raw.gvc");
  ASSERT_NE(h, 0);
  ASSERT_EQ(WRITEH(h, 1, "n"), 1);
  ASSERT_EQ(COMMITH(h), 1);
  EXPECT_EQ(read("\x82t\x82-raw.gvc"), "n");
  EXPECT_EQ(read("\xc3\xa9t\xc3\xa9-raw.gvc"), "");
}

}  // namespace
