// common/Malloc.h: the allocation layer. All memory of the solver's own code goes through it;
// running out of memory ends the program with one fatal message.
#ifndef KESTRUM_MALLOC_H
#define KESTRUM_MALLOC_H

#include <cstddef>

// Malloc: a block of size bytes; 0 gives null without calling the allocator.
// On failure: Msg_Fatal "Out of memory (buy some more RAM!)" (never returns null for size > 0).
void *Malloc(size_t size);
// Calloc: a zero-filled block of count x size bytes; size 0 gives null. Fatal on failure,
// also when count x size overflows.
void *Calloc(size_t count, size_t size);
// Realloc: resizes ptr (null allocates); size 0 gives null and leaves ptr untouched.
void *Realloc(void *ptr, size_t size);
// Free: frees ptr; null is ignored.
void Free(void *ptr);
// Malloc_CopyString: a new copy of the string s (freed with Free). Fatal without memory.
char *Malloc_CopyString(const char *s);

// Malloc_ArraySize: count x size in bytes, or the out-of-memory fatal when it overflows.
size_t Malloc_ArraySize(size_t count, size_t size);
// Malloc_OutOfMemory: the out-of-memory fatal itself, for sizes beyond what a container counts.
void Malloc_OutOfMemory() __attribute__((noreturn));

#endif
