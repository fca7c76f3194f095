// geometry/ExtendedGroups.cpp: building the extended entity lists of groups.
// Reads:   the current mesh (elements, their edges and facets, numbered here on demand) and the
//          Group list of the problem (for the support of an InSupport group).
// Writes:  Group.ExtendedList, ExtendedSuppList, Multivalued.  Globals: none of its own.
// Errors:  Msg_Error "Unknown function type for Group '%s'", a support group of the wrong
//          kind; the numbering errors of the mesh. Each returns -1.
// Element searches go through a node-to-element index and set lookups, so every list costs
// about the size of the mesh times a logarithm, not the product of two region sizes.
#include "ExtendedGroups.h"
#include "GeoData.h"
#include "GeoPreSections.h"
#include "common/Message.h"
#include "language/KeywordTables.h"
#include "language/ProblemRows.h"
#include "language/ProblemStructure.h"

#include <algorithm>
#include <vector>

// The sorted region numbers of a list; All when the list is null.
struct RegionSet {
  bool All;
  std::vector<int> Regions;
};

static RegionSet regionSet(GrowList *list)
{
  RegionSet s;
  s.All = !list;
  for(int i = 0; i < List_Count(list); i++) s.Regions.push_back(*(int *)List_ElementPtr(list, i));
  std::sort(s.Regions.begin(), s.Regions.end());
  return s;
}

static bool inSet(const RegionSet &s, int region)
{
  return s.All || std::binary_search(s.Regions.begin(), s.Regions.end(), region);
}

static GrowList *intList(const std::vector<int> &v)
{
  GrowList *l = List_Create(std::max<int>(1, (int)v.size()), 2000, sizeof(int));
  for(int x : v) List_Add(l, &x);
  return l;
}

static void sortUnique(std::vector<int> &v)
{
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

int Generate_GroupEntityList(GrowList *Regions, GrowList **Out, int Type)
{
  if(!Regions) return 0;
  RegionSet set = regionSet(Regions);
  std::vector<int> v;
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    GeoElement *e = Geo_GetGeoElement(i);
    if(!inSet(set, e->Region)) continue;
    if(Type == 2)
      for(int j = 0; j < e->NbrNodes; j++) v.push_back(std::abs(e->NumNodes[j]));
    else if(Type == 3) {
      if(!e->NumEdges && Geo_NumberElementEdges(e)) return -1;
      for(int j = 0; j < e->NbrEdges; j++) v.push_back(std::abs(e->NumEdges[j]));
    }
    else if(Type == 4) {
      if(!e->NumFacets && Geo_NumberElementFacets(e)) return -1;
      for(int j = 0; j < e->NbrFacets; j++) v.push_back(std::abs(e->NumFacets[j]));
    }
    else
      v.push_back(e->Num);
  }
  sortUnique(v);
  if(!*Out) *Out = List_Create(std::max<int>(1, (int)v.size()), 2000, sizeof(int));
  List_Clear(*Out);
  for(int x : v) List_Add(*Out, &x);
  return 0;
}

// --- spanning trees --------------------------------------------------------------------
// A vertex carries a label; labels merge as components meet. Each label is a node of a
// union-find forest whose root is the label the records carry now; relabelling "every record
// of label X" is one parent link, so the tree equals the one of the label walk.
struct TreeLabels {
  std::vector<int> Parent;
  int Find(int x)
  {
    while(Parent[x] != x) {
      Parent[x] = Parent[Parent[x]];
      x = Parent[x];
    }
    return x;
  }
  int New()
  {
    Parent.push_back((int)Parent.size());
    return (int)Parent.size() - 1;
  }
};

// Vertex records by dense index; -1 where the vertex has none.
struct TreeState {
  TreeLabels Labels;
  std::vector<int> Record;
  std::vector<int> Result;
};

// One local entity with its vertex indices: whether it joins the tree.
static bool addToTree(TreeState &t, const int *vertex, int nbr, int &elementLabel)
{
  int label = -1;
  for(int k = 0; k < nbr && label < 0; k++)
    if(t.Record[vertex[k]] >= 0) label = t.Labels.Find(t.Record[vertex[k]]);
  if(label < 0) {
    // the element's own label, while no merge has absorbed it
    if(elementLabel < 0 || t.Labels.Parent[elementLabel] != elementLabel)
      elementLabel = t.Labels.New();
    label = elementLabel;
  }
  bool joins = false;
  for(int k = 0; k < nbr; k++) {
    int &r = t.Record[vertex[k]];
    if(r < 0) {
      r = label;
      joins = true;
    }
    else {
      int other = t.Labels.Find(r);
      if(other != label) {
        t.Labels.Parent[other] = label;
        joins = true;
      }
    }
  }
  return joins;
}

// The walk of both region lists; Facets selects the level.
static int generateTree(GrowList *Regions, GrowList *StartRegions, GrowList **Out, bool Facets)
{
  GeoData *geo = Geo_GetCurrentGeoData();
  TreeState t;
  std::vector<int> nodeNumbers;  // edges: vertices are nodes, indexed through this sorted list
  if(!Facets) {
    for(int i = 0; i < Geo_GetNbrMeshNodes(); i++) nodeNumbers.push_back(Geo_GetMeshNode(i)->Num);
    sortUnique(nodeNumbers);
    t.Record.assign(nodeNumbers.size(), -1);
  }
  for(int pass = 0; pass < 2; pass++) {
    GrowList *list = pass ? Regions : StartRegions;
    if(!pass && !StartRegions) continue;
    RegionSet set = regionSet(list);
    for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
      GeoElement *e = Geo_GetGeoElement(i);
      if(!inSet(set, e->Region)) continue;
      if(!e->NumEdges && Geo_NumberElementEdges(e)) return -1;
      if(Facets && !e->NumFacets && Geo_NumberElementFacets(e)) return -1;
      if(Facets && (int)t.Record.size() <= geo->NbrEdges) t.Record.resize(geo->NbrEdges + 1, -1);
      int nbr, elementLabel = -1;
      const int *table = Facets ? Geo_GetFacetEdgeTable(e->Type, &nbr)
                                : Geo_GetEdgeNodeTable(e->Type, &nbr);
      for(int j = 0; j < nbr; j++) {
        const int *row = table + j * GEO_INCIDENCE_ROW;
        int vertex[GEO_INCIDENCE_ROW], n = 0;
        for(; n < GEO_INCIDENCE_ROW - 1 && row[n]; n++) {
          int local = std::abs(row[n]) - 1;
          if(Facets)
            vertex[n] = std::abs(e->NumEdges[local]);
          else {
            int num = std::abs(e->NumNodes[local]);
            auto it = std::lower_bound(nodeNumbers.begin(), nodeNumbers.end(), num);
            if(it == nodeNumbers.end() || *it != num) {
              Msg_Error("Node %d does not exist", num);
              return -1;
            }
            vertex[n] = (int)(it - nodeNumbers.begin());
          }
        }
        bool joins = addToTree(t, vertex, n, elementLabel);
        // a surface element adds its single facet in any case
        if(joins || (Facets && nbr == 1))
          t.Result.push_back(std::abs(Facets ? e->NumFacets[j] : e->NumEdges[j]));
      }
    }
  }
  std::sort(t.Result.begin(), t.Result.end());
  GrowList *l = List_Create(2000, 2000, sizeof(int));
  for(int x : t.Result) List_Add(l, &x);
  *Out = l;
  return 0;
}

int Geo_GenerateEdgesOfTree(GrowList *Regions, GrowList *StartRegions, GrowList **Out)
{
  return generateTree(Regions, StartRegions, Out, false);
}

int Geo_GenerateFacetsOfTree(GrowList *Regions, GrowList *StartRegions, GrowList **Out)
{
  return generateTree(Regions, StartRegions, Out, true);
}

// --- element lists ---------------------------------------------------------------------
// ElementsOf ... OnOneSideOf: the elements of the regions sharing a node with the support.
static GrowList *elementsOnOneSide(Group *g)
{
  std::vector<int> out;
  if(g->InitialSuppList) {
    RegionSet regions = regionSet(g->InitialList), supp = regionSet(g->InitialSuppList);
    std::vector<int> nodes;
    for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
      GeoElement *e = Geo_GetGeoElement(i);
      if(inSet(supp, e->Region))
        for(int j = 0; j < e->NbrNodes; j++) nodes.push_back(std::abs(e->NumNodes[j]));
    }
    sortUnique(nodes);
    for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
      GeoElement *e = Geo_GetGeoElement(i);
      if(!inSet(regions, e->Region)) continue;
      for(int j = 0; j < e->NbrNodes; j++)
        if(std::binary_search(nodes.begin(), nodes.end(), std::abs(e->NumNodes[j]))) {
          out.push_back(e->Num);
          break;
        }
    }
  }
  sortUnique(out);
  return intList(out);
}

// ElementsOf ... ConnectedTo: {S, position of R} for S of the support contained in R.
static GrowList *elementsConnected(Group *g)
{
  RegionSet regions = regionSet(g->InitialList), supp = regionSet(g->InitialSuppList);
  std::vector<std::pair<int, int>> byNode;  // {node, position} of the elements of the regions
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    GeoElement *e = Geo_GetGeoElement(i);
    if(inSet(regions, e->Region))
      for(int j = 0; j < e->NbrNodes; j++) byNode.push_back({std::abs(e->NumNodes[j]), i});
  }
  std::sort(byNode.begin(), byNode.end());
  byNode.erase(std::unique(byNode.begin(), byNode.end()), byNode.end());
  std::vector<std::pair<int, int>> out;
  for(int i = 0; g->InitialSuppList && i < Geo_GetNbrGeoElements(); i++) {
    GeoElement *s = Geo_GetGeoElement(i);
    if(!inSet(supp, s->Region) || !s->NbrNodes) continue;
    int first = std::abs(s->NumNodes[0]);
    auto it = std::lower_bound(byNode.begin(), byNode.end(), std::make_pair(first, -1));
    for(; it != byNode.end() && it->first == first; ++it) {
      GeoElement *r = Geo_GetGeoElement(it->second);
      bool all = true;
      for(int j = 1; j < s->NbrNodes && all; j++) {
        all = false;
        for(int k = 0; k < r->NbrNodes && !all; k++)
          all = std::abs(r->NumNodes[k]) == std::abs(s->NumNodes[j]);
      }
      if(all) out.push_back({s->Num, it->second});
    }
  }
  std::sort(out.begin(), out.end());
  GrowList *l = List_Create(std::max<int>(1, (int)out.size()), 2000, sizeof(Geo_ConnectedElement));
  for(auto &p : out) {
    Geo_ConnectedElement c = {p.first, p.second};
    List_Add(l, &c);
  }
  return l;
}

// --- groups of entities ----------------------------------------------------------------
static bool lessRecord(const Geo_EntityInRegion &a, const Geo_EntityInRegion &b)
{
  int x = std::abs(a.Entity), y = std::abs(b.Entity);
  if(x != y) return x < y;
  if(a.Region != b.Region) return a.Region < b.Region;
  return a.Entity < b.Entity;
}
static bool sameRecord(const Geo_EntityInRegion &a, const Geo_EntityInRegion &b)
{
  return a.Entity == b.Entity && a.Region == b.Region;
}

static void sortRecords(std::vector<Geo_EntityInRegion> &v)
{
  std::sort(v.begin(), v.end(), lessRecord);
  v.erase(std::unique(v.begin(), v.end(), sameRecord), v.end());
}

static GrowList *recordList(const std::vector<Geo_EntityInRegion> &v)
{
  GrowList *l = List_Create(std::max<int>(1, (int)v.size()), 2000, sizeof(Geo_EntityInRegion));
  for(const Geo_EntityInRegion &r : v) List_Add(l, &r);
  return l;
}

// The distinct {node, region} records of the elements of a region list, ascending.
static std::vector<Geo_EntityInRegion> nodeRecords(GrowList *Regions)
{
  RegionSet set = regionSet(Regions);
  std::vector<Geo_EntityInRegion> v;
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    GeoElement *e = Geo_GetGeoElement(i);
    if(inSet(set, e->Region))
      for(int j = 0; j < e->NbrNodes; j++) v.push_back({std::abs(e->NumNodes[j]), e->Region});
  }
  sortRecords(v);
  return v;
}

// The first record of a node, or null.
static const Geo_EntityInRegion *findNode(const std::vector<Geo_EntityInRegion> &v, int node)
{
  auto it = std::lower_bound(v.begin(), v.end(), Geo_EntityInRegion{node, -2147483647 - 1},
                             lessRecord);
  return (it != v.end() && it->Entity == node) ? &*it : nullptr;
}

// GroupsOfEdgesOf ... InSupport: the edges of the support elements leaving or entering a
// region of nodes, signed by their direction.
static int edgesInSupport(Group *g, std::vector<Geo_EntityInRegion> &out)
{
  int index = List_Count(g->InitialSuppList) ? *(int *)List_ElementPtr(g->InitialSuppList, 0) : -1;
  Group *support = (index >= 0 && index < List_Count(Problem_S.Group))
                     ? (Group *)List_ElementPtr(Problem_S.Group, index) : nullptr;
  if(!support || support->FunctionType != GEO_GF_ELEMENTSOF) {
    Msg_Error("Support of Group '%s' must be an ElementsOf group%s%s%s", g->Name,
              support ? " ('" : "", support ? support->Name : "", support ? "')" : "");
    return -1;
  }
  if(!support->ExtendedList && Generate_ExtendedGroup(support)) return -1;
  std::vector<Geo_EntityInRegion> nodes = nodeRecords(g->InitialList);
  for(int i = 0; i < List_Count(support->ExtendedList); i++) {
    GeoElement *e = Geo_FindGeoElementByNumber(*(int *)List_ElementPtr(support->ExtendedList, i));
    if(!e) continue;
    if(!e->NumEdges && Geo_NumberElementEdges(e)) return -1;
    for(int j = 0; j < e->NbrEdges; j++) {
      const int *row = Geo_LocalNodesOfEdge(e, j);
      const Geo_EntityInRegion *a = findNode(nodes, std::abs(e->NumNodes[std::abs(row[0]) - 1]));
      const Geo_EntityInRegion *b = findNode(nodes, std::abs(e->NumNodes[std::abs(row[1]) - 1]));
      if(a && (!b || b->Region != a->Region)) out.push_back({-e->NumEdges[j], a->Region});
      if(b && (!a || a->Region != b->Region)) out.push_back({e->NumEdges[j], b->Region});
    }
  }
  sortRecords(out);
  return 0;
}

// GroupsOfEdgesOf / GroupsOfFacetsOf without support: the entities whose nodes all have
// records, with the element's region, in element order unless the elements are mixed.
static int entitiesWithRecords(Group *g, bool Facets, std::vector<Geo_EntityInRegion> &out)
{
  std::vector<Geo_EntityInRegion> nodes = nodeRecords(g->InitialList);
  RegionSet set = regionSet(g->InitialList);
  bool keepOrder = true;
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    GeoElement *e = Geo_GetGeoElement(i);
    if(!inSet(set, e->Region)) continue;
    if(Facets ? Geo_NumberElementFacets(e) : Geo_NumberElementEdges(e)) return -1;
    if(Facets)
      keepOrder = keepOrder && (e->Type == TRIANGLE || e->Type == QUADRANGLE || e->Type == TRIANGLE_2 ||
                                e->Type == QUADRANGLE_2 || e->Type == QUADRANGLE_2_8N);
    else
      keepOrder = keepOrder && (e->Type == LINE || e->Type == LINE_2);
    int nbr = Facets ? e->NbrFacets : e->NbrEdges;
    for(int j = 0; j < nbr; j++) {
      const int *row = Facets ? Geo_LocalNodesOfFacet(e, j) : Geo_LocalNodesOfEdge(e, j);
      bool all = true;
      for(int k = 0; k < GEO_INCIDENCE_ROW - 1 && row[k] && all; k++)
        all = findNode(nodes, std::abs(e->NumNodes[std::abs(row[k]) - 1])) != nullptr;
      if(all) out.push_back({Facets ? e->NumFacets[j] : e->NumEdges[j], e->Region});
    }
  }
  if(!keepOrder) sortRecords(out);
  return 0;
}

// Multivalued: an absolute entity number that occurs twice.
static void checkMultivalued(Group *g)
{
  if(!List_Count(g->ExtendedList)) return;
  g->Multivalued = 0;
  std::vector<int> seen;
  for(int i = 0; i < List_Count(g->ExtendedList); i++)
    seen.push_back(std::abs(((Geo_EntityInRegion *)List_ElementPtr(g->ExtendedList, i))->Entity));
  std::sort(seen.begin(), seen.end());
  if(std::adjacent_find(seen.begin(), seen.end()) != seen.end()) {
    g->Multivalued = 1;
    Msg_Info("  Extended group is multivalued (search will be slow...)");
  }
}

// A list replaces the one a group held before (a second generation keeps no stale list).
static void setList(GrowList **Slot, GrowList *List)
{
  List_Delete(*Slot);
  *Slot = List;
}

int Generate_ExtendedGroup(Group *Group)
{
  const char *kind = Kw_NameOfCode(Kw_GroupFunctions, Group->FunctionType);
  Msg_Info("  Generate ExtendedGroup '%s' (%s)", Group->Name, kind ? kind : "?");
  std::vector<Geo_EntityInRegion> records;
  switch(Group->FunctionType) {
  case GEO_GF_NODESOF: case GEO_GF_EDGESOF: case GEO_GF_FACETSOF: case GEO_GF_VOLUMESOF: {
    int type = Group->FunctionType == GEO_GF_VOLUMESOF ? 5 : Group->FunctionType;
    if(Generate_GroupEntityList(Group->InitialList, &Group->ExtendedList, type) ||
       Generate_GroupEntityList(Group->InitialSuppList, &Group->ExtendedSuppList, type))
      return -1;
    return 0;
  }
  case GEO_GF_ELEMENTSOF:
    if(Group->SuppListType == GEO_GM_ONONESIDEOF)
      setList(&Group->ExtendedList, elementsOnOneSide(Group));
    else if(Group->SuppListType == GEO_GM_CONNECTEDTO)
      setList(&Group->ExtendedList, elementsConnected(Group));
    else {
      GrowList *all = Group->InitialList;
      if(!all) {  // All regions: every element
        std::vector<int> v;
        for(int i = 0; i < Geo_GetNbrGeoElements(); i++) v.push_back(Geo_GetGeoElement(i)->Num);
        sortUnique(v);
        setList(&Group->ExtendedList, intList(v));
      }
      else if(Generate_GroupEntityList(all, &Group->ExtendedList, 5))
        return -1;
    }
    return 0;
  case GEO_GF_GROUPSOFNODESOF:
    setList(&Group->ExtendedList, recordList(nodeRecords(Group->InitialList)));
    checkMultivalued(Group);
    return 0;
  case GEO_GF_GROUPSOFEDGESOF:
  case GEO_GF_GROUPSOFFACETSOF:
    if(Group->FunctionType == GEO_GF_GROUPSOFEDGESOF && Group->SuppListType == GEO_GM_INSUPPORT
         ? edgesInSupport(Group, records)
         : entitiesWithRecords(Group, Group->FunctionType == GEO_GF_GROUPSOFFACETSOF, records))
      return -1;
    setList(&Group->ExtendedList, recordList(records));
    checkMultivalued(Group);
    return 0;
  case GEO_GF_GROUPSOFEDGESONNODESOF:
    if(Generate_GroupEntityList(Group->InitialList, &Group->ExtendedList, 3) ||
       Generate_GroupEntityList(Group->InitialSuppList, &Group->ExtendedSuppList, 2))
      return -1;
    return 0;
  case GEO_GF_EDGESOFTREEIN:
  case GEO_GF_FACETSOFTREEIN:
  {
    GrowList *tree = nullptr;
    if((Group->FunctionType == GEO_GF_EDGESOFTREEIN ? Geo_GenerateEdgesOfTree : Geo_GenerateFacetsOfTree)(
         Group->InitialList, Group->InitialSuppList, &tree))
      return -1;
    setList(&Group->ExtendedList, tree);
  }
    Geo_MarkGroupForPreResolution(Group->Num);
    return 0;
  default:
    Msg_Error("Unknown function type for Group '%s'", Group->Name);
    return -1;
  }
}
