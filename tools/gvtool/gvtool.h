// gvtool.h - subcommands of the designer's companion register themselves here.
//
//   static const gvtool::Command kTick{"tick", "IN OUT [--ticks N] ...", "run ticks", run_tick};
//
// Every subcommand uses the game's own code (the real rules, the real loaders).
//
// Owns: the list of subcommands (main.cpp), filled as each one registers.
#pragma once

namespace gvtool {

struct Command {
  const char* name;
  const char* usage;                  // arguments, for the help text
  const char* summary;                // one line
  int (*run)(int argc, char** argv);  // argv[0] is the subcommand name
  Command(const char* n, const char* u, const char* s, int (*r)(int, char**));
};

}  // namespace gvtool
