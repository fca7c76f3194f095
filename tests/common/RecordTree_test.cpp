// tests/common/RecordTree_test.cpp: the AVL tree and the record tree over it.
// 1.* order and balance against std::multiset under random insertions and removals;
// 2.* height bounds of ascending insertion, deletion through the predecessor, paths longer
//     than any balanced tree needs; 3.* record ownership: copies, duplicates, lookups, walks,
//     lists, null trees, release of keys and values.
#include "TestMain.h"
#include "common/GrowList.h"
#include "common/Malloc.h"
#include "common/RecordTree.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

// Ordered by key alone; the payload numbers the insertions so that the order of equal
// records can be checked.
struct Rec {
  int key;
  int payload;
};

int cmpRec(const void *a, const void *b)
{
  // Two comparisons instead of x - y, because the difference of two ints can overflow. Keys 3 and
  // 7 give 0 - 1 = -1, and equal keys give 0 whatever their payloads.
  int x = ((const Rec *)a)->key, y = ((const Rec *)b)->key;
  return (x > y) - (x < y);
}

// Must order exactly as cmpRec does, by key only. std::multiset then treats records with equal
// keys as equivalent and puts a new one behind them, which is the order the tree is held to.
struct ByKey {
  bool operator()(const Rec &a, const Rec &b) const { return a.key < b.key; }
};

// Checks the height and balance invariants of a subtree and returns its real height.
int checkedHeight(const AvlNode *node, int *violations)
{
  // An empty subtree counts as -1, so a leaf comes out as 1 + max(-1, -1) = 0, the height
  // convention the stored fields are compared with.
  if(!node) return -1;
  int hl = checkedHeight(node->left, violations), hr = checkedHeight(node->right, violations);
  int h = 1 + std::max(hl, hr);
  // Compares the stored height with the one just computed from the children, so a stale height is
  // caught even where the shape is fine. The key and value test holds only for record trees, where
  // both point to the same record.
  if(node->height != h || std::abs(hr - hl) > 1 || node->key != node->value) ++*violations;
  return h;
}

void collect(void *record, void *out) { ((std::vector<Rec> *)out)->push_back(*(Rec *)record); }

// Copies the records out in visiting order, so the result stays valid after the tree changes.
std::vector<Rec> walk(RecordTree *tree)
{
  std::vector<Rec> out;
  Tree_ForEach(tree, collect, &out);
  return out;
}

// The tree holds exactly the reference sequence, equal keys in insertion order, balanced.
void expectSameAndBalanced(RecordTree *tree, const std::multiset<Rec, ByKey> &reference)
{
  std::vector<Rec> got = walk(tree);
  // A failed ASSERT leaves only this helper, not the test that called it; callers that loop
  // therefore ask HasFailure() afterwards.
  ASSERT_EQ(got.size(), reference.size());
  size_t i = 0;
  for(const Rec &r : reference) {
    ASSERT_EQ(got[i].key, r.key) << "at " << i;
    ASSERT_EQ(got[i].payload, r.payload) << "at " << i;
    i++;
  }
  int violations = 0;
  checkedHeight(tree->tree->root, &violations);
  EXPECT_EQ(violations, 0);
  EXPECT_EQ(Tree_Count(tree), (int)reference.size());
}

int cmpInt(const void *a, const void *b)
{
  int x = *(const int *)a, y = *(const int *)b;
  return (x > y) - (x < y);
}

}  // namespace

// ---- 1. differential test ---------------------------------------------------------------

TEST(RecordTree, MatchesMultisetUnderRandomInsertAndRemove)
{
  // keyRange sets how often keys collide and removals hit: with 12 keys nearly every removal finds
  // a record, with 100000 most find none. insertPercent is the share of steps that insert.
  struct Case { const char *name; int keyRange, steps, insertPercent; };
  static const Case cases[] = {
    {"1.many-duplicates", 12, 2000, 60},
    {"1.few-duplicates", 100000, 2000, 70},
    {"1.grow-and-drain", 400, 2500, 50},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The fixed seed makes each run repeat the same steps, so a failure can be reproduced.
    std::mt19937 random(1234);
    RecordTree *tree = Tree_Create(sizeof(Rec), cmpRec);
    std::multiset<Rec, ByKey> reference;  // equal keys stay in insertion order
    int serial = 0;
    for(int step = 0; step < c.steps; step++) {
      // The serial number advances on removal steps too. Payloads in the tree may have gaps, but
      // each is unique and they rise in insertion order, so a payload identifies one record among
      // equal keys.
      Rec r{(int)(random() % c.keyRange), serial++};
      bool present = reference.count(r) > 0;
      EXPECT_EQ(Tree_Contains(tree, &r), present ? 1 : 0);
      if((int)(random() % 100) < c.insertPercent) {
        Rec *stored = (Rec *)Tree_Add(tree, &r);
        ASSERT_NE(stored, nullptr);
        // The returned pointer must be to the tree's own copy; r lives only for this step.
        EXPECT_NE(stored, &r);
        EXPECT_EQ(stored->payload, r.payload);
        reference.insert(r);
      }
      else {
        // The removed record is the one a lookup finds; erase that one from the reference.
        Rec *found = (Rec *)Tree_FindPtr(tree, &r);
        ASSERT_EQ(found != nullptr, present);
        // Read before Tree_Remove, since the record found must not be used once it has left the
        // tree.
        int payload = found ? found->payload : -1;
        EXPECT_EQ(Tree_Remove(tree, &r), present ? 1 : 0);
        if(present) {
          auto range = reference.equal_range(r);
          auto it = range.first;
          while(it != range.second && it->payload != payload) ++it;
          ASSERT_TRUE(it != range.second);
          reference.erase(it);
        }
      }
      expectSameAndBalanced(tree, reference);
      if(HasFailure()) break;
    }
    while(!reference.empty()) {  // drain through the root, the hardest removals
      // A copy of the root's record, because the probe has to outlive the removal of that record.
      Rec root = *(Rec *)tree->tree->root->key;
      Rec *found = (Rec *)Tree_FindPtr(tree, &root);
      auto range = reference.equal_range(root);
      auto it = range.first;
      while(it != range.second && it->payload != found->payload) ++it;
      ASSERT_TRUE(it != range.second);
      // The search above still reads found->payload, so the reference is updated first and the
      // tree's record removed after it.
      reference.erase(it);
      ASSERT_EQ(Tree_Remove(tree, &root), 1);
      expectSameAndBalanced(tree, reference);
      if(HasFailure()) break;
    }
    EXPECT_EQ(tree->tree->root, nullptr);
    Tree_Delete(tree);
  }
}

TEST(RecordTree, AvlInsertReportsEqualKeysAndLookupFindsThem)
{
  std::mt19937 random(99);
  AvlTree *tree = Avl_CreateTree(cmpInt);
  // The tree stores pointers to these elements, so the vector gets its full size here and must not
  // grow or go away while the tree is in use.
  std::vector<int> keys(500);
  std::map<int, int> seen;
  for(int &k : keys) k = (int)(random() % 200);
  for(int &k : keys) {
    // A result of 1 reports that an equal key was already there; the entry is added all the same,
    // as the count of 500 below shows.
    EXPECT_EQ(Avl_Insert(tree, &k, &k), seen[k] > 0 ? 1 : 0);
    seen[k]++;
  }
  EXPECT_EQ(Avl_Count(tree), 500);
  // Keys lie in 0 to 199, so the probes -1 and 200 fall just outside at either end.
  for(int probe = -1; probe <= 200; probe++) {
    void *value = nullptr;
    int found = Avl_Lookup(tree, &probe, &value);
    EXPECT_EQ(found, seen.count(probe) ? 1 : 0);
    if(found) { EXPECT_EQ(*(int *)value, probe); }
    EXPECT_EQ(Avl_Lookup(tree, &probe, nullptr), found);
  }
  // 500 is never drawn as a key. A delete that finds nothing must leave both in-out pointers as
  // they were.
  int missing = 500;
  void *key = &missing, *value = &missing;
  EXPECT_EQ(Avl_Delete(tree, &key, &value), 0);
  EXPECT_EQ(key, &missing);
  EXPECT_EQ(value, &missing);
  int three = 3;
  if(seen.count(3)) {
    key = &three;
    EXPECT_EQ(Avl_Delete(tree, &key, &value), 1);
    EXPECT_NE(key, &three);  // the stored key, one of the array's elements
    EXPECT_EQ(*(int *)key, 3);
    EXPECT_EQ(value, key);
    EXPECT_EQ(Avl_Count(tree), 499);
  }
  // No release functions are passed, because the keys belong to the vector.
  Avl_DestroyTree(tree, nullptr, nullptr);
}

// ---- 2. shape --------------------------------------------------------------------------

TEST(RecordTree, AscendingInsertionStaysShallow)
{
  // Heights count links, with a leaf at 0. For 1 << 16 entries the limit is 1.44 * log2(65536) =
  // 1.44 * 16 = 23.04, cut to 23; a tree that never rebalanced would reach 65535 here.
  struct Case { const char *name; int n, maxHeight; };
  static const Case cases[] = {
    {"2.thousand", 1000, 13},  // AVL bound for 1000 entries
    {"2.sixty-five-thousand", 1 << 16, (int)(1.44 * 16)},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RecordTree *tree = Tree_Create(sizeof(int), cmpInt);
    for(int i = 1; i <= c.n; i++) Tree_Add(tree, &i);
    int violations = 0;
    int height = checkedHeight(tree->tree->root, &violations);
    EXPECT_EQ(violations, 0);
    EXPECT_LE(height, c.maxHeight);
    EXPECT_EQ(tree->tree->root->height, height);
    GrowList *list = Tree_ToGrowList(tree);
    ASSERT_EQ(List_Count(list), c.n);
    // The list is sized to the record count in advance, so its storage is exactly full.
    EXPECT_EQ(list->capacity, c.n);
    EXPECT_EQ(list->growthStep, c.n);
    const int *values = (const int *)list->storage;
    // Mismatches are counted and checked once, which avoids up to 65536 separate failure messages.
    int wrong = 0;
    for(int i = 0; i < c.n; i++) wrong += values[i] != i + 1;
    EXPECT_EQ(wrong, 0);
    List_Delete(list);
    Tree_Delete(tree);
  }
}

TEST(RecordTree, RemovalUsesThePredecessor)
{
  // Three nodes: 2 at the root, 1 left, 3 right. Removing 2 leaves 1 (the predecessor) on top.
  RecordTree *tree = Tree_Create(sizeof(int), cmpInt);
  // This order builds the three-node shape without a rotation.
  for(int k : {2, 1, 3}) Tree_Add(tree, &k);
  ASSERT_EQ(*(int *)tree->tree->root->key, 2);
  int two = 2;
  EXPECT_EQ(Tree_Remove(tree, &two), 1);
  EXPECT_EQ(*(int *)tree->tree->root->key, 1);
  EXPECT_EQ(*(int *)tree->tree->root->right->key, 3);
  EXPECT_EQ(tree->tree->root->left, nullptr);
  EXPECT_EQ(tree->tree->root->height, 1);
  EXPECT_EQ(Tree_Remove(tree, &two), 0);
  Tree_Delete(tree);

  // A predecessor deep in the left subtree, with a left child of its own that moves up.
  tree = Tree_Create(sizeof(int), cmpInt);
  // Adding 42 gives node 20 a left height of 0 and a right height of 2, so a rotation lifts 40
  // above it. The left subtree of 50 is then 40 with 20 and 45 below, and 42 under 45. The
  // predecessor of 50 is thus 45, and 42 has to take its place.
  for(int k : {50, 20, 80, 10, 40, 90, 30, 45, 42}) Tree_Add(tree, &k);
  int fifty = 50;
  EXPECT_EQ(Tree_Remove(tree, &fifty), 1);
  std::vector<int> keys;
  Tree_ForEach(tree, [](void *r, void *out) { ((std::vector<int> *)out)->push_back(*(int *)r); },
               &keys);
  EXPECT_EQ(keys, (std::vector<int>{10, 20, 30, 40, 42, 45, 80, 90}));
  int violations = 0;
  checkedHeight(tree->tree->root, &violations);
  EXPECT_EQ(violations, 0);
  Tree_Delete(tree);
}

// Hand-built chains of 50 nodes, far deeper than any balanced tree of int-counted entries:
// insertion, removal and the predecessor search at their bottom record paths of about 50 links
// and must stay within their bounds.
static AvlNode *rightChain(int *keys, int n)
{
  // link points to the slot that receives the next node: first root, then the right field of the
  // node just added. With n = 50 the stored heights run from 49 at the top to 0 at the bottom.
  AvlNode *root = nullptr, **link = &root;
  for(int i = 0; i < n; i++) {
    AvlNode *node = (AvlNode *)Malloc(sizeof(AvlNode));
    *node = AvlNode{nullptr, nullptr, &keys[i], &keys[i], n - 1 - i};
    *link = node;
    link = &node->right;
  }
  return root;
}

TEST(RecordTree, PathsLongerThanBalancedTreesNeed)
{
  const int n = 50;
  // One key more than the chain has nodes: keys[50] is the new entry in the insertion case and the
  // top node in the predecessor case.
  static int keys[n + 1];
  for(int i = 0; i <= n; i++) keys[i] = i;
  struct Case { const char *name; int operation; };  // 0 insert, 1 remove leaf, 2 remove top
  static const Case cases[] = {{"2.insert-below", 0}, {"2.remove-bottom", 1}, {"2.deep-predecessor", 2}};
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    AvlTree *tree = Avl_CreateTree(cmpInt);
    tree->root = rightChain(keys, n);
    // Set by hand along with the root, since the chain bypasses Avl_Insert and the counts checked
    // below start from this number.
    tree->entries = n;
    int gone = -1;
    if(c.operation == 0)
      EXPECT_EQ(Avl_Insert(tree, &keys[n], &keys[n]), 0);
    else {
      if(c.operation == 2) {  // the chain hangs left of a new top node: its predecessor is 49
        AvlNode *top = (AvlNode *)Malloc(sizeof(AvlNode));
        *top = AvlNode{tree->root, nullptr, &keys[n], &keys[n], n};
        tree->root = top;
        tree->entries++;
      }
      // Stays -1 for the insertion, so that no index matches it in the lookup loop below.
      gone = c.operation == 1 ? n - 1 : n;
      void *key = &keys[gone];
      EXPECT_EQ(Avl_Delete(tree, &key, nullptr), 1);
      EXPECT_EQ(key, &keys[gone]);
    }
    // Insertion gives 50 + 1 = 51, removing the bottom 49, and the predecessor case 50 + 1 - 1 =
    // 50.
    int want = c.operation == 0 ? n + 1 : c.operation == 1 ? n - 1 : n;
    EXPECT_EQ(Avl_Count(tree), want);
    for(int i = 0; i <= n; i++) {
      // Keys 0 to 49 are present except the removed one. Key 50 is present only after the
      // insertion: the bottom removal never adds it and the predecessor case removes it again.
      int expected = i < n ? i != gone : c.operation == 0;
      EXPECT_EQ(Avl_Lookup(tree, &keys[i], nullptr), expected) << i;
    }
    Avl_DestroyTree(tree, nullptr, nullptr);
  }
}

// ---- 3. records ------------------------------------------------------------------------

TEST(RecordTree, DuplicatesAreKeptInInsertionOrder)
{
  RecordTree *tree = Tree_Create(sizeof(Rec), cmpRec);
  Rec first{7, 1}, second{7, 2}, other{3, 3};
  Tree_Add(tree, &first);
  Tree_Add(tree, &other);
  Tree_Add(tree, &second);
  EXPECT_EQ(Tree_Count(tree), 3);
  GrowList *list = Tree_ToGrowList(tree);
  ASSERT_EQ(List_Count(list), 3);
  Rec r[3];
  for(int i = 0; i < 3; i++) List_Read(list, i, &r[i]);
  EXPECT_EQ(r[0].payload, 3);
  EXPECT_EQ(r[1].payload, 1);
  EXPECT_EQ(r[2].payload, 2);
  List_Delete(list);
  Rec seven{7, 0};
  EXPECT_EQ(Tree_Remove(tree, &seven), 1);
  EXPECT_EQ(Tree_Count(tree), 2);
  EXPECT_EQ(Tree_Contains(tree, &seven), 1);
  EXPECT_EQ(Tree_Remove(tree, &seven), 1);
  EXPECT_EQ(Tree_Contains(tree, &seven), 0);
  EXPECT_EQ(Tree_Remove(tree, &seven), 0);
  EXPECT_EQ(Tree_Count(tree), 1);
  Tree_Delete(tree);
}

TEST(RecordTree, LookupsReturnTheStoredCopy)
{
  RecordTree *tree = Tree_Create(sizeof(Rec), cmpRec);
  Rec r{5, 50};
  Rec *stored = (Rec *)Tree_Add(tree, &r);
  r.payload = 0;  // the tree holds its own copy
  Rec probe{5, -1};
  EXPECT_EQ(Tree_FindPtr(tree, &probe), stored);
  // Writing through the stored pointer is allowed only for fields outside the ordering; a changed
  // key would leave the record in the wrong place.
  stored->payload = 55;  // a field the comparator ignores
  EXPECT_EQ(walk(tree)[0].payload, 55);
  // The probe is both input and output: its key selects the record, then the whole stored record
  // overwrites it. On a miss it stays untouched, as the absent record shows.
  EXPECT_EQ(Tree_FindCopy(tree, &probe), 1);
  EXPECT_EQ(probe.payload, 55);
  Rec absent{6, -1};
  EXPECT_EQ(Tree_FindPtr(tree, &absent), nullptr);
  EXPECT_EQ(Tree_FindCopy(tree, &absent), 0);
  EXPECT_EQ(absent.payload, -1);
  Tree_Delete(tree);
}

TEST(RecordTree, EmptyAndNullTrees)
{
  RecordTree *tree = Tree_Create(sizeof(Rec), cmpRec);
  GrowList *list = Tree_ToGrowList(tree);
  EXPECT_EQ(List_Count(list), 0);
  // An empty tree still yields a list with room for one element, not a capacity of zero.
  EXPECT_EQ(list->capacity, 1);
  EXPECT_EQ(list->growthStep, 1);
  EXPECT_EQ(list->elementSize, (int)sizeof(Rec));
  List_Delete(list);
  Rec r{1, 1};
  EXPECT_EQ(Tree_Remove(tree, &r), 0);
  EXPECT_EQ(Tree_FindPtr(tree, &r), nullptr);
  EXPECT_TRUE(walk(tree).empty());
  Tree_Delete(tree);

  EXPECT_EQ(Tree_Add(nullptr, &r), nullptr);
  EXPECT_EQ(Tree_Count(nullptr), 0);
  EXPECT_EQ(Tree_Contains(nullptr, &r), 0);
  EXPECT_EQ(Tree_FindPtr(nullptr, &r), nullptr);
  EXPECT_EQ(Tree_FindCopy(nullptr, &r), 0);
  EXPECT_EQ(Tree_Remove(nullptr, &r), 0);
  EXPECT_EQ(Tree_ToGrowList(nullptr), nullptr);
  // The callback fails the test if it is called at all.
  Tree_ForEach(nullptr, [](void *, void *) { ADD_FAILURE(); }, nullptr);
  Tree_Delete(nullptr);
  Avl_DestroyTree(nullptr, nullptr, nullptr);
}

TEST(RecordTree, DestroyReleasesEveryKeyAndValueOnce)
{
  // Static, because lambdas without captures, as plain function pointers need, can reach only
  // static objects. They are cleared first so that a repeated run in the same process starts
  // empty.
  static std::multiset<int> releasedKeys, releasedValues;
  releasedKeys.clear();
  releasedValues.clear();
  AvlTree *tree = Avl_CreateTree(cmpInt);
  static int keys[40], values[40];
  std::multiset<int> want;
  for(int i = 0; i < 40; i++) {
    // The first 23 values of i give 23 different keys, and the other 17 repeat earlier ones: i = 0
    // and i = 23 both give 0.
    keys[i] = (i * 17) % 23;  // duplicates included
    values[i] = 100 + i;
    Avl_Insert(tree, &keys[i], &values[i]);
    want.insert(keys[i]);
  }
  Avl_DestroyTree(tree, [](void *k) { releasedKeys.insert(*(int *)k); },
                  [](void *v) { releasedValues.insert(*(int *)v); });
  // Comparing multisets also compares multiplicity, so a duplicate key released twice or left out
  // shows up.
  EXPECT_EQ(releasedKeys, want);
  ASSERT_EQ(releasedValues.size(), 40u);
  EXPECT_EQ(*releasedValues.begin(), 100);
  EXPECT_EQ(*releasedValues.rbegin(), 139);
}
