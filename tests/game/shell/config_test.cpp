// The configuration file: name from the argument text, the word and line
// readers' rules with every key, comments, values cut off by the end of the
// file, over-long words and lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "gvtest.h"
#include "host/host.h"
#include "shell/main.h"
#include "vgi_writer.h"
#include "platform/zor_sb.h"
#include "game_state.h"

namespace {

// Settings at start-up, as the cases that keep or move them compare them.
struct StartSettings {
  // The five entries match MENU_X and MENU_Y, which are copied here with sizeof on the globals, so
  // a longer table there needs longer arrays here.
  uint16_t menu_x[5], menu_y[5];  // the graphic menu's block corners (Menu_adjust)
  int16_t speed, gamma, sblaster;
  // These sizes equal the byte counts copied below, 32 for the name and 64 for each path. They are
  // also the limits behind the cut-off cases, which expect 31 and 63 characters plus the
  // terminator.
  char game_name[32], vgi[64], lev[64];
};
// Filled while namespace-scope variables are initialised, before a test body can change a setting.
// The copied globals must therefore already hold their start values at that point. Checks compare
// against this copy because Menu_adjust moves the corners relative to where they stood.
const StartSettings kStart = [] {
  StartSettings s;
  std::memcpy(s.menu_x, MENU_X, sizeof MENU_X);
  std::memcpy(s.menu_y, MENU_Y, sizeof MENU_Y);
  s.speed = _SPEED_, s.gamma = GAMMA, s.sblaster = SBLASTER;
  std::memcpy(s.game_name, GAME_NAME, 32);
  std::memcpy(s.vgi, VGI_PATH, 64);
  std::memcpy(s.lev, LEV_PATH, 64);
  return s;
}();

// Gives each test a fresh state and its own directory. A test puts a file in dir_, calls read or
// read_only, then checks the globals or the returned screen text.
class Config : public ::testing::Test {
 protected:
  // The configuration is looked up by a bare name such as game.cfg, so in_dir_ must be in place
  // before the first read.
  void SetUp() override {
    gvtest::reset_game_state();
    in_dir_ = std::make_unique<gvtest::InDir>(dir_.path());
  }
  void TearDown() override {
    // Released here while dir_ still exists, since dir_ lives until the fixture itself is
    // destroyed.
    in_dir_.reset();
    gvtest::reset_game_state();
  }
  // Reads text as game.cfg; returns the text screen afterwards.
  std::string read(const std::string& text, const char* args = " ") {
    gvtest::write_bytes(dir_ / "game.cfg", text);
    return read_only(args);
  }
  // Runs the reader on whatever already lies in the directory. It clears the screen but not the
  // settings, so a second call in the same test starts from the values the first one left.
  std::string read_only(const char* args) {
    // 80 x 25 cells of two bytes make 4000 bytes. The step of 2 blanks the character bytes and
    // leaves the attribute bytes alone.
    for (int i = 0; i < 4000; i += 2) host::TEXTMEM[i] = ' ';
    host::cursor_x = host::cursor_y = 0;
    // The argument text has to be set before the call, because the reader derives the file name
    // from it; the default single blank selects game.cfg.
    std::strcpy(_ARGS, args);
    READ_CONFIG_FILE();
    return screen_text();
  }
  // The text screen as 25 lines, trailing blanks dropped.
  static std::string screen_text() {
    std::string out;
    for (int y = 0; y < 25; y++) {
      std::string row;
      // The factor 2 skips the attribute byte: row 1, column 0 is cell 80 and so byte 160.
      for (int x = 0; x < 80; x++) row += char(host::TEXTMEM[(y * 80 + x) * 2]);
      // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
      // is erased.
      row.erase(row.find_last_not_of(' ') + 1);
      // Every row ends in a line feed, so a search for a message with \n on both sides matches
      // only a complete row, and never the top one, which has no \n before it.
      out += row + "\n";
    }
    return out;
  }

  gvtest::TempDir dir_;
  // Declared after dir_ so that it is destroyed first if TearDown has not already released it.
  std::unique_ptr<gvtest::InDir> in_dir_;
};

// One configuration file and the checks to run once it has been read. The text is a std::string
// because the junk cases contain zero bytes, which would end a C string early.
struct Case {
  // Becomes part of the GoogleTest test name, so it must be unique in the suite and use only
  // letters, digits and underscores.
  const char* name;
  std::string file;
  std::function<void()> check;
};

// GoogleTest finds this operator when it prints a parameter, so a failure shows the case name
// instead of the raw bytes of the object.
std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << c.name;
}

class ConfigCases : public Config, public ::testing::WithParamInterface<Case> {};

// The checks run after one read from a freshly reset state, so a setting the file does not change
// must still have its start value.
TEST_P(ConfigCases, Reads) {
  read(GetParam().file);
  GetParam().check();
}

// Far longer than the 32 and 64 byte buffers, so a value made of it must be cut.
const std::string k2000(2000, 'x');
// Every byte value, in no order: a binary file taken for the configuration.
std::string junk() {
  // 37 is odd, so i * 37 + 11 modulo 256 takes each byte value once in 256 steps and exactly twice
  // in 512. The sequence starts 11, 48, 85.
  std::string j;
  for (int i = 0; i < 512; i++) j += char((i * 37 + 11) & 0xff);
  return j;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConfigCases,
    ::testing::Values(
        Case{"every_key_with_crlf",
             "Shift 1\r\nShift_begin 16\r\nShift_end 32\r\nShift_speed 12\r\n"
             "Graphics_path art\\\r\nCustom_path mine\\\r\nLevels_path std\\\r\n"
             "Sounds_path snd\\\r\nLoader_mode 1\r\nGamma_correction 80\r\nSpeed 8\r\n"
             "Game_name Cave Run\r\nMenu_type new\r\nNo_startup_waitkey\r\n"
             "Menu_adjust 3 -2\r\nScrolling_Type 2\r\nZoom_Factor -200\r\nSound_Blaster\r\n"
             "IRQ 5\r\nADR 640\r\nDMA 3\r\nautodetect\r\n",
             [] {
               EXPECT_EQ(ISHIFT, 1);
               EXPECT_EQ(SHIFTBEG, 16);
               EXPECT_EQ(SHIFTEND, 32);
               EXPECT_EQ(SHIFT_SPEED, 12);
               EXPECT_STREQ(VGI_PATH, "art\\");
               EXPECT_STREQ(GVC_PATH, "mine\\");
               EXPECT_STREQ(LEV_PATH, "std\\");
               EXPECT_STREQ(SOUNDS_PATH, "snd\\");
               EXPECT_EQ(GFX_MODE, 1);
               EXPECT_EQ(GAMMA, 80);
               EXPECT_EQ(_SPEED_, 8);
               EXPECT_STREQ(GAME_NAME, "Cave Run");
               EXPECT_EQ(MENU_TYPE, 1);
               EXPECT_EQ(STARTUP_KEYWAIT, 0);
               for (int i = 0; i < 5; i++) {
                 // The sum is computed as int; the cast brings it back to 16 bits, so a corner at
                 // 1 moved by -2 would compare as 65535.
                 EXPECT_EQ(MENU_X[i], uint16_t(kStart.menu_x[i] + 3));
                 EXPECT_EQ(MENU_Y[i], uint16_t(kStart.menu_y[i] - 2));
               }
               EXPECT_EQ(SCROLLING_TYPE, 2);
               // The reader stores the negative factor as it is; no lower limit is applied while
               // the file is read.
               EXPECT_EQ(ZOOMFACTOR, -200);
               EXPECT_EQ(SBLASTER, 1);
               EXPECT_EQ(SB_IRQ, 5);
               EXPECT_EQ(SB_ADR, 640);
               EXPECT_EQ(SB_DMA, 3);
               EXPECT_EQ(SBAUTODETECT, 1);
             }},
        // Saved in UTF-8 (as any editor of today does): read in code page 850,
        // paths and names alike; a file in code page 850 reads as it is.
        Case{"utf8_file_reads_as_code_page_850",
             "# r\xc3\xa9glages\nGame_name Ma Mine \xc3\xa0 moi\nCustom_path mes "
             "\xc3\xa9t\xc3\xa9s\\\n",
             [] {
               // The two UTF-8 bytes c3 a0 become the single byte 85, and c3 a9 becomes 82.
               EXPECT_STREQ(GAME_NAME, "Ma Mine \x85 moi");
               EXPECT_STREQ(GVC_PATH, "mes \x82t\x82s\\");
             }},
        Case{"code_page_850_file_reads_as_it_is", "Game_name Ma Mine \x85 moi\n",
             [] { EXPECT_STREQ(GAME_NAME, "Ma Mine \x85 moi"); }},
        // Not UTF-8 as a whole (a lone \xe9 further on): every byte as it is.
        Case{"mixed_file_reads_as_it_is", "Game_name Ma Mine \xc3\xa0 moi\n# \xe9\n",
             [] { EXPECT_STREQ(GAME_NAME, "Ma Mine \xc3\xa0 moi"); }},
        // A keyword alone on its CR LF line: the value is the empty rest of it.
        Case{"value_on_next_line_is_empty",
             "Speed\r\n8\r\nScrolling_Type\r\n3\r\nGraphics_path\r\npics\\\r\n",
             [] {
               // The start value is 6, so 0 shows that the empty value was really stored. The 8 on
               // the next line is then a word that matches no key.
               EXPECT_EQ(_SPEED_, 0);
               EXPECT_EQ(SCROLLING_TYPE, 0);
               EXPECT_STREQ(VGI_PATH, "");
             }},
        // With LF line ends the word reader takes the LF, so the line read for
        // the value is the next line: there the value on the next line counts.
        Case{"value_on_next_line_lf_is_read",
             "Speed\n8\nScrolling_Type\n2\nGraphics_path\npics\\\n",
             [] {
               EXPECT_EQ(_SPEED_, 8);
               EXPECT_EQ(SCROLLING_TYPE, 2);
               EXPECT_STREQ(VGI_PATH, "pics\\");
             }},
        Case{"speed_two_spaces", "Speed  8\n", [] { EXPECT_EQ(_SPEED_, 8); }},
        Case{"scrolling_two_spaces_is_0", "Scrolling_Type 1\nScrolling_Type  2\n",
             [] { EXPECT_EQ(SCROLLING_TYPE, 0); }},
        Case{"path_keeps_leading_space", "Graphics_path  gfx2\\\n",
             [] { EXPECT_STREQ(VGI_PATH, " gfx2\\"); }},
        Case{"wrong_case_ignored", "speed 9\nsound_blaster\nGAME_NAME x\n",
             [] {
               // Keys are compared with their case, so none of the three lines applies and the
               // start values remain.
               EXPECT_EQ(_SPEED_, 6);
               EXPECT_EQ(SBLASTER, 0);
               EXPECT_STREQ(GAME_NAME, "Gravonite");
             }},
        Case{"adr_is_decimal", "ADR 220\n", [] { EXPECT_EQ(SB_ADR, 220); }},
        Case{"comments", "#Sound_Blaster\n# Sound_Blaster\n; Speed 2\n;Speed 3\nSpeed 4 #5\n",
             [] {
               // Both # and ; start a comment, with or without a blank after them. In the last
               // line the value ends before #5, so the speed is 4.
               EXPECT_EQ(SBLASTER, 0);
               EXPECT_EQ(_SPEED_, 4);
             }},
        Case{"key_after_words_on_a_line", "hello there Sound_Blaster\nx\tDMA 2\n",
             [] {
               // A key need not open its line: words that match nothing are passed over, and a tab
               // separates words as a blank does.
               EXPECT_EQ(SBLASTER, 1);
               EXPECT_EQ(SB_DMA, 2);
             }},
        Case{"last_line_without_end_none_key", "Speed 7\nSound_Blaster",
             [] {
               // Speed has its line end and applies. Sound_Blaster runs into the end of the file
               // and is dropped, although it takes no value.
               EXPECT_EQ(_SPEED_, 7);
               EXPECT_EQ(SBLASTER, 0);
             }},
        Case{"last_line_without_end_integer", "Speed 9", [] { EXPECT_EQ(_SPEED_, 6); }},
        Case{"last_line_without_end_word", "IRQ 5", [] { EXPECT_EQ(SB_IRQ, 7); }},
        Case{"last_line_without_end_menu_type", "Menu_type new", [] { EXPECT_EQ(MENU_TYPE, 0); }},
        Case{"last_line_without_end_path_applies", "Game_name Cavern\nGraphics_path pics\\",
             [] {
               // Unlike keys, integers and single words, a path cut off by the end of the file is
               // still stored.
               EXPECT_STREQ(GAME_NAME, "Cavern");
               EXPECT_STREQ(VGI_PATH, "pics\\");
             }},
        Case{"menu_type_capitals_unchanged", "Menu_type new\nMenu_type NEW\nMenu_type  old\n",
             [] { EXPECT_EQ(MENU_TYPE, 1); }},
        Case{"menu_type_old", "Menu_type new\nMenu_type old\n", [] { EXPECT_EQ(MENU_TYPE, 0); }},
        Case{"extras_as_they_start", "Menu_type new\n",
             [] {
               EXPECT_EQ(KEY_HELP, 1);
               EXPECT_EQ(TEXT_MENU_BLANK, 0);
             }},
        Case{"extras_switched", "No_key_help\nText_menu_blank\n",
             [] {
               EXPECT_EQ(KEY_HELP, 0);
               EXPECT_EQ(TEXT_MENU_BLANK, 1);
             }},
        Case{"menu_adjust_adds_up", "Menu_adjust 5 -3\nMenu_adjust 2 10\n",
             [] {
               for (int i = 0; i < 5; i++) {
                 // Both lines add to the live corners: 5 + 2 gives 7 across and -3 + 10 gives 7
                 // down.
                 EXPECT_EQ(MENU_X[i], uint16_t(kStart.menu_x[i] + 7));
                 EXPECT_EQ(MENU_Y[i], uint16_t(kStart.menu_y[i] + 7));
               }
             }},
        Case{"menu_adjust_dy_cut_off", "Menu_adjust 5 3",
             [] {
               for (int i = 0; i < 5; i++) {
                 // The first number is complete and moves the corners across. The second touches
                 // the end of the file and is dropped, so the heights stay.
                 EXPECT_EQ(MENU_X[i], uint16_t(kStart.menu_x[i] + 5));
                 EXPECT_EQ(MENU_Y[i], kStart.menu_y[i]);
               }
             }},
        Case{"key_twice_last_wins", "Speed 3\nSpeed 11\nNo_startup_waitkey\nStartup_waitkey\n",
             [] {
               EXPECT_EQ(_SPEED_, 11);
               EXPECT_EQ(STARTUP_KEYWAIT, 1);
             }},
        Case{"values_unchecked", "Speed -3\nShift 300\nLoader_mode 7\nZoom_Factor 40000\n",
             [] {
               // Values are narrowed to their storage, not range-checked: 300 keeps its low byte,
               // 44, and 40000 becomes -25536 as a signed 16-bit number.
               EXPECT_EQ(_SPEED_, -3);
               EXPECT_EQ(ISHIFT, 300 & 0xFF);
               EXPECT_EQ(GFX_MODE, 7);
               EXPECT_EQ(ZOOMFACTOR, int32_t(int16_t(40000)));
             }},
        Case{"long_line_and_word_cut_to_fit",
             "Game_name " + k2000 + "\nGraphics_path " + k2000 + "\n" + k2000 + " Speed 4\n# " +
                 k2000 + "\nDMA 0\n",
             [] {
               EXPECT_EQ(std::string(GAME_NAME), std::string(31, 'x'));
               EXPECT_EQ(std::string(VGI_PATH), std::string(63, 'x'));
               // The key follows a 2000-character word on the same line, so an over-long word must
               // be consumed whole without losing what comes after it.
               EXPECT_EQ(_SPEED_, 4);
               // Shows that the long comment before it was skipped up to its real line end.
               EXPECT_EQ(SB_DMA, 0);
             }},
        Case{"long_integer_line", "Speed " + std::string(2000, '1') + "\nIRQ 3\n",
             [] { EXPECT_EQ(SB_IRQ, 3); }},
        Case{"gamma_zero_kept", "Gamma_correction 0\n", [] { EXPECT_EQ(GAMMA, 0); }},
        Case{"gamma_negative_kept", "Gamma_correction -40\n", [] { EXPECT_EQ(GAMMA, -40); }},
        Case{"binary_junk_keeps_the_defaults", junk() + junk(),
             [] {
               // Compared with the captured start values, since stray bytes must neither form a
               // key nor spill into neighbouring settings.
               EXPECT_EQ(_SPEED_, kStart.speed);
               EXPECT_EQ(GAMMA, kStart.gamma);
               EXPECT_EQ(SBLASTER, kStart.sblaster);
               EXPECT_STREQ(GAME_NAME, kStart.game_name);
               EXPECT_STREQ(VGI_PATH, kStart.vgi);
               EXPECT_STREQ(LEV_PATH, kStart.lev);
             }},
        Case{"binary_junk_around_a_key", junk() + "\nSpeed 9\n" + junk(),
             [] { EXPECT_EQ(_SPEED_, 9); }},
        Case{"every_path_too_long_cut_to_fit",
             "Custom_path " + k2000 + "\nLevels_path " + k2000 + "\nSounds_path " + k2000 + "\n",
             [] {
               EXPECT_EQ(std::string(GVC_PATH), std::string(63, 'x'));
               EXPECT_EQ(std::string(LEV_PATH), std::string(63, 'x'));
               EXPECT_EQ(std::string(SOUNDS_PATH), std::string(63, 'x'));
             }}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

TEST_F(Config, LoaderModeSaysSo) {
  std::string out = read("Loader_mode 2\n");
  EXPECT_EQ(GFX_MODE, 2);
  // \x82 is the e with acute accent in code page 850, the encoding of the text screen.
  EXPECT_NE(out.find("\n=> Mode de chargement des blocs chang\x82\n"), std::string::npos) << out;
}

TEST_F(Config, MissingFileKeepsDefaults) {
  std::string out = read_only(" nothere");
  // The leading blank is dropped and .cfg appended; the name is set even though no such file
  // exists.
  EXPECT_STREQ(LOADNAME, "nothere.cfg");
  // The literal is split after \x82 because the f of the next word is a hexadecimal digit and
  // would be taken into the escape.
  EXPECT_NE(out.find("\n=> Fichier de configuration non trouv\x82...\n=> Utilisation des "
                     "param\x8atres par d\x82"
                     "faut\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(_SPEED_, 6);
}

// A file no configuration comes near in size (3 GiB, a disk image given by
// mistake) is refused at once with its size and the defaults used; a FIFO
// named game.cfg counts as missing instead of holding the start-up.
TEST_F(Config, AHugeFileOrAFifoIsRefusedAtOnce) {
  {
    std::FILE* f = std::fopen((dir_ / "game.cfg").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // A real setting at the head of the file: if any of it were read before the refusal, the speed
    // would be 2 instead of 6.
    std::fputs("Speed 2\r\n", f);
    std::fclose(f);
    // Extends the file to 3 x 2^30 = 3221225472 bytes without writing them. The cast comes before
    // the shift because the result does not fit in a 32-bit int.
    ASSERT_EQ(truncate((dir_ / "game.cfg").c_str(), off_t(3) << 30), 0);
  }
  const auto t0 = std::chrono::steady_clock::now();
  std::string out = read_only(" ");
  // A generous bound, meant to catch a reader that goes through the whole file before refusing it.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_NE(out.find("=> Fichier de configuration trop grand (3221225472 octets)!\n=> Utilisation "
                     "des param\x8atres par d\x82"
                     "faut"),
            std::string::npos)
      << out;
  EXPECT_EQ(_SPEED_, 6);
  // mkfifo fails if the name already exists, so the large file has to go first.
  std::filesystem::remove(dir_ / "game.cfg");
  ASSERT_EQ(mkfifo((dir_ / "game.cfg").c_str(), 0644), 0);
  out = read_only(" ");
  EXPECT_NE(out.find("=> Fichier de configuration non trouv\x82"), std::string::npos) << out;
  EXPECT_EQ(_SPEED_, 6);
  std::filesystem::remove(dir_ / "game.cfg");
}

struct NameCase {
  const char* args;
  const char* name;
  const char* what;
};

class ConfigName : public Config, public ::testing::WithParamInterface<NameCase> {};

// Tests the name rule alone; no file is opened.
TEST_P(ConfigName, FromArguments) {
  std::strcpy(_ARGS, GetParam().args);
  CONFIG_NAME_FROM_ARGS();
  EXPECT_STREQ(LOADNAME, GetParam().name);
}

// Leading blanks are dropped, but a tab before the name and blanks inside or after it are kept.
// Text made only of blanks and control characters counts as no argument and gives game.cfg.
INSTANTIATE_TEST_SUITE_P(
    Args, ConfigName,
    ::testing::Values(NameCase{"", "game.cfg", "no argument"}, NameCase{" ", "game.cfg", "a blank"},
                      NameCase{"    \r\n\x07", "game.cfg", "blanks and control characters"},
                      NameCase{" myconf", "myconf.cfg", "a name"},
                      NameCase{"  my conf ", "my conf .cfg", "a name with blanks"},
                      NameCase{" \tfast", "\tfast.cfg", "a tab before the name"},
                      NameCase{" levels\\fast", "levels\\fast.cfg", "a path"}),
    gvtest::NameFromWhat());

// The configuration is opened for reading and writing, as every file the game
// reads: a game.cfg without write permission is read all the same (an
// installed game's data may only be read), while a directory of that name is
// "not found" and the defaults stay.
TEST_F(Config, ReadOnlyConfigurationIsReadADirectoryCountsAsMissing) {
  const struct {
    const char* what;
    bool directory;
  } cases[] = {{"a directory named game.cfg", true}, {"a read-only game.cfg", false}};
  // The settings are not reset between rounds, so the directory must come first: it expects the
  // defaults 6 and 0, which the file round then changes to 9 and 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous round left, be it a directory or a file.
    std::filesystem::remove_all(dir_ / "game.cfg");
    if (c.directory) {
      std::filesystem::create_directory(dir_ / "game.cfg");
    } else {
      gvtest::write_bytes(dir_ / "game.cfg", "Speed 9\nSound_Blaster\n");
      std::filesystem::permissions(dir_ / "game.cfg", std::filesystem::perms(0444));
    }
    const std::string out = read_only(" ");
    const bool not_found =
        out.find("\n=> Fichier de configuration non trouv\x82...\n") != std::string::npos;
    EXPECT_EQ(not_found, c.directory) << out;
    EXPECT_EQ(_SPEED_, c.directory ? 6 : 9);
    EXPECT_EQ(SBLASTER, c.directory ? 0 : 1);
    std::filesystem::permissions(dir_ / "game.cfg", std::filesystem::perms(0755));
  }
}

TEST_F(Config, LongArgumentTextStaysInLoadname) {
  // One blank and 126 letters make 127 characters, 128 bytes with the terminator.
  std::string args = " " + std::string(126, 'a');
  std::strcpy(_ARGS, args.c_str());
  CONFIG_NAME_FROM_ARGS();
  // The name is cut to 123 letters so that .cfg still fits, 127 characters in all.
  EXPECT_EQ(std::string(LOADNAME), std::string(123, 'a') + ".cfg");
}

TEST_F(Config, ArgumentPicksItsFile) {
  // The two speeds differ from each other and from the default 6, so the result tells which file
  // was read.
  gvtest::write_bytes(dir_ / "game.cfg", "Speed 2\n");
  gvtest::write_bytes(dir_ / "myconf.cfg", "Speed 3\n");
  read_only(" myconf");
  EXPECT_EQ(_SPEED_, 3);
  // Reading again with blanks only must return to game.cfg; the name from the previous call must
  // not linger.
  read_only("   ");
  EXPECT_EQ(_SPEED_, 2);
}

}  // namespace
