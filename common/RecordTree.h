// common/RecordTree.h: ordered multiset of fixed-size records over an AVL tree.
// Records are copied in and owned by the tree (freed on removal); equal records may be stored
// more than once, in insertion order; walks run in ascending order.
#ifndef KESTRUM_RECORDTREE_H
#define KESTRUM_RECORDTREE_H

#include "GrowList.h"

typedef int (*Avl_Comparator)(const void *a, const void *b);

struct AvlNode {
  AvlNode *left;
  AvlNode *right;
  void *key;
  void *value;
  int height;       // a leaf has 0; an empty subtree counts -1
};

struct AvlTree {
  AvlNode *root;
  Avl_Comparator comparator;
  int entries;
};

AvlTree *Avl_CreateTree(Avl_Comparator comparator);
int Avl_Lookup(AvlTree *tree, const void *key, void **value);
int Avl_Insert(AvlTree *tree, void *key, void *value);
int Avl_Delete(AvlTree *tree, void **key, void **value);
int Avl_Count(const AvlTree *tree);
void Avl_DestroyTree(AvlTree *tree, void (*releaseKey)(void *), void (*releaseValue)(void *));

struct RecordTree {
  int recordSize;
  AvlTree *tree;
};

// Walk callback: the stored record and the caller's data pointer.
typedef void (*Tree_WalkFunction)(void *record, void *data);

RecordTree *Tree_Create(int recordSize, Avl_Comparator comparator);
void Tree_Delete(RecordTree *tree);
void *Tree_Add(RecordTree *tree, const void *record);
int Tree_Count(const RecordTree *tree);
int Tree_Contains(RecordTree *tree, const void *record);
void *Tree_FindPtr(RecordTree *tree, const void *record);
int Tree_FindCopy(RecordTree *tree, void *record);
int Tree_Remove(RecordTree *tree, const void *record);
void Tree_ForEach(RecordTree *tree, Tree_WalkFunction function, void *data);
GrowList *Tree_ToGrowList(RecordTree *tree);

#endif
