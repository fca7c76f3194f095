// common/RecordTree.cpp: the height-balanced tree of key and value pointers, and the ordered
// multiset of fixed-size records built on it.
// Reads:   nothing global.  Writes: the trees passed in.  Globals: none.
// Errors:  allocation failures are the allocation layer's out-of-memory fatal; a record that
//          is not stored gives 0 or null, never a message.
//
// Invariants of an AvlTree:
//   1. the in-order sequence of keys is non-decreasing by the comparator; an equal key goes to
//      the right on insertion, so equal keys stay in insertion order;
//   2. every node has height = 1 + the larger child height (a leaf 0, an empty subtree -1)
//      and |height(right) - height(left)| <= 1.
// Insertion and deletion record the links they pass on the stack (AVL_PATH_LINKS slots) and
// restore invariant 2 bottom-up along them.
#include "RecordTree.h"
#include "Malloc.h"

#include <cstring>

// Room for one recorded path. A tree whose entries fit in an int has height at most about 45
// (AVL bound 1.44 log2 n), so a path of links from the root never exceeds this.
enum { AVL_PATH_LINKS = 64 };

static inline int heightOf(const AvlNode *node) { return node ? node->height : -1; }

static inline void updateHeight(AvlNode *node)
{
  int hl = heightOf(node->left), hr = heightOf(node->right);
  node->height = 1 + (hl > hr ? hl : hr);
}

// Left-heavy node n at *link: a single right rotation or a double one through L.right.
static void rotateRight(AvlNode **link)
{
  AvlNode *n = *link, *l = n->left;
  if(heightOf(l->right) <= heightOf(l->left)) {
    n->left = l->right;
    l->right = n;
    updateHeight(n);
    updateHeight(l);
    *link = l;
  }
  else {
    AvlNode *m = l->right;
    l->right = m->left;
    n->left = m->right;
    m->left = l;
    m->right = n;
    updateHeight(l);
    updateHeight(n);
    updateHeight(m);
    *link = m;
  }
}

// Right-heavy node n at *link: the mirror image of rotateRight.
static void rotateLeft(AvlNode **link)
{
  AvlNode *n = *link, *r = n->right;
  if(heightOf(r->right) >= heightOf(r->left)) {
    n->right = r->left;
    r->left = n;
    updateHeight(n);
    updateHeight(r);
    *link = r;
  }
  else {
    AvlNode *m = r->left;
    r->left = m->right;
    n->right = m->left;
    m->right = r;
    m->left = n;
    updateHeight(r);
    updateHeight(n);
    updateHeight(m);
    *link = m;
  }
}

// Restores the balance along path[depth-1] (deepest) up to path[0] (the root link). The walk
// stops at the first node whose height is unchanged and which needs no rotation: nothing above
// it can have changed. The deepest link must hold a node whose subtree changed.
static void rebalance(AvlNode **path[], int depth)
{
  while(depth > 0) {
    AvlNode **link = path[--depth];
    AvlNode *n = *link;
    int hl = heightOf(n->left), hr = heightOf(n->right);
    if(hr - hl < -1)
      rotateRight(link);
    else if(hr - hl > 1)
      rotateLeft(link);
    else {
      int height = 1 + (hl > hr ? hl : hr);
      if(height == n->height) return;
      n->height = height;
    }
  }
}

// Avl_CreateTree: an empty tree ordered by comparator.
// In: comparator(a, b) < 0, 0 or > 0.  Out: the tree, owned by the caller.
// State: none.  On failure: out-of-memory fatal.
AvlTree *Avl_CreateTree(Avl_Comparator comparator)
{
  AvlTree *tree = (AvlTree *)Malloc(sizeof(AvlTree));
  tree->root = nullptr;
  tree->comparator = comparator;
  tree->entries = 0;
  return tree;
}

// Avl_Lookup: the first node met on the way down whose key compares equal to key.
// In: key.  Out: 1 and *value (when value is not null) = the node's value, else 0.
// State: none.  On failure: 0, *value untouched.
int Avl_Lookup(AvlTree *tree, const void *key, void **value)
{
  AvlNode *node = tree->root;
  while(node) {
    int c = tree->comparator(key, node->key);
    if(!c) {
      if(value) *value = node->value;
      return 1;
    }
    node = c < 0 ? node->left : node->right;
  }
  return 0;
}

// Avl_Insert: inserts a node for (key, value), also when an equal key is stored (it goes
// after the equal ones).  Out: 1 when an equal key was met on the way down, else 0.
// State: none.  On failure: out-of-memory fatal, the tree unchanged.
int Avl_Insert(AvlTree *tree, void *key, void *value)
{
  AvlNode **path[AVL_PATH_LINKS];
  int depth = 0, equal = 0;
  AvlNode **link = &tree->root;
  while(*link) {
    path[depth++] = link;
    int c = tree->comparator(key, (*link)->key);
    if(!c) equal = 1;
    link = c < 0 ? &(*link)->left : &(*link)->right;
  }
  AvlNode *node = (AvlNode *)Malloc(sizeof(AvlNode));
  node->left = node->right = nullptr;
  node->key = key;
  node->value = value;
  node->height = 0;
  *link = node;
  rebalance(path, depth);
  tree->entries++;
  return equal;
}

// Avl_Delete: removes the first node met on the way down whose key compares equal to *key;
// its in-order predecessor takes its place.
// In: *key.  Out: 1 with *key = the node's key and *value (when not null) = its value, or 0.
// State: none.  On failure: 0, *key and *value untouched.
int Avl_Delete(AvlTree *tree, void **key, void **value)
{
  AvlNode **path[AVL_PATH_LINKS];
  int depth = 0;
  AvlNode **link = &tree->root;
  while(*link) {
    int c = tree->comparator(*key, (*link)->key);
    if(!c) break;
    path[depth++] = link;
    link = c < 0 ? &(*link)->left : &(*link)->right;
  }
  AvlNode *d = *link;
  if(!d) return 0;

  if(!d->left)
    *link = d->right;  // rebalancing starts at d's parent
  else {
    // The predecessor p is the rightmost node of d's left subtree; its left child moves up.
    AvlNode **side[AVL_PATH_LINKS];
    int sideDepth = 0;
    AvlNode **predecessorLink = &d->left;
    while((*predecessorLink)->right) {
      side[sideDepth++] = predecessorLink;
      predecessorLink = &(*predecessorLink)->right;
    }
    AvlNode *p = *predecessorLink;
    *predecessorLink = p->left;
    rebalance(side, sideDepth);
    p->left = d->left;
    p->right = d->right;
    p->height = -2;  // never a real height: the walk recomputes it and goes on upward
    *link = p;
    path[depth++] = link;
  }
  *key = d->key;
  if(value) *value = d->value;
  Free(d);
  rebalance(path, depth);
  tree->entries--;
  return 1;
}

// Avl_Count: number of nodes.  State: none.  On failure: none.
int Avl_Count(const AvlTree *tree) { return tree->entries; }

static void destroyNodes(AvlNode *node, void (*releaseKey)(void *), void (*releaseValue)(void *))
{
  if(!node) return;
  destroyNodes(node->left, releaseKey, releaseValue);
  destroyNodes(node->right, releaseKey, releaseValue);
  if(releaseKey) releaseKey(node->key);
  if(releaseValue) releaseValue(node->value);
  Free(node);
}

// Avl_DestroyTree: frees every node in post-order, first releasing its key and value with the
// given functions (null: not released), then the tree.  In: tree (null accepted).
// State: none.  On failure: none.
void Avl_DestroyTree(AvlTree *tree, void (*releaseKey)(void *), void (*releaseValue)(void *))
{
  if(!tree) return;
  destroyNodes(tree->root, releaseKey, releaseValue);
  Free(tree);
}

// Tree_Create: an empty tree of records of recordSize bytes ordered by comparator.
// Out: the tree, owned by the caller (Tree_Delete).
// State: none.  On failure: out-of-memory fatal.
RecordTree *Tree_Create(int recordSize, Avl_Comparator comparator)
{
  RecordTree *tree = (RecordTree *)Malloc(sizeof(RecordTree));
  tree->recordSize = recordSize;
  tree->tree = Avl_CreateTree(comparator);
  return tree;
}

// Tree_Delete: frees every stored record, the nodes and the tree.  In: tree (null accepted).
// State: none.  On failure: none.
void Tree_Delete(RecordTree *tree)
{
  if(!tree) return;
  Avl_DestroyTree(tree->tree, Free, nullptr);
  Free(tree);
}

// Tree_Add: stores a copy of record, also when an equal record is stored (it follows them).
// Out: the stored copy (null for a null tree).
// State: none.  On failure: out-of-memory fatal, the tree unchanged.
void *Tree_Add(RecordTree *tree, const void *record)
{
  if(!tree) return nullptr;
  void *copy = Malloc((size_t)tree->recordSize);
  memcpy(copy, record, (size_t)tree->recordSize);
  Avl_Insert(tree->tree, copy, copy);
  return copy;
}

// Tree_Count: number of stored records (0 for a null tree).  State: none.  On failure: none.
int Tree_Count(const RecordTree *tree) { return tree ? Avl_Count(tree->tree) : 0; }

// Tree_Contains: 1 when a stored record compares equal to record, else 0 (also null tree).
// State: none.  On failure: none.
int Tree_Contains(RecordTree *tree, const void *record)
{
  return tree ? Avl_Lookup(tree->tree, record, nullptr) : 0;
}

// Tree_FindPtr: the stored record equal to record, or null. The caller may change fields the
// comparator does not read.  State: none.  On failure: null.
void *Tree_FindPtr(RecordTree *tree, const void *record)
{
  void *stored = nullptr;
  if(!tree || !Avl_Lookup(tree->tree, record, &stored)) return nullptr;
  return stored;
}

// Tree_FindCopy: copies the stored record equal to record over record and gives 1, or gives 0.
// State: none.  On failure: 0, record untouched.
int Tree_FindCopy(RecordTree *tree, void *record)
{
  void *stored = Tree_FindPtr(tree, record);
  if(!stored) return 0;
  memcpy(record, stored, (size_t)tree->recordSize);
  return 1;
}

// Tree_Remove: removes and frees a stored record equal to record and gives 1, or gives 0.
// State: none.  On failure: 0, the tree unchanged.
int Tree_Remove(RecordTree *tree, const void *record)
{
  if(!tree) return 0;
  void *key = (void *)record;  // only compared; replaced by the stored record on success
  if(!Avl_Delete(tree->tree, &key, nullptr)) return 0;
  Free(key);
  return 1;
}

// The recursive step of Tree_ForEach: left subtree, node, right subtree.
static void forEachNode(AvlNode *node, Tree_WalkFunction function, void *data)
{
  while(node) {
    forEachNode(node->left, function, data);
    function(node->value, data);
    node = node->right;
  }
}

// Tree_ForEach: calls function(record, data) for every stored record in ascending order.
// In: tree (null does nothing).  The function must not add or remove records.
// State: none.  On failure: none.
void Tree_ForEach(RecordTree *tree, Tree_WalkFunction function, void *data)
{
  if(tree) forEachNode(tree->tree->root, function, data);
}

static void appendToGrowList(void *record, void *list) { List_Add((GrowList *)list, record); }

// Tree_ToGrowList: a new list of copies of all records in ascending order, with capacity and
// growth step equal to the record count (1 when empty).
// Out: the list, owned by the caller (null for a null tree); the tree is unchanged.
// State: none.  On failure: out-of-memory fatal.
GrowList *Tree_ToGrowList(RecordTree *tree)
{
  if(!tree) return nullptr;
  int n = Tree_Count(tree);
  if(n < 1) n = 1;
  GrowList *list = List_Create(n, n, tree->recordSize);
  Tree_ForEach(tree, appendToGrowList, list);
  return list;
}
