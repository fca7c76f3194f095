// common/GrowList.cpp: the growable array of fixed-size elements and its comparators.
// Reads:   nothing global but the message layer.
// Writes:  the lists passed in; the one cursor of List_FindNextLinear (list and position).
// Errors:  Msg_Fatal "Wrong list index (read)" / "(pointer)"; Msg_Error "Wrong list index
//          (write)" / "(put)", after which nothing is written; storage sizes are computed in
//          size_t and an overflowing size is the allocation layer's out-of-memory fatal.
#include "GrowList.h"
#include "Malloc.h"
#include "Message.h"

#include <climits>
#include <cstdlib>
#include <cstring>

// Bytes of n elements of the list; overflow ends in the out-of-memory fatal.
static size_t byteSize(const GrowList *list, int n)
{
  return Malloc_ArraySize((size_t)n, (size_t)list->elementSize);
}

static char *elementAt(const GrowList *list, int i)
{
  return list->storage + (size_t)i * (size_t)list->elementSize;
}

// Sorts before a binary search unless the list is known to be sorted.
static void sortForSearch(GrowList *list, List_Comparator comparator)
{
  if(list->sorted != 1) {
    List_Sort(list, comparator);
    list->sorted = 1;
  }
}

// Binary search after sorting: the equal element, or null.
static char *findSorted(GrowList *list, const void *key, List_Comparator comparator)
{
  sortForSearch(list, comparator);
  if(list->count <= 0) return nullptr;
  return (char *)bsearch(key, list->storage, (size_t)list->count, (size_t)list->elementSize,
                         comparator);
}

// List_Create: a new empty list with storage for the initial capacity.
// In: capacity and growthStep (below 1 become 1), elementSize in bytes.  Out: the list.
// State: none.  On failure: out-of-memory fatal.
GrowList *List_Create(int capacity, int growthStep, int elementSize)
{
  GrowList *list = (GrowList *)Malloc(sizeof(GrowList));
  list->capacity = 0;
  list->elementSize = elementSize;
  list->growthStep = growthStep < 1 ? 1 : growthStep;
  list->count = 0;
  list->sorted = 0;
  list->storage = nullptr;
  List_Realloc(list, capacity < 1 ? 1 : capacity);
  return list;
}

// List_Realloc: makes room for n elements (contents kept), growing to a multiple of the step.
// In: n (n <= 0 does nothing).  Out: capacity >= n.
// State: none.  On failure: out-of-memory fatal; the list is unchanged before it.
void List_Realloc(GrowList *list, int n)
{
  if(n <= 0) return;
  if(!list->storage) {
    list->storage = (char *)Malloc(byteSize(list, n));
    list->capacity = n;
  }
  else if(n > list->capacity) {
    long long rounded = ((long long)n + list->growthStep - 1) / list->growthStep;
    rounded *= list->growthStep;
    int capacity = rounded > INT_MAX ? n : (int)rounded;
    list->storage = (char *)Realloc(list->storage, byteSize(list, capacity));
    list->capacity = capacity;
  }
}

// List_Delete: frees the storage and the record.  In: list (null accepted).
// State: none.  On failure: none.
void List_Delete(GrowList *list)
{
  if(!list) return;
  Free(list->storage);
  Free(list);
}

// List_Clone: a new list with the same fields and a copy of all capacity elements.
// In: list.  Out: the copy, owned by the caller.
// State: none.  On failure: out-of-memory fatal.
GrowList *List_Clone(GrowList *list)
{
  GrowList *copy = (GrowList *)Malloc(sizeof(GrowList));
  *copy = *list;
  copy->storage = nullptr;
  if(list->storage) {
    size_t size = byteSize(list, list->capacity);
    copy->storage = (char *)Malloc(size);
    if(size) memcpy(copy->storage, list->storage, size);
  }
  return copy;
}

// List_Count: number of elements in use.  In: list (null gives 0).
// State: none.  On failure: none.
int List_Count(const GrowList *list) { return list ? list->count : 0; }

// List_Read: copies element i to destination.  In: i in 0..count-1.
// State: none.  On failure: Msg_Fatal("Wrong list index (read)").
void List_Read(GrowList *list, int i, void *destination)
{
  if(i < 0 || i >= list->count) Msg_Fatal("Wrong list index (read)");
  memcpy(destination, elementAt(list, i), (size_t)list->elementSize);
}

// List_Write: copies source into element i and clears sorted.  In: i in 0..count-1.
// State: none.  On failure: Msg_Error("Wrong list index (write)"); nothing is written.
void List_Write(GrowList *list, int i, const void *source)
{
  if(i < 0 || i >= list->count) {
    Msg_Error("Wrong list index (write)");
    return;
  }
  list->sorted = 0;
  memmove(elementAt(list, i), source, (size_t)list->elementSize);
}

// List_ElementPtr: pointer to element i; clears sorted (the caller may write through it).
// In: i in 0..count-1.  Out: the pointer, valid until the list grows.
// State: none.  On failure: Msg_Fatal("Wrong list index (pointer)").
void *List_ElementPtr(GrowList *list, int i)
{
  if(i < 0 || i >= list->count) Msg_Fatal("Wrong list index (pointer)");
  list->sorted = 0;
  return elementAt(list, i);
}

// List_SetGrow: writes element i, first growing the list to i + 1 elements when needed;
// the elements between the old count and i are zero-filled.  In: i >= 0.
// State: none.  On failure: Msg_Error("Wrong list index (put)"); nothing is written.
void List_SetGrow(GrowList *list, int i, const void *source)
{
  if(i < 0) {
    Msg_Error("Wrong list index (put)");
    return;
  }
  if(i >= list->count) {
    int oldCount = list->count;
    List_Realloc(list, i + 1);
    list->count = i + 1;
    if(i > oldCount) memset(elementAt(list, oldCount), 0, byteSize(list, i - oldCount));
  }
  List_Write(list, i, source);
}

// List_Add: appends a copy of source and clears sorted.  In: source (may point into the list).
// State: none.  On failure: out-of-memory fatal.
void List_Add(GrowList *list, const void *source)
{
  // An element of the list itself stays valid across the reallocation through its offset.
  const char *s = (const char *)source;
  bool inside = list->storage && s >= list->storage && s < elementAt(list, list->capacity);
  size_t offset = inside ? (size_t)(s - list->storage) : 0;
  if(list->count == INT_MAX) Malloc_OutOfMemory();  // the count is an int
  List_Realloc(list, list->count + 1);
  if(inside) s = list->storage + offset;
  list->count++;
  list->sorted = 0;
  memcpy(elementAt(list, list->count - 1), s, (size_t)list->elementSize);
}

// List_DropLast: removes the last element when there is one.
// State: none.  On failure: none.
void List_DropLast(GrowList *list)
{
  if(list->count > 0) list->count--;
}

// List_Clear: count 0, storage kept.  In: list (null accepted).
// State: none.  On failure: none.
void List_Clear(GrowList *list)
{
  if(list) list->count = 0;
}

// List_AppendAll: appends every element of source to destination, in order; the source's
// sorted flag is cleared when it has elements.  In: source (null does nothing), destination.
// State: none.  On failure: out-of-memory fatal.
void List_AppendAll(GrowList *source, GrowList *destination)
{
  if(!source) return;
  int n = source->count;  // a list appended to itself is doubled once
  for(int i = 0; i < n; i++) List_Add(destination, List_ElementPtr(source, i));
}

// List_ForEach: calls function(element, scratch) for every element in index order; scratch
// points to one int of this call, 0 at the start.  In: list (null does nothing).
// State: none; sorted is unchanged.  On failure: none.
void List_ForEach(GrowList *list, void (*function)(void *element, void *scratch))
{
  if(!list) return;
  int scratch = 0;
  for(int i = 0; i < list->count; i++) function(elementAt(list, i), &scratch);
}

// List_Sort: sorts all elements with the C library quicksort; sorted is not changed.
// State: none.  On failure: none.
void List_Sort(GrowList *list, List_Comparator comparator)
{
  if(list->count > 1)
    qsort(list->storage, (size_t)list->count, (size_t)list->elementSize, comparator);
}

// List_Search: 1 when an element compares equal to key (binary search), else 0.
// State: sorts first unless sorted is 1, then sets it.  On failure: none.
int List_Search(GrowList *list, const void *key, List_Comparator comparator)
{
  return findSorted(list, key, comparator) != nullptr;
}

// List_FindSortedPtr: pointer to an element equal to key, or null (binary search).
// State: sorts first unless sorted is 1, then sets it.  On failure: none.
void *List_FindSortedPtr(GrowList *list, const void *key, List_Comparator comparator)
{
  return findSorted(list, key, comparator);
}

// List_FindSortedCopy: copies an element equal to key over key and gives 1, or gives 0.
// State: sorts first unless sorted is 1, then sets it.  On failure: key is untouched.
int List_FindSortedCopy(GrowList *list, void *key, List_Comparator comparator)
{
  char *element = findSorted(list, key, comparator);
  if(!element) return 0;
  memmove(key, element, (size_t)list->elementSize);
  return 1;
}

// List_FindIndexSorted: index of an element equal to key, or -1 (binary search).
// State: sorts first unless sorted is 1, then sets it.  On failure: none.
int List_FindIndexSorted(GrowList *list, const void *key, List_Comparator comparator)
{
  char *element = findSorted(list, key, comparator);
  if(!element) return -1;
  return (int)((size_t)(element - list->storage) / (size_t)list->elementSize);
}

// List_RemoveSorted: removes an element equal to key (the tail moves down) and gives 1, or 0.
// State: sorts first unless sorted is 1, then sets it.  On failure: nothing removed.
int List_RemoveSorted(GrowList *list, const void *key, List_Comparator comparator)
{
  int i = List_FindIndexSorted(list, key, comparator);
  if(i < 0) return 0;
  if(i < list->count - 1)
    memmove(elementAt(list, i), elementAt(list, i + 1), byteSize(list, list->count - 1 - i));
  list->count--;
  return 1;
}

// List_ReplaceOrAppend: copies key over an equal element (sorted stays 1) and gives 1, or
// appends key (sorted cleared) and gives 0.
// State: sorts first unless sorted is 1, then sets it.  On failure: out-of-memory fatal.
int List_ReplaceOrAppend(GrowList *list, const void *key, List_Comparator comparator)
{
  char *element = findSorted(list, key, comparator);
  if(element) {
    memmove(element, key, (size_t)list->elementSize);
    return 1;
  }
  List_Add(list, key);
  return 0;
}

// List_FindIndexLinear: index of the first element with comparator(key, element) = 0, or -1.
// In: list (null gives -1).  State: sorted is cleared when the list has elements.
// On failure: none.
int List_FindIndexLinear(GrowList *list, const void *key, List_Comparator comparator)
{
  if(!list) return -1;
  for(int i = 0; i < list->count; i++)
    if(!comparator(key, List_ElementPtr(list, i))) return i;
  return -1;
}

// List_FindIndexLinearFrom: the first index >= start with comparator(key, element) = 0, or -1
// (also for every start >= count).  In: list (null gives -1), start >= 0.
// State: sorted is cleared when an element is reached.
// On failure: a negative start is Msg_Fatal("Wrong list index (pointer)").
int List_FindIndexLinearFrom(GrowList *list, const void *key, int start,
                             List_Comparator comparator)
{
  if(!list) return -1;
  if(start < 0) List_ElementPtr(list, start);  // the fatal index error
  for(int i = start; i < list->count; i++)
    if(!comparator(key, List_ElementPtr(list, i))) return i;
  return -1;
}

// The one cursor of List_FindNextLinear: the list it belongs to and the element where the
// next continuation starts; a null list means empty.
static struct {
  const GrowList *list;
  int position;
} nextCursor = {nullptr, 0};

// List_FindNextLinear: sequential query resuming after the previous match. restart = 1 scans
// from element 0; otherwise the scan starts at the cursor, and gives 0 when the cursor is
// empty, belongs to another list or lies at or beyond the count. The first element with
// comparator(element, key) = 0 is copied over key, the cursor moves past it (empty after the
// last element) and 1 is returned; without a match 0 is returned and the cursor is kept.
// State: the process-wide cursor.  On failure: none.
int List_FindNextLinear(GrowList *list, void *key, List_Comparator comparator, int restart)
{
  if(!list) return 0;
  int start = 0;
  if(restart != 1) {
    if(nextCursor.list != list || nextCursor.position >= list->count) return 0;
    start = nextCursor.position;
  }
  for(int i = start; i < list->count; i++) {
    char *element = elementAt(list, i);
    if(!comparator(element, key)) {
      memmove(key, element, (size_t)list->elementSize);
      if(i + 1 < list->count) {
        nextCursor.list = list;
        nextCursor.position = i + 1;
      }
      else
        nextCursor.list = nullptr;
      return 1;
    }
  }
  return 0;
}

// Cmp_Int: order of two ints (-1, 0 or 1).  State: none.  On failure: none.
int Cmp_Int(const void *a, const void *b)
{
  int x = *(const int *)a, y = *(const int *)b;
  return (x > y) - (x < y);
}

// Cmp_AbsInt: order of the absolute values of two ints (-1, 0 or 1), INT_MIN included.
// State: none.  On failure: none.
int Cmp_AbsInt(const void *a, const void *b)
{
  long long x = llabs((long long)*(const int *)a), y = llabs((long long)*(const int *)b);
  return (x > y) - (x < y);
}

// Cmp_Double: order of two doubles, equal within the absolute tolerance 1e-16.
// State: none.  On failure: none.
int Cmp_Double(const void *a, const void *b)
{
  double d = *(const double *)a - *(const double *)b;
  if(d > 1e-16) return 1;
  if(d < -1e-16) return -1;
  return 0;
}
