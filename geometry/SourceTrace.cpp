// geometry/SourceTrace.cpp: the source walk of integral quantities and the trace element.
// Reads:   the current mesh, the problem's Group list.
// Writes:  the process-wide source and trace records, Current.SourceSupportGroup.
// Errors:  Msg_Error "Missing support (Region Group) in Integral Quantity", "No Element
//          connected to Element %d: check Group for Trace", a trace group of the wrong kind.
#include "SourceTrace.h"
#include "Element.h"
#include "ExtendedGroups.h"
#include "GeoData.h"
#include "Jacobian.h"
#include "assembly/EvaluationState.h"
#include "common/Message.h"
#include "language/ProblemRows.h"
#include "language/ProblemStructure.h"

#include <algorithm>

// The walk state: written by Get_SourceWalkStart and advanced by Get_SourceWalkNext.
static Element SourceElement;
static GrowList *SourceRegions;   // the support's regions; null for all
static bool SourceActive;
static int SourceCount, SourcePosition;

// The trace record, written by Get_ElementTrace.
static Element TraceElement;

static Group *groupAt(int index)
{
  return (index >= 0 && index < List_Count(Problem_S.Group))
           ? (Group *)List_ElementPtr(Problem_S.Group, index) : nullptr;
}

int Get_SourceWalkStart(Element *Element, int Group)
{
  Element->ElementSource = &SourceElement;
  SourceActive = false;
  SourcePosition = -1;
  SourceCount = Geo_GetCurrentGeoData() ? Geo_GetNbrGeoElements() : 0;
  if(Group < 0) {
    Msg_Error("Missing support (Region Group) in Integral Quantity");
    return -1;
  }
  Current.SourceSupportGroup = Group;
  struct Group *g = groupAt(Group);
  SourceRegions = g ? g->InitialList : nullptr;
  SourceActive = g != nullptr;
  return 0;
}

int Get_SourceWalkNext(Element *Source)
{
  if(!SourceActive) return 0;
  int n = List_Count(SourceRegions);
  const int *r = n ? (const int *)List_ElementPtr(SourceRegions, 0) : nullptr;
  while(++SourcePosition < SourceCount) {
    GeoElement *e = Geo_GetGeoElement(SourcePosition);
    if(SourceRegions && std::find(r, r + n, e->Region) == r + n) continue;
    Source->GeoElement = e;
    Source->Num = e->Num;
    Source->Type = e->Type;
    Source->Region = e->Region;
    return 1;
  }
  SourcePosition = SourceCount;  // stays exhausted
  return 0;
}

int Get_ElementTrace(Element *Element, int Group)
{
  struct Group *g = groupAt(Group);
  if(!g || g->FunctionType != GEO_GF_ELEMENTSOF || g->SuppListType != GEO_GM_CONNECTEDTO) {
    Msg_Error("Group '%s' for Trace must be an ElementsOf ... ConnectedTo group",
              g ? g->Name : "?");
    return -1;
  }
  if(!g->ExtendedList && Generate_ExtendedGroup(g)) return -1;
  int n = List_Count(g->ExtendedList);
  const Geo_ConnectedElement *c =
    n ? (const Geo_ConnectedElement *)List_ElementPtr(g->ExtendedList, 0) : nullptr;
  const Geo_ConnectedElement *it = std::lower_bound(
    c, c + n, Element->Num, [](const Geo_ConnectedElement &r, int e) { return r.Element < e; });
  if(it == c + n || it->Element != Element->Num) {
    Msg_Error("No Element connected to Element %d: check Group for Trace", Element->Num);
    return -1;
  }
  GeoElement *t = Geo_GetGeoElement(it->Position);
  TraceElement.GeoElement = t;
  TraceElement.Num = t->Num;
  TraceElement.Type = t->Type;
  TraceElement.Region = t->Region;
  TraceElement.NumLastElementForNodesCoordinates = -1;
  Get_FillElementCoordinates(&TraceElement);
  Element->ElementTrace = &TraceElement;
  Msg_Debug("Element %d -> Trace %d", Element->Num, t->Num);
  return 0;
}
