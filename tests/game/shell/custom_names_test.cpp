// The name a player types for a custom level: one file name inside the custom
// levels' folder. The rule itself, then the play submenu's "<Autre niveau>"
// refusing a name that leads out of the folder, saying why and reading
// nothing (the editor's SAVE and LOAD: tests/e2e/editor_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "cave/engine.h"
#include "gvtest.h"
#include "host/host.h"
#include "ingame.h"
#include "cave/levels.h"
#include "shell/main.h"
#include "shell/screens.h"
#include "play/rules.h"
#include "base/settings.h"

namespace {

TEST(CustomNames, OneFileNameInsideTheFolder) {
  const struct {
    const char* name;
    name_fault fault;
  } cases[] = {
      {"", name_fault::empty},
      {"..\\levels\\1", name_fault::separator},
      {"../../../../../../tmp/x", name_fault::separator},
      {"sous/niveau", name_fault::separator},
      {"C:niveau", name_fault::separator},
      {"niveau\\", name_fault::separator},
      {"..", name_fault::dots},
      {".", name_fault::dots},
      {"\x1b"
       "abc",
       name_fault::control},               // Escape typed into the prompt
      {"ab\tc", name_fault::control},      // Tab
      {"ab\x7f", name_fault::control},     // Ctrl+Backspace
      {"\x1b..\\x", name_fault::control},  // the first fault found is said
      {"monde", name_fault::none},
      {"1", name_fault::none},
      {"mon niveau", name_fault::none},  // blanks
      {"\x82t\x82", name_fault::none},   // "été" in code page 850
      {"...", name_fault::none},         // "....gvc" is in the folder
      {"a..b", name_fault::none},
      {".cache", name_fault::none},  // a leading dot
      {"niveau.v2", name_fault::none},
      {"*?<>|\"", name_fault::none},  // no special meaning on disk
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(custom_name_fault(c.name), c.fault);
    const char* why = custom_name_reason(c.fault);
    const bool said = c.fault != name_fault::none && c.fault != name_fault::empty;
    EXPECT_EQ(std::strlen(why) > 0, said);
    EXPECT_LE(std::strlen(why), 27u) << "wider than the editor's box";
  }
}

std::string level_with_start(uint8_t fill) {
  std::string v;
  for (int n : {0, 10, 5, 1, 2, 7, 8, 0}) {
    v.push_back(char(n & 0xff));
    v.push_back(char(n >> 8));
  }
  std::string cells(50, char(fill));
  cells[12] = char(START1);
  return v + cells;
}

[[noreturn]] void type_at_other_level(const std::string& dir, const char* reason) {
  std::string s = dir + "/script.txt", data = dir;
  char a0[] = "names", a1[] = "--headless", a2[] = "--script", a3[] = "--data";
  char* argv[] = {a0, a1, a2, s.data(), a3, data.data(), nullptr};
  host::start(6, argv, {"names", "custom level names", host::Backend::Headless});
  SOUND = 1;
  std::strcpy(GVC_PATH, "custom\\");
  std::strcpy(LEVELNAME, "avant");
  for (int i = 0; i < CAVE_SIZE; i++) CAVE[i] = uint8_t(i % 7);
  CAVE_LX = 64;
  CAVE_LY = 40;
  const bool back = CUSTOM_LEVEL();
  if (!back) host::exit_process(21);  // a refused name goes back to the submenu
  bool kept = CAVE_LX == 64 && CAVE_LY == 40;
  for (int i = 0; i < CAVE_SIZE; i++) kept = kept && CAVE[i] == uint8_t(i % 7);
  if (!kept) host::exit_process(22);
  if (std::strcmp(LEVELNAME, "avant") != 0) host::exit_process(23);
  if (!gvtest::shows_text(12, 44, 15, 1, "Impossible de trouver")) host::exit_process(24);
  if (!gvtest::shows_text(12, 52, 15, 1, reason)) host::exit_process(25);
  host::exit_process(0);
}

// Each name would open a real level outside the custom folder (levels/1.gvc
// from custom/), or is a name with a Tab in it; each is refused with its
// reason in place of "ce niveau!", and nothing of the cave changes.
TEST(CustomNames, TheOtherLevelPromptRefusesNamesOutOfTheFolder) {
  const struct {
    const char* what;
    const char* typing;  // script lines from frame 1 up to the Enter
    const char* reason;
  } cases[] = {
      {"back up into the standard levels", "@1 type \"..\\\\levels\\\\1\"\n",
       "Un nom sans \\ / ni : SVP!"},
      {"a host path up", "@1 type \"../levels/1\"\n", "Un nom sans \\ / ni : SVP!"},
      {"a Tab typed first", "@1 press tab\n@1 release tab\n@1 type \"1\"\n",
       "Pas d'Echap, Tab, Ctrl SVP!"},
      {"the folder's parent", "@1 type \"..\"\n", "Pas de nom . ou .. SVP!"},
      {"nothing typed", "", "ce niveau!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = gvtest::make_temp_dir();
    std::filesystem::create_directories(dir + "/levels");
    std::filesystem::create_directories(dir + "/custom");
    gvtest::write_file(dir + "/levels/1.gvc", level_with_start(DIRT));
    gvtest::write_file(dir + "/..gvc", level_with_start(DIRT));
    gvtest::write_file(dir + "/custom/\t1.gvc", level_with_start(DIRT));
    gvtest::write_file(dir + "/script.txt", std::string(c.typing) +
                                                "@3 press enter\n@3 release enter\n"
                                                "@6 press space\n@6 release space\n");
    EXPECT_EXIT(type_at_other_level(dir, c.reason), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
