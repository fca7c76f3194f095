// tests/assembly/Network_test.cpp: circuit networks from branch lists.
// 1.* circuits that build: sizes, the incidence and loop matrices entry by entry (worked out by
//     hand from the branch orientations: -1 at a branch's first node, +1 at its second, the
//     smallest node number as reference), and Kirchhoff's orthogonality B·Cᵀ = 0;
// 2.* bad networks: no branch, two pieces, a branch from a node to itself.
#include "TestMain.h"
#include "assembly/Network.h"
#include "common/Message.h"
#include "language/ProblemRows.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

typedef std::vector<std::pair<int, int>> BranchList;
typedef std::vector<std::vector<int>> Matrix;

static GrowList *branches(const BranchList &b)
{
  GrowList *l = List_Create(6, 6, sizeof(ConstraintCase));
  for(auto &p : b) {
    ConstraintCase c{};
    c.Type = CONSTRAINT_NETWORK;
    c.Case.Branch.Node1 = p.first;
    c.Case.Branch.Node2 = p.second;
    List_Add(l, &c);
  }
  return l;
}

struct NetworkCase {
  const char *Name;
  BranchList Branches;
  Matrix Node;  // NbrNode rows
  Matrix Loop;  // NbrLoop rows
};

static const NetworkCase Built[] = {
  // node 1 is the reference: the one row is node 2's
  {"1.single-branch", {{1, 2}}, {{1}}, {}},
  // the smaller number is the reference whatever the branch's orientation
  {"1.single-branch-reversed", {{5, 2}}, {{-1}}, {}},
  // the loop runs the way of the branches: U0 + U1 + U2 = 0
  {"1.triangle", {{1, 2}, {2, 3}, {3, 1}}, {{1, -1, 0}, {0, 1, -1}}, {{1, 1, 1}}},
  // two branches between the same nodes, numbered with a gap, opposite ways: U0 + U1 = 0
  {"1.parallel-pair", {{7, 3}, {3, 7}}, {{-1, 1}}, {{1, 1}}},
  // Wheatstone bridge: arms 1-2, 1-3, 2-4, 3-4, bridge 2-3, source 4-1; tree 0, 1, 3
  {"1.bridge",
   {{1, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 4}, {4, 1}},
   {{1, 0, -1, -1, 0, 0}, {0, 1, 1, 0, -1, 0}, {0, 0, 0, 1, 1, -1}},
   {{1, -1, 1, 0, 0, 0}, {-1, 1, 0, -1, 1, 0}, {1, 0, 0, 1, 0, 1}}},
};

TEST(Network, MatricesOfCircuits)
{
  for(const NetworkCase &c : Built) {
    SCOPED_TRACE(c.Name);
    GrowList *l = branches(c.Branches);
    Network *n = Generate_Network(l);
    ASSERT_NE(n, nullptr);
    const int b = (int)c.Branches.size();
    EXPECT_EQ(n->NbrBranch, b);
    ASSERT_EQ(n->NbrNode, (int)c.Node.size());
    ASSERT_EQ(n->NbrLoop, (int)c.Loop.size());
    for(int r = 0; r < n->NbrNode; r++)
      for(int j = 0; j < b; j++) EXPECT_EQ(n->MatNode[r][j], c.Node[r][j]) << "node row " << r << " branch " << j;
    for(int k = 0; k < n->NbrLoop; k++)
      for(int j = 0; j < b; j++) EXPECT_EQ(n->MatLoop[k][j], c.Loop[k][j]) << "loop " << k << " branch " << j;
    // Kirchhoff: a loop crosses every node cut as often one way as the other.
    for(int k = 0; k < n->NbrLoop; k++)
      for(int r = 0; r < n->NbrNode; r++) {
        int s = 0;
        for(int j = 0; j < b; j++) s += n->MatNode[r][j] * n->MatLoop[k][j];
        EXPECT_EQ(s, 0) << "loop " << k << " node " << r;
      }
    Network_Free(n);
    List_Delete(l);
  }
}

TEST(Network, BadNetworks)
{
  struct BadCase { const char *Name; BranchList Branches; bool Null; const char *Message; };
  const BadCase cases[] = {
    {"2.no-branch", {}, true, "No branch in Network"},
    {"2.empty-list", {}, false, "No branch in Network"},
    {"2.disconnected-pair", {{1, 2}, {3, 4}}, false, "Bad network"},
    // as many branches as a tree of the nodes needs, yet two pieces
    {"2.two-pieces-with-loops", {{1, 2}, {1, 2}, {3, 4}, {3, 4}}, false, "Bad network"},
    // -1 and +1 would fall on one incidence entry
    {"2.branch-to-itself", {{1, 2}, {2, 2}}, false, "Bad network"},
    {"2.branch-to-itself-alone", {{3, 3}}, false, "Bad network"},
  };
  for(const BadCase &c : cases) {
    SCOPED_TRACE(c.Name);
    GrowList *l = c.Null ? nullptr : branches(c.Branches);
    const int errors = Msg.errorCount;
    testing::internal::CaptureStderr();
    Network *n = Generate_Network(l);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(n, nullptr);
    EXPECT_EQ(Msg.errorCount, errors + 1);
    EXPECT_NE(err.find(c.Message), std::string::npos) << err;
    Network_Free(n);
    List_Delete(l);
  }
}
