#include "ingame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "host.h"
#include "main.h"
#include "backend.h"
#include "script.h"

namespace gvtest {

void play_script(const std::string& relative, const std::string& dir) {
  const uint32_t now = host::frame_count();
  std::string text;
  size_t pos = 0;
  while (pos < relative.size()) {
    size_t end = relative.find('\n', pos);
    if (end == std::string::npos) end = relative.size();
    std::string line = relative.substr(pos, end - pos);
    pos = end + 1;
    const size_t at = line.find('@');
    if (at == std::string::npos) continue;
    const size_t sp = line.find(' ', at);
    const unsigned f = unsigned(std::stoul(line.substr(at + 1, sp - at - 1)));
    text += "@" + std::to_string(now + f) + line.substr(sp) + "\n";
  }
  std::vector<host::detail::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(host::detail::parse_script(text, dir, &events, &error)) << error;
  host::detail::load_script(std::move(events));
}

void load_shipped_pictures() {
  ASSERT_EQ(chdir(GV_DATA_DIR), 0);
  GFX_MODE = 0;
  MENU_TYPE = 0;
  LOAD_GAME_PICTURES();
}

}  // namespace gvtest
