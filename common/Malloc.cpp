// common/Malloc.cpp: the allocation layer over the C allocator.
// Errors: Msg_Fatal "Out of memory (buy some more RAM!)" for any failed non-zero request.
#include "Malloc.h"
#include "Message.h"

#include <cstdlib>
#include <cstring>

void Malloc_OutOfMemory()
{
  Msg_Fatal("Out of memory (buy some more RAM!)");
}
static void outOfMemory() { Malloc_OutOfMemory(); }

void *Malloc(size_t size)
{
  if(!size) return nullptr;
  void *p = malloc(size);
  if(!p) outOfMemory();
  return p;
}

void *Calloc(size_t count, size_t size)
{
  if(!size) return nullptr;
  if(count && size > (size_t)-1 / count) outOfMemory();
  void *p = calloc(count, size);
  if(!p && count) outOfMemory();
  return p;
}

void *Realloc(void *ptr, size_t size)
{
  if(!size) return nullptr;  // the old block stays allocated and untouched
  void *p = realloc(ptr, size);
  if(!p) outOfMemory();
  return p;
}

void Free(void *ptr)
{
  if(ptr) free(ptr);
}

size_t Malloc_ArraySize(size_t count, size_t size)
{
  if(size && count > (size_t)-1 / size) outOfMemory();
  return count * size;
}

char *Malloc_CopyString(const char *s)
{
  size_t n = strlen(s) + 1;
  char *c = (char *)Malloc(n);
  memcpy(c, s, n);
  return c;
}
