// The yes/no prompt and the menu's mouse buttons, driven the way a player
// drives them: a headless script delivers keys and button changes at given
// frames while the prompt polls. Each case runs in a child process that
// starts the host with its script and reports the answer as its exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "screen/menu.h"
#include "host/host.h"
#include "shell/main.h"
#include "platform/zor_bfnc.h"
#include "platform/zor_mous.h"
#include "platform/zor_v13.h"

namespace {

std::string write_script(const std::string& name, const std::string& text) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp ? tmp : "/tmp") + "/gv_prompts_" + name + "_" +
                     std::to_string(::getpid()) + ".txt";
  FILE* f = std::fopen(path.c_str(), "w");
  EXPECT_NE(f, nullptr);
  std::fputs(text.c_str(), f);
  std::fclose(f);
  return path;
}

void start_with(const std::string& script) {
  std::string s = script;
  char arg0[] = "prompts", arg1[] = "--headless", arg2[] = "--script";
  char* argv[] = {arg0, arg1, arg2, s.data(), nullptr};
  host::start(4, argv, {"prompts", "prompt tests", host::Backend::Headless});
  INITMOUSE();
  SOUND = 1;
}

// Exit codes of the child: 10 + the answer (MENU's -1 gives 9); the host's
// own code 3 when the script ran out while the prompt still waited.
[[noreturn]] void answer(int16_t value) {
  host::exit_process(10 + value);
}

struct Case {
  const char* what;
  const char* script;
  int expected;  // exit code of the child
};

TEST(OuiNon, AnswersByKeyAndButton) {
  const Case cases[] = {
      {"lower-case o is yes", "@2 press o\n", 11},
      {"upper-case O is no", "@2 press lshift\n@2 press o\n", 10},
      {"n is no", "@2 press n\n", 10},
      {"enter is no", "@2 press enter\n", 10},
      {"escape is no", "@2 press esc\n", 10},
      {"the right button is yes", "@2 mouse 300 100 right\n", 11},
      {"the left button is no", "@2 mouse 300 100 left\n", 10},
      {"both buttons together do nothing", "@2 mouse 0 0 both\n@6 mouse 0 0 none\n", 3},
      {"a button held at the call counts only after a release",
       "@0 mouse 0 0 left\n@20 mouse 0 0 none\n@22 mouse 0 0 right\n", 11},
      {"a button held at the call and never released is not an answer",
       "@0 mouse 0 0 right\n@40 press n\n", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = write_script("ouinon", c.script);
    EXPECT_EXIT(
        {
          start_with(path);
          answer(OUI_NON());
        },
        ::testing::ExitedWithCode(c.expected), "");
    std::remove(path.c_str());
  }
}

TEST(OuiNon, KeysTypedBeforeTheQuestionAreThrownAway) {
  const std::string path = write_script("typeahead", "@5 press n\n");
  EXPECT_EXIT(
      {
        start_with(path);
        host::feed_keyboard_byte(0x18);  // 'o', typed before the question
        host::feed_keyboard_byte(0x98);
        answer(OUI_NON());
      },
      ::testing::ExitedWithCode(10), "");
  std::remove(path.c_str());
}

TEST(MenuMouse, RightButtonStepsOncePerPressLeftButtonChooses) {
  const Case cases[] = {
      {"left chooses the preselected item", "@2 mouse 0 0 left\n", 10},
      {"holding right moves one item only",
       "@2 mouse 0 0 right\n@60 mouse 0 0 none\n"
       "@62 mouse 0 0 left\n",
       11},
      {"releasing and pressing right again moves again",
       "@2 mouse 0 0 right\n@10 mouse 0 0 none\n@12 mouse 0 0 right\n@20 mouse 0 0 none\n"
       "@22 mouse 0 0 left\n",
       12},
      {"right past the last item comes back to the first",
       "@2 mouse 0 0 right\n@6 mouse 0 0 none\n@8 mouse 0 0 right\n@12 mouse 0 0 none\n"
       "@14 mouse 0 0 right\n@18 mouse 0 0 none\n@20 mouse 0 0 left\n",
       10},
      {"left while right is still counted does nothing until a release",
       "@2 mouse 0 0 right\n@10 mouse 0 0 left\n@40 press esc\n", 9},
      {"both buttons do nothing", "@2 mouse 0 0 both\n@30 press enter\n", 10},
      {"a key still wins over the buttons", "@2 press down\n@10 press enter\n", 11},
  };
  static const char* const items[] = {"<Un>", "<Deux>", "<Trois>", nullptr};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = write_script("menu", c.script);
    EXPECT_EXIT(
        {
          start_with(path);
          SETV13();
          SETFONTPTR13(FUTURA_FNT);
          GOXY13(0, 70);
          answer(MENU(0, 0, items));
        },
        ::testing::ExitedWithCode(c.expected), "");
    std::remove(path.c_str());
  }
}

}  // namespace
