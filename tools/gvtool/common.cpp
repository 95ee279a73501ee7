// common.cpp - small helpers the designer's subcommands share.
#include "common.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "cp850.h"
#include "zor_bfnc.h"

namespace gvtool {

std::string self_dir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string p(buf);
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

std::string default_data_dir() {
  std::string d = self_dir() + "/data";
  struct stat st;
  if (stat(d.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return d;
  return ".";
}

bool parse_long(const char* s, long lo, long hi, long* out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s, &end, 10);
  if (errno || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

std::string dos_name(const std::string& name) {
  if (!host::cp850::valid_utf8(name.data(), name.size())) return name;
  std::string cp = host::cp850::from_utf8(name, 0);
  return cp.find('\0') == std::string::npos ? cp : name;
}

std::string host_path(const std::string& name) {
  return DOS_TO_HOST_PATH(dos_name(name).c_str());
}

bool write_file(const std::string& name, const std::string& bytes) {
  const std::string path = host_path(name);
  std::string tmp = path + ".tmp" + std::to_string(getpid());
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace gvtool
