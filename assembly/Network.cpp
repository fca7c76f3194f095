// assembly/Network.cpp: circuit networks: sorted node numbers, node-branch incidence, and the
// loop matrix from a spanning tree found by elimination on a copy of the incidence matrix.
// State:  none (the caller keeps the network it receives).
// Errors: Msg_Error "No branch in Network", "Bad network"; the result is then null.
#include "Network.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "language/ProblemRows.h"

#include <algorithm>
#include <vector>

static int **newMatrix(int rows, int columns)
{
  int **m = rows ? (int **)Malloc(Malloc_ArraySize((size_t)rows, sizeof(int *))) : nullptr;
  for(int i = 0; i < rows; i++)
    m[i] = (int *)Calloc((size_t)(columns ? columns : 1), sizeof(int));
  return m;
}

static void freeMatrix(int **m, int rows)
{
  if(!m) return;
  for(int i = 0; i < rows; i++) Free(m[i]);
  Free(m);
}

Network *Generate_Network(GrowList *Cases)
{
  int nbrBranch = List_Count(Cases);
  if(!nbrBranch) {
    Msg_Error("No branch in Network");
    return nullptr;
  }
  std::vector<int> first(nbrBranch), second(nbrBranch), nodes;
  for(int i = 0; i < nbrBranch; i++) {
    ConstraintCase *c = (ConstraintCase *)List_ElementPtr(Cases, i);
    first[i] = c->Case.Branch.Node1;
    second[i] = c->Case.Branch.Node2;
    nodes.push_back(first[i]);
    nodes.push_back(second[i]);
  }
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  int nbrNode = (int)nodes.size() - 1, nbrLoop = nbrBranch - nbrNode;
  if(nbrLoop < 0) {  // fewer branches than a tree needs: the network is not connected
    Msg_Error("Bad network");
    return nullptr;
  }
  auto row = [&](int node) {
    return (int)(std::lower_bound(nodes.begin(), nodes.end(), node) - nodes.begin()) - 1;
  };

  // A branch from a node to itself would write -1 and +1 into one incidence entry.
  for(int i = 0; i < nbrBranch; i++)
    if(first[i] == second[i]) {
      Msg_Error("Bad network");
      return nullptr;
    }
  std::vector<std::vector<int>> inc(nbrNode, std::vector<int>(nbrBranch, 0));
  for(int i = 0; i < nbrBranch; i++) {
    int r1 = row(first[i]), r2 = row(second[i]);
    if(r1 >= 0) inc[r1][i] = -1;
    if(r2 >= 0) inc[r2][i] = 1;
  }

  // Spanning tree by elimination: a branch with a pivot in an unused row is a tree branch.
  std::vector<std::vector<int>> b = inc;
  std::vector<char> used(nbrNode, 0);
  std::vector<int> cotree;
  for(int i = 0; i < nbrBranch; i++) {
    int p = -1;
    for(int r = 0; r < nbrNode && p < 0; r++)
      if(!used[r] && b[r][i]) p = r;
    if(p < 0) {
      cotree.push_back(i);
      if((int)cotree.size() > nbrLoop) {
        Msg_Error("Bad network");
        return nullptr;
      }
      continue;
    }
    used[p] = 1;
    for(int r = 0; r < nbrNode; r++) {
      if(r == p || !b[r][i]) continue;
      int sign = b[r][i] == b[p][i] ? -1 : b[r][i] == -b[p][i] ? 1 : 0;
      if(!sign) {
        Msg_Error("Bad network");
        return nullptr;
      }
      for(int j = 0; j < nbrBranch; j++) b[r][j] += sign * b[p][j];
    }
  }
  if((int)cotree.size() != nbrLoop) {  // a tree cannot span the nodes: not connected
    Msg_Error("Bad network");
    return nullptr;
  }

  Network *n = (Network *)Malloc(sizeof(Network));
  n->NbrNode = nbrNode;
  n->NbrBranch = nbrBranch;
  n->NbrLoop = nbrLoop;
  n->MatNode = newMatrix(nbrNode, nbrBranch);
  n->MatLoop = newMatrix(nbrLoop, nbrBranch);
  for(int r = 0; r < nbrNode; r++)
    for(int j = 0; j < nbrBranch; j++) n->MatNode[r][j] = inc[r][j];
  std::vector<char> isCotree(nbrBranch, 0);
  for(int c : cotree) isCotree[c] = 1;
  for(int k = 0; k < nbrLoop; k++) {
    int c = cotree[k];
    n->MatLoop[k][c] = 1;
    for(int t = 0; t < nbrBranch; t++) {
      if(isCotree[t]) continue;
      int s = 0;
      for(int r = 0; r < nbrNode; r++) s += b[r][t] * b[r][c];
      n->MatLoop[k][t] = -s;
    }
  }
  return n;
}

void Network_Free(Network *N)
{
  if(!N) return;
  freeMatrix(N->MatNode, N->NbrNode);
  freeMatrix(N->MatLoop, N->NbrLoop);
  Free(N);
}
