// gvtool: the command-line companion of level designers, tests and benchmarks.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "generated/gv_version.h"
#include "gvtool.h"

namespace gvtool {
namespace {
std::vector<const Command*>& registry() {
  static std::vector<const Command*> commands;
  return commands;
}
}  // namespace

Command::Command(const char* n, const char* u, const char* s, int (*r)(int, char**))
    : name(n), usage(u), summary(s), run(r) {
  registry().push_back(this);
}
}  // namespace gvtool

static void usage(FILE* out) {
  std::fprintf(out,
               "usage: gvtool COMMAND [ARGS]   (gvtool --version: its version)\n\ncommands:\n");
  for (const gvtool::Command* c : gvtool::registry())
    std::fprintf(out, "  %-8s %s\n           %s\n", c->name, c->usage, c->summary);
}

int main(int argc, char** argv) {
  // A file size limit (ulimit -f) fails a write, which every command reports,
  // instead of killing gvtool.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
    usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  if (!std::strcmp(argv[1], "--version") || !std::strcmp(argv[1], "version")) {
    std::printf("gvtool %s\n", GV_VERSION);
    return 0;
  }
  for (const gvtool::Command* c : gvtool::registry())
    if (!std::strcmp(c->name, argv[1])) return c->run(argc - 1, argv + 1);
  std::fprintf(stderr, "gvtool: unknown command '%s'\n", argv[1]);
  usage(stderr);
  return 2;
}
