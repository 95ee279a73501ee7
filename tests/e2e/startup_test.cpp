// The start-up of the real program, headless: a game directory with generated
// pictures, a script per run, and the exit code, the messages mirrored to the
// terminal and the text screen checked afterwards.
//
// The text screen at the key wait is compared with tests/references/startup/.
// After a deliberate change of what it shows, regenerate it with
//   GV_UPDATE_REFERENCES=1 build/tests/startup_test --gtest_filter=Startup.TextScreenAtKeyWait
// and look at the picture before committing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gvtest.h"
#include "host/host.h"
#include "vgi_writer.h"

namespace {

// A game directory with every picture and the given game.cfg (none if null).
std::string game_dir(const char* cfg) {
  std::string dir = gvtest::make_temp_dir();
  gvtest::write_picture_set(dir);
  if (cfg) gvtest::write_bytes(dir + "/game.cfg", cfg);
  return dir;
}

gvtest::RunResult run_game(const std::string& dir, const std::string& script,
                           const std::vector<std::string>& args = {},
                           const std::vector<std::string>& host_options = {}) {
  gvtest::write_bytes(dir + "/run.gvs", script);
  std::vector<std::string> all = host_options;
  for (const char* o : {"--headless", "--script"}) all.push_back(o);
  all.push_back(dir + "/run.gvs");
  all.push_back("--data");
  all.push_back(dir);
  all.insert(all.end(), args.begin(), args.end());
  gvtest::RunOptions opt;
  opt.timeout_seconds = 60;
  return gvtest::run(GV_GRAVONITE_BIN, all, opt);
}

// Each text appears in out, in this order.
::testing::AssertionResult in_order(const std::string& out, const std::vector<std::string>& texts) {
  size_t at = 0;
  for (const std::string& t : texts) {
    size_t next = out.find(t, at);
    if (next == std::string::npos)
      return ::testing::AssertionFailure() << "\"" << t << "\" missing (in order) from:\n" << out;
    at = next + t.size();
  }
  return ::testing::AssertionSuccess();
}

// What the terminal shows of the start-up: the text screen's rows as they
// stand when the output leaves them, so the processor's name has replaced the
// restart request and the progress shows its last value.
const std::string kBanner =
    "\nGRAVONITE --- Enhanced version\n--- Version 1.0b ---\nType syst\xc3\xa8me:AT\n"
    "CPU:486 ou sup\xc3\xa9rieur\n"
    "Souris \xc3\xa0 3 boutons trouv\xc3\xa9"
    "e...\n";

TEST(Startup, EscapeAtKeyWaitExitsWith0) {
  std::string dir = game_dir(nullptr);
  gvtest::RunResult r = run_game(dir, "@0 press esc\n");
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, kBanner +
                       "=> Fichier de configuration non trouv\xc3\xa9...\n"
                       "=> Utilisation des param\xc3\xa8tres par d\xc3\xa9"
                       "faut\n"
                       "Chargement...100%\n"
                       "=> KEYBOARD.DAT absent!!!\n"
                       "[Pressez une touche pour continuer - Echap pour quitter]\n");
}

TEST(Startup, TextScreenAtKeyWait) {
  std::string dir = game_dir("Loader_mode 1\n");
  gvtest::RunResult r = run_game(dir, "@0 shot " + dir + "/keywait.png\n@0 press esc\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_TRUE(gvtest::matches_reference(dir + "/keywait.png", "references/startup/keywait.png"));
}

TEST(Startup, AnyOtherKeyGoesOnToTheMenu) {
  std::string dir = game_dir(nullptr);
  gvtest::RunResult r = run_game(dir, "@0 press space\n@0 release space\n");
  // The menu waits for the player; the script has nothing more to say.
  EXPECT_EQ(r.exit_code, host::kExitScriptExhausted) << r.out << r.err;
}

TEST(Startup, NoKeyWaitGoesStraightToGraphics) {
  std::string dir = game_dir("No_startup_waitkey\n");
  gvtest::RunResult r = run_game(dir, "");
  EXPECT_EQ(r.exit_code, host::kExitScriptExhausted) << r.out << r.err;
  EXPECT_EQ(r.out, kBanner + "Chargement...100%\n=> KEYBOARD.DAT absent!!!\n");
}

TEST(Startup, WithoutMouseStillReachesTheMenu) {
  std::string dir = game_dir("No_startup_waitkey\n");
  gvtest::RunResult r = run_game(dir, "", {}, {"--no-mouse"});
  EXPECT_EQ(r.exit_code, host::kExitScriptExhausted) << r.out << r.err;
  EXPECT_EQ(r.out,
            "\nGRAVONITE --- Enhanced version\n--- Version 1.0b ---\nType syst\xc3\xa8me:AT\n"
            "CPU:486 ou sup\xc3\xa9rieur\n"
            "Erreur:Souris non pr\xc3\xa9sente!\n"
            "Chargement...100%\n=> KEYBOARD.DAT absent!!!\n");
}

struct Failure {
  const char* name;
  const char* spoil;  // a file under gfx/ to remove, or "marker:" + file to spoil
  const char* cfg;
  const char* tail;  // how the terminal output ends
};
std::ostream& operator<<(std::ostream& os, const Failure& f) {
  return os << f.name;
}
class StartupFails : public ::testing::TestWithParam<Failure> {};

TEST_P(StartupFails, WithItsMessageAndCode1) {
  const Failure& f = GetParam();
  std::string dir = game_dir(f.cfg);
  std::string spoil = f.spoil;
  if (spoil.rfind("marker:", 0) == 0) {
    std::string path = dir + "/gfx/" + spoil.substr(7);
    gvtest::Vgi v = gvtest::read_vgi(path);
    v.marker = 2;
    gvtest::write_vgi(path, v);
  } else if (!spoil.empty()) {
    std::filesystem::remove(dir + "/gfx/" + spoil);
  }
  gvtest::RunResult r = run_game(dir, "@0 press esc\n");
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  const std::string tail = f.tail;
  EXPECT_TRUE(r.out.size() >= tail.size() &&
              r.out.compare(r.out.size() - tail.size(), tail.size(), tail) == 0)
      << "expected the output to end with:\n"
      << tail << "\nbut it is:\n"
      << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartupFails,
    ::testing::Values(Failure{"star_missing", "p_star.vgi", "Speed 6\n",
                              "boutons trouv\xc3\xa9"
                              "e...\nImpossible de charger p_star.vgi!\n"},
                      Failure{"block_marker_2", "marker:p3.vgi", "Speed 6\n",
                              "boutons trouv\xc3\xa9"
                              "e...\nChargement...6%\nImpossible de charger gfx\\p3.vgi!\n"},
                      Failure{"block_missing", "p0.vgi", "Speed 6\n",
                              "boutons trouv\xc3\xa9"
                              "e...\nChargement...\nImpossible de charger gfx\\p0.vgi!\n"},
                      Failure{"menu_block_missing", "p_m1.vgi", "Menu_type new\n",
                              "boutons trouv\xc3\xa9"
                              "e...\nChargement...\nImpossible de charger gfx\\p_m1.vgi! (menu)\n"},
                      Failure{"mouse_cursor_missing", "p_mouse.vgi", "Speed 6\n",
                              "boutons trouv\xc3\xa9"
                              "e...\nChargement...100%\nImpossible de charger p_mouse.vgi!\n"}),
    [](const ::testing::TestParamInfo<Failure>& p) { return std::string(p.param.name); });

TEST(Startup, ArgumentPicksTheConfiguration) {
  std::string dir = game_dir("Graphics_path nowhere\\\n");
  std::filesystem::rename(dir + "/gfx", dir + "/art");
  gvtest::write_bytes(dir + "/myconf.cfg", "Graphics_path art\\\n");
  gvtest::RunResult mine = run_game(dir, "@0 press esc\n", {"myconf"});
  EXPECT_EQ(mine.exit_code, 0) << mine.out << mine.err;
  // Blanks only: game.cfg, whose pictures are nowhere.
  gvtest::RunResult blank = run_game(dir, "@0 press esc\n", {"   "});
  EXPECT_EQ(blank.exit_code, 1) << blank.out << blank.err;
  EXPECT_NE(blank.out.find("Impossible de charger p_star.vgi!"), std::string::npos);
}

// --version prints the version the start-up screen shows.
TEST(Startup, VersionOptionAgreesWithTheStartUpScreen) {
  gvtest::RunResult v = gvtest::run(GV_GRAVONITE_BIN, {"--version"});
  EXPECT_EQ(v.exit_code, 0);
  EXPECT_EQ(v.out, "gravonite 1.0b\n");
  gvtest::RunResult r = run_game(game_dir(nullptr), "@0 press esc\n");
  EXPECT_NE(r.out.find("\n--- Version " + v.out.substr(10, v.out.size() - 11) + " ---\n"),
            std::string::npos)
      << r.out;
}

// --help says what the game's own argument is, every exit code and the keys.
TEST(Startup, HelpNamesTheArgumentTheExitCodesAndTheControls) {
  gvtest::RunResult h = gvtest::run(GV_GRAVONITE_BIN, {"--help"});
  EXPECT_EQ(h.exit_code, 0);
  for (const char* w : {"[CONFIG]", "without \".cfg\"", "game.cfg", "Exit codes:", "  0  Escape",
                        "  1  the normal end", "  2  a bad option", "  3  (headless)",
                        "  4  (headless)", "  5  an output", "arrow keys", "E X S D", "F4", "Tab",
                        "keypad + / -", "F5", "Escape", "editor", "Alt+Enter", "--data DIR",
                        // the editor's extras
                        "Ctrl+Z / Ctrl+Y", "Shift+drag", "Ctrl+drag", "v pastes", "p tries",
                        "Tab shows", "g a grid", "F1 the keys", "keypad's 8 2 4 6",
                        "Escape leaves any", "list the levels", "Sauver? (O/N/Echap)"})
    EXPECT_NE(h.out.find(w), std::string::npos) << w << " in\n" << h.out;
}

// Started where there is no game data at all, the game says so in words a
// newcomer understands, before anything else, and how to point it at its
// data; where there is some, even too little, the game's own messages stay.
TEST(Startup, ADirectoryWithoutGameDataIsNamedBeforeAnythingElse) {
  struct Case {
    const char* what;
    std::vector<std::string> make;  // entries to create: "d:NAME" a directory, else a file
    std::vector<std::string> args;
    bool refused;
  } cases[] = {
      {"an empty directory", {}, {}, true},
      {"only other files", {"readme.txt", "d:levels"}, {}, true},
      {"a configuration named that is not there", {}, {"fast"}, true},
      {"a gfx directory, empty", {"d:gfx"}, {}, false},
      {"old data in capitals", {"d:GFX"}, {}, false},
      {"only game.cfg", {"game.cfg"}, {}, false},
      {"only the configuration named", {"fast.cfg"}, {"fast"}, false},
  };
  for (const Case& c : cases) {
    std::string dir = gvtest::make_temp_dir();
    for (const std::string& m : c.make) {
      if (m.rfind("d:", 0) == 0)
        std::filesystem::create_directory(dir + "/" + m.substr(2));
      else
        gvtest::write_bytes(dir + "/" + m, "Speed 6\n");
    }
    gvtest::RunResult r = run_game(dir, "@0 press esc\n", c.args);
    if (c.refused) {
      EXPECT_EQ(r.exit_code, 2) << c.what << r.out << r.err;
      EXPECT_EQ(r.out, "") << c.what << ": nothing before the message";
      EXPECT_EQ(r.err.rfind("gravonite: there is no game data in ", 0), 0u) << c.what << r.err;
      for (const std::string& w : {std::filesystem::canonical(dir).string(),
                                   std::string("--data DIR"), std::string("GV_DATA")})
        EXPECT_NE(r.err.find(w), std::string::npos) << c.what << ": " << w << " in " << r.err;
    } else {
      EXPECT_EQ(r.exit_code, 1) << c.what << r.out << r.err;
      EXPECT_NE(r.out.find("Impossible de charger p_star.vgi!"), std::string::npos)
          << c.what << r.out;
      EXPECT_EQ(r.err.find("no game data"), std::string::npos) << c.what << r.err;
    }
  }
}

// With "Sound_Blaster" the card is started and the samples loaded before the
// pictures; Escape at the key wait then shuts the card down on the way out.
TEST(Startup, SoundBlasterStartsBeforeThePictures) {
  const std::string samples = GV_DATA_DIR;
  ASSERT_TRUE(std::filesystem::exists(samples + "/s1.raw") &&
              std::filesystem::exists(samples + "/s2.raw"))
      << "no samples in " << samples;
  std::string dir = game_dir("Sound_Blaster\n");
  std::filesystem::copy_file(samples + "/s1.raw", dir + "/s1.raw");
  std::filesystem::copy_file(samples + "/s2.raw", dir + "/s2.raw");
  gvtest::RunResult r = run_game(dir, "@0 press esc\n");
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, kBanner +
                       "=> Initialisation du son compatible Sound Blaster...\n"
                       "=> Chargement des sons...\n"
                       "Chargement...100%\n"
                       "=> KEYBOARD.DAT absent!!!\n"
                       "[Pressez une touche pour continuer - Echap pour quitter]\n");
}

TEST(Startup, MissingSampleEndsBeforeThePictures) {
  std::string dir = game_dir("Sound_Blaster\n");
  gvtest::RunResult r = run_game(dir, "@0 press esc\n");
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  EXPECT_EQ(r.out, kBanner +
                       "=> Initialisation du son compatible Sound Blaster...\n"
                       "=> Chargement des sons...\n"
                       "Erreur de chargement du fichier son s1.raw!\n");
}

// In a window whose audio output cannot be opened there is no sound card:
// the start-up ends at the card with its message and code 1.
TEST(Startup, NoSoundCardEndsWithItsMessage) {
  std::string dir = game_dir("Sound_Blaster\n");
  gvtest::RunOptions opt;
  opt.timeout_seconds = 60;
  opt.env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "no-such-driver"}};
  gvtest::RunResult r = gvtest::run(GV_GRAVONITE_BIN, {"--data", dir}, opt);
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  EXPECT_EQ(r.out, kBanner +
                       "=> Initialisation du son compatible Sound Blaster...\n"
                       "Impossible d'initialiser la carte Sound Blaster (ou compatible)!\n");
}

TEST(Startup, ShippedDataReachesTheMenu) {
  ASSERT_TRUE(std::filesystem::exists(std::string(GV_DATA_DIR) + "/gfx/p_star.vgi"))
      << "no shipped pictures in " << GV_DATA_DIR;
  std::string dir = gvtest::make_temp_dir(GV_DATA_DIR);
  // The shipped game.cfg may or may not wait for a key: a shot at the first
  // wait for input, then a key, then a shot in the menu.
  gvtest::RunResult r =
      run_game(dir, "@0 shot " + dir + "/first.png\n@1 press space\n@2 release space\n@200 shot " +
                        dir + "/menu.png\n");
  EXPECT_EQ(r.exit_code, host::kExitScriptExhausted) << r.out << r.err;
  EXPECT_TRUE(in_order(r.out, {kBanner, "Chargement...100%\n"}));
  EXPECT_EQ(r.out.find("Impossible"), std::string::npos) << r.out;
  // The menu picture is on screen: many colours, not the black of a failed load.
  gvtest::Image shot;
  std::string error;
  ASSERT_TRUE(gvtest::read_png(dir + "/menu.png", &shot, &error)) << error;
  std::set<uint32_t> colours;
  for (int y = 0; y < shot.height; y += 4)
    for (int x = 0; x < shot.width; x += 4) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 8u);
}

}  // namespace

namespace {

// Configurations a player may have damaged, through the real program: each
// start-up either reaches the key wait (Escape ends it with 0) or ends with
// its message and code 1, never anything else.
struct BadConfig {
  const char* name;
  std::string cfg;
  int code;
  const char* tail;  // how the terminal output ends
};
std::ostream& operator<<(std::ostream& os, const BadConfig& c) {
  return os << c.name;
}
class StartupBadConfig : public ::testing::TestWithParam<BadConfig> {};

TEST_P(StartupBadConfig, ReachesTheKeyWaitOrSaysWhy) {
  const BadConfig& c = GetParam();
  std::string dir = game_dir(nullptr);
  gvtest::write_bytes(dir + "/game.cfg", c.cfg);
  gvtest::RunResult r = run_game(dir, "@0 press esc\n");
  EXPECT_EQ(r.exit_code, c.code) << r.out << r.err;
  const std::string tail = c.tail;
  EXPECT_TRUE(r.out.size() >= tail.size() &&
              r.out.compare(r.out.size() - tail.size(), tail.size(), tail) == 0)
      << "expected the output to end with:\n"
      << tail << "\nbut it is:\n"
      << r.out;
}

std::string every_byte() {
  std::string s;
  for (int i = 0; i < 1024; i++) s += char((i * 37 + 11) & 0xff);
  return s;
}

const char* const kAtKeyWait = "[Pressez une touche pour continuer - Echap pour quitter]\n";

INSTANTIATE_TEST_SUITE_P(
    Files, StartupBadConfig,
    ::testing::Values(BadConfig{"binary_junk", every_byte(), 0, kAtKeyWait},
                      BadConfig{"line_of_2000_characters",
                                "Game_name " + std::string(2000, 'x') + "\n", 0, kAtKeyWait},
                      BadConfig{"gamma_zero", "Gamma_correction 0\n", 0, kAtKeyWait},
                      BadConfig{"gamma_negative", "Gamma_correction -50\n", 0, kAtKeyWait},
                      BadConfig{"negative_speed_and_menu_adjust",
                                "Speed -4\nMenu_adjust -30000 -30000\n", 0, kAtKeyWait},
                      // The path is cut to 63 characters, which name no directory.
                      BadConfig{"graphics_path_too_long",
                                "Graphics_path " + std::string(300, 'g') + "\\\n", 1,
                                "Impossible de charger p_star.vgi!\n"}),
    [](const ::testing::TestParamInfo<BadConfig>& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// Settings out of every sensible range, with the shipped content: the game
// still starts, plays level 1 for a moment (the picture is taken in the
// game) and leaves through the exit dialogue with code 1. Under the
// sanitizers any step outside a buffer ends the run instead.
struct OddSettings {
  const char* name;
  const char* cfg;
};
std::ostream& operator<<(std::ostream& os, const OddSettings& c) {
  return os << c.name;
}
class OutOfRangeSettings : public ::testing::TestWithParam<OddSettings> {};

TEST_P(OutOfRangeSettings, PlayAndEndCleanly) {
  const std::string dir = gvtest::make_temp_dir(GV_DATA_DIR);
  gvtest::write_bytes(dir + "/game.cfg", GetParam().cfg);
  // Key wait, "<Jouer>", "<Niveaux Standards>", the pause cut short, a step,
  // the picture, Escape, "n", then "Je pars!!!".
  const std::string shot = dir + "/game.png";
  const std::string script =
      "@0 press space\n@1 release space\n@160 press down\n@161 release down\n"
      "@200 press down\n@201 release down\n@240 press enter\n@241 release enter\n"
      "@410 press up\n@411 release up\n@450 press enter\n@451 release enter\n"
      "@500 press space\n@501 release space\n@520 press right\n@560 release right\n"
      "@600 shot " +
      shot +
      "\n@700 press esc\n@701 release esc\n@800 press n\n@801 release n\n"
      "@900 press esc\n@901 release esc\n@1000 press down\n@1001 release down\n"
      "@1100 press enter\n@1101 release enter\n";
  gvtest::RunResult r = run_game(dir, script);
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  gvtest::Image img;
  ASSERT_TRUE(gvtest::read_png(shot, &img));
  // The status line of the game is on the screen.
  int lit = 0;
  for (int y = 181; y < 200; y++)
    for (int x = 0; x < 320; x++) lit += img.pixel(x, y) != 0;
  EXPECT_GT(lit, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OutOfRangeSettings,
    ::testing::Values(
        OddSettings{"zoom_0", "Scrolling_Type 2\nZoom_Factor 0\n"},
        OddSettings{"zoom_negative", "Scrolling_Type 2\nZoom_Factor -32768\n"},
        OddSettings{"smooth_view_speed_0", "Scrolling_Type 1\nSpeed 0\n"},
        OddSettings{"view_type_negative", "Speed 1\nScrolling_Type -1\n"},
        OddSettings{"cycling_range_reversed",
                    "Shift 1\nShift_begin 300\nShift_end 0\nShift_speed 0\n"},
        OddSettings{"cycling_range_past_255", "Shift 1\nShift_begin -5\nShift_end 400\n"},
        OddSettings{"menu_far_off", "Speed -4\nMenu_type new\nMenu_adjust -30000 -30000\n"},
        OddSettings{"menu_off_the_edge", "Menu_type new\nMenu_adjust 400 -300\n"}),
    [](const ::testing::TestParamInfo<OddSettings>& p) { return std::string(p.param.name); });

}  // namespace
