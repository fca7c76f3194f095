// common/GrowList.h: growable array of fixed-size elements, the container of every subsystem.
// Elements are raw bytes copied in and out by value; the list owns its storage, never what an
// element points to. `sorted` says the list is in the order of the binary-search comparator;
// every write and every List_ElementPtr clears it, only the binary searches set it.
// Errors: "Wrong list index (read)"/"(pointer)" are fatal, "(write)"/"(put)" are errors.
#ifndef KESTRUM_GROWLIST_H
#define KESTRUM_GROWLIST_H

struct GrowList {
  int capacity;     // elements for which storage has room
  int elementSize;  // bytes per element, fixed at creation
  int growthStep;   // growth granularity in elements, at least 1
  int count;        // elements in use
  int sorted;       // 1 when known to be in binary-search order
  char *storage;    // capacity x elementSize bytes
};

typedef int (*List_Comparator)(const void *a, const void *b);

GrowList *List_Create(int capacity, int growthStep, int elementSize);
void List_Realloc(GrowList *list, int n);
void List_Delete(GrowList *list);
GrowList *List_Clone(GrowList *list);

int List_Count(const GrowList *list);
void List_Read(GrowList *list, int i, void *destination);
void List_Write(GrowList *list, int i, const void *source);
void *List_ElementPtr(GrowList *list, int i);
void List_SetGrow(GrowList *list, int i, const void *source);
void List_Add(GrowList *list, const void *source);
void List_DropLast(GrowList *list);
void List_Clear(GrowList *list);
void List_AppendAll(GrowList *source, GrowList *destination);
void List_ForEach(GrowList *list, void (*function)(void *element, void *scratch));

void List_Sort(GrowList *list, List_Comparator comparator);
int List_Search(GrowList *list, const void *key, List_Comparator comparator);
void *List_FindSortedPtr(GrowList *list, const void *key, List_Comparator comparator);
int List_FindSortedCopy(GrowList *list, void *key, List_Comparator comparator);
int List_FindIndexSorted(GrowList *list, const void *key, List_Comparator comparator);
int List_RemoveSorted(GrowList *list, const void *key, List_Comparator comparator);
int List_ReplaceOrAppend(GrowList *list, const void *key, List_Comparator comparator);
int List_FindIndexLinear(GrowList *list, const void *key, List_Comparator comparator);
int List_FindIndexLinearFrom(GrowList *list, const void *key, int start, List_Comparator comparator);
int List_FindNextLinear(GrowList *list, void *key, List_Comparator comparator, int restart);

int Cmp_Int(const void *a, const void *b);
int Cmp_AbsInt(const void *a, const void *b);
int Cmp_Double(const void *a, const void *b);

#endif
