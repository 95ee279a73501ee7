// Memory blocks in 16-byte paragraphs: each block starts on a paragraph of its
// own, holds what was asked for, and giving back nothing is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/zor_mem.h"

namespace {

TEST(DosMemory, BlocksStartOnAParagraphAndHoldTheirSize) {
  // Odd sizes and a run of small blocks, so that no allocator happens to
  // line them up by luck.
  std::vector<uint8_t*> blocks;
  for (uint16_t paragraphs : {2, 1, 3, 26, 149, 451, 1, 2, 5, 7}) {
    auto* p = static_cast<uint8_t*>(DOSALLOC(paragraphs));
    ASSERT_NE(p, nullptr) << paragraphs;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << paragraphs;
    // Every byte of the block is the caller's (the sanitizer build checks).
    std::memset(p, 0xA5, size_t(paragraphs) * 16);
    blocks.push_back(p);
  }
  for (uint8_t* p : blocks) EXPECT_EQ(DOSFREE(p), 1);
}

TEST(DosMemory, FreeingNoBlockIsRefused) {
  EXPECT_EQ(DOSFREE(nullptr), 0);
}

}  // namespace
