// Reading a whole file safely: regular files only, of a bounded size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/host.h"

namespace host {

// Reads a whole file into out, checking type and size on the open descriptor, so a path swapped
// meanwhile cannot slip past. On failure why gets the reason, and out may hold part of the file.
bool read_regular_file(const std::string& path, uint64_t max_bytes, std::string* out,
                       std::string* why) {
  out->clear();
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before the type check
  // can refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    *why = std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    *why = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
    return false;
  }
  if (uint64_t(st.st_size) > max_bytes) {
    ::close(fd);
    *why = "it has " + std::to_string(uint64_t(st.st_size)) + " bytes, more than the " +
           std::to_string(max_bytes) + " of any file of its kind";
    return false;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out->append(buf, size_t(n));
    // Checked after the append, so out can exceed max_bytes by at most one buffer, 65536 bytes,
    // before the read stops.
    if (out->size() > max_bytes) {  // it grew while being read
      ::close(fd);
      *why = "it grew past the " + std::to_string(max_bytes) + " bytes of any file of its kind";
      return false;
    }
  }
  ::close(fd);
  return true;
}

}  // namespace host
