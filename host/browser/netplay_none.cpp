// netplay_none.cpp - network play in a build without it (the browser's: a
// page cannot open UDP sockets). --host and --join are refused; the program's
// play settings and state digest are only kept.
#include <cstdio>

#include "host/netplay.h"

namespace host {

namespace detail::net {

bool enabled() {
  return false;
}
void open(const Options& opt, const ProgramInfo&) {
  if (!opt.net_host && opt.net_join.empty()) return;
  std::fprintf(stderr, "%s: this build has no network play\n", program_name());
  exit_process(kExitNetRefused);
}
void input_point() {}
bool input_pending() {
  return false;
}
void close() {}
int exit_code() {
  return 0;
}
void play_settings(const std::string&, const std::string*, int) {}

}  // namespace detail::net

void set_play_settings(const std::string& settings, const std::string* level_dirs, int dir_count) {
  detail::net::play_settings(settings, level_dirs, dir_count);
}
void set_state_digest(uint64_t (*)()) {}

}  // namespace host
