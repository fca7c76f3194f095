// tests/assembly/Network_test.cpp: circuit networks from branch lists.
// 1.* sizes and matrices of small circuits; 2.* Kirchhoff: every loop row is orthogonal to
// every node row, and each loop holds its own cotree branch; 3.* bad networks.
#include "TestMain.h"
#include "assembly/Network.h"
#include "common/Message.h"
#include "language/ProblemRows.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

static GrowList *branches(const std::vector<std::pair<int, int>> &b)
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

TEST(Network, SmallCircuits)
{
  GrowList *l = branches({{1, 2}});
  Network *n = Generate_Network(l);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->NbrNode, 1);
  EXPECT_EQ(n->NbrLoop, 0);
  EXPECT_EQ(n->MatNode[0][0], 1);  // node 1 is the reference
  Network_Free(n);
  List_Delete(l);

  l = branches({{1, 2}, {2, 3}, {3, 1}});
  n = Generate_Network(l);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->NbrNode, 2);
  EXPECT_EQ(n->NbrBranch, 3);
  ASSERT_EQ(n->NbrLoop, 1);
  EXPECT_EQ(n->MatLoop[0][2], 1);  // the cotree branch
  EXPECT_EQ(n->MatLoop[0][0], 1);  // the loop runs the same way through the triangle
  EXPECT_EQ(n->MatLoop[0][1], 1);
  Network_Free(n);
  List_Delete(l);
}

TEST(Network, KirchhoffOrthogonality)
{
  // A bridge with parallel branches, unsorted node numbers and a gap in the numbering.
  std::vector<std::pair<int, int>> b = {{7, 1}, {1, 3}, {3, 7}, {1, 5}, {5, 3}, {5, 7}, {7, 1}, {3, 5}};
  GrowList *l = branches(b);
  Network *n = Generate_Network(l);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->NbrNode, 3);
  EXPECT_EQ(n->NbrLoop, 5);
  for(int k = 0; k < n->NbrLoop; k++)
    for(int r = 0; r < n->NbrNode; r++) {
      int s = 0;
      for(int j = 0; j < n->NbrBranch; j++) s += n->MatNode[r][j] * n->MatLoop[k][j];
      EXPECT_EQ(s, 0) << "loop " << k << " node " << r;
    }
  // Independent loops: each has a 1 in a column where the others have 0 (its cotree branch).
  for(int k = 0; k < n->NbrLoop; k++) {
    bool own = false;
    for(int j = 0; j < n->NbrBranch && !own; j++) {
      if(n->MatLoop[k][j] != 1) continue;
      own = true;
      for(int m = 0; m < n->NbrLoop; m++)
        if(m != k && n->MatLoop[m][j]) own = false;
    }
    EXPECT_TRUE(own) << "loop " << k;
  }
  Network_Free(n);
  List_Delete(l);
}

TEST(Network, BadNetworks)
{
  testing::internal::CaptureStderr();
  EXPECT_EQ(Generate_Network(nullptr), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("No branch in Network"), std::string::npos);
  GrowList *l = branches({{1, 2}, {3, 4}});  // two pieces: no tree spans them
  testing::internal::CaptureStderr();
  EXPECT_EQ(Generate_Network(l), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Bad network"), std::string::npos);
  List_Delete(l);
  l = branches({{1, 2}, {1, 2}, {3, 4}, {3, 4}});  // as many branches as nodes less one, yet two pieces
  testing::internal::CaptureStderr();
  EXPECT_EQ(Generate_Network(l), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Bad network"), std::string::npos);
  List_Delete(l);
}
