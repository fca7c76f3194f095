// assembly/DofTreeIndex.cpp: a hash index over the Dofs of a DofData's tree, so that the
// declaring functions find a key in O(1) instead of descending the tree for every entry of
// every element (the tree keeps the key order the numbering and the files need).
// State:   the index of each DofData (its TreeIndex), open addressing with linear probing.
// Errors:  none; running out of memory is fatal (Malloc).
#include "DofData.h"

#include "common/Malloc.h"

#include <cstdint>

static uint32_t hashKey(int NumType, int Entity, int Harmonic)
{
  uint64_t k = (uint64_t)(uint32_t)Entity * 0x9E3779B97F4A7C15ull;
  k ^= (uint64_t)(uint32_t)NumType * 0xC2B2AE3D27D4EB4Full + (uint64_t)(uint32_t)Harmonic * 0x165667B19E3779F9ull;
  k ^= k >> 29;
  return (uint32_t)(k ^ (k >> 32));
}

static void insertSlot(DofTreeIndex *I, Dof *d)
{
  uint32_t i = hashKey(d->NumType, d->Entity, d->Harmonic) & I->Mask;
  while(I->Slots[i]) i = (i + 1) & I->Mask;
  I->Slots[i] = d;
}

Dof *Dof_IndexFind(const DofTreeIndex *I, int NumType, int Entity, int Harmonic)
{
  if(!I->Slots) return nullptr;
  for(uint32_t i = hashKey(NumType, Entity, Harmonic) & I->Mask;; i = (i + 1) & I->Mask) {
    Dof *d = I->Slots[i];
    if(!d) return nullptr;
    if(d->Entity == Entity && d->NumType == NumType && d->Harmonic == Harmonic) return d;
  }
}

void Dof_IndexInsert(DofTreeIndex *I, Dof *d)
{
  // Kept at most half full, so that a probe ends after a few slots.
  if(2 * ((size_t)I->Count + 1) > (size_t)I->Mask + 1 || !I->Slots) {
    uint32_t oldSize = I->Slots ? I->Mask + 1 : 0, size = oldSize ? 2 * oldSize : 1024;
    if(size < oldSize) Malloc_OutOfMemory();
    Dof **old = I->Slots;
    I->Slots = (Dof **)Calloc(size, sizeof(Dof *));
    I->Mask = size - 1;
    for(uint32_t i = 0; i < oldSize; i++)
      if(old[i]) insertSlot(I, old[i]);
    Free(old);
  }
  insertSlot(I, d);
  I->Count++;
}

void Dof_IndexClear(DofTreeIndex *I)
{
  Free(I->Slots);
  I->Slots = nullptr;
  I->Mask = 0;
  I->Count = 0;
}
