// gvtest.h - what the tests share: running a program, scratch directories,
// reading pictures and comparing them with the reference pictures in tests/.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gvtest {

struct RunResult {
  int exit_code = -1;  // the program's exit code; 128 + signal if it was killed
  bool timed_out = false;
  std::string out, err;  // standard output and error
  long peak_rss_kb = 0;  // the program's peak resident size
};

struct RunOptions {
  std::string cwd;  // "" = the test's own
  // Added to the environment. (Each test starts with XDG_DATA_HOME naming a
  // new, empty directory of its own: the programs it runs play as a new
  // player unless the test names another.)
  std::vector<std::pair<std::string, std::string>> env;
  std::string stdin_text;  // fed to standard input
  int timeout_seconds = 120;
  // When >= 0: no file the program writes may grow past this many bytes (a
  // full disk); the write fails instead of the program being signalled.
  long file_size_limit = -1;
  std::vector<std::string> unset_env;  // taken out of it (e.g. "DISPLAY")
  // Run as the ordinary user "nobody" when the tests run as root (root may
  // write anywhere; a player may not). The program, and the leak checker's
  // suppressions file named in LSAN_OPTIONS, are copied first into a
  // directory that user can reach: the checkout may be one only its owner
  // can enter. No effect when the tests do not run as root.
  bool as_nobody = false;
};

// Runs program with args, waits (killing it after the timeout) and returns
// what it did. Never throws; a program that cannot start gives exit code 127.
RunResult run(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& opt = {});

// A new empty directory under the system's temporary directory; with
// copy_from, a copy of that directory's content. Removed when the test
// program ends unless GV_KEEP_TEMP=1.
std::string make_temp_dir(const std::string& copy_from = "");
// A new empty directory as above that every user may enter and read (mode
// 0755). Fails the test when the way to it is closed to other users (a
// private TMPDIR), saying so.
std::string make_shared_temp_dir();

// text as one word of a shell command ('...'), whatever it holds: the
// checkout, and so the programs and the data, may be anywhere (a directory
// name with a blank in it).
std::string shell_quote(const std::string& text);
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);
bool file_exists(const std::string& path);

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows from the top, 3 bytes a pixel
  // 0xRRGGBB of a pixel.
  uint32_t pixel(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
};

// Reads a PNG of any colour type as 8-bit RGB. false (and *error) on failure.
bool read_png(const std::string& path, Image* image, std::string* error = nullptr);
bool write_png(const std::string& path, const Image& image);

// Compares the picture at png_path with the reference tests/<reference>
// (relative to tests/). On a mismatch the message counts the differing
// pixels, shows the first ones and the box around them, and keeps the picture
// in the build directory as tests/actual/<reference> (never in the source
// tree; a match removes an old one). Rows skip_y1 to skip_y2 - 1 are left out
// of the comparison (rows that show something of the machine, the volume
// label). With GV_UPDATE_REFERENCES=1 in the environment it writes the
// reference instead (look at it before you commit it); under CI (CI=true)
// that is refused and fails the comparison: CI only ever compares.
::testing::AssertionResult matches_reference(const std::string& png_path,
                                             const std::string& reference, int skip_y1 = 0,
                                             int skip_y2 = 0);
// The same with the references in where.references and the pictures that
// differ kept under where.actual (the comparer's own test uses scratch ones).
struct ReferencePlaces {
  std::string references;
  std::string actual;
};
::testing::AssertionResult matches_reference_in(const ReferencePlaces& where,
                                                const std::string& png_path,
                                                const std::string& reference, int skip_y1 = 0,
                                                int skip_y2 = 0);

// A case's name in the test list, made from its description: letters and
// digits are kept, every other run of characters becomes one "_" ("one slot
// of 200: (200 + 15 * 128) / 16" is "one_slot_of_200_200_15_128_16").
std::string case_name(const std::string& what);

// Names the cases of a parameterised test after their `what`, so that the
// test list (and docs/QUIRKS.md) can name each one:
//   INSTANTIATE_TEST_SUITE_P(Slots, Mix, ::testing::Values(...), gvtest::NameFromWhat());
struct NameFromWhat {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return case_name(info.param.what);
  }
};

}  // namespace gvtest
