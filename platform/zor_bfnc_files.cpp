// Files with DOS meaning on POSIX. Names use "\" between directories, as the
// game's paths and the player's configuration files do; a name that does not
// exist as spelled is found case-insensitively, component by component (old
// data sets are in capitals). Names are code page 850 inside the game and
// UTF-8 on disk: "été" is created as UTF-8 and a file named in UTF-8 by any
// tool is found by the game's name; a file whose name is not UTF-8 is still
// found by its raw bytes, and the case-insensitive match knows the accented
// capitals ("ÉTÉ" finds "été"). Handles are small numbers from our own table,
// never 0, so "0 = no file" holds whatever descriptors the process has.
//
// The game may run from a data directory it cannot write (an installed game,
// a read-only mount, another user's files). A file opened for reading and
// writing is then opened for reading only, and what the programs write goes
// to the player's own directory (see user_files_dir), where reading looks
// first.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "host/cp850.h"
#include "host/host.h"
#include "platform/zor_bfnc.h"

uint16_t DOS_LASTERROR = 0;
void (*COMMITH_BEFORE_RENAME)() = nullptr;

namespace {

struct Handle {
  int fd = -1;
  bool read_only = false;  // opened for reading and writing, granted reading only
  std::string temp_path;   // CREATEH_SAFE: the temporary file being written
  std::string final_path;  // CREATEH_SAFE: the file it will replace
  bool written = false;    // created or written to: the host hears of it at the close
  // A text file read as code page 850 (open_text_cp850): its decoded bytes,
  // which READH and SEEKH use in place of the file's.
  bool in_memory = false;
  std::string text;
  size_t text_pos = 0;
};

constexpr int kFirstHandle = 5;  // DOS hands out 5 and up to programs
constexpr int kMaxHandles = 64;
Handle handles[kMaxHandles];

void set_error_from_errno() {
  switch (errno) {
    case ENOENT:
      DOS_LASTERROR = 2;
      break;  // file not found
    case ENOTDIR:
      DOS_LASTERROR = 3;
      break;  // path not found
    case EMFILE:
    case ENFILE:
      DOS_LASTERROR = 4;
      break;  // too many open files
    case EBADF:
      DOS_LASTERROR = 6;
      break;  // invalid handle
    default:
      DOS_LASTERROR = 5;
      break;  // access denied
  }
}

Handle* lookup(DOSFILE h) {
  int i = int(h) - kFirstHandle;
  if (i < 0 || i >= kMaxHandles || handles[i].fd < 0) {
    DOS_LASTERROR = 6;
    return nullptr;
  }
  return &handles[i];
}

DOSFILE adopt(int fd) {
  for (int i = 0; i < kMaxHandles; ++i) {
    if (handles[i].fd < 0) {
      handles[i] = Handle{};
      handles[i].fd = fd;
      return DOSFILE(i + kFirstHandle);
    }
  }
  ::close(fd);
  DOS_LASTERROR = 4;
  return 0;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// ---------------------------------------------------------------- names on disk

bool beyond_ascii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// A name of the game (code page 850) as it is written on disk: UTF-8.
std::string disk_name(const std::string& name) {
  return beyond_ascii(name) ? host::cp850::to_utf8(name.data(), name.size()) : name;
}

// A name on disk as the game sees it: UTF-8 decoded into code page 850 when
// it is UTF-8 and every character has a place in the code page, else its
// bytes as they are.
std::string game_name(const char* on_disk) {
  std::string raw(on_disk);
  if (!beyond_ascii(raw) || !host::cp850::valid_utf8(raw.data(), raw.size())) return raw;
  std::string out = host::cp850::from_utf8(raw, 0);
  if (out.find('\0') != std::string::npos) return raw;  // a character the code page lacks
  return out;
}

// The capital of a code page 850 letter, accented ones too (é -> É); other
// bytes as they are.
uint8_t capital(uint8_t c) {
  if (c >= 'a' && c <= 'z') return uint8_t(c - 32);
  if (c < 0x80) return c;
  uint32_t u = host::cp850::to_unicode(c);
  uint8_t up;
  if (((u >= 0xE0 && u <= 0xFE && u != 0xF7)) && host::cp850::from_unicode(u - 0x20, &up))
    return up;
  return c;
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (capital(uint8_t(a[i])) != capital(uint8_t(b[i]))) return false;
  return true;
}

// The entry of dir whose name (as the game sees it) equals name ignoring
// case, or "" if none.
std::string find_ignoring_case(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return "";
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (same_ignoring_case(game_name(e->d_name), name) ||
        ::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// One component of a game's path on disk: its UTF-8 form when that exists,
// else its raw bytes when those do, else a case-insensitive match; a name
// that is nowhere is to be created, in UTF-8.
std::string disk_component(const std::string& dir, const std::string& part) {
  if (part == "." || part == "..") return part;
  const std::string utf8 = disk_name(part);
  if (exists(dir + utf8)) return utf8;
  if (utf8 != part && exists(dir + part)) return part;
  std::string match = find_ignoring_case(dir, part);
  return match.empty() ? utf8 : match;
}

// base: "" (the current directory) or a directory ending in "/" that a
// relative name is resolved in.
std::string map_path(const char* dos_name, const std::string& base = "") {
  std::string name(dos_name);
  for (char& c : name)
    if (c == '\\') c = '/';
  // Resolve component by component; a component that exists as spelled is
  // kept, otherwise a case-insensitive match is taken if there is one.
  std::string out;
  size_t pos = 0;
  if (!name.empty() && name[0] == '/') {
    out = "/";
    pos = 1;
  } else {
    out = base;
  }
  while (pos <= name.size()) {
    size_t next = name.find('/', pos);
    if (next == std::string::npos) next = name.size();
    std::string part = name.substr(pos, next - pos);
    if (!part.empty()) {
      out += disk_component(out, part);
      if (next < name.size()) out += '/';
    }
    pos = next + 1;
  }
  return out;
}

// ---------------------------------------------------------------- the player's files

std::string g_user_dir_override;
bool g_user_dir_overridden = false;

bool relative(const char* name) {
  return name[0] != 0 && name[0] != '/' && name[0] != '\\';
}

// The current directory counts as unwritable when the system refuses writing
// or when it has no write permission at all (as a read-only file does, even
// for root).
bool data_dir_writable() {
  struct stat st;
  if (::stat(".", &st) != 0) return true;  // nothing better to do than try
  return ::access(".", W_OK) == 0 && (st.st_mode & S_IWUSR);
}

// The player's directory with a final "/", or "" when files stay in the
// current directory.
std::string user_base() {
  if (data_dir_writable()) return "";
  std::string dir = user_files_dir();
  return dir.empty() ? "" : dir + "/";
}

// Creates the directories of path that do not exist yet (not its last part).
void make_parents(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    std::string dir = path.substr(0, slash);
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return;
  }
}

// The host file a name is read from: the player's copy when there is one.
std::string path_for_reading(const char* dos_name) {
  if (relative(dos_name)) {
    std::string base = user_base();
    if (!base.empty()) {
      std::string mine = map_path(dos_name, base);
      if (exists(mine)) return mine;
    }
  }
  return map_path(dos_name);
}

// The host file a name is written to: in the player's directory when the
// current one cannot be written (its directories are created on demand).
std::string path_for_writing(const char* dos_name) {
  if (relative(dos_name)) {
    std::string base = user_base();
    if (!base.empty()) {
      std::string mine = map_path(dos_name, base);
      make_parents(mine);
      return mine;
    }
  }
  return map_path(dos_name);
}

}  // namespace

std::string user_files_dir() {
  if (g_user_dir_overridden) return g_user_dir_override;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/gravonite";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* pw = ::getpwuid(::getuid());
    home = pw != nullptr ? pw->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') return "";
  return std::string(home) + "/.local/share/gravonite";
}

void set_user_files_dir_for_tests(const char* dir) {
  g_user_dir_overridden = dir != nullptr;
  g_user_dir_override = dir != nullptr ? dir : "";
}

int read_host_file(const char* path, size_t max, std::string* out) {
  out->clear();
  struct stat st;
  if (::stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
  if (S_ISDIR(st.st_mode)) return -1;
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return -1;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return -1;
    }
    if (n == 0) break;
    out->append(buf, std::min(size_t(n), max - std::min(max, out->size())));
    if (out->size() >= max) break;
  }
  ::close(fd);
  return 1;
}

bool host_file_exists(const char* path) {
  return exists(path);
}

bool make_host_dirs(const char* path) {
  std::string p = std::string(path) + "/";
  make_parents(p);
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool rename_host_file(const char* from, const char* to) {
  if (::rename(from, to) != 0) return false;
  host::files_changed();
  return true;
}

std::string host_full_path(const char* dos_dir) {
  std::string mapped = map_path(dos_dir);
  if (mapped.empty()) mapped = ".";
  std::string full;
  if (char* real = ::realpath(mapped.c_str(), nullptr)) {
    full = real;
    std::free(real);
  } else if (mapped[0] == '/') {
    full = mapped;
  } else {
    char cwd[4096];
    full = ::getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) + "/" + mapped : mapped;
  }
  if (full.empty() || full.back() != '/') full += '/';
  return full;
}

bool writes_to_player_dir() {
  return !user_base().empty();
}

std::string written_path(const char* dos_name) {
  if (relative(dos_name)) {
    std::string base = user_base();
    if (!base.empty()) return map_path(dos_name, base);
  }
  return map_path(dos_name);
}

bool make_folders_for(const char* dos_name) {
  const std::string path = written_path(dos_name);
  make_parents(path);
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return true;
  struct stat st;
  return ::stat(path.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> list_files(const char* dos_dir, const char* ext) {
  std::vector<std::string> names;
  const std::string want(ext);
  auto scan = [&](const std::string& dir) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
      if (e->d_name[0] == '.') continue;
      const std::string name = game_name(e->d_name);
      if (name.size() <= want.size() ||
          !same_ignoring_case(name.substr(name.size() - want.size()), want))
        continue;
      struct stat st;
      if (::stat((dir + "/" + e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      const std::string stem = name.substr(0, name.size() - want.size());
      bool known = false;
      for (const std::string& n : names) known = known || same_ignoring_case(n, stem);
      if (!known) names.push_back(stem);
    }
    ::closedir(d);
  };
  const std::string user = user_base();
  if (!user.empty() && relative(dos_dir)) scan(map_path(dos_dir, user));
  scan(map_path(dos_dir));
  std::sort(names.begin(), names.end());
  return names;
}

const char* DOS_TO_HOST_PATH(const char* dos_name) {
  static std::string last;
  last = map_path(dos_name);
  return last.c_str();
}

DOSFILE CREATEH(const char* name, uint16_t attributes) {
  std::string path = path_for_writing(name);
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    // DOS refuses to truncate a read-only file or a directory.
    if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) {
      DOS_LASTERROR = 5;
      return 0;
    }
  }
  mode_t mode = (attributes & 1) ? 0444 : 0666;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) {
    set_error_from_errno();
    return 0;
  }
  DOSFILE h = adopt(fd);
  if (h != 0) lookup(h)->written = true;
  return h;
}

DOSFILE OPENH(const char* name, uint8_t mode) {
  std::string path = path_for_reading(name);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    set_error_from_errno();
    return 0;
  }
  if (!S_ISREG(st.st_mode)) {  // DOS opens files only, never directories
    DOS_LASTERROR = 5;
    return 0;
  }
  int access = mode & 7;
  int flags;
  if (access == 0) {
    flags = O_RDONLY;
  } else if (access == 1 || access == 2) {
    // A file without write permission is DOS's read-only file: refused for
    // writing even when running as root.
    if (!(st.st_mode & S_IWUSR) && access == 1) {
      DOS_LASTERROR = 5;
      return 0;
    }
    flags = access == 1 || (st.st_mode & S_IWUSR) ? (access == 1 ? O_WRONLY : O_RDWR) : O_RDONLY;
  } else {
    DOS_LASTERROR = 12;  // invalid access code
    return 0;
  }
  // Opened without waiting (a FIFO put in the file's place since the check
  // above would block the open), then checked again as opened.
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
  // Reading and writing refused (a file of another user, a read-only mount):
  // the programs only read the files they open so, so reading is enough.
  if (fd < 0 && access == 2 && (errno == EACCES || errno == EPERM || errno == EROFS))
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    set_error_from_errno();
    return 0;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    DOS_LASTERROR = 5;
    return 0;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  DOSFILE h = adopt(fd);
  if (h != 0 && access == 2) lookup(h)->read_only = (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY;
  return h;
}

read_check check_host_file(const std::string& host_path, uint64_t max_bytes, uint64_t* size) {
  struct stat st;
  if (::stat(host_path.c_str(), &st) != 0) return read_check::missing;
  if (!S_ISREG(st.st_mode)) return read_check::not_a_file;
  if (size) *size = uint64_t(st.st_size);
  return uint64_t(st.st_size) > max_bytes ? read_check::too_large : read_check::ok;
}

read_check check_for_reading(const char* name, uint64_t max_bytes, uint64_t* size) {
  return check_host_file(path_for_reading(name), max_bytes, size);
}

DOSFILE open_text_cp850(const char* name, uint8_t mode) {
  DOSFILE h = OPENH(name, mode);
  if (!h) return 0;
  Handle* f = lookup(h);
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(f->fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, size_t(n));
  }
  std::string decoded;
  if (host::cp850::decode_if_utf8(text, &decoded)) {
    // The readers see the decoded text as the file's contents.
    f->in_memory = true;
    f->text = std::move(decoded);
    f->text_pos = 0;
  } else {
    ::lseek(f->fd, 0, SEEK_SET);
  }
  return h;
}

void CLOSEH(DOSFILE h) {
  Handle* f = lookup(h);
  if (!f) return;
  if (!f->temp_path.empty()) {  // a safe write closed without COMMITH
    ::unlink(f->temp_path.c_str());
  }
  ::close(f->fd);
  const bool written = f->written && f->temp_path.empty();
  *f = Handle{};
  if (written) host::files_changed();
}

uint16_t READH(DOSFILE h, uint16_t count, void* buffer) {
  Handle* f = lookup(h);
  if (!f) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  if (f->in_memory) {
    const size_t n =
        std::min<size_t>(count, f->text.size() - std::min(f->text_pos, f->text.size()));
    if (n > 0) std::memcpy(out, f->text.data() + f->text_pos, n);
    f->text_pos += n;
    return uint16_t(n);
  }
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(f->fd, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      set_error_from_errno();
      return 0;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return uint16_t(done);
}

uint16_t WRITEH(DOSFILE h, uint16_t count, const void* buffer) {
  Handle* f = lookup(h);
  if (!f) return 0;
  if (f->read_only || f->in_memory) {  // granted reading only
    DOS_LASTERROR = 5;
    return 0;
  }
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(f->fd, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      set_error_from_errno();
      return 0;
    }
    done += size_t(n);
  }
  if (done > 0) f->written = true;
  return uint16_t(done);
}

uint32_t SEEKH(DOSFILE h, int32_t offset, uint8_t origin) {
  Handle* f = lookup(h);
  if (!f || origin > 2) return 0xffffffffu;
  if (f->in_memory) {
    const int64_t from[3] = {0, int64_t(f->text_pos), int64_t(f->text.size())};
    const int64_t to = from[origin] + offset;
    if (to < 0) {
      DOS_LASTERROR = 25;  // seek error
      return 0xffffffffu;
    }
    f->text_pos = size_t(to);
    return uint32_t(to);
  }
  static const int whence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  off_t pos = ::lseek(f->fd, offset, whence[origin]);
  if (pos < 0) {
    set_error_from_errno();
    return 0xffffffffu;
  }
  return uint32_t(pos);
}

uint32_t SIZEH(DOSFILE h) {
  uint32_t here = SEEKH(h, 0, 1);
  if (here == 0xffffffffu) return here;
  uint32_t size = SEEKH(h, 0, 2);
  if (SEEKH(h, int32_t(here), 0) == 0xffffffffu) return 0xffffffffu;
  return size;
}

int16_t GETBYTEH(DOSFILE h) {
  uint8_t b;
  if (READH(h, 1, &b) != 1) return -1;
  return b;
}

namespace {
int16_t read_until(DOSFILE h, char* dest, uint16_t size, bool words) {
  uint16_t n = 0;
  for (;;) {
    int16_t c = GETBYTEH(h);
    if (c < 0) {
      if (size) dest[n] = 0;
      return 0;
    }
    if (c == 13 || c == 10 || c == 0 || (words && (c == 32 || c == 9))) {
      if (size) dest[n] = 0;
      return 1;
    }
    if (n + 1 < size) dest[n++] = char(c);  // an over-long word is cut, the rest dropped
  }
}
}  // namespace

int16_t GETSTRH(DOSFILE h, char* dest, uint16_t size) {
  return read_until(h, dest, size, true);
}

int16_t GETLINESTRH(DOSFILE h, char* dest, uint16_t size) {
  return read_until(h, dest, size, false);
}

namespace {

// The file a name finally stands for: a symbolic link is followed (a relative
// target is taken from the link's own directory), so a replacement writes
// where the link points and the link stays. A loop of links gives up after 40
// steps and keeps the last name, which the rename then refuses or replaces.
std::string follow_links(std::string path) {
  for (int step = 0; step < 40; ++step) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> target(4096);
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size() - 1);
    if (n <= 0) return path;
    std::string next(target.data(), size_t(n));
    size_t slash = path.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    path = next;
  }
  return path;
}

// A name CREATEH_SAFE gives a temporary: "." + base + "." + six letters
// or digits (mkstemp's), for a base that `wanted` accepts.
template <class Wanted>
bool temporary_name(const std::string& entry, Wanted wanted) {
  if (entry.size() < 9 || entry[0] != '.' || entry[entry.size() - 7] != '.') return false;
  for (size_t i = entry.size() - 6; i < entry.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
  const std::string base = entry.substr(1, entry.size() - 8);
  return !base.empty() && wanted(base);
}

// Removes the stale temporaries in dir ("" or ending in "/") whose base
// `wanted` accepts: a temporary a live writer holds is locked, one that can
// be locked is left by a writer that died.
template <class Wanted>
int sweep_temporaries(const std::string& dir, Wanted wanted) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return 0;
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d))
    if (temporary_name(e->d_name, wanted)) stale.push_back(e->d_name);
  ::closedir(d);
  int removed = 0;
  for (const std::string& entry : stale) {
    const std::string path = dir + entry;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

}  // namespace

int remove_stale_temporaries(const char* dos_dir, const char* ext) {
  const std::string tail = ext;
  auto wanted = [&](const std::string& base) {
    return base.size() >= tail.size() &&
           ::strcasecmp(base.c_str() + base.size() - tail.size(), tail.c_str()) == 0;
  };
  auto host_dir = [&](const std::string& base) {
    std::string dir = dos_dir[0] ? map_path(dos_dir, base) : base;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
  };
  int removed = sweep_temporaries(host_dir(""), wanted);
  if (relative(dos_dir) || dos_dir[0] == 0) {
    const std::string mine = user_files_dir();
    if (!mine.empty()) removed += sweep_temporaries(host_dir(mine + "/"), wanted);
  }
  return removed;
}

namespace {

// The temporary of a safe write, locked for as long as its writer lives.
// A sweep of another program may lock and remove it between mkstemp and the
// lock; then the name no longer leads to the file and another is made.
int make_temporary(std::vector<char>* name_buf, const std::string& tmpl) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    name_buf->assign(tmpl.begin(), tmpl.end());
    name_buf->push_back(0);
    const int fd = ::mkstemp(name_buf->data());
    if (fd < 0) return -1;
    struct stat mine, there;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 &&
        ::lstat(name_buf->data(), &there) == 0 && mine.st_ino == there.st_ino &&
        mine.st_dev == there.st_dev)
      return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

}  // namespace

DOSFILE CREATEH_SAFE(const char* name) {
  std::string final_path = follow_links(path_for_writing(name));
  struct stat st;
  const bool exists = ::stat(final_path.c_str(), &st) == 0;
  if (exists && (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR))) {
    DOS_LASTERROR = 5;
    return 0;
  }
  // The new file gets the permissions of the one it replaces (a private level
  // stays private); a file made afresh gets rw-r--r--.
  const mode_t mode = exists ? (st.st_mode & 07777) : 0644;
  size_t slash = final_path.rfind('/');
  std::string dir = slash == std::string::npos ? "" : final_path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? final_path : final_path.substr(slash + 1);
  // What a killed write of this very file left is removed first.
  sweep_temporaries(dir, [&](const std::string& b) { return b == base; });
  std::string tmpl = dir + "." + base + ".XXXXXX";
  std::vector<char> buf;
  int fd = make_temporary(&buf, tmpl);
  if (fd < 0) {
    set_error_from_errno();
    return 0;
  }
  ::fchmod(fd, mode);
  DOSFILE h = adopt(fd);
  if (!h) {
    ::unlink(buf.data());
    return 0;
  }
  Handle* f = lookup(h);
  f->temp_path = buf.data();
  f->final_path = final_path;
  return h;
}

int16_t COMMITH(DOSFILE h) {
  Handle* f = lookup(h);
  if (!f) return 0;
  if (f->temp_path.empty()) {  // an ordinary handle: just close it
    CLOSEH(h);
    return 1;
  }
  // Renamed while still open, so its lock keeps every sweep off it until it
  // has its final name.
  bool ok = ::fsync(f->fd) == 0;
  if (ok && COMMITH_BEFORE_RENAME) COMMITH_BEFORE_RENAME();
  if (ok && ::rename(f->temp_path.c_str(), f->final_path.c_str()) != 0) ok = false;
  if (!ok) {
    set_error_from_errno();
    ::unlink(f->temp_path.c_str());
  }
  ok = (::close(f->fd) == 0) && ok;
  f->fd = -1;
  *f = Handle{};
  if (ok) host::files_changed();
  return ok ? 1 : 0;
}

void ABORTH(DOSFILE h) {
  CLOSEH(h);
}

// ---------------------------------------------------------------- search

namespace {

bool wildcard_match(const char* pattern, const char* name) {
  // DOS "*.*" matches every name, also those without an extension.
  if (std::strcmp(pattern, "*.*") == 0) return true;
  if (*pattern == 0) return *name == 0;
  if (*pattern == '*') {
    for (const char* n = name;; ++n) {
      if (wildcard_match(pattern + 1, n)) return true;
      if (*n == 0) return false;
    }
  }
  if (*name == 0) return false;
  if (*pattern == '?' || capital(uint8_t(*pattern)) == capital(uint8_t(*name)))
    return wildcard_match(pattern + 1, name + 1);
  return false;
}

void fill_time(ff_info* info, time_t t) {
  struct tm tmv;
  localtime_r(&t, &tmv);
  info->lastmodifhour = uint16_t((tmv.tm_hour << 11) | (tmv.tm_min << 5) | (tmv.tm_sec / 2));
  int year = tmv.tm_year + 1900 - 1980;
  if (year < 0) year = 0;
  info->lastmodifdate = uint16_t((year << 9) | ((tmv.tm_mon + 1) << 5) | tmv.tm_mday);
}

// The volume label of the medium the current directory is on: the short name
// of the device (or, for virtual file systems, of the file system) that holds
// it, in capitals, as an 8.3 name of at most eleven letters. Empty if unknown.
std::string volume_label() {
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return "";
  FILE* f = std::fopen("/proc/self/mountinfo", "r");
  if (!f) return "";
  std::string best_mount, best_source, best_type;
  char line[8192];
  while (std::fgets(line, sizeof line, f)) {
    // id parent major:minor root mountpoint options ... - fstype source superopts
    char root[4096], mount[4096];
    if (std::sscanf(line, "%*s %*s %*s %4095s %4095s", root, mount) != 2) continue;
    const char* sep = std::strstr(line, " - ");
    if (!sep) continue;
    char type[256], source[4096];
    if (std::sscanf(sep + 3, "%255s %4095s", type, source) != 2) continue;
    std::string m = mount;
    std::string c = cwd;
    bool inside = m == "/" || c == m ||
                  (c.size() > m.size() && c.compare(0, m.size(), m) == 0 && c[m.size()] == '/');
    if (inside && m.size() >= best_mount.size()) {
      best_mount = m;
      best_source = source;
      best_type = type;
    }
  }
  std::fclose(f);
  std::string name = best_source;
  if (name.rfind("/dev/", 0) == 0) {
    name = name.substr(name.rfind('/') + 1);
  } else {
    name = best_type;
  }
  std::string label;
  for (char ch : name) {
    if (label.size() >= 11) break;
    if ((ch >= 'a' && ch <= 'z')) ch = char(ch - 32);
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-') label += ch;
  }
  if (label.size() > 8) label.insert(8, ".");
  return label;
}

}  // namespace

int16_t FF_FIRST(ff_info* info, const char* pattern, uint16_t attributes) {
  std::memset(info, 0, sizeof *info);
  if (attributes & 8) {
    std::string label = volume_label();
    if (label.empty()) {
      DOS_LASTERROR = 18;  // no more files
      return 0;
    }
    info->attrib = 8;
    std::snprintf(info->name, sizeof info->name, "%s", label.c_str());
    return 1;
  }
  std::string path = map_path(pattern);
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string pat = slash == std::string::npos ? path : path.substr(slash + 1);
  if (dir.empty()) dir = "/";
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    set_error_from_errno();
    return 0;
  }
  int16_t found = 0;
  const std::string game_pat = game_name(pat.c_str());
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const std::string name = game_name(e->d_name);
    if (name.size() > 12 || !wildcard_match(game_pat.c_str(), name.c_str())) continue;
    std::string full = dir + "/" + e->d_name;
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) continue;
    bool directory = S_ISDIR(st.st_mode);
    if (directory && !(attributes & 0x10)) continue;
    info->attrib = uint8_t((directory ? 0x10 : 0) | ((st.st_mode & S_IWUSR) ? 0 : 1));
    info->size = uint32_t(st.st_size);
    fill_time(info, st.st_mtime);
    for (size_t i = 0; i < name.size(); ++i) info->name[i] = char(capital(uint8_t(name[i])));
    found = 1;
    break;
  }
  ::closedir(d);
  if (!found) DOS_LASTERROR = 18;
  return found;
}
