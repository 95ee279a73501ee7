// The single way out: whatever the start-up got to, it releases what is held
// and ends the process with the low 8 bits of its code.
#include <gtest/gtest.h>

#include <string>

#include "screen/pictures.h"
#include "shell/exit.h"
#include "shell/main.h"
#include "platform/zor_mem.h"

namespace {

struct ExitCase {
  int16_t code;
  int expected;
};
class FreeAndExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(FreeAndExit, EndsWithTheLowByte) {
  EXPECT_EXIT(
      {
        // Half-way through a start-up with the graphic menu: some blocks held,
        // the menu blocks not yet.
        MENU_TYPE = 1;
        for (int n = 0; n < 12; n++) SPR[n] = static_cast<uint8_t*>(DOSALLOC(26));
        MENUBLK[0] = static_cast<uint8_t*>(DOSALLOC(149));
        FREE_AND_EXIT(GetParam().code);
      },
      ::testing::ExitedWithCode(GetParam().expected), "");
}

INSTANTIATE_TEST_SUITE_P(Codes, FreeAndExit,
                         ::testing::Values(ExitCase{0, 0}, ExitCase{1, 1}, ExitCase{0x102, 2},
                                           ExitCase{-1, 255}),
                         [](const ::testing::TestParamInfo<ExitCase>& p) {
                           const int code = p.param.code;
                           return (code < 0 ? "minus_" + std::to_string(-code)
                                            : std::to_string(code)) +
                                  "_ends_with_" + std::to_string(p.param.expected);
                         });

}  // namespace
