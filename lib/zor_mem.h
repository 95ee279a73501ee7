// zor_mem.h - memory blocks in 16-byte paragraphs, from an ordinary allocator.
#pragma once

#include <cstdint>

void* DOSALLOC(uint16_t paragraphs);
uint16_t DOSFREE(void* block);
