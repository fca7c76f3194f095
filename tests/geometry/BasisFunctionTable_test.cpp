// tests/geometry/BasisFunctionTable_test.cpp: the basis-function table.
// 1.* size, unique names and the terminator; 2.* derivative pairs between base and derivative
// families; 3.* orders and masks per family and suffix; 4.* the Flag column.
#include "geometry/BasisFunctionTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Finds a row by its exact name with a linear scan that ends at the row whose Name is null. An
// absent name gives nullptr, which the tests use both to skip suffixes a family lacks and to prove
// that a row does not exist, so a result must be checked before it is dereferenced wherever
// absence is possible.
const BasisFunctionRow *rowOf(const std::string &Name)
{
  for(int i = 0; BasisFunctionTable[i].Name; i++)
    if(Name == BasisFunctionTable[i].Name) return &BasisFunctionTable[i];
  return nullptr;
}

// A family run: base name, suffixes, the order and mask per suffix.
struct Family {
  const char *Base;
  // The three vectors run in parallel: entry i of Orders and Masks belongs to suffix i. The test
  // loops over the suffixes alone, so the other two must be at least as long.
  std::vector<std::string> Suffixes;
  std::vector<double> Orders;
  std::vector<int> Masks;
};

// The mask shared by rows without a narrower one: bits 0 to 14 and bit 16 are set, bit 15 is
// clear. The terminator row carries it too.
const int A = 0x17FFF;
// The order of the suffixes fixes the meaning of each list of eight below; inserting one means
// inserting an order and a mask at the same place in all of them.
const std::vector<std::string> NodeSuffixes = { "", "_1N", "_2E", "_2F", "_2V", "_3E", "_3F", "_3V" };
const std::vector<std::string> EdgeSuffixes = { "", "_1E", "_2E", "_2F", "_2V", "_3E", "_3F_a",
                                                "_3F_b", "_3F_c", "_3V", "_4E", "_4F", "_4V" };
const std::vector<double> NodeOrders = { 1, 1, 2, 2, 2, 3, 3, 3 };
// Each entry is one lower than in NodeOrders, as a derivative lowers the degree by one.
const std::vector<double> GradOrders = { 0, 0, 1, 1, 1, 2, 2, 2 };
const std::vector<double> EdgeOrders = { 0.5, 0.5, 1, 1, 1, 1.5, 1.5, 1.5, 1.5, 1.5, 2, 2, 2 };
// Unlike the gradient orders, these do not follow from EdgeOrders by a fixed step: 1 goes with 0,
// while 1.5 and 2 both go with 1.
const std::vector<double> CurlOrders = { 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1 };
const std::vector<int> EdgeMasks = { A, A, A, A, A, 0x13E7C, 0x13E7C, 0x13E7C, 0x13E7C,
                                     0x13E7C, A, 0x13E7C, 0x13E7C };
// Parentheses are essential: they make 13 copies of A, one per edge suffix, whereas braces would
// make a list of the two numbers 13 and A.
const std::vector<int> AllEdge(13, A);
const std::vector<int> NodeMasks = { A, A, A, 0x11428, 0x1020, A, 0x17EFC, 0x70E0 };
// Differs from NodeMasks in the entry for _3F alone.
const std::vector<int> GroupMasks = { A, A, A, 0x11428, 0x1020, A, 0x78F0, 0x70E0 };
const std::vector<int> PerpMasks = { A, A, A, 0x13468, 0x11428, A, 0x13E7C, 0x3060 };

const Family Families[] = {
  { "BF_Node", NodeSuffixes, NodeOrders, NodeMasks },
  { "BF_GradNode", NodeSuffixes, GradOrders, NodeMasks },
  { "BF_GroupOfNodes", NodeSuffixes, NodeOrders, GroupMasks },
  { "BF_GradGroupOfNodes", NodeSuffixes, GradOrders, GroupMasks },
  { "BF_Edge", EdgeSuffixes, EdgeOrders, EdgeMasks },
  { "BF_CurlEdge", EdgeSuffixes, CurlOrders, EdgeMasks },
  { "BF_GroupOfEdges", EdgeSuffixes, EdgeOrders, EdgeMasks },
  { "BF_CurlGroupOfEdges", EdgeSuffixes, CurlOrders, EdgeMasks },
  { "BF_PerpendicularEdge", NodeSuffixes, NodeOrders, PerpMasks },
  { "BF_CurlPerpendicularEdge", NodeSuffixes, GradOrders, PerpMasks },
  { "BF_GroupOfPerpendicularEdges", NodeSuffixes, NodeOrders, PerpMasks },
  { "BF_CurlGroupOfPerpendicularEdges", NodeSuffixes, GradOrders, PerpMasks },
  { "BF_PerpendicularFacet", EdgeSuffixes, EdgeOrders, AllEdge },
  { "BF_DivPerpendicularFacet", EdgeSuffixes, CurlOrders, AllEdge },
};

// Base and derivative families: base D1 = derivative, derivative D2 = base.
const std::pair<const char *, const char *> Pairs[] = {
  { "BF_Node", "BF_GradNode" },
  { "BF_GroupOfNodes", "BF_GradGroupOfNodes" },
  { "BF_Edge", "BF_CurlEdge" },
  { "BF_GroupOfEdges", "BF_CurlGroupOfEdges" },
  { "BF_PerpendicularEdge", "BF_CurlPerpendicularEdge" },
  { "BF_GroupOfPerpendicularEdges", "BF_CurlGroupOfPerpendicularEdges" },
  { "BF_PerpendicularFacet", "BF_DivPerpendicularFacet" },
};

}  // namespace

TEST(BasisFunctionTable, SizeNamesAndTerminator)
{
  // The set drops repeated names, so its size equals the row count only if every name is unique.
  std::set<std::string> names;
  int rows = 0;
  while(BasisFunctionTable[rows].Name) names.insert(BasisFunctionTable[rows++].Name);
  // Adding or removing a row means changing this number, the set size below and the total in the
  // last check together.
  EXPECT_EQ(rows, 241);
  EXPECT_EQ(names.size(), 241u);
  // After the loop, rows is the index of the terminator, so this reads the last entry and not past
  // the table.
  const BasisFunctionRow &end = BasisFunctionTable[rows];
  EXPECT_EQ(end.Function, nullptr);
  EXPECT_EQ(end.D1, nullptr);
  EXPECT_EQ(end.D2, nullptr);
  EXPECT_EQ(end.Order, 0.);
  EXPECT_EQ(end.ElementTypeMask, 0x17FFF);
  EXPECT_EQ(end.Flag, 0);
  // every function but the _1N/_1E copies has one row of its own
  std::map<BasisFunctionPointer, int> holders;
  // Rows with the same function fall under one key, so the map's size is the number of distinct
  // functions.
  for(int i = 0; i < rows; i++) holders[BasisFunctionTable[i].Function]++;
  // Eight families have a _1N row and six a _1E row, each sharing the function of the plain name:
  // 241 - 14 = 227. A new copy raises both 241 and 14, a function of its own only 241.
  EXPECT_EQ(holders.size(), 241u - 14u);
}

TEST(BasisFunctionTable, DerivativePairs)
{
  for(const auto &p : Pairs)
    for(const std::string &suffix : EdgeSuffixes) {
      // The lookup of the derivative may give nullptr here; it matters only once the base row is
      // known to exist.
      const BasisFunctionRow *base = rowOf(p.first + suffix), *d = rowOf(p.second + suffix);
      if(!base) continue;  // the nodal families have no _3F_a ...
      SCOPED_TRACE("2." + std::string(p.first) + suffix);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(base->D1, d->Function);
      // BF_Zero fills the slots with nothing to point to: D2 of the base and D1 of the derivative,
      // since applying the derivative twice gives zero.
      EXPECT_EQ(base->D2, rowOf("BF_Zero")->Function);
      EXPECT_EQ(d->D1, rowOf("BF_Zero")->Function);
      EXPECT_EQ(d->D2, base->Function);
      EXPECT_EQ(base->ElementTypeMask, d->ElementTypeMask);
    }
  for(const char *s : { "_1N", "_1E" })
    for(const auto &p : Pairs) {
      const BasisFunctionRow *copy = rowOf(p.first + std::string(s));
      // A family has one of the two suffixes, not both, so half of these lookups find nothing.
      if(!copy) continue;
      EXPECT_EQ(copy->Function, rowOf(p.first)->Function) << p.first << s;
      EXPECT_EQ(rowOf(p.second + std::string(s))->Function, rowOf(p.second)->Function);
    }
  const BasisFunctionPointer zero = rowOf("BF_Zero")->Function;
  EXPECT_EQ(rowOf("BF_Facet")->D1, rowOf("BF_DivFacet")->Function);
  EXPECT_EQ(rowOf("BF_DivFacet")->D2, rowOf("BF_Facet")->Function);
  EXPECT_EQ(rowOf("BF_GroupOfFacets")->D1, rowOf("BF_DivGroupOfFacets")->Function);
  EXPECT_EQ(rowOf("BF_Wire")->D1, rowOf("BF_DivWire")->Function);
  EXPECT_EQ(rowOf("BF_Global")->D1, rowOf("BF_dGlobal")->Function);
  EXPECT_EQ(rowOf("BF_dGlobal")->D2, rowOf("BF_Global")->Function);
  for(const char *v : { "BF_Volume", "BF_VolumeX", "BF_VolumeY", "BF_VolumeZ" }) {
    EXPECT_EQ(rowOf(v)->D1, rowOf(v)->Function);
    EXPECT_EQ(rowOf(v)->D2, zero);
  }
  EXPECT_EQ(rowOf("BF_One")->D1, rowOf("BF_One")->Function);
  EXPECT_EQ(rowOf("BF_One")->D2, rowOf("BF_One")->Function);
  // the strain families: X, Y, Z with D1 and D2 of the same suffix; D12 in no slot
  for(const char *c : { "X", "Y", "Z" })
    for(const char *s : { "", "_2E", "_2F", "_2V", "_3E", "_3F", "_3V" }) {
      // Names are built as base, component, derivative, suffix, for example BF_NodeX_D1_2E; the
      // derivative part comes before the suffix.
      const BasisFunctionRow *r = rowOf(std::string("BF_Node") + c + s);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->D1, rowOf(std::string("BF_Node") + c + "_D1" + s)->Function) << c << s;
      EXPECT_EQ(r->D2, rowOf(std::string("BF_Node") + c + "_D2" + s)->Function) << c << s;
      EXPECT_EQ(rowOf(std::string("BF_Node") + c + "_D1" + s)->ElementTypeMask, r->ElementTypeMask);
    }
  const BasisFunctionPointer d12 = rowOf("BF_NodeX_D12")->Function;
  // The whole table is scanned because the rule is negative: no row may refer to this function as
  // a derivative, so it is reachable by name only.
  for(int i = 0; BasisFunctionTable[i].Name; i++) {
    EXPECT_NE(BasisFunctionTable[i].D1, d12);
    EXPECT_NE(BasisFunctionTable[i].D2, d12);
  }
}

TEST(BasisFunctionTable, OrdersAndMasks)
{
  for(const Family &f : Families)
    for(size_t i = 0; i < f.Suffixes.size(); i++) {
      // A wrong or missing row is reported under the full name of the trace, and ASSERT stops
      // before the null pointer is read.
      const BasisFunctionRow *r = rowOf(f.Base + f.Suffixes[i]);
      SCOPED_TRACE("3." + std::string(f.Base) + f.Suffixes[i]);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->Order, f.Orders[i]);
      EXPECT_EQ(r->ElementTypeMask, f.Masks[i]);
    }
  const char *const Suffixes[7] = { "", "_2E", "_2F", "_2V", "_3E", "_3F", "_3V" };
  // These families have masks of their own, in the order of the local suffix list, which has no
  // _1N; the lists above cannot be reused by index.
  const int Masks[7] = { A, A, 0x11428, 0x1020, A, 0x13E7C, 0x3060 };
  const double Orders[7] = { 1, 2, 2, 2, 3, 3, 3 };
  for(int i = 0; i < 7; i++)
    for(const char *c : { "X", "Y", "Z" }) {
      const BasisFunctionRow *r = rowOf(std::string("BF_Node") + c + Suffixes[i]);
      EXPECT_EQ(r->Order, Orders[i]) << c << Suffixes[i];
      EXPECT_EQ(r->ElementTypeMask, Masks[i]) << c << Suffixes[i];
      // The D2 rows lie one order below their base, so _3E goes from 3 to 2.
      EXPECT_EQ(rowOf(std::string("BF_Node") + c + "_D2" + Suffixes[i])->Order, Orders[i] - 1.);
    }
  EXPECT_EQ(rowOf("BF_Wire")->ElementTypeMask, 0x102);
  EXPECT_EQ(rowOf("BF_DivWire")->ElementTypeMask, 0x102);
  EXPECT_EQ(rowOf("BF_Facet")->Order, 0.5);
  EXPECT_EQ(rowOf("BF_Wire")->Order, 1.);
  // Proves absence: no row of this name may exist.
  EXPECT_EQ(rowOf("BF_dRegion"), nullptr);
}

TEST(BasisFunctionTable, FlagRows)
{
  // The flag belongs to a row and not to its function: BF_CurlEdge is listed but BF_CurlEdge_1E is
  // not, although both rows hold the same pointer.
  const std::set<std::string> flagged = { "BF_Edge", "BF_Edge_1E", "BF_CurlEdge", "BF_GroupOfEdges",
                                          "BF_CurlGroupOfEdges", "BF_Facet", "BF_DivFacet",
                                          "BF_GroupOfFacets", "BF_DivGroupOfFacets",
                                          "BF_PerpendicularFacet", "BF_DivPerpendicularFacet" };
  // Every row is visited, so a flag set on an unlisted name fails just as a missing one does.
  for(int i = 0; BasisFunctionTable[i].Name; i++)
    EXPECT_EQ(BasisFunctionTable[i].Flag, flagged.count(BasisFunctionTable[i].Name) ? 1 : 0)
      << BasisFunctionTable[i].Name;
}
