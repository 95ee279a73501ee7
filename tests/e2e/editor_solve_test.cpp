// The editor's solver key through the real program: r on a small cave runs
// the search beside the editor and says whether the cave can be finished;
// no search is left running once the program has ended, whether it ended
// after the answer or in the middle of a search.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "editor_session.h"
#include "gvtest.h"

namespace {

constexpr char S = 0x0c, D = 0x02, E = 0x04, P = 0x06, X = 0x08, G = 0x09;

// A level file of lx x ly cells with a quota of diamonds.
std::string level_file(int lx, int ly, int diamonds, const std::string& cells) {
  std::string b;
  auto word = [&b](int v) {
    b += char(v & 0xff);
    b += char((v >> 8) & 0xff);
  };
  for (int v : {0, lx, ly, -1, -1, diamonds, 0, 0}) word(v);
  return b + cells;
}

// The processes whose working directory is dir (a run's data directory).
int processes_in(const std::string& dir) {
  char real[4096];
  if (!realpath(dir.c_str(), real)) return -1;
  int n = 0;
  DIR* proc = opendir("/proc");
  while (dirent* e = readdir(proc)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    char link[4096];
    const std::string cwd = std::string("/proc/") + e->d_name + "/cwd";
    const ssize_t len = readlink(cwd.c_str(), link, sizeof link - 1);
    if (len <= 0) continue;
    link[len] = 0;
    n += std::string(link) == real;
  }
  closedir(proc);
  return n;
}

// wait_frames: the frames the editor idles before the picture. The search
// runs in real time beside the logical clock, so the answers of the small
// caves get a few seconds of real time (idle frames pass at millions a
// second), enough on a loaded machine and under the sanitizers.
gvtest::EditorSession solve_in_editor(const std::string& level, int wait_frames,
                                      bool leave_editor = false) {
  gvtest::EditorScript s;
  s.enter_editor();
  s.load("tiny");
  s.key("r");
  s.at(wait_frames, "mouse 30 30 none");
  s.shot("solved.png");
  s.save("after");
  if (leave_editor) s.key("escape", 30);
  s.quit();
  return gvtest::run_editor(
      s, [&](const std::string& dir) { gvtest::write_file(dir + "/custom/tiny.gvc", level); });
}

TEST(EditorSolve, FindsTheMovesOfASolvableCave) {
  const std::string row = std::string{S, P, D, G, D, X, S};
  const gvtest::EditorSession r =
      solve_in_editor(level_file(7, 3, 1, std::string(7, S) + row + std::string(7, S)), 5000000);
  ASSERT_TRUE(r.ended_by_quit());
  EXPECT_NE(r.result.err.find("gravonite: Solvable: "), std::string::npos) << r.result.err;
  // The moves it found, on the same line: right to the diamond and the exit.
  EXPECT_NE(r.result.err.find(" moves ("), std::string::npos) << r.result.err;
  EXPECT_NE(r.result.err.find(": RRRR"), std::string::npos) << r.result.err;
  // The answer over the foot of the view.
  EXPECT_TRUE(
      gvtest::matches_reference(r.dir + "/solved.png", "references/editor/editor_solvable.png"));
  EXPECT_EQ(processes_in(r.dir), 0);
}

TEST(EditorSolve, SaysWhenNoSolutionExists) {
  // The diamond is behind steel: every move is tried and none gets it.
  const std::string row = std::string{S, P, D, S, G, X, S};
  const gvtest::EditorSession r =
      solve_in_editor(level_file(7, 3, 1, std::string(7, S) + row + std::string(7, S)), 5000000);
  ASSERT_TRUE(r.ended_by_quit());
  EXPECT_NE(r.result.err.find("gravonite: No solution found in "), std::string::npos)
      << r.result.err;
  EXPECT_NE(r.result.err.find("(0 of 1 diamonds)"), std::string::npos) << r.result.err;
  EXPECT_EQ(r.result.err.find("Solvable"), std::string::npos) << r.result.err;
  EXPECT_EQ(processes_in(r.dir), 0);
}

// A wide open cave whose diamond cannot be reached keeps the search busy
// far longer than the run: quitting the program, or leaving the editor
// first, ends it.
TEST(EditorSolve, NoSearchOutlivesTheProgram) {
  const int lx = 40, ly = 22;
  std::string cells;
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) {
      const bool edge = x == 0 || y == 0 || x == lx - 1 || y == ly - 1;
      cells += edge                         ? S
               : x == 1 && y == 1           ? P
               : x == lx - 3 && y == ly - 2 ? S
               : x == lx - 2 && y == ly - 2 ? G
               : x == 2 && y == 1           ? X
               : (x * 7 + y * 3) % 5 == 0   ? E
                                            : D;
    }
  for (bool leave : {false, true}) {
    const gvtest::EditorSession r = solve_in_editor(level_file(lx, ly, 1, cells), 40, leave);
    ASSERT_TRUE(r.ended_by_quit()) << leave;
    EXPECT_EQ(r.result.err.find("gravonite: Solvable"), std::string::npos) << r.result.err;
    EXPECT_EQ(r.result.err.find("gravonite: No solution"), std::string::npos) << r.result.err;
    EXPECT_EQ(processes_in(r.dir), 0) << (leave ? "after leaving the editor" : "after quitting");
  }
}

}  // namespace
