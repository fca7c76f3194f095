// bench/RecordTree_bench.cpp: insert, find and walk rates of RecordTree against std::set<int>.
// Usage: recordtree_bench [count]  (default 10 000 000 integer keys in a fixed-seed shuffle).
// Prints the rates of both containers and the ratio of their insert + find times; the tree is
// expected to stay within 3x of std::set.
#include "common/GrowList.h"
#include "common/RecordTree.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <set>
#include <vector>

// Runs the same integer keys through both containers, one after the other, and compares speed and
// results. The main function builds one insertion order and one separate lookup order, and both
// run functions take them by const reference, so each container gets identical work. Each run
// returns its timings with a check value. The exit status depends on the check values alone; a
// ratio above the bound only prints "NOT met".
typedef std::chrono::steady_clock Clock;

static double secondsSince(Clock::time_point start)
{
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Callback for Tree_ForEach, with the running total behind the untyped pointer. The total is
// 64-bit because the default keys 0 to 9,999,999 add up to 49,999,995,000,000, far beyond an int.
static void sumRecord(void *record, void *sum) { *(long long *)sum += *(int *)record; }

struct Times {
  double insert, find, walk;
  long long check;  // keeps the work observable
};

static Times runRecordTree(const std::vector<int> &insertOrder, const std::vector<int> &findOrder)
{
  Times t{};
  RecordTree *tree = Tree_Create(sizeof(int), Cmp_Int);
  Clock::time_point start = Clock::now();
  for(int key : insertOrder) Tree_Add(tree, &key);
  t.insert = secondsSince(start);

  start = Clock::now();
  long long found = 0;
  for(int key : findOrder) found += Tree_FindPtr(tree, &key) != nullptr;
  t.find = secondsSince(start);

  start = Clock::now();
  long long sum = 0;
  Tree_ForEach(tree, sumRecord, &sum);
  t.walk = secondsSince(start);
  // Hits plus key sum: with 4 keys, 4 hits and 0+1+2+3 give 10. A lost key lowers both parts.
  t.check = found + sum;
  Tree_Delete(tree);
  return t;
}

static Times runStdSet(const std::vector<int> &insertOrder, const std::vector<int> &findOrder)
{
  Times t{};
  std::set<int> set;
  Clock::time_point start = Clock::now();
  for(int key : insertOrder) set.insert(key);
  t.insert = secondsSince(start);

  start = Clock::now();
  long long found = 0;
  for(int key : findOrder) found += set.find(key) != set.end();
  t.find = secondsSince(start);

  start = Clock::now();
  long long sum = 0;
  for(int key : set) sum += key;
  t.walk = secondsSince(start);
  t.check = found + sum;
  return t;
}

static void printRates(const char *name, const Times &t, int n)
{
  printf("%-12s insert %7.2f M/s  find %7.2f M/s  walk %8.2f M/s  (insert+find %.3f s)\n", name,
         n / t.insert / 1e6, n / t.find / 1e6, n / t.walk / 1e6, t.insert + t.find);
}

int main(int argc, char **argv)
{
  int n = argc > 1 ? atoi(argv[1]) : 10000000;
  // atoi gives 0 for text that is not a number, so such an argument runs with a single key.
  if(n < 1) n = 1;
  std::vector<int> insertOrder(n), findOrder(n);
  std::iota(insertOrder.begin(), insertOrder.end(), 0);
  std::mt19937 random(20240611u);
  std::shuffle(insertOrder.begin(), insertOrder.end(), random);
  findOrder = insertOrder;
  // The generator carries on from its state after the first shuffle, so lookups do not follow
  // insertion order. Every key looked up is present, so only successful finds are timed.
  std::shuffle(findOrder.begin(), findOrder.end(), random);

  printf("%d integer keys, random order\n", n);
  Times tree = runRecordTree(insertOrder, findOrder);
  Times set = runStdSet(insertOrder, findOrder);
  printRates("RecordTree", tree, n);
  printRates("std::set", set, n);
  // A ratio of times, not rates: above 1 means the tree is slower. The walk is left out.
  double ratio = (tree.insert + tree.find) / (set.insert + set.find);
  printf("ratio RecordTree / std::set (insert+find): %.2f  (bound 3.00: %s)\n", ratio,
         ratio <= 3.0 ? "met" : "NOT met");
  if(tree.check != set.check) {
    printf("mismatch between the two containers\n");
    return 1;
  }
  return 0;
}
