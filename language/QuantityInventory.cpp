// language/QuantityInventory.cpp: the list of the quantities a run-time expression
// references, with the trace group each is read through.
// State:  none.  Errors: none.
#include "ParserActions.h"
#include "common/Malloc.h"

#include <algorithm>
#include <utility>
#include <vector>

// Turns a tree of expression terms into two parallel arrays, quantity indices and the trace group
// each is read through. A recursive walk gathers pairs, which are then sorted, stripped of
// duplicates and copied out.
typedef std::vector<std::pair<int, int>> Pairs;

// traceGroup is the group of the nearest enclosing trace, or -1 outside one.
static void collect(GrowList *terms, int traceGroup, Pairs &pairs)
{
  for(int k = 0; k < List_Count(terms); k++) {
    const WholeQuantity *t = (const WholeQuantity *)List_ElementPtr(terms, k);
    switch(t->Type) {
    case WQ_QUANTITY:
    case WQ_QUANTITYEVAL: pairs.push_back({t->Case.OperatorAndQuantity.Index, traceGroup}); break;
    case WQ_SOLIDANGLE:
    case WQ_ORDER: pairs.push_back({t->Case.SolidAngle.Index, traceGroup}); break;
    // The inner trace replaces the outer group for its own terms only; later siblings keep the
    // outer one.
    case WQ_TRACE: collect(t->Case.Trace.WholeQuantity, t->Case.Trace.InIndex, pairs); break;
    case WQ_TEST:
      collect(t->Case.Test.WholeQuantity_True, traceGroup, pairs);
      collect(t->Case.Test.WholeQuantity_False, traceGroup, pairs);
      break;
    case WQ_TIMEDERIVATIVE: collect(t->Case.WholeQuantity, traceGroup, pairs); break;
    case WQ_CAST: collect(t->Case.Cast.WholeQuantity, traceGroup, pairs); break;
    case WQ_ATANTERIORTIMESTEP: collect(t->Case.AtAnteriorTimeStep.WholeQuantity, traceGroup, pairs); break;
    case WQ_MHTRANSFORM: collect(t->Case.MHTransform.WholeQuantity, traceGroup, pairs); break;
    default: break;
    }
  }
}

// The caller owns both arrays; with no pairs they are null and the count is 0.
void Get_QuantitiesInExpression(GrowList *Terms, int Own, int *Nbr, int **Indices, int **TraceGroups)
{
  Pairs pairs;
  collect(Terms, -1, pairs);
  // unique drops only neighbours, hence the sort: (4,-1), (2,7), (4,-1) becomes (2,7), (4,-1).
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  // Added after the sort, so Own is always last, even if its pair already occurs.
  if(Own >= 0) pairs.push_back({Own, -1});
  *Nbr = (int)pairs.size();
  *Indices = *TraceGroups = nullptr;
  if(pairs.empty()) return;
  *Indices = (int *)Malloc(Malloc_ArraySize(pairs.size(), sizeof(int)));
  *TraceGroups = (int *)Malloc(Malloc_ArraySize(pairs.size(), sizeof(int)));
  for(size_t k = 0; k < pairs.size(); k++) {
    (*Indices)[k] = pairs[k].first;
    (*TraceGroups)[k] = pairs[k].second;
  }
}
