// tests/assembly/MaxOrderOfQuantity_test.cpp: the order of a quantity on one element, built by
// hand: nodal entries of BF_Node and edge entries of BF_Node_2E (their orders read from the
// basis-function table), with the kinds of Dof the constraints leave. The order is that of the
// highest basis function with an unknown; fixed, linked and missing Dofs do not count.
#include "TestMain.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/QuantityOnElement.h"
#include "common/Message.h"
#include "geometry/BasisFunctionTable.h"
#include "language/ProblemRows.h"

#include <gtest/gtest.h>
#include <cstring>
#include <utility>
#include <string>

namespace {

double TableOrder(const char *Name)
{
  for(const BasisFunctionRow *r = BasisFunctionTable; r->Name; r++)
    if(!std::strcmp(r->Name, Name)) return r->Order;
  ADD_FAILURE() << Name << " not in the table";
  return -1.;
}

// Three nodes and three edges of a triangle; Type 0 stands for an entry without a Dof.
struct Case { const char *Name; int NbrNodes, NodeType, NbrEdges, EdgeType; double Order; };

}  // namespace

TEST(MaxOrderOfQuantity, HighestUnknownBasisFunction)
{
  const double node = TableOrder("BF_Node"), edge = TableOrder("BF_Node_2E");
  ASSERT_EQ(node, 1.);
  ASSERT_EQ(edge, 2.);
  static const Case Cases[] = {
    // Name                        Nodes  NodeType                    Edges EdgeType                   Order
    { "free edge Dofs",            3, DOF_UNKNOWN,                    3, DOF_UNKNOWN,                    2. },
    { "edge Dofs fixed",           3, DOF_UNKNOWN,                    3, DOF_FIXED,                      1. },
    { "edge Dofs with initial",    3, DOF_UNKNOWN,                    3, DOF_UNKNOWN_WITH_INITIAL,       2. },
    { "nodes fixed, edges free",   3, DOF_FIXED,                      3, DOF_UNKNOWN,                    2. },
    { "edge Dofs fixed-associate", 3, DOF_UNKNOWN,                    3, DOF_FIXED_ASSOCIATE,            1. },
    { "edge Dofs from resolution", 3, DOF_UNKNOWN,                    3, DOF_FIXED_BY_RESOLUTION,        1. },
    { "edge Dofs linked",          3, DOF_UNKNOWN,                    3, DOF_LINK,                       1. },
    { "edge Dofs complex links",   3, DOF_UNKNOWN,                    3, DOF_LINK_CPLX,                  1. },
    { "every Dof fixed",           3, DOF_FIXED,                      3, DOF_FIXED,                      0. },
    { "nodal initial values only", 3, DOF_UNKNOWN_WITH_INITIAL,       3, DOF_FIXED,                      1. },
    { "no Dofs (pre-processing)",  3, 0,                              3, 0,                              0. },
    { "no entries",                0, DOF_UNKNOWN,                    0, DOF_UNKNOWN,                    0. },
    { "one free edge among fixed", 3, DOF_FIXED,                      1, DOF_UNKNOWN,                    2. },
  };
  for(const Case &c : Cases) {
    SCOPED_TRACE(c.Name);
    BasisFunction bfNode, bfEdge;
    std::memset(&bfNode, 0, sizeof(bfNode));
    std::memset(&bfEdge, 0, sizeof(bfEdge));
    bfNode.Order = node;
    bfEdge.Order = edge;
    static Dof dofs[6];
    static QuantityOnElement q;
    std::memset(&q, 0, sizeof(q));
    int n = 0;
    for(int i = 0; i < c.NbrNodes + c.NbrEdges; i++, n++) {
      const bool isNode = i < c.NbrNodes;
      const int type = isNode ? c.NodeType : c.EdgeType;
      std::memset(&dofs[n], 0, sizeof(Dof));
      dofs[n].Type = type;
      q.BasisFunction[n].Dof = type ? &dofs[n] : nullptr;
      q.BasisFunction[n].BasisFunction = isNode ? &bfNode : &bfEdge;
    }
    // the single free edge first, the fixed nodes after it: the order is not the last entry's
    if(c.NbrEdges == 1) std::swap(q.BasisFunction[0], q.BasisFunction[c.NbrNodes]);
    q.NbrElementaryBasisFunction = n;
    const int errors = Msg.errorCount;
    EXPECT_EQ(Get_MaxOrderOfQuantity(nullptr, &q), c.Order);
    EXPECT_EQ(Msg.errorCount, errors);
  }
}

TEST(MaxOrderOfQuantity, EntriesBeyondTheCountAreIgnored)
{
  // the storage keeps the entries of earlier elements past the valid count
  BasisFunction bfNode, bfEdge;
  std::memset(&bfNode, 0, sizeof(bfNode));
  std::memset(&bfEdge, 0, sizeof(bfEdge));
  bfNode.Order = 1.;
  bfEdge.Order = 2.;
  static Dof unknown;
  std::memset(&unknown, 0, sizeof(unknown));
  unknown.Type = DOF_UNKNOWN;
  static QuantityOnElement q;
  std::memset(&q, 0, sizeof(q));
  q.BasisFunction[0] = { &unknown, 0, 0, 0, 0, {}, -1, -1, 0, 0., 0., &bfNode };
  q.BasisFunction[1] = { &unknown, 0, 0, 0, 0, {}, -1, -1, 0, 0., 0., &bfEdge };
  q.NbrElementaryBasisFunction = 1;
  EXPECT_EQ(Get_MaxOrderOfQuantity(nullptr, &q), 1.);
  q.NbrElementaryBasisFunction = 2;
  EXPECT_EQ(Get_MaxOrderOfQuantity(nullptr, &q), 2.);
}
