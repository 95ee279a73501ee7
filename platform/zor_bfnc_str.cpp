// Strings, numbers and the 32-bit helpers, with the exact conventions the
// readers and screens depend on (CMPSTR is an equality test, STRTOINT wraps in
// 16 bits, COPYSTR takes the source first).
#include <cstring>

#include "platform/zor_bfnc.h"

void COPYSTR(const char* src, char* dest) {
  std::memmove(dest, src, std::strlen(src) + 1);
}

void CATSTR(const char* src, char* dest) {
  size_t n = std::strlen(dest);
  std::memmove(dest + n, src, std::strlen(src) + 1);
}

uint16_t LENSTR(const char* s) {
  return uint16_t(std::strlen(s));
}

int16_t CMPSTR(const char* a, const char* b) {
  uint16_t la = LENSTR(a), lb = LENSTR(b);
  if (la != lb) return int16_t(lb - la);
  return std::memcmp(a, b, la) == 0 ? 0 : 0x7fff;
}

int16_t STRTOINT(const char* s) {
  bool negative = false;
  while (*s && (*s < '0' || *s > '9')) {
    if (*s == '-') negative = true;
    if (*s == '+') negative = false;
    ++s;
  }
  uint16_t value = 0;
  while (*s >= '0' && *s <= '9') {
    value = uint16_t(value * 10u + uint16_t(*s - '0'));
    ++s;
  }
  return int16_t(negative ? uint16_t(0u - value) : value);
}

char* INTTOSTR(int16_t value, char* dest) {
  char digits[8];
  int n = 0;
  uint16_t magnitude = value < 0 ? uint16_t(0u - uint16_t(value)) : uint16_t(value);
  do {
    digits[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  char* out = dest;
  if (value < 0) *out++ = '-';
  while (n) *out++ = digits[--n];
  *out = 0;
  return dest;
}

char* uint_to_str(uint16_t value, char* dest) {
  char digits[8];
  int n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value = uint16_t(value / 10);
  } while (value != 0);
  char* out = dest;
  while (n) *out++ = digits[--n];
  *out = 0;
  return dest;
}

// Division by zero stopped the DOS machine; here it gives 0 so that no input
// can end the program. Everything else is the plain 32-bit arithmetic.
uint32_t _DIV(uint32_t a, uint32_t b) {
  return b ? a / b : 0;
}

int32_t _IDIV(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return int32_t(0u - uint32_t(a));
  return a / b;
}

int32_t _IMOD(int32_t a, int32_t b) {
  if (b == 0 || b == -1) return 0;
  return a % b;
}

uint32_t _MUL(uint32_t a, uint32_t b) {
  return a * b;
}
