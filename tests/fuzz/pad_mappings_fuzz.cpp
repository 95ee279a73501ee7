// Any bytes as gamecontrollerdb.txt: the lines handed to the window library
// are lines of the file, each a GUID of hexadecimal digits, a name and a
// mapping, never longer than a mapping can be, and never for another
// platform.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/pad_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t breaks = 1;
  for (char c : text) breaks += c == '\n' || c == '\r' || c == '\0';
  const auto lines = host::detail::pad_mapping_lines(text, "Linux");
  if (lines.size() > breaks) std::abort();
  for (const std::string& l : lines) {
    if (l.empty() || l.size() > host::detail::kMaxMappingLine) std::abort();
    if (l.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) std::abort();
    if (text.find(l) == std::string::npos) std::abort();
    const size_t comma = l.find(',');
    if (comma == 0 || comma == std::string::npos || l.find(',', comma + 1) == std::string::npos)
      std::abort();
    if (l.find_first_not_of("0123456789abcdefABCDEF") != comma) std::abort();
    const size_t at = l.find("platform:");
    if (at != std::string::npos && l.compare(at, 14, "platform:Linux") != 0) std::abort();
  }
  return 0;
}
