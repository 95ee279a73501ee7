// host_start.cpp - the host options (parse_options) and the start-up over
// them, teardown (exit_process), the close handler, the logical clock, the
// mouse state and the console mirror. The input event queue and --record are
// in host_events.cpp, the BIOS keyboard in host_keyboard.cpp, the pictures of
// the screen in host_pictures.cpp. The backends (window/host_sdl.cpp,
// headless/host_headless.cpp, terminal/host_terminal.cpp) only present, pace
// and produce input.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/audio.h"
#include "host/backend.h"
#include "host/cp850.h"
#include "generated/gv_version.h"
#include "host/host.h"
#include "host/netplay.h"

namespace host {

// The machine's memory (VGA, DAC, TEXTMEM and the display state) is in
// host_state.cpp.

namespace {

detail::Options g_options;
detail::BackendImpl* g_backend = nullptr;  // null until start(): headless, no script
Backend g_backend_kind = Backend::Headless;
std::string g_command_tail;
void (*g_close_handler)() = nullptr;
bool g_exiting = false;

uint64_t g_ticks = 0;  // logical clock, 1/70000 s

bool g_mouse_present = false;
int16_t g_mouse_x = 0, g_mouse_y = 0;
uint16_t g_mouse_buttons = 0;

detail::BackendImpl* impl() {
  if (g_backend == nullptr) g_backend = detail::make_headless_backend();
  return g_backend;
}

}  // namespace

detail::BackendImpl* detail::backend_impl() {
  return g_backend;
}

// ---------------------------------------------------------------- options

namespace {
// A flag variable (GV_HEADLESS=1) is on when it is set, not empty and not "0".
bool flag_on(const char* value) {
  return value != nullptr && *value != 0 && std::strcmp(value, "0") != 0;
}
}  // namespace

// The options themselves: read from the command line and the environment
// without touching anything, so that the tests call the same reading.
namespace detail {

const char* render_path_word(RenderPath path) {
  switch (path) {
    case RenderPath::Auto:
      return "auto";
    case RenderPath::Sharp:
      return "sharp";
    case RenderPath::Integer:
      return "integer";
    case RenderPath::Nearest:
      return "nearest";
  }
  return "auto";
}

namespace {

constexpr const char* kVariables[] = {
    "GV_DATA",     "GV_SCRIPT",     "GV_RECORD",   "GV_WAV",     "GV_SCALE", "GV_RENDER",
    "GV_HEADLESS", "GV_FULLSCREEN", "GV_NO_MOUSE", "GV_NO_PADS", "GV_STATS",
};

const std::string* env_value(const Environment& env, const char* name) {
  auto it = env.find(name);
  return it == env.end() ? nullptr : &it->second;
}

bool env_flag(const Environment& env, const char* name) {
  const std::string* v = env_value(env, name);
  return v != nullptr && flag_on(v->c_str());
}

// `from` names where the value came from: the option or its variable.
bool parse_scale(const std::string& s, const char* from, int* scale, std::string* error) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != 0 || v < 1 || v > 16) {
    *error = std::string(from) + " takes a whole number from 1 to 16, not \"" + s + "\"";
    return false;
  }
  *scale = static_cast<int>(v);
  return true;
}

bool parse_render(const std::string& s, const char* from, RenderPath* path, std::string* error) {
  for (auto p : {RenderPath::Sharp, RenderPath::Integer, RenderPath::Nearest}) {
    if (s == render_path_word(p)) {
      *path = p;
      return true;
    }
  }
  *error = std::string(from) + " takes sharp, integer or nearest, not \"" + s + "\"";
  return false;
}

}  // namespace

Environment host_environment() {
  Environment env;
  for (const char* name : kVariables)
    if (const char* v = std::getenv(name)) env[name] = v;
  return env;
}

ParsedOptions parse_options(const std::vector<std::string>& args, const Environment& env) {
  ParsedOptions r;
  Options& o = r.options;
  auto fail = [&r](std::string msg) {
    r.action = ParsedOptions::Error;
    r.error = std::move(msg);
    return r;
  };
  if (const std::string* v = env_value(env, "GV_DATA")) o.data_dir = *v;
  if (const std::string* v = env_value(env, "GV_SCRIPT")) o.script = *v;
  if (const std::string* v = env_value(env, "GV_RECORD")) o.record = *v;
  if (const std::string* v = env_value(env, "GV_WAV")) o.wav = *v;
  o.stats = env_flag(env, "GV_STATS");
  o.headless = env_flag(env, "GV_HEADLESS");
  o.fullscreen = env_flag(env, "GV_FULLSCREEN");
  o.no_mouse = env_flag(env, "GV_NO_MOUSE");
  o.no_pads = env_flag(env, "GV_NO_PADS");
  // GV_SCALE and GV_RENDER are read after the options, so that an option
  // wins over a bad value.
  bool scale_given = false, render_given = false;

  size_t i = 0;
  for (; i < args.size(); i++) {
    std::string a = args[i];
    if (a.rfind("--", 0) != 0) break;
    if (a == "--") {
      i++;
      break;
    }
    std::string val;
    bool has_eq = false;
    if (size_t eq = a.find('='); eq != std::string::npos) {
      val = a.substr(eq + 1);
      a = a.substr(0, eq);
      has_eq = true;
    }
    // The option's value: after "=", else the next word.
    auto value = [&](std::string* out) {
      if (has_eq) {
        *out = val;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help") {
      r.action = ParsedOptions::Help;
      return r;
    } else if (a == "--version") {
      r.action = ParsedOptions::Version;
      return r;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--window") {
      o.window = true;
    } else if (a == "--no-mouse") {
      o.no_mouse = true;
    } else if (a == "--no-pads") {
      o.no_pads = true;
    } else if (a == "--host") {
      o.net_host = true;
      // The port is optional: a number right after it, or ADDRESS:PORT to
      // listen on one address only (127.0.0.1: this machine alone).
      std::string port;
      if (has_eq)
        port = val;
      else if (i + 1 < args.size() && args[i + 1][0] >= '0' && args[i + 1][0] <= '9')
        port = args[++i];
      const bool given = has_eq || !port.empty();
      if (size_t colon = port.rfind(':'); colon != std::string::npos) {
        o.net_bind = port.substr(0, colon);
        port = port.substr(colon + 1);
      }
      if (given) {
        char* end = nullptr;
        long p = std::strtol(port.c_str(), &end, 10);
        if (port.empty() || *end != 0 || p < 0 || p > 65535)
          return fail("--host takes a port from 0 to 65535, not \"" + port + "\"");
        o.net_port = static_cast<int>(p);
      }
    } else if (a == "--join") {
      if (!value(&v)) return fail(a + " needs a value");
      o.net_join = v;
      if (o.net_join.empty()) return fail("--join needs the machine to join: HOST[:PORT]");
    } else if (a == "--data" || a == "--script" || a == "--record" || a == "--wav" ||
               a == "--scale" || a == "--render") {
      if (!value(&v)) return fail(a + " needs a value");
      if (a == "--data") {
        o.data_dir = v;
      } else if (a == "--script") {
        o.script = v;
      } else if (a == "--record") {
        o.record = v;
      } else if (a == "--wav") {
        o.wav = v;
      } else if (a == "--scale") {
        if (!parse_scale(v, "--scale", &o.scale, &r.error)) return fail(r.error);
        scale_given = true;
      } else {
        if (!parse_render(v, "--render", &o.render, &r.error)) return fail(r.error);
        render_given = true;
      }
    } else {
      return fail("unknown option " + a);
    }
  }

  if (o.net_host && !o.net_join.empty()) return fail("--host and --join do not go together");

  const std::string* env_scale = env_value(env, "GV_SCALE");
  if (!scale_given && env_scale && !env_scale->empty() &&
      !parse_scale(*env_scale, "GV_SCALE", &o.scale, &r.error))
    return fail(r.error);
  const std::string* env_render = env_value(env, "GV_RENDER");
  if (!render_given && env_render && !env_render->empty() &&
      !parse_render(*env_render, "GV_RENDER", &o.render, &r.error))
    return fail(r.error);

  // The DOS command tail: a blank, then the words with single blanks.
  for (; i < args.size(); i++) r.command_tail += " " + cp850::from_utf8(args[i]);
  if (r.command_tail.size() > kCommandTailMax) {
    r.command_tail.resize(kCommandTailMax);
    r.tail_cut = true;
  }
  return r;
}

}  // namespace detail

namespace detail {
const Options& options() {
  return g_options;
}
}  // namespace detail

namespace {

const char* g_program = "gravonite";

// Why the start-up failed, for the message box (see startup_done).
std::string g_failure;
bool g_startup_done = false;
bool g_closed_by_user = false;
std::string g_console_text;  // what the DOS console showed, the last few KiB

[[noreturn]] void usage_error(const std::string& msg) {
  std::fprintf(stderr, "%s: %s\n(%s --help lists the options)\n", g_program, msg.c_str(),
               g_program);
  g_failure = msg + "\n(" + g_program + " --help lists the options)";
  exit_process(2);
}

// Network play, for a program that offers it (ProgramInfo::leave_game_keys).
const char* const kNetOptions =
    "  --host [PORT]     network play: wait for the other player on PORT (default\n"
    "                    18262; 0 takes any free port and says which), then play\n"
    "                    the whole run in step with that machine; ADDRESS:PORT\n"
    "                    listens on that address only (127.0.0.1: this machine)\n"
    "  --join HOST[:PORT]  network play: join the game --host started on HOST\n";
const char* const kNetExitCodes =
    "  6  network play could not start: no connection, or the two machines' games\n"
    "     differ (version, settings, levels, mouse) and the handshake refused them\n"
    "  7  network play: \"d\xc3\xa9synchronisation\", the two games came apart (both stop\n"
    "     and write their session's record)\n"
    "  8  network play: the other machine went away and the game went on alone\n";

void print_help(const ProgramInfo& info) {
  const char* args = info.arguments ? info.arguments : "[ARGUMENTS]";
  std::printf(
      "%s - %s\n\n"
      "usage: %s [HOST OPTIONS] [--] %s\n\n",
      info.name, info.summary, info.name, args);
  if (info.about) std::printf("%s\n", info.about);
  std::printf(
      "Host options (they come first; the rest is the program's own command line):\n"
      "  --help            print this help and exit\n"
      "  --version         print the version and exit\n"
      "  --data DIR        run in the game directory DIR (default: the current directory)\n"
      "  --headless        no window: virtual clock, input from --script, screenshots\n"
      "  --script FILE     take the input from FILE (docs/SCRIPTS.md); without a display\n"
      "                    this implies --headless\n"
      "  --record FILE     write the session's input to FILE as a script\n"
      "  --fullscreen      start in fullscreen (Alt+Enter toggles)\n"
      "  --window          in a window even when started from a terminal\n"
      "  --scale N         show the picture N times its size, in whole steps\n"
      "  --render PATH     how the window draws its picture: sharp (through the GPU,\n"
      "                    blended edges), integer (on the processor, blended edges)\n"
      "                    or nearest (on the processor, fastest); by default sharp\n"
      "                    on a GPU, integer or nearest without one\n"
      "  --wav FILE        (headless) write the sound to FILE as WAV\n"
      "  --no-mouse        run as if no mouse were connected\n"
      "  --no-pads         leave game pads alone (the window only)\n"
      "%s"
      "  --                end of the host options\n\n"
      "Without --data or GV_DATA the game directory is the current one when it holds\n"
      "a whole game (game.cfg, levels, gfx/p_star.vgi), else ../share/gravonite\n"
      "beside the program, else gravonite in each of $XDG_DATA_DIRS (else the\n"
      "current one, when it holds some game data). When the game directory cannot\n"
      "be written, what the programs write (saved levels, keyboard.dat) goes to\n"
      "$XDG_DATA_HOME/gravonite (~/.local/share/gravonite), which is read first. The\n"
      "player's progress and options are kept there, in progress.txt (off:\n"
      "No_progress, No_saved_options in game.cfg).\n\n"
      "The same settings may come from the environment: GV_DATA, GV_HEADLESS=1,\n"
      "GV_SCRIPT, GV_RECORD, GV_FULLSCREEN=1, GV_SCALE, GV_RENDER, GV_WAV,\n"
      "GV_NO_MOUSE=1, GV_NO_PADS=1. GV_STATS=1 prints the window's frames, presents,\n"
      "dropped presents and slowest present on the standard error every 5 seconds.\n\n"
      "Exit codes:\n"
      "%s"
      "  2  a bad option or script%s, or no window could open\n"
      "  %d  (headless) the script ran out while the program waited for input\n"
      "  %d  (headless) the script's \"quit\"\n"
      "  %d  an output asked for (--record, --wav) could not be written in full\n"
      "%s",
      info.leave_game_keys ? kNetOptions : "", info.exit_codes ? info.exit_codes : "",
      info.needs_game_data ? ", no game data" : "", kExitScriptExhausted, kExitScriptQuit,
      kExitOutputLost, info.leave_game_keys ? kNetExitCodes : "");
}

std::string absolute(const std::string& path, const std::string& base) {
  if (path.empty() || path[0] == '/') return path;
  return base + "/" + path;
}

bool display_available() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const char* v = std::getenv("SDL_VIDEODRIVER");
  // A video driver named on purpose (even dummy: tests of the window's own
  // paths, such as its audio device) counts as a display.
  return (d && *d) || (w && *w) || (v && *v);
}

#ifdef __EMSCRIPTEN__
detail::BackendImpl* select_backend(Backend) {
  return detail::make_web_backend();  // in a browser there is only the page
}
#else
detail::BackendImpl* select_backend(Backend kind) {
  switch (kind) {
    case Backend::Headless:
      return detail::make_headless_backend();
    case Backend::Terminal:  // on a terminal; without one, in the window
      if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return detail::make_terminal_backend();
      return detail::make_sdl_backend();
    case Backend::Sdl:
      return detail::make_sdl_backend();
  }
  return detail::make_sdl_backend();
}
#endif

// Whether the current directory holds any of the game's data: its pictures
// (gfx/), its game.cfg, or the configuration file the command line names
// (which may place the pictures elsewhere). Only a directory with none of them
// is refused; anything less complete is left to the game's own messages.
bool has_any_game_data(const std::string& tail) {
  if (detail::has_game_data(".")) return true;
  size_t first = tail.find_first_not_of(" \r\n\a");
  if (first == std::string::npos) return false;
  std::string cfg = tail.substr(first) + ".cfg";
  std::replace(cfg.begin(), cfg.end(), '\\', '/');
  struct stat st;
  if (::stat(cfg.c_str(), &st) == 0) return true;
  return cfg.find('/') == std::string::npos && detail::has_entry(".", cfg.c_str(), false);
}

[[noreturn]] void no_game_data(const detail::Options& o) {
  char cwd[4096];
  const std::string here = getcwd(cwd, sizeof cwd) ? cwd : o.data_dir;
  std::string installed;
  if (o.data_dir.empty())  // the installed places were looked at too
    for (const std::string& d : detail::data_dir_candidates()) installed += "  " + d + "\n";
  std::fprintf(stderr,
               "%s: there is no game data in %s (no gfx directory, no game.cfg)%s\n%s"
               "The game runs in its data directory: start it there, or name that directory\n"
               "with --data DIR or the GV_DATA environment variable, for example\n"
               "  %s --data build/data\n",
               g_program, here.c_str(), installed.empty() ? "." : ", nor in:", installed.c_str(),
               g_program);
  g_failure = "There is no game data in " + here + " (no gfx directory, no game.cfg)" +
              (installed.empty() ? "." : ", nor in:\n" + installed) +
              "\nStart the game in its data directory, or name that directory with --data DIR "
              "or the GV_DATA environment variable.";
  exit_process(2);
}

}  // namespace

void start(int argc, char** argv, const ProgramInfo& info) {
  g_program = info.name;
  // A file size limit (ulimit -f) must make a write fail, which every writer
  // reports, rather than kill the program with its outputs half-written.
  std::signal(SIGXFSZ, SIG_IGN);
  detail::Options& o = g_options;
  o.program = info.name;
  char cwd[4096];
  o.start_dir = getcwd(cwd, sizeof cwd) ? cwd : ".";

  std::vector<std::string> args;
  for (int k = 1; k < argc; k++) args.emplace_back(argv[k]);
  detail::ParsedOptions parsed = detail::parse_options(args, detail::host_environment());
  switch (parsed.action) {
    case detail::ParsedOptions::Help:
      print_help(info);
      std::exit(0);
    case detail::ParsedOptions::Version:
      std::printf("%s %s\n", info.name, GV_VERSION);
      std::exit(0);
    case detail::ParsedOptions::Error:
      usage_error(parsed.error);
    case detail::ParsedOptions::Run:
      break;
  }
  parsed.options.program = o.program;
  parsed.options.start_dir = o.start_dir;
  o = parsed.options;
  if (parsed.tail_cut)
    std::fprintf(stderr,
                 "%s: the command line is longer than %zu characters; the rest is ignored\n",
                 g_program, detail::kCommandTailMax);
  g_command_tail = parsed.command_tail;

  o.script = absolute(o.script, o.start_dir);
  o.record = absolute(o.record, o.start_dir);
  o.wav = absolute(o.wav, o.start_dir);

  if (!o.script.empty()) {
    // A record of many hours of play stays far below this size.
    constexpr uint64_t kMaxScriptBytes = 256u << 20;
    std::string text, why;
    if (!read_regular_file(o.script, kMaxScriptBytes, &text, &why))
      usage_error("cannot read the script " + o.script + ": " + why);
    std::vector<detail::ScriptEvent> events;
    std::string err;
    if (!detail::parse_script(text, o.start_dir, &events, &err)) {
      std::fprintf(stderr, "%s: %s:%s\n", g_program, o.script.c_str(), err.c_str());
      exit_process(2);
    }
    detail::load_script(std::move(events));
  }
  // Started outside a game's directory (an installed game run from
  // anywhere): the installed data. A current directory with only some of a
  // game (a gfx folder, a game.cfg of its own) is taken only when no
  // installed data exists, and its gaps are then the game's own messages.
  if (o.data_dir.empty() && !detail::holds_whole_game(".")) {
    o.data_dir = detail::find_data_dir();
    if (!o.data_dir.empty() && has_any_game_data(g_command_tail))
      std::fprintf(stderr,
                   "%s: %s holds no whole game (game.cfg, levels, gfx/p_star.vgi): the game "
                   "runs on the installed data in %s\n",
                   g_program, o.start_dir.c_str(), o.data_dir.c_str());
  }
  if (!o.data_dir.empty() && chdir(o.data_dir.c_str()) != 0)
    usage_error("cannot use the game directory " + o.data_dir + ": " + std::strerror(errno));
  if (info.needs_game_data && !has_any_game_data(g_command_tail)) no_game_data(o);
  if (!o.record.empty() && !detail::record_open(o.record, info.name))
    usage_error("cannot write the record file " + o.record + ": " + std::strerror(errno));

  Backend kind = info.preferred;
  if (o.window) kind = Backend::Sdl;
  if (o.headless || (!o.script.empty() && !display_available())) kind = Backend::Headless;
  g_backend_kind = kind;
  g_backend = select_backend(kind);
  g_mouse_present = !o.no_mouse;
  g_backend->open(o);
  detail::net::open(o, info);
}

void startup_done() {
  g_startup_done = true;
}

namespace {

// A failed start-up's reason goes to a message box too when no terminal
// shows it and a window could: not headless, not scripted, not in a test.
bool message_box_wanted() {
  const detail::Options& o = g_options;
  if (o.headless || !o.script.empty() || flag_on(std::getenv("GV_NO_MESSAGE_BOX"))) return false;
  if (g_backend_kind == Backend::Terminal && g_backend != nullptr) return false;
  if (isatty(STDIN_FILENO) || isatty(STDOUT_FILENO) || isatty(STDERR_FILENO)) return false;
  const char* v = std::getenv("SDL_VIDEODRIVER");
  if (v && (std::strcmp(v, "dummy") == 0 || std::strcmp(v, "offscreen") == 0)) return false;
  return display_available();
}

// The reason: the host's own message, else the last lines of the console.
std::string failure_reason() {
  if (!g_failure.empty()) return g_failure;
  std::string text = g_console_text;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  size_t from = text.size(), lines = 0;
  while (from > 0 && lines < 12) {
    from = text.rfind('\n', from - 1);
    if (from == std::string::npos) {
      from = 0;
      break;
    }
    lines++;
  }
  return text.substr(from == 0 ? 0 : from + 1);
}

}  // namespace

const std::string& command_tail() {
  return g_command_tail;
}
Backend backend() {
  return g_backend_kind;
}
void set_close_handler(void (*handler)()) {
  g_close_handler = handler;
}

namespace {
bool g_output_lost = false;
std::string g_output_lost_kept;  // messages kept back while the terminal shows the screen
}  // namespace

void detail::output_lost(const char* what, const std::string& path, int err,
                         const std::string& kept) {
  g_output_lost = true;
  std::string msg = std::string(g_program) + ": cannot write " + what + " to " + path + ": " +
                    std::strerror(err) + (kept.empty() ? "" : "; the file keeps " + kept + ",") +
                    (kept.empty() ? "; " : " and ") + "the run will end with exit code " +
                    std::to_string(kExitOutputLost) + "\n";
  if (g_backend_kind == Backend::Terminal && g_backend != nullptr && !g_exiting) {
    g_output_lost_kept += msg;
    return;
  }
  std::fputs(msg.c_str(), stderr);
  std::fflush(stderr);
}

bool detail::write_all(int fd, const void* data, size_t len, long long offset, size_t* written) {
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  bool ok = true;
  while (done < len) {
    ssize_t n = offset < 0 ? ::write(fd, p + done, len - done)
                           : ::pwrite(fd, p + done, len - done, off_t(offset) + off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      ok = false;
      break;
    }
    done += size_t(n);
  }
  if (written != nullptr) *written = done;
  return ok;
}

namespace {
bool g_mirror_held = false;
std::string g_mirror_kept;
bool g_mirror_open_line = false;  // the mirrored text does not end with a line feed
}  // namespace

void exit_process(int code) {
  if (!g_exiting) {
    g_exiting = true;
    const bool failed_start = code != 0 && !g_startup_done && !g_closed_by_user;
    if (g_backend != nullptr) g_backend->close();
    if (failed_start && message_box_wanted()) {
      const std::string reason = failure_reason();
      if (!reason.empty()) {
        std::string title = g_program;
        if (!title.empty()) title[0] = char(std::toupper(static_cast<unsigned char>(title[0])));
        title += ": the start-up failed";
        detail::show_message_box(title.c_str(), reason);
      }
    }
    // DOS left its last message on the screen with the prompt below it; the
    // terminal's prompt must not start on the message's line.
    if (g_mirror_open_line && !g_mirror_held) std::fputc('\n', stdout);
    detail::net::close();
    audio::capture_close();
    detail::record_close();
    if (!g_output_lost_kept.empty()) std::fputs(g_output_lost_kept.c_str(), stderr);
  }
  // A session that lost its other machine says so, unless it ended worse.
  if (detail::net::exit_code() != 0 && code != kExitNetRefused && code != kExitDesync)
    code = detail::net::exit_code();
  if (g_output_lost) code = kExitOutputLost;
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}

namespace detail {
const char* program_name() {
  return g_program;
}

void window_closed() {
  g_closed_by_user = true;  // an end the player chose, never a failed start
  if (g_close_handler != nullptr) {
    g_close_handler();
    return;
  }
  exit_process(1);
}
}  // namespace detail

// ---------------------------------------------------------------- video, time

void wait_retrace() {
  impl()->wait_retrace();
}
void idle() {
  impl()->idle();
}
void pump() {
  impl()->pump();
}
void files_changed() {
  impl()->files_changed();
}
uint32_t frame_count() {
  return static_cast<uint32_t>(g_ticks / detail::kTicksPerFrame);
}

namespace detail {

uint64_t clock_ticks() {
  return g_ticks;
}

uint64_t clock_advance(uint64_t ticks) {
  uint64_t us_before = g_ticks * 100 / 7;
  g_ticks += ticks;
  return g_ticks * 100 / 7 - us_before;
}

uint64_t clock_advance_to_next_frame() {
  return clock_advance(kTicksPerFrame - g_ticks % kTicksPerFrame);
}

}  // namespace detail

// ---------------------------------------------------------------- mouse

bool mouse_present() {
  return g_mouse_present;
}

void mouse_read(int16_t* x, int16_t* y, uint16_t* buttons) {
  *x = g_mouse_present ? g_mouse_x : 0;
  *y = g_mouse_present ? g_mouse_y : 0;
  *buttons = g_mouse_present ? g_mouse_buttons : 0;
}

namespace detail {
void set_mouse_present(bool present) {
  g_mouse_present = present;
}
void set_mouse_state(int16_t x, int16_t y, uint16_t buttons) {
  g_mouse_x = std::clamp<int16_t>(x, 0, 639);
  g_mouse_y = std::clamp<int16_t>(y, 0, 199);
  g_mouse_buttons = buttons & 7;
}
}  // namespace detail

// ---------------------------------------------------------------- console

void detail::mirror_hold(bool hold) {
  g_mirror_held = hold;
  if (!hold && !g_mirror_kept.empty()) {
    std::fwrite(g_mirror_kept.data(), 1, g_mirror_kept.size(), stdout);
    std::fflush(stdout);
    g_mirror_kept.clear();
  }
}

void console_mirror(const char* cp850, size_t len) {
  std::string out;
  out.reserve(len);
  for (size_t i = 0; i < len; i++) {
    uint8_t c = static_cast<uint8_t>(cp850[i]);
    if (c == '\r') continue;
    cp850::utf8_append(&out, cp850::to_unicode(c));
  }
  if (!out.empty()) g_mirror_open_line = out.back() != '\n';
  if (!g_startup_done) {
    g_console_text += out;
    if (g_console_text.size() > 8192) g_console_text.erase(0, g_console_text.size() - 4096);
  }
  if (g_mirror_held) {
    g_mirror_kept += out;
    return;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

}  // namespace host
