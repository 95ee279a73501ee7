/*
 * Turns designer actions into lines of an input script, plays the script through the game binary
 * in a throwaway data directory and reads back the level files left there. The EditorScript
 * methods append to one text in which each line waits relative to the one before, so the order of
 * calls is the order of events. run_editor writes that text beside the copied data, and the
 * session it returns looks for saved levels under that directory's custom/.
 */
#include "editor_session.h"

#include <filesystem>
#include <vector>

namespace gvtest {

void EditorScript::at(int after, const std::string& event) {
  text += "@+" + std::to_string(after) + " " + event + "\n";
}

void EditorScript::key(const std::string& name, int after) {
  at(after, "press " + name);
  at(2, "release " + name);
}

void EditorScript::keys(const std::string& name, int times) {
  for (int i = 0; i < times; ++i) key(name, 4);
}

void EditorScript::type(const std::string& text_typed) {
  at(10, "type \"" + text_typed + "\"");
}

// mouse(250, 115) writes "mouse 500 115 none": only x is doubled.
void EditorScript::mouse(int x, int y, const std::string& buttons, int after) {
  at(after, "mouse " + std::to_string(2 * x) + " " + std::to_string(y) + " " + buttons);
}

// Moves with nothing held, presses, then releases on the same spot, so the press never drags from
// the last position.
void EditorScript::click(int x, int y, const std::string& button) {
  mouse(x, y);
  mouse(x, y, button);
  mouse(x, y, "none");
}

void EditorScript::enter_editor() {
  at(150, "press down");
  at(2, "release down");
  key("enter", 30);
  at(120, "mouse 20 20 none");  // after the fade into the editor
}

void EditorScript::save(const std::string& name) {
  click(250, 115);
  type(name);
  key("enter");
  key("space", 20);
}

void EditorScript::load(const std::string& name) {
  click(250, 107);
  type(name);
  key("enter");
  key("space", 20);
}

// Under 16 bytes there is no full header, and the default level with ok false comes back.
SavedLevel parse_saved_level(const std::string& bytes) {
  SavedLevel l;
  if (bytes.size() < 16) return l;
  // Low byte first: 0x28 0x01 reads as 0x0128, 296. The uint8_t casts stop a byte of 0x80 or more
  // from sign-extending over the other one.
  auto word = [&](int i) { return uint16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8)); };
  l.lx = int16_t(word(2));
  l.ly = int16_t(word(4));
  l.sx = int16_t(word(6));
  l.sy = int16_t(word(8));
  l.diamonds1 = word(10);
  l.diamonds2 = word(12);
  l.cells = bytes.substr(16);
  // The signs are tested before the product, since a negative size cast to size_t would become
  // huge.
  l.ok = word(0) == 0 && word(14) == 0 && l.lx > 0 && l.ly > 0 &&
         l.cells.size() == size_t(l.lx) * size_t(l.ly);
  return l;
}

int count(const SavedLevel& l, uint8_t byte) {
  int n = 0;
  for (char c : l.cells) n += uint8_t(c) == byte;
  return n;
}

SavedLevel EditorSession::level(const std::string& name) const {
  return parse_saved_level(read_file(dir + "/custom/" + name + ".gvc"));
}

::testing::AssertionResult EditorSession::ended_by_quit() const {
  if (result.exit_code == 4) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "exit code " << result.exit_code << (result.timed_out ? " (timed out)" : "")
         << ", not 4 (the script's quit); standard error:\n"
         << result.err;
}

::testing::AssertionResult EditorSession::saved(const std::string& name, SavedLevel* out) const {
  const std::string path = dir + "/custom/" + name + ".gvc";
  if (!file_exists(path)) return ::testing::AssertionFailure() << "no level saved as " << name;
  const std::string bytes = read_file(path);
  *out = parse_saved_level(bytes);
  if (!out->ok)
    return ::testing::AssertionFailure()
           << name << ".gvc is not a whole level file (" << bytes.size() << " bytes)";
  return ::testing::AssertionSuccess();
}

EditorSession run_editor(const EditorScript& s,
                         const std::function<void(const std::string&)>& prepare,
                         EditorPanel panel) {
  EditorSession r;
  r.dir = make_temp_dir(GV_DATA_DIR);
  // Only the shipped custom level: one a run of the game in the build's data
  // left there would be in the lists of levels.
  std::vector<std::filesystem::path> strays;
  for (const auto& e : std::filesystem::directory_iterator(r.dir + "/custom"))
    if (e.path().filename() != "duo.gvc" && e.path().filename() != "titles.txt")
      strays.push_back(e.path());
  for (const auto& p : strays) std::filesystem::remove_all(p);
  if (panel == EditorPanel::Plain)
    write_file(r.dir + "/game.cfg", read_file(r.dir + "/game.cfg") + "\nNo_editor_info\n");
  // Runs after the clean-up, so the levels it adds to custom/ stay, and before input.gvs is
  // written, so it cannot replace the script.
  if (prepare) prepare(r.dir);
  write_file(r.dir + "/input.gvs", s.text);
  RunOptions opt;
  opt.cwd = r.dir;
  r.result = run(GV_GRAVONITE_BIN, {"--headless", "--script", "input.gvs"}, opt);
  return r;
}

}  // namespace gvtest
