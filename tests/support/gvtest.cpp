// gvtest.cpp - shared test helpers.
#include "gvtest.h"

#include <fcntl.h>
#include <grp.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef GV_TEST_DIR
#define GV_TEST_DIR "tests"
#endif

namespace fs = std::filesystem;

namespace gvtest {

namespace {
constexpr uid_t kNobody = 65534;  // "nobody" and "nogroup" on Debian

// A copy of file in dir, with the same permissions; "" (and a test failure)
// when it cannot be made.
std::string copy_into(const std::string& file, const std::string& dir) {
  // Keeps only the file name: /a/b/tool copied into /tmp/x becomes /tmp/x/tool, and a file of that
  // name already there is overwritten.
  const std::string copy = dir + "/" + fs::path(file).filename().string();
  std::error_code ec;
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
  if (!ec)
    fs::permissions(copy,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    ec);
  if (ec) {
    ADD_FAILURE() << "cannot copy " << file << " to " << dir << ": " << ec.message();
    return {};
  }
  return copy;
}

// LSAN_OPTIONS with its suppressions file (if it names one, quoted or not)
// replaced by a copy in dir.
std::string lsan_options_in(const std::string& options, const std::string& dir) {
  const std::string key = "suppressions=";
  const size_t at = options.find(key);
  if (at == std::string::npos) return options;
  const size_t from = at + key.size();
  // The end of the old value. In "a=1:suppressions=/s/x.supp:b=2" it stops at the second colon,
  // and the result is "a=1:suppressions='dir/x.supp':b=2". For a quoted value it moves past the
  // closing quote. The min calls turn "not found" into the end of the string.
  size_t to;
  std::string file;
  if (from < options.size() && (options[from] == '\'' || options[from] == '"')) {
    to = std::min(options.find(options[from], from + 1), options.size());
    file = options.substr(from + 1, to - from - 1);
    to = std::min(to + 1, options.size());
  } else {
    to = std::min(options.find(':', from), options.size());
    file = options.substr(from, to - from);
  }
  return options.substr(0, from) + "'" + copy_into(file, dir) + "'" + options.substr(to);
}
}  // namespace

// Forks, wires the three standard streams to pipes, then feeds and drains them in one poll loop
// until both outputs close or the time is up. The exit code is the program's own, 128 plus the
// signal if one ended it (11 gives 139), or 127 when the run could not be set up.
RunResult run(const std::string& program_path, const std::vector<std::string>& args,
              const RunOptions& opt) {
  RunResult r;
  // Only root can change user, so without root as_nobody has no effect and the program runs as the
  // current user.
  const bool drop = opt.as_nobody && geteuid() == 0;
  std::string program = program_path;
  std::vector<std::pair<std::string, std::string>> env = opt.env;
  if (drop) {
    // The build directory may be closed to other users, so the program runs from a copy in a
    // directory they can enter.
    const std::string dir = make_shared_temp_dir();
    program = copy_into(program_path, dir);
    if (program.empty()) {
      r.exit_code = 127;
      r.err = "cannot copy " + program_path + " where the user nobody can run it";
      return r;
    }
    std::string lsan;
    for (const auto& [k, v] : env)
      if (k == "LSAN_OPTIONS") lsan = v;
    // A value in opt.env wins over the inherited one. The rewritten value is appended last, and as
    // the child sets the variables in order, it is the one that holds.
    if (lsan.empty() && std::getenv("LSAN_OPTIONS")) lsan = std::getenv("LSAN_OPTIONS");
    if (!lsan.empty()) env.emplace_back("LSAN_OPTIONS", lsan_options_in(lsan, dir));
  }
  int out_pipe[2], err_pipe[2], in_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0 || pipe(in_pipe) != 0) {
    r.exit_code = 127;
    r.err = std::string("pipe: ") + std::strerror(errno);
    return r;
  }
  pid_t pid = fork();
  if (pid < 0) {
    r.exit_code = 127;
    r.err = std::string("fork: ") + std::strerror(errno);
    return r;
  }
  if (pid == 0) {
    // Parent and child both make this call, so the group exists whichever runs first and the kill
    // at the deadline can reach it.
    setpgid(0, 0);
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // The originals must go once duplicated: a child still holding the write end of its own input
    // would never see end of file.
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], in_pipe[0], in_pipe[1]})
      close(fd);
    // Groups first, then the group id, then the user id: after setuid the process may no longer
    // change the other two.
    if (drop && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      std::fprintf(stderr, "cannot become the user nobody: %s\n", std::strerror(errno));
      // _exit skips the static destructors. With exit, the child's copy of g_cleaner would delete
      // temporary directories the parent still uses.
      _exit(127);
    }
    if (!opt.cwd.empty() && chdir(opt.cwd.c_str()) != 0) {
      std::fprintf(stderr, "cannot enter %s: %s\n", opt.cwd.c_str(), std::strerror(errno));
      _exit(127);
    }
    // A start-up that fails in a window shows a message box, which waits
    // for a click: never in a test, unless the test takes it out again.
    setenv("GV_NO_MESSAGE_BOX", "1", 1);
    // Removal comes before setting, so a name in both lists ends up set.
    for (const auto& k : opt.unset_env) unsetenv(k.c_str());
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    if (opt.file_size_limit >= 0) {
      signal(SIGXFSZ, SIG_IGN);  // kept across exec: writes past the limit fail with EFBIG
      rlimit lim;
      getrlimit(RLIMIT_FSIZE, &lim);
      // Lowers the soft limit only; the hard limit stays as inherited.
      lim.rlim_cur = rlim_t(opt.file_size_limit);
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    std::fprintf(stderr, "cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    _exit(127);
  }
  setpgid(pid, pid);
  // The parent must drop the child's ends, or its own open write ends would keep the reads from
  // ever reaching end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  close(in_pipe[0]);
  // Standard input is written as the program takes it, while its output is
  // read, so neither side can block the other.
  signal(SIGPIPE, SIG_IGN);
  size_t in_done = 0;
  int in_fd = in_pipe[1];
  if (opt.stdin_text.empty()) {
    // Closing at once gives the program an immediate end of file on standard input.
    close(in_fd);
    in_fd = -1;
  } else {
    // Text longer than the pipe has room for would block a plain write, and the output would go
    // unread meanwhile.
    fcntl(in_fd, F_SETFL, fcntl(in_fd, F_GETFL) | O_NONBLOCK);
  }

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(opt.timeout_seconds);
  // A closed stream gets the descriptor -1, which poll skips, so the positions stay fixed: 0
  // output, 1 errors, 2 input.
  pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {in_fd, POLLOUT, 0}};
  // Counts the two outputs only; unwritten input does not keep the loop going.
  int open_fds = 2;
  char buf[65536];
  while (open_fds > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      r.timed_out = true;
      // The negative pid addresses the whole group, so helpers the program started in it die too
      // and do not linger.
      kill(-pid, SIGKILL);
      break;
    }
    fds[2].fd = in_fd;
    int pr = poll(fds, 3, static_cast<int>(std::min<long long>(left, 1000)));
    if (pr < 0 && errno != EINTR) break;
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(in_fd, opt.stdin_text.data() + in_done, opt.stdin_text.size() - in_done);
      if (n > 0) in_done += static_cast<size_t>(n);
      // On a lasting error such as EPIPE the rest of the text is given up by counting it as
      // written, which closes the pipe below.
      if (n < 0 && errno != EAGAIN && errno != EINTR) in_done = opt.stdin_text.size();
      if (in_done >= opt.stdin_text.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
    for (int k = 0; k < 2; k++) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[k].fd, buf, sizeof buf);
      if (n > 0) {
        (k == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
      } else {
        close(fds[k].fd);
        fds[k].fd = -1;
        open_fds--;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  for (int k = 0; k < 2; k++)
    if (fds[k].fd >= 0) close(fds[k].fd);
  int status = 0;
  rusage usage{};
  // Reaps the child and takes its resource usage in one call, retrying when a signal interrupts
  // the wait.
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  r.peak_rss_kb = usage.ru_maxrss;
  if (WIFEXITED(status))
    r.exit_code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    r.exit_code = 128 + WTERMSIG(status);
  if (r.timed_out)
    r.err += "\n[gvtest: killed after " + std::to_string(opt.timeout_seconds) + " s]";
  return r;
}

namespace {
// Built on the first call, so it is ready even for a directory made while static objects are still
// being constructed.
std::vector<std::string>& temp_dirs() {
  static auto* dirs = new std::vector<std::string>;  // outlives the cleaner below
  return *dirs;
}
// Removes the registered directories when the program exits normally; GV_KEEP_TEMP=1 keeps them
// for a look.
struct TempCleaner {
  ~TempCleaner() {
    const char* keep = std::getenv("GV_KEEP_TEMP");
    if (keep && std::strcmp(keep, "1") == 0) return;
    // Errors go into ec, since an exception leaving a destructor would end the program.
    std::error_code ec;
    for (const auto& d : temp_dirs()) fs::remove_all(d, ec);
  }
} g_cleaner;
// Every test plays as a new player: before each test XDG_DATA_HOME names a
// new, empty directory, so the game's player's file (progress, options) never
// carries from one test into the next, nor touches the home of whoever runs
// the tests. Programs the test starts in any way inherit it.
class FreshPlayerHome : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    const std::string home = make_temp_dir();
    // When no directory could be made the variable keeps its old value; make_temp_dir has already
    // failed the test.
    if (!home.empty()) setenv("XDG_DATA_HOME", home.c_str(), 1);
  }
};
// Initialising this constant registers the listener before main runs; googletest then owns the
// object.
const bool g_fresh_home_listener = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshPlayerHome);
  return true;
}();
}  // namespace

// mkdtemp replaces the six X's in place, hence the writable, zero-terminated buffer.
std::string make_temp_dir(const std::string& copy_from) {
  std::string tmpl = (fs::temp_directory_path() / "gvtest-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  if (mkdtemp(buf.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary directory: " << std::strerror(errno);
    return {};
  }
  std::string dir = buf.data();
  // Registered before the copy, so a directory whose copy fails is still cleaned up.
  temp_dirs().push_back(dir);
  if (!copy_from.empty()) {
    std::error_code ec;
    fs::copy(copy_from, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             ec);
    if (ec) ADD_FAILURE() << "cannot copy " << copy_from << " to " << dir << ": " << ec.message();
  }
  return dir;
}

// A single quote cannot stand inside single quotes, so each one closes the string, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'.
std::string shell_quote(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// mkdtemp gives access to the owner alone, so the mode is widened to 0755. Other users also need
// the execute bit on every directory above, which the loop checks.
std::string make_shared_temp_dir() {
  const std::string dir = make_temp_dir();
  if (dir.empty()) return dir;
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  for (fs::path p = fs::path(dir).parent_path(); !p.empty(); p = p.parent_path()) {
    struct stat st;
    if (stat(p.c_str(), &st) == 0 && !(st.st_mode & S_IXOTH))
      ADD_FAILURE() << p << " cannot be entered by other users, so neither can " << dir
                    << ": set TMPDIR to a directory they can reach";
    // The parent of the root is the root itself, so without this break the loop would not end.
    if (p == p.root_path()) break;
  }
  return dir;
}

// A file that cannot be opened gives an empty string and no test failure, so callers who must tell
// it from an empty file check file_exists first.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

bool file_exists(const std::string& path) {
  return fs::exists(path);
}

bool read_png(const std::string& path, Image* image, std::string* error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    if (error) *error = path + ": " + img.message;
    return false;
  }
  // Asks libpng to convert whatever the file holds to 8-bit RGB. It must be set before
  // PNG_IMAGE_SIZE, which depends on it: 2 by 2 pixels take 12 bytes.
  img.format = PNG_FORMAT_RGB;
  image->width = static_cast<int>(img.width);
  image->height = static_cast<int>(img.height);
  image->rgb.assign(PNG_IMAGE_SIZE(img), 0);
  if (!png_image_finish_read(&img, nullptr, image->rgb.data(), 0, nullptr)) {
    if (error) *error = path + ": " + img.message;
    png_image_free(&img);
    return false;
  }
  return true;
}

// Expects rgb to hold width times height times 3 bytes, rows packed without padding.
bool write_png(const std::string& path, const Image& image) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(image.width);
  img.height = static_cast<png_uint_32>(image.height);
  img.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&img, path.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}

::testing::AssertionResult matches_reference(const std::string& png_path,
                                             const std::string& reference, int skip_y1,
                                             int skip_y2) {
  return matches_reference_in({GV_TEST_DIR, GV_ACTUAL_DIR}, png_path, reference, skip_y1, skip_y2);
}

::testing::AssertionResult matches_reference_in(const ReferencePlaces& where,
                                                const std::string& png_path,
                                                const std::string& reference, int skip_y1,
                                                int skip_y2) {
  const std::string ref_path = where.references + "/" + reference;
  const std::string actual_copy = where.actual + "/" + reference;
  Image actual, expected;
  std::string err;
  if (!read_png(png_path, &actual, &err))
    return ::testing::AssertionFailure() << "cannot read the picture: " << err;
  std::error_code ec;
  // The picture that differs, kept for a look in the build directory.
  auto keep = [&]() {
    fs::create_directories(fs::path(actual_copy).parent_path(), ec);
    write_png(actual_copy, actual);
  };
  const char* update = std::getenv("GV_UPDATE_REFERENCES");
  // Placed after the picture was read, so an unreadable one never becomes a reference. This branch
  // returns without comparing anything.
  if (update && std::strcmp(update, "1") == 0) {
    const char* ci = std::getenv("CI");
    if (ci && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0))
      return ::testing::AssertionFailure()
             << "GV_UPDATE_REFERENCES=1 is refused under CI (CI=" << ci
             << "): a reference is made by hand and looked at, CI only compares with it";
    fs::create_directories(fs::path(ref_path).parent_path(), ec);
    if (!write_png(ref_path, actual))
      return ::testing::AssertionFailure() << "cannot write the reference " << ref_path;
    std::fprintf(stderr, "[gvtest] wrote the reference %s: look at it before committing\n",
                 ref_path.c_str());
    return ::testing::AssertionSuccess();
  }
  if (!read_png(ref_path, &expected, &err))
    return ::testing::AssertionFailure()
           << "cannot read the reference: " << err
           << " (make it with GV_UPDATE_REFERENCES=1, see docs/TESTING.md)";
  // Must come before the pixel loop, which uses the same x and y in both pictures.
  if (actual.width != expected.width || actual.height != expected.height) {
    keep();
    return ::testing::AssertionFailure()
           << png_path << " is " << actual.width << "x" << actual.height << ", the reference "
           << reference << " is " << expected.width << "x" << expected.height
           << "; the picture is kept as " << actual_copy;
  }
  long diff = 0;
  // The box starts inside out, so the first differing pixel sets all four sides: a lone one at
  // (5,7) gives x 5..5, y 7..7.
  int x0 = actual.width, y0 = actual.height, x1 = -1, y1 = -1;
  std::ostringstream first;
  for (int y = 0; y < actual.height; y++) {
    // The skipped band is half-open: 10 and 20 leave out rows 10 to 19, and equal values leave out
    // none.
    if (y >= skip_y1 && y < skip_y2) continue;
    for (int x = 0; x < actual.width; x++) {
      uint32_t a = actual.pixel(x, y), e = expected.pixel(x, y);
      if (a == e) continue;
      // Lists the first five differing pixels; the count and the box cover them all.
      if (diff < 5) {
        char line[96];
        std::snprintf(line, sizeof line, "\n  (%d,%d): %06X, expected %06X", x, y, a, e);
        first << line;
      }
      diff++;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (diff == 0) {
    // Drops a picture kept by an earlier failing run, so what remains there belongs to comparisons
    // that still fail.
    fs::remove(actual_copy, ec);
    return ::testing::AssertionSuccess();
  }
  keep();
  return ::testing::AssertionFailure()
         << png_path << " differs from " << reference << " in " << diff << " of "
         << long{actual.width} * actual.height << " pixels, within x " << x0 << ".." << x1 << ", y "
         << y0 << ".." << y1 << ":" << first.str() << "\n  the picture is kept as " << actual_copy
         << "; GV_UPDATE_REFERENCES=1 rewrites the reference";
}

// Each run of other characters becomes one underscore, with none at either end: "Level 1: go!"
// gives "Level_1_go". Text without ASCII letters or digits gives an empty name.
std::string case_name(const std::string& what) {
  std::string name;
  bool gap = false;
  for (const char c : what) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!word) {
      // Only remembered here and written before the next letter or digit, which is why a trailing
      // run leaves nothing.
      gap = !name.empty();
      continue;
    }
    if (gap) name += '_';
    gap = false;
    name += c;
  }
  return name;
}

}  // namespace gvtest
