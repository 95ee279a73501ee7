// The command tail, as DOS kept it for the program.
#include <cstring>

#include "host/host.h"
#include "platform/zor_bfnc.h"

void GETARGS(char* dest) {
  const std::string& tail = host::command_tail();
  size_t n = tail.size() < 127 ? tail.size() : 127;
  std::memcpy(dest, tail.data(), n);
  dest[n] = 0;
}
