// The rule for the name of a custom level a player types (cave/levels.h): one file
// name inside the custom levels' folder, never a way out of it. A name such
// as "..\\levels\\1" would otherwise replace a standard level, and a name
// climbing further would write wherever the game may write.
#include <cstring>

#include "cave/levels.h"

name_fault custom_name_fault(const char* name) {
  if (name == nullptr || name[0] == 0) return name_fault::empty;
  for (const char* p = name; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7f) return name_fault::control;
  }
  if (std::strpbrk(name, "\\/:") != nullptr) return name_fault::separator;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return name_fault::dots;
  return name_fault::none;
}

const char* custom_name_reason(name_fault fault) {
  switch (fault) {
    case name_fault::separator:
      return "Un nom sans \\ / ni : SVP!";
    case name_fault::dots:
      return "Pas de nom . ou .. SVP!";
    case name_fault::control:
      return "Pas d'Echap, Tab, Ctrl SVP!";
    case name_fault::none:
    case name_fault::empty:
      break;
  }
  return "";
}
