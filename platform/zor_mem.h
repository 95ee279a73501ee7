// zor_mem.h - memory blocks in 16-byte paragraphs, from an ordinary allocator.
//
// Owns: nothing; each block belongs to its caller until DOSFREE. Blocks come
// zeroed.
#pragma once

#include <cstdint>

void* DOSALLOC(uint16_t paragraphs);
uint16_t DOSFREE(void* block);
