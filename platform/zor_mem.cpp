// Memory blocks of 16-byte paragraphs. Blocks are zeroed, as fresh DOS memory
// is not guaranteed to be but as makes every run repeatable.
#include "platform/zor_mem.h"

#include <cstdlib>

void* DOSALLOC(uint16_t paragraphs) {
  if (paragraphs == 0) return nullptr;
  return std::calloc(size_t(paragraphs), 16);
}

uint16_t DOSFREE(void* block) {
  if (!block) return 0;
  std::free(block);
  return 1;
}
