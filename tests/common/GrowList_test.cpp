// tests/common/GrowList_test.cpp: the growable list and its comparators.
// 1.* creation, growth by whole steps, clone, large lists; 2.* index errors: messages, counts,
// nothing written, process exit; 3.* the sorted flag; 4.* binary searches against std::sort
// and the standard algorithms; 5.* sequential searches and the shared cursor;
// 6.* comparators, including extreme ints and the double tolerance; 7.* append, walk, gaps.
#include "TestMain.h"
#include "common/GrowList.h"
#include "common/Message.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Saves and restores the message state that a test changes.
struct MsgScope {
  MsgState saved;
  // The copy is taken before exitOnError is cleared, so the destructor also restores that field.
  // With it at 0, a non-fatal error returns to the test instead of ending the process.
  MsgScope() : saved(Msg) { Msg.exitOnError = 0; }
  ~MsgScope() { Msg = saved; }
};

// A record ordered by key alone, so that a copy shows which of several equal elements moved.
struct Item {
  int key;
  int payload;
};

int cmpItem(const void *a, const void *b)
{
  return Cmp_Int(&((const Item *)a)->key, &((const Item *)b)->key);
}

// The caller owns the list and must pass it to List_Delete. With the default capacity and step of
// 1, adding elements goes through growth again and again, which the tests then exercise without
// asking for it.
GrowList *intList(const std::vector<int> &values, int capacity = 1, int step = 1)
{
  GrowList *list = List_Create(capacity, step, sizeof(int));
  for(int v : values) List_Add(list, &v);
  return list;
}

// Reads through List_Read because that leaves the sorted flag alone; List_ElementPtr would clear
// it and spoil later checks of the flag.
std::vector<int> contents(GrowList *list)
{
  std::vector<int> out(List_Count(list));
  for(int i = 0; i < List_Count(list); i++) List_Read(list, i, &out[i]);
  return out;
}

}  // namespace

// ---- 1. creation and growth ------------------------------------------------------------

TEST(GrowList, CreationClampsToOne)
{
  struct Case { const char *name; int capacity, step, wantCapacity, wantStep; };
  static const Case cases[] = {
    {"1.plain", 5, 3, 5, 3},
    {"1.zero-capacity", 0, 4, 1, 4},
    {"1.negative-both", -7, -2, 1, 1},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    GrowList *list = List_Create(c.capacity, c.step, sizeof(double));
    EXPECT_EQ(list->capacity, c.wantCapacity);
    EXPECT_EQ(list->growthStep, c.wantStep);
    EXPECT_EQ(list->elementSize, (int)sizeof(double));
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->sorted, 0);
    EXPECT_NE(list->storage, nullptr);
    List_Delete(list);
  }
  // A null list counts as empty, and deleting or clearing it simply returns.
  EXPECT_EQ(List_Count(nullptr), 0);
  List_Delete(nullptr);
  List_Clear(nullptr);
}

TEST(GrowList, GrowsToMultiplesOfTheStep)
{
  GrowList *list = List_Create(1, 10, sizeof(int));
  // Only changes of capacity are recorded. The second element needs 2 slots and gets 10, the
  // eleventh gets 20 and the twenty-first gets 30.
  std::vector<int> capacities{list->capacity};
  for(int i = 0; i < 25; i++) {
    List_Add(list, &i);
    if(list->capacity != capacities.back()) capacities.push_back(list->capacity);
  }
  EXPECT_EQ(capacities, (std::vector<int>{1, 10, 20, 30}));
  std::vector<int> want(25);
  for(int i = 0; i < 25; i++) want[i] = i;
  EXPECT_EQ(contents(list), want);

  // Requests at or below the capacity, or not positive, change nothing.
  List_Realloc(list, 30);
  List_Realloc(list, 0);
  List_Realloc(list, -5);
  EXPECT_EQ(list->capacity, 30);
  // One more than the capacity rounds up to the next multiple of 10, so 31 gives 40 and not 31.
  List_Realloc(list, 31);
  EXPECT_EQ(list->capacity, 40);
  EXPECT_EQ(contents(list), want);
  List_Delete(list);
}

TEST(GrowList, CloneCopiesFieldsAndStorage)
{
  // Three elements in five slots: a clone that took its capacity from the count would show 3
  // instead of 5.
  GrowList *list = intList({4, 8, 15}, 5, 7);
  list->sorted = 1;
  GrowList *copy = List_Clone(list);
  EXPECT_EQ(copy->capacity, 5);
  EXPECT_EQ(copy->growthStep, 7);
  EXPECT_EQ(copy->elementSize, (int)sizeof(int));
  EXPECT_EQ(copy->sorted, 1);
  EXPECT_NE(copy->storage, list->storage);
  EXPECT_EQ(contents(copy), (std::vector<int>{4, 8, 15}));
  // Writing to the copy and then reading the source proves that the two share no storage, beyond
  // the pointers being different.
  int v = 99;
  List_Write(copy, 0, &v);
  EXPECT_EQ(contents(list), (std::vector<int>{4, 8, 15}));
  List_Delete(copy);

  GrowList *empty = List_Create(1, 3, sizeof(Item));
  GrowList *emptyCopy = List_Clone(empty);
  EXPECT_EQ(List_Count(emptyCopy), 0);
  EXPECT_EQ(emptyCopy->elementSize, (int)sizeof(Item));
  EXPECT_EQ(emptyCopy->growthStep, 3);
  List_Delete(emptyCopy);
  List_Delete(empty);
  List_Delete(list);
}

// Storage beyond 2^31 bytes: the size must not wrap in int arithmetic. Only the pages of the
// last element are touched.
TEST(GrowList, StorageBeyondTwoGigabytes)
{
  const int elementSize = 1 << 16;
  const int last = (1 << 15);  // (last + 1) x 64 KiB = 2 GiB + 64 KiB
  GrowList *list = List_Create(1, 1, elementSize);
  std::vector<char> element(elementSize, 'k');
  // A different last byte shows that the whole element is copied, not just its beginning.
  element[elementSize - 1] = 'z';
  List_Realloc(list, last + 1);
  ASSERT_EQ(list->capacity, last + 1);
  // The count is raised by hand because List_Write refuses an index at or past it, and adding the
  // elements one by one would touch all of the storage.
  list->count = last + 1;
  List_Write(list, last, element.data());
  std::vector<char> back(elementSize);
  List_Read(list, last, back.data());
  EXPECT_EQ(back, element);
  // The offset is 32768 * 65536 = 2^31, one more than the largest int, so the cast has to come
  // before the multiplication.
  EXPECT_EQ((char *)List_ElementPtr(list, last) - list->storage, (ptrdiff_t)last * elementSize);
  List_Delete(list);
}

// ---- 2. index errors -------------------------------------------------------------------

TEST(GrowList, IndexErrorsReportAndWriteNothing)
{
  struct Case {
    const char *name;
    std::function<void(GrowList *)> call;
    bool fatal;
    const char *text;
  };
  int v = 77, out = 0;
  // Index 3 equals the count and is the first one past the end. List_SetGrow appears with a
  // negative index only, since an index past the end makes it grow the list. Reads and pointer
  // accesses are fatal, as they have nothing valid to give back; writes and puts report an error
  // and return.
  const Case cases[] = {
    {"2.read-negative", [&](GrowList *l) { List_Read(l, -1, &out); }, true, "Wrong list index (read)"},
    {"2.read-count", [&](GrowList *l) { List_Read(l, 3, &out); }, true, "Wrong list index (read)"},
    {"2.pointer-negative", [&](GrowList *l) { List_ElementPtr(l, -1); }, true, "Wrong list index (pointer)"},
    {"2.pointer-count", [&](GrowList *l) { List_ElementPtr(l, 3); }, true, "Wrong list index (pointer)"},
    {"2.linear-from-negative", [&](GrowList *l) { List_FindIndexLinearFrom(l, &v, -1, Cmp_Int); }, true, "Wrong list index (pointer)"},
    {"2.write-negative", [&](GrowList *l) { List_Write(l, -1, &v); }, false, "Wrong list index (write)"},
    {"2.write-count", [&](GrowList *l) { List_Write(l, 3, &v); }, false, "Wrong list index (write)"},
    {"2.put-negative", [&](GrowList *l) { List_SetGrow(l, -1, &v); }, false, "Wrong list index (put)"},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MsgScope scope;
    GrowList *list = intList({1, 2, 3}, 3, 1);
    // Set by hand so that the check below can tell whether a refused write cleared the flag.
    list->sorted = 1;
    int errorsBefore = Msg.errorCount;
    testing::internal::CaptureStderr();
    if(c.fatal) {
      // A fatal report arrives here as a MsgExit exception with the status and text, which lets
      // the loop go on to the next case. Reaching the line after the call means that the function
      // returned, and that is a failure.
      try {
        c.call(list);
        ADD_FAILURE() << "a fatal index error returned";
      }
      catch(const MsgExit &e) {
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.text, c.text);
      }
      EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Fatal   : ") + c.text + "\n");
    }
    else {
      c.call(list);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Error   : ") + c.text + "\n");
      EXPECT_EQ(Msg.errorCount, errorsBefore + 1);
      EXPECT_EQ(list->sorted, 1);
    }
    // Checked for both kinds of error: neither the elements nor the capacity may change.
    EXPECT_EQ(contents(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list->capacity, 3);
    List_Delete(list);
  }
}

TEST(GrowList, FatalIndexErrorsEndTheProcess)
{
  // EXPECT_EXIT runs the block in a child process, so the removed exit hook and the changed
  // message state do not reach the other tests.
  EXPECT_EXIT(
    {
      Msg_SetExitHook(nullptr);
      static GrowList *list = intList({1});  // reachable: no leak report at exit
      int out;
      List_Read(list, 1, &out);
    },
    testing::ExitedWithCode(1), "Fatal   : Wrong list index \\(read\\)");
  EXPECT_EXIT(
    {
      Msg_SetExitHook(nullptr);
      static GrowList *list = intList({1});  // reachable: no leak report at exit
      List_ElementPtr(list, -1);
    },
    testing::ExitedWithCode(1), "Fatal   : Wrong list index \\(pointer\\)");
  // A write error ends the process here because exitOnError is set to 1; the message is still of
  // the Error level, not Fatal.
  EXPECT_EXIT(
    {
      Msg_SetExitHook(nullptr);
      Msg.exitOnError = 1;
      static GrowList *list = intList({1});  // reachable: no leak report at exit
      int v = 2;
      List_Write(list, 1, &v);
    },
    testing::ExitedWithCode(1), "Error   : Wrong list index \\(write\\)");
}

// ---- 3. the sorted flag ----------------------------------------------------------------

TEST(GrowList, SortedFlagFollowsWritesAndSearches)
{
  struct Case { const char *name; std::function<void(GrowList *)> op; int want; };
  // Key 2 is in the list 1, 2, 3 and 60 is not, so the two replace cases take different paths: one
  // overwrites in place, the other appends.
  int v = 50, key = 2, absent = 60;
  // The flag must drop to 0 whenever the order may have been broken: writing 50 at index 0 gives
  // 50, 2, 3, and List_ElementPtr hands out an address the caller can write through. Replacing an
  // equal element, removing, dropping the last or clearing keeps the order, so the flag stays at
  // 1.
  const Case cases[] = {
    {"3.add", [&](GrowList *l) { List_Add(l, &v); }, 0},
    {"3.write", [&](GrowList *l) { List_Write(l, 0, &v); }, 0},
    {"3.pointer", [&](GrowList *l) { List_ElementPtr(l, 1); }, 0},
    {"3.set-grow-inside", [&](GrowList *l) { List_SetGrow(l, 1, &v); }, 0},
    {"3.set-grow-beyond", [&](GrowList *l) { List_SetGrow(l, 9, &v); }, 0},
    {"3.replace-existing", [&](GrowList *l) { List_ReplaceOrAppend(l, &key, Cmp_Int); }, 1},
    {"3.replace-appends", [&](GrowList *l) { List_ReplaceOrAppend(l, &absent, Cmp_Int); }, 0},
    {"3.linear-search", [&](GrowList *l) { List_FindIndexLinear(l, &key, Cmp_Int); }, 0},
    {"3.append-all-source", [&](GrowList *l) { GrowList *d = intList({}); List_AppendAll(l, d); List_Delete(d); }, 0},
    {"3.sort", [&](GrowList *l) { List_Sort(l, Cmp_Int); }, 1},
    {"3.remove-sorted", [&](GrowList *l) { List_RemoveSorted(l, &key, Cmp_Int); }, 1},
    {"3.drop-last", [&](GrowList *l) { List_DropLast(l); }, 1},
    {"3.clear", [&](GrowList *l) { List_Clear(l); }, 1},
    {"3.read", [&](GrowList *l) { int o; List_Read(l, 0, &o); }, 1},
    {"3.sorted-ptr", [&](GrowList *l) { List_FindSortedPtr(l, &key, Cmp_Int); }, 1},
    {"3.for-each", [&](GrowList *l) { List_ForEach(l, [](void *, void *) {}); }, 1},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    GrowList *list = intList({1, 2, 3});
    // This search sets the flag, so that each case starts from 1 and a 0 afterwards comes from the
    // operation itself.
    ASSERT_EQ(List_Search(list, &key, Cmp_Int), 1);
    ASSERT_EQ(list->sorted, 1);
    c.op(list);
    EXPECT_EQ(list->sorted, c.want);
    List_Delete(list);
  }

  // List_Sort alone leaves the flag at 0: a search after it sorts (harmlessly) and sets it.
  GrowList *list = intList({3, 1, 2});
  List_Sort(list, Cmp_Int);
  EXPECT_EQ(list->sorted, 0);
  EXPECT_EQ(contents(list), (std::vector<int>{1, 2, 3}));
  List_Delete(list);
}

TEST(GrowList, SearchSortsOnlyWhenNotKnownSorted)
{
  GrowList *list = intList({5, 1, 4, 2, 3});
  int key = 4;
  EXPECT_EQ(List_Search(list, &key, Cmp_Int), 1);
  EXPECT_EQ(contents(list), (std::vector<int>{1, 2, 3, 4, 5}));
  // Reverse the storage behind the flag: a search that trusts the flag does not re-sort.
  std::reverse((int *)list->storage, (int *)list->storage + 5);
  // The result is ignored, because a binary search over reversed data promises nothing. What
  // counts is that the storage is still reversed afterwards.
  key = 3;
  List_Search(list, &key, Cmp_Int);
  EXPECT_EQ(contents(list), (std::vector<int>{5, 4, 3, 2, 1}));
  // A pointer access in between makes the next search sort again.
  List_ElementPtr(list, 0);
  EXPECT_EQ(List_Search(list, &key, Cmp_Int), 1);
  EXPECT_EQ(contents(list), (std::vector<int>{1, 2, 3, 4, 5}));
  List_Delete(list);
}

// ---- 4. binary searches ----------------------------------------------------------------

TEST(GrowList, BinarySearchesAgreeWithStandardAlgorithms)
{
  // The fixed seed makes each run use the same data, so a failure can be repeated.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> value(-40, 40);
  // Sizes 0 and 1 are the edge cases of a binary search. With 200 values out of 81 possible ones,
  // duplicates are certain.
  for(int size : {0, 1, 2, 17, 200}) {
    SCOPED_TRACE(size);
    std::vector<int> data(size);
    for(int &d : data) d = value(random);
    GrowList *list = intList(data);
    std::vector<int> sorted = data;
    std::sort(sorted.begin(), sorted.end());
    // The keys go five past each end of the value range, so searches below the first and above the
    // last element are covered.
    for(int key = -45; key <= 45; key++) {
      bool present = std::binary_search(sorted.begin(), sorted.end(), key);
      // List_Search comes first in the loop: it sorts the list and sets the flag, and the two
      // searches after it work on that order.
      EXPECT_EQ(List_Search(list, &key, Cmp_Int), present ? 1 : 0);
      EXPECT_EQ(contents(list), sorted);
      int *p = (int *)List_FindSortedPtr(list, &key, Cmp_Int);
      EXPECT_EQ(p != nullptr, present);
      if(p) { EXPECT_EQ(*p, key); }
      // With duplicates the search may land on any of the equal elements, so the value at the
      // index is compared and not the index.
      int i = List_FindIndexSorted(list, &key, Cmp_Int);
      if(present) {
        ASSERT_GE(i, 0);
        EXPECT_EQ(sorted[i], key);
      }
      else
        EXPECT_EQ(i, -1);
    }
    List_Delete(list);
  }
}

TEST(GrowList, SortedCopyRemoveAndReplace)
{
  // Keys 1..5 with payloads; searches compare keys only, so payloads show what was copied.
  GrowList *list = List_Create(2, 2, sizeof(Item));
  // The keys go in out of order, so the first search has to sort before it can find anything.
  for(int k : {4, 2, 5, 1, 3}) {
    Item it{k, 10 * k};
    List_Add(list, &it);
  }
  Item key{3, -1};
  // A match overwrites the caller's whole element, turning payload -1 into 30; without a match it
  // stays as it was.
  EXPECT_EQ(List_FindSortedCopy(list, &key, cmpItem), 1);
  EXPECT_EQ(key.payload, 30);
  Item missing{9, -1};
  EXPECT_EQ(List_FindSortedCopy(list, &missing, cmpItem), 0);
  EXPECT_EQ(missing.payload, -1);

  // Key 2 exists, so its element is overwritten in place: the count stays 5 and the order holds.
  Item replacement{2, 222};
  EXPECT_EQ(List_ReplaceOrAppend(list, &replacement, cmpItem), 1);
  EXPECT_EQ(list->sorted, 1);
  EXPECT_EQ(List_Count(list), 5);
  // Key 0 is absent and goes to the end, at index 5, although it is the smallest. The list is out
  // of order until the next sorted operation.
  Item fresh{0, 7};
  EXPECT_EQ(List_ReplaceOrAppend(list, &fresh, cmpItem), 0);
  EXPECT_EQ(List_Count(list), 6);
  Item last;
  List_Read(list, 5, &last);
  EXPECT_EQ(last.key, 0);

  // Removal of each key in turn keeps the others in order, tail moved down.
  for(int k : {0, 5, 1, 3}) {
    // The first removal has to sort again, because the append above cleared the flag. Each key
    // occurs once, so a second removal finds nothing. Keys 2 and 4 remain.
    Item r{k, 0};
    EXPECT_EQ(List_RemoveSorted(list, &r, cmpItem), 1);
    EXPECT_EQ(List_RemoveSorted(list, &r, cmpItem), 0);
  }
  ASSERT_EQ(List_Count(list), 2);
  Item a, b;
  List_Read(list, 0, &a);
  List_Read(list, 1, &b);
  EXPECT_EQ(a.key, 2);
  // Payload 222 instead of 20 shows that the replacement survived the sorting and the moves.
  EXPECT_EQ(a.payload, 222);
  EXPECT_EQ(b.key, 4);
  EXPECT_EQ(b.payload, 40);
  List_Delete(list);
}

TEST(GrowList, RemoveSortedMatchesMultisetErase)
{
  std::mt19937 random(11);
  std::vector<int> data(300);
  // There are 300 values from 0 to 29, so many are equal, while the keys drawn below go up to 31
  // and thus include some that never occur.
  for(int &d : data) d = (int)(random() % 30);
  GrowList *list = intList(data);
  std::multiset<int> reference(data.begin(), data.end());
  for(int step = 0; step < 400; step++) {
    int key = (int)(random() % 32);
    auto it = reference.find(key);
    EXPECT_EQ(List_RemoveSorted(list, &key, Cmp_Int), it != reference.end() ? 1 : 0);
    // Erasing through the iterator takes out one of several equal values, as List_RemoveSorted
    // does; erasing by key would take out all of them.
    if(it != reference.end()) reference.erase(it);
  }
  EXPECT_EQ(contents(list), std::vector<int>(reference.begin(), reference.end()));
  List_Delete(list);
}

// ---- 5. sequential searches ------------------------------------------------------------

// Equal when the first argument is the second plus 100: shows which argument is the key.
static int cmpFirstIsSecondPlus100(const void *a, const void *b)
{
  // Gives 0 for a match and 1 otherwise, without any order, so it suits the sequential searches
  // only. With 105 and 5 it matches; with 5 and 105 it does not.
  return *(const int *)a - 100 != *(const int *)b;
}

TEST(GrowList, LinearSearches)
{
  GrowList *list = intList({3, 5, 3});
  struct Case { const char *name; int key, start, want; };
  // A start at the count or beyond simply finds nothing and gives -1, unlike a negative start,
  // which is a fatal index error.
  static const Case cases[] = {
    {"5.first", 3, 0, 0},
    {"5.second-value", 5, 0, 1},
    {"5.absent", 7, 0, -1},
    {"5.from-after-first", 3, 1, 2},
    {"5.from-last", 3, 2, 2},
    {"5.from-count", 3, 3, -1},
    {"5.from-beyond-count", 3, 4, -1},
    {"5.from-far-beyond", 3, 1000, -1},
    {"5.from-absent", 5, 2, -1},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The search without a start index must agree with the one that starts at 0.
    if(c.start == 0) { EXPECT_EQ(List_FindIndexLinear(list, &c.key, Cmp_Int), c.want); }
    EXPECT_EQ(List_FindIndexLinearFrom(list, &c.key, c.start, Cmp_Int), c.want);
  }
  int key = 3;
  EXPECT_EQ(List_FindIndexLinear(nullptr, &key, Cmp_Int), -1);
  EXPECT_EQ(List_FindIndexLinearFrom(nullptr, &key, 0, Cmp_Int), -1);

  // The key is the comparator's first argument for the index searches, the second for
  // List_FindNextLinear.
  int big = 105;
  // The key 105 comes first in the comparison, so it matches the element 5 at index 1. Swapped
  // arguments would find nothing.
  EXPECT_EQ(List_FindIndexLinear(list, &big, cmpFirstIsSecondPlus100), 1);
  EXPECT_EQ(List_FindIndexLinearFrom(list, &big, 0, cmpFirstIsSecondPlus100), 1);
  GrowList *shifted = intList({0, 105});
  int five = 5;
  // Here the element comes first: 105 matches the key 5, and the found element then overwrites the
  // key.
  EXPECT_EQ(List_FindNextLinear(shifted, &five, cmpFirstIsSecondPlus100, 1), 1);
  EXPECT_EQ(five, 105);
  List_Delete(shifted);
  List_Delete(list);
}

TEST(GrowList, FindNextLinearResumesAfterTheMatch)
{
  GrowList *list = List_Create(3, 3, sizeof(Item));
  // The two elements with key 3 differ in payload, which tells below which of them was found.
  for(Item it : {Item{3, 1}, Item{5, 2}, Item{3, 3}}) List_Add(list, &it);
  Item key{3, 0};
  // The last argument 1 starts at the first element. The match is copied into the key, and the
  // cursor then stands at element 1.
  EXPECT_EQ(List_FindNextLinear(list, &key, cmpItem, 1), 1);
  EXPECT_EQ(key.payload, 1);
  // A restart that finds nothing keeps the cursor.
  Item absent{8, 0};
  EXPECT_EQ(List_FindNextLinear(list, &absent, cmpItem, 1), 0);
  // The key is reset before each call because a match overwrites it; payload 0 marks it as not yet
  // filled.
  key = {3, 0};
  // The search goes on at element 1, passes key 5 and matches element 2, whose payload is 3.
  EXPECT_EQ(List_FindNextLinear(list, &key, cmpItem, 0), 1);
  EXPECT_EQ(key.payload, 3);
  // The last element matched: the cursor is empty.
  key = {3, 0};
  // The value 2 does not restart either; a restart would have found element 0.
  EXPECT_EQ(List_FindNextLinear(list, &key, cmpItem, 2), 0);
  EXPECT_EQ(key.payload, 0);
  // Key 5 is in the list at index 1, but an empty cursor does not wrap around to the beginning.
  key = {5, 0};
  EXPECT_EQ(List_FindNextLinear(list, &key, cmpItem, 0), 0);

  // The cursor belongs to its list: another list, or the same list shrunk below the
  // cursor, gives no match instead of reading past its elements.
  key = {3, 0};
  ASSERT_EQ(List_FindNextLinear(list, &key, cmpItem, 1), 1);  // cursor at element 1
  GrowList *other = List_Create(3, 3, sizeof(Item));
  for(Item it : {Item{3, 7}, Item{3, 8}, Item{3, 9}}) List_Add(other, &it);
  // All three elements of the other list match this key, so only the check of the cursor's owner
  // can make the search fail.
  key = {3, 0};
  EXPECT_EQ(List_FindNextLinear(other, &key, cmpItem, 0), 0);
  List_Clear(list);
  EXPECT_EQ(List_FindNextLinear(list, &key, cmpItem, 0), 0);
  EXPECT_EQ(List_FindNextLinear(nullptr, &key, cmpItem, 1), 0);
  List_Delete(other);
  List_Delete(list);
}

// ---- 6. comparators --------------------------------------------------------------------

static int sign(int x) { return (x > 0) - (x < 0); }

TEST(GrowList, ComparatorsGiveTheMathematicalOrder)
{
  struct IntCase { int a, b, plain, absolute; };
  // The extreme pairs catch comparators that subtract or negate: INT_MIN - 1 overflows, and the
  // absolute value of INT_MIN does not fit in an int. INT_MIN against -INT_MAX must still give 1
  // in the absolute order, since 2147483648 is greater than 2147483647.
  static const IntCase ints[] = {
    {1, 2, -1, -1},        {2, 1, 1, 1},          {7, 7, 0, 0},
    {-3, 2, -1, 1},        {-2, 2, -1, 0},        {INT_MIN, 1, -1, 1},
    {INT_MAX, -1, 1, 1},   {INT_MIN, INT_MAX, -1, 1}, {INT_MAX, INT_MIN, 1, -1},
    {INT_MIN, INT_MIN, 0, 0}, {-INT_MAX, INT_MAX, -1, 0}, {INT_MIN, -INT_MAX, -1, 1},
  };
  for(const IntCase &c : ints) {
    SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
    EXPECT_EQ(sign(Cmp_Int(&c.a, &c.b)), c.plain);
    EXPECT_EQ(sign(Cmp_AbsInt(&c.a, &c.b)), c.absolute);
  }

  struct DoubleCase { double a, b; int want; };
  // 1.0 + 1e-17 already rounds to 1.0, so that pair is equal in any case. The tolerance itself
  // shows near zero: a difference of 5e-17 counts as equal, while 2e-16 does not.
  static const DoubleCase doubles[] = {
    {1.0, 1.0 + 1e-17, 0}, {0.0, 2e-16, -1}, {2e-16, 0.0, 1}, {0.0, 5e-17, 0},
    {-1.0, 1.0, -1},       {1e300, -1e300, 1}, {3.5, 3.5, 0},
  };
  for(const DoubleCase &c : doubles) {
    SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
    EXPECT_EQ(Cmp_Double(&c.a, &c.b), c.want);
  }

  // Sorting extreme values follows std::sort.
  std::vector<int> extreme{INT_MAX, 0, INT_MIN, -1, 1, INT_MIN + 1, INT_MAX - 1};
  GrowList *list = intList(extreme);
  List_Sort(list, Cmp_Int);
  std::sort(extreme.begin(), extreme.end());
  EXPECT_EQ(contents(list), extreme);
  List_Delete(list);
}

// ---- 7. append, walk, gaps -------------------------------------------------------------

TEST(GrowList, SetGrowZeroFillsTheGap)
{
  // Storage that once held other elements: the gap must read as zero, not as old bytes.
  GrowList *list = intList({-1, -1, -1, -1, -1, -1, -1, -1}, 8, 8);
  List_Clear(list);
  int v = 42;
  // The count goes from 0 to 6: slots 0 to 4 are the gap and slot 5 takes the value.
  List_SetGrow(list, 5, &v);
  EXPECT_EQ(contents(list), (std::vector<int>{0, 0, 0, 0, 0, 42}));
  v = 43;
  List_SetGrow(list, 2, &v);  // inside: a plain write
  List_SetGrow(list, 12, &v);  // beyond the capacity
  EXPECT_EQ(contents(list), (std::vector<int>{0, 0, 43, 0, 0, 42, 0, 0, 0, 0, 0, 0, 43}));
  // Index 12 needs 13 slots, which rounds up to 16 with a step of 8.
  EXPECT_EQ(list->capacity, 16);
  List_Delete(list);

  // The same growth from a capacity of 1, with no earlier elements to keep.
  GrowList *empty = List_Create(1, 1, sizeof(int));
  List_SetGrow(empty, 5, &v);
  EXPECT_EQ(List_Count(empty), 6);
  List_Delete(empty);
}

TEST(GrowList, AppendDropAndWalk)
{
  GrowList *source = intList({1, 2, 3});
  GrowList *destination = intList({9});
  List_AppendAll(source, destination);
  EXPECT_EQ(contents(destination), (std::vector<int>{9, 1, 2, 3}));
  List_AppendAll(nullptr, destination);
  // Source and destination are the same list, so growth may move the elements being copied, and
  // the number to copy must be fixed beforehand or the append would chase its own end.
  List_AppendAll(destination, destination);  // the list's own elements, across a growth
  EXPECT_EQ(contents(destination), (std::vector<int>{9, 1, 2, 3, 9, 1, 2, 3}));
  // The address points into the list's own storage, which the add may move when it grows; the
  // value must still arrive as 9.
  List_Add(destination, List_ElementPtr(destination, 0));
  EXPECT_EQ(contents(destination).back(), 9);

  List_DropLast(source);
  EXPECT_EQ(contents(source), (std::vector<int>{1, 2}));
  // Two elements are left for three calls, so the last call meets an empty list and must leave the
  // count at 0, not -1.
  List_DropLast(source);
  List_DropLast(source);
  List_DropLast(source);
  EXPECT_EQ(List_Count(source), 0);

  // The scratch int lives for one walk: it numbers the elements 1, 2, 3, ...
  List_ForEach(destination, [](void *element, void *scratch) {
    *(int *)element = ++*(int *)scratch;
  });
  std::vector<int> want(9);
  for(int i = 0; i < 9; i++) want[i] = i + 1;
  EXPECT_EQ(contents(destination), want);
  // A second walk must number from 1 again; a scratch value kept from the first walk would go on
  // with 10.
  List_ForEach(destination, [](void *element, void *scratch) {
    *(int *)element = ++*(int *)scratch;
  });
  EXPECT_EQ(contents(destination), want);
  // Walking a null list must not call the function even once, so the callback itself reports a
  // failure.
  List_ForEach(nullptr, [](void *, void *) { ADD_FAILURE(); });
  List_Delete(source);
  List_Delete(destination);
}
