// Background work in a forked child, its lines over a pipe (host.h,
// "background work").
// The browser has no processes: there the work is refused.
#include "host/host.h"

#include "host/audio.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/prctl.h>
#endif

#include <cerrno>

namespace host {

#ifdef __EMSCRIPTEN__

bool background_available() {
  return false;
}
bool background_start(BackgroundJob*,
                      const std::function<void(const std::function<void(const std::string&)>&)>&) {
  return false;
}
bool background_poll(BackgroundJob*, std::vector<std::string>*) {
  return false;
}
void background_stop(BackgroundJob*) {}

#else

namespace {

void write_all(int fd, const std::string& s) {
  size_t at = 0;
  while (at < s.size()) {
    const ssize_t n = ::write(fd, s.data() + at, s.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(1);  // the program is gone
    at += size_t(n);
  }
}

void close_job(BackgroundJob* job) {
  if (job->fd >= 0) ::close(job->fd);
  job->fd = -1;
  job->pid = -1;
  job->partial.clear();
}

}  // namespace

bool background_available() {
  return true;
}

bool background_start(
    BackgroundJob* job,
    const std::function<void(const std::function<void(const std::string&)>&)>& body) {
  background_stop(job);
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const pid_t parent = ::getpid();
  audio::hold_for_fork(true);
  const pid_t pid = ::fork();
  audio::hold_for_fork(false);  // in both processes
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(fds[0]);
    ::signal(SIGPIPE, SIG_DFL);
    // The child never outlives the program, however the program ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) _exit(1);
    const int out = fds[1];
    body([out](const std::string& line) { write_all(out, line + "\n"); });
    ::close(out);
    _exit(0);  // none of the program's teardown: its window and files are the program's
  }
  ::close(fds[1]);
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  job->pid = pid;
  job->fd = fds[0];
  job->partial.clear();
  return true;
}

bool background_poll(BackgroundJob* job, std::vector<std::string>* lines) {
  if (!job->running()) return false;
  bool ended = false;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(job->fd, buf, sizeof buf);
    if (n > 0) {
      job->partial.append(buf, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    ended = n == 0;  // end of file: the child closed its end (or died)
    break;
  }
  for (size_t nl; (nl = job->partial.find('\n')) != std::string::npos;) {
    lines->push_back(job->partial.substr(0, nl));
    job->partial.erase(0, nl + 1);
  }
  if (!ended) return true;
  while (::waitpid(job->pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  close_job(job);
  return false;
}

void background_stop(BackgroundJob* job) {
  if (!job->running()) return;
  ::kill(job->pid, SIGKILL);
  while (::waitpid(job->pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  close_job(job);
}

#endif

}  // namespace host
