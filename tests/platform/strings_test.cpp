// Strings and numbers with the conventions the readers rely on.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/zor_bfnc.h"

namespace {

// Checks the number and string helpers against fixed results, with weight on odd input: stray
// signs, missing digits, 16-bit wrap and division by zero. The tests share no state and work on
// literals or their own local buffers.
TEST(Strings, StrToIntTakesTheFirstNumberAndWraps) {
  struct Case {
    const char* text;
    int16_t value;
  } cases[] = {{"544", 544},    {"x-12y", -12},     {"5-3", 5},   {"no digits", 0},
               {"70000", 4464}, {"-+7", 7},         {"+-7", -7},  {"  8", 8},
               {"", 0},         {"-32768", -32768}, {"65535", -1}};
  // 70000 wraps to 70000 - 65536 = 4464. Of two signs, the one next to the digits counts, so -+7
  // gives 7.
  for (auto c : cases) EXPECT_EQ(STRTOINT(c.text), c.value) << c.text;
}

TEST(Strings, IntToStrRoundTrips) {
  char buf[16];
  struct Case {
    int16_t v;
    const char* s;
  } cases[] = {{0, "0"},         {7, "7"},           {-5, "-5"},
               {32767, "32767"}, {-32768, "-32768"}, {1000, "1000"}};
  for (auto c : cases) {
    EXPECT_STREQ(INTTOSTR(c.v, buf), c.s);
    EXPECT_EQ(STRTOINT(buf), c.v);
  }
}

// A nonzero result does not give alphabetical order: IRQ sorts after ADR and DMA after ABCD, yet
// the results are 0x7fff and 1.
TEST(Strings, CmpStrIsAnEqualityTest) {
  EXPECT_EQ(CMPSTR("IRQ", "IRQ"), 0);
  EXPECT_EQ(CMPSTR("IRQ", "ADR"), 0x7fff);
  EXPECT_EQ(CMPSTR("DMA", "ABCD"), 1);
  EXPECT_EQ(CMPSTR("ABCD", "DMA"), -1);
  EXPECT_EQ(CMPSTR("", ""), 0);
}

TEST(Strings, CopyTakesTheSourceFirstAndCatAppends) {
  char buf[32] = "xx";
  COPYSTR("gfx\\", buf);
  CATSTR("p0.vgi", buf);
  EXPECT_STREQ(buf, "gfx\\p0.vgi");
  EXPECT_EQ(LENSTR(buf), 10);
}

TEST(Strings, ThirtyTwoBitHelpers) {
  EXPECT_EQ(_DIV(7, 2), 3u);
  EXPECT_EQ(_IDIV(-7, 2), -3);
  EXPECT_EQ(_IMOD(-7, 2), -1);
  // The full product is 0x100010000, of which the low 32 bits are kept.
  EXPECT_EQ(_MUL(0x10000, 0x10001), 0x10000u);
  EXPECT_EQ(_DIV(5, 0), 0u);  // no input can stop the program with a division
  EXPECT_EQ(_IDIV(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(_IDIV(7, -2), -3);  // toward zero
  EXPECT_EQ(_IMOD(7, -2), 1);   // the sign of the dividend
  EXPECT_EQ(_IDIV(5, 0), 0);
  EXPECT_EQ(_IMOD(5, 0), 0);
  EXPECT_EQ(_IMOD(INT32_MIN, -1), 0);
}

}  // namespace
