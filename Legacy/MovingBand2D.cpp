// Legacy/MovingBand2D.cpp: the 2-D moving band between two contours of line elements.
// Reads:   the group's MovingBand2D record (regions, period, band region), the current mesh.
// Writes:  the record's node arrays and coordinates; the band's run-time state below; the
//          band's triangles in the current mesh's element list.
// Errors:  as listed in MovingBand2D.h. A periodicity below 1, a contour too short for the
//          walk and an open contour walked past its end are errors, never reads past arrays.
#include "MovingBand2D.h"

#include "common/GrowList.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "assembly/EvaluationState.h"
#include "geometry/ElementTypes.h"
#include "geometry/GeoData.h"
#include "language/ProblemRows.h"
#include "post/SearchGrid.h"

#include <cmath>
#include <cstring>

// One line of a contour: element index, order along the contour, sense (+1, -1, 0 unplaced).
struct BandLine { int Index, Order, Sense; };

// Run-time state of one band, beside its parsed record (lives to the end of the run).
struct BandState {
  // The key of the state: records are matched by address, so a MovingBand2D must stay where it is
  // between initialisation and meshing.
  MovingBand2D *Record;
  // Number of segments the walk covers on each contour. For contour 2 this is one period, which
  // can be less than the whole contour.
  int NbrSeg1, NbrSeg2, Closed1, Closed2;
  int StartNumTr, StartIndexTr, Meshed;
  // The entries are positions in the contour node arrays, not mesh node numbers; they are
  // translated when the triangles are written.
  int *Tr1[3], *Tr2[3];   // first kind: two contour-1 nodes, one contour-2; second: reverse
  void *Arrays[10];       // the record's run-time lists and arrays, kept here for the run:
                          // the record itself is freed with the problem, which knows none
};
static GrowList *States = nullptr;  // of BandState; written only by this file

// The result points into the States list, so use it only until another state is added, as the list
// may grow.
static BandState *stateOf(MovingBand2D *mb, int create)
{
  for(int i = 0; i < List_Count(States); i++) {
    BandState *s = (BandState *)List_ElementPtr(States, i);
    if(s->Record == mb) return s;
  }
  if(!create) return nullptr;
  if(!States) States = List_Create(4, 4, sizeof(BandState));
  BandState s;
  memset(&s, 0, sizeof(s));
  s.Record = mb;
  List_Add(States, &s);
  return (BandState *)List_ElementPtr(States, List_Count(States) - 1);
}

static int inList(GrowList *Regions, int r)
{
  for(int i = 0; i < List_Count(Regions); i++)
    if(*(int *)List_ElementPtr(Regions, i) == r) return 1;
  return 0;
}

static int compareOrder(const void *a, const void *b)
{
  // Orders lie between -(n-1) and n-1, so the subtraction cannot overflow.
  return ((const BandLine *)a)->Order - ((const BandLine *)b)->Order;
}

// Collects, checks and orders one contour. Out: *Lines (BandLine), *NbrNodes, *Nodes (Malloc).
static int checkContour(GrowList *Regions, int Which, GrowList **Lines, int *NbrNodes, int **Nodes)
{
  GrowList *lines = List_Create(20, 20, sizeof(BandLine));
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    GeoElement *e = Geo_GetGeoElement(i);
    if(!inList(Regions, e->Region)) continue;
    if(e->Type != LINE) {
      Msg_Error("MovingBand2D contour must contain only LINE elements");
      List_Delete(lines);
      return -1;
    }
    BandLine l = {i, 0, 0};
    List_Add(lines, &l);
  }
  int n = List_Count(lines), least = Which == 1 ? 2 : 1;
  if(n < least) {
    if(Which == 1) Msg_Error("MovingBand2D contour 1 needs at least 2 lines");
    else Msg_Error("MovingBand2D contour 2 needs at least 1 line");
    List_Delete(lines);
    return -1;
  }
  BandLine *L = (BandLine *)lines->storage;
  // The first line found fixes the direction of the contour: it gets order 0 and sense +1, and the
  // others are placed around it.
  L[0].Sense = 1;
  GeoElement *first = Geo_GetGeoElement(L[0].Index);
  // S and E are the two free ends of the chain built so far.
  int S = first->NumNodes[0], E = first->NumNodes[1], forward = 0, backward = 0;
  // Each pass attaches one line to an end. From (1,2), the line (3,2) joins at E with sense -1 and
  // order 1, then (4,1) joins at S with sense 1 and order -1; sorted, the nodes read 4, 1, 2, 3.
  for(int pass = 1; pass < n; pass++) {
    int found = 0;
    for(int i = 1; i < n && !found; i++) {
      if(L[i].Sense) continue;
      GeoElement *e = Geo_GetGeoElement(L[i].Index);
      int a = e->NumNodes[0], b = e->NumNodes[1];
      // Assumes a match; the last branch takes it back when the line touches neither end.
      found = 1;
      if(a == E) { L[i].Sense = 1; L[i].Order = ++forward; E = b; }
      else if(b == E) { L[i].Sense = -1; L[i].Order = ++forward; E = a; }
      else if(a == S) { L[i].Sense = -1; L[i].Order = -(++backward); S = b; }
      else if(b == S) { L[i].Sense = 1; L[i].Order = -(++backward); S = a; }
      else found = 0;
    }
    if(!found) {
      Msg_Error("Moving Band contour is not connected !!");
      List_Delete(lines);
      return -1;
    }
  }
  qsort(L, (size_t)n, sizeof(BandLine), compareOrder);
  // n lines give n + 1 nodes. On a closed contour the last one repeats the first, which is how
  // closure is recognised later.
  int *nodes = (int *)Malloc((size_t)(n + 1) * sizeof(int));
  for(int i = 0; i < n; i++) {
    GeoElement *e = Geo_GetGeoElement(L[i].Index);
    int a = e->NumNodes[0], b = e->NumNodes[1];
    if(!i) {
      nodes[0] = L[i].Sense > 0 ? a : b;
      nodes[1] = L[i].Sense > 0 ? b : a;
    }
    else nodes[i + 1] = L[i].Sense > 0 ? b : a;
  }
  *Lines = lines;
  *NbrNodes = n + 1;
  *Nodes = nodes;
  return 0;
}

static double d2(double xa, double ya, double xb, double yb)
{
  return (xa - xb) * (xa - xb) + (ya - yb) * (ya - yb);
}

// The contour-2 node nearest to the midpoint of contour-1 nodes 0 and 1, and the sense test.
static int nearestNode(const MovingBand2D *mb, int Closed2, int *Reversed)
{
  double px = (mb->x1[0] + mb->x1[1]) / 2, py = (mb->y1[0] + mb->y1[1]) / 2;
  int w = 0, n2 = mb->NbrNodes2;
  double best = d2(mb->x2[0], mb->y2[0], px, py);
  // The strict comparison keeps the lowest index on a tie, so on a closed contour the repeated
  // last node never wins over node 0.
  for(int i = 1; i < n2; i++) {
    double d = d2(mb->x2[i], mb->y2[i], px, py);
    if(d < best) { best = d; w = i; }
  }
  int next, prev;
  // A closed contour has n2 - 1 distinct nodes, so neighbours wrap around: with n2 = 5 and w = 0,
  // next is 1 and prev is 3. An open one stops at its ends instead.
  if(Closed2 && n2 > 1) {
    next = (w + 1) % (n2 - 1);
    prev = (w + n2 - 2) % (n2 - 1);
  }
  else {
    next = w + 1 < n2 - 1 ? w + 1 : n2 - 1;
    prev = w - 1 > 0 ? w - 1 : 0;
  }
  // The next contour-1 node shows which way that contour runs. If it is nearer to prev than to
  // next, or equally near, contour 2 runs the other way.
  int q = mb->NbrNodes1 > 2 ? 2 : mb->NbrNodes1 - 1;
  *Reversed = d2(mb->x1[q], mb->y1[q], mb->x2[prev], mb->y2[prev]) <=
              d2(mb->x1[q], mb->y1[q], mb->x2[next], mb->y2[next]);
  return w;
}

// Chooses which point, 3 or 4, forms a triangle with the edge 1-2. Returns 1 for point 3, 2 for
// point 4 and 0 for colinear points, and writes only the area of the chosen triangle.
int Delauny_1234(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                 double y4, double *A1, double *A2)
{
  double d1 = (x3 - x1) * (y2 - y1) - (x2 - x1) * (y3 - y1);
  double e2 = (y2 - y1) * (x4 - x1) - (x2 - x1) * (y4 - y1);
  if(d1 == 0. || e2 == 0.) {
    Msg_Error("Colinear points in Delauny_1234 !!!!Det1 %g Det2 %g     x1 %e y1 %e x2 %e y2 %e "
              "x3 %e y3 %e x4 %e y4 %e", d1, e2, x1, y1, x2, y2, x3, y3, x4, y4);
    return 0;
  }
  // c3 and c4 are, up to sign, the cotangents of the angles at points 3 and 4 facing the edge. The
  // smaller magnitude wins, and a tie goes to point 4. For edge (0,0)-(1,0), point (0,1) gives 1
  // and point (1,2) gives 2, so the answer is 1 with area 0.5.
  double c3 = ((x3 - x2) * (x3 - x1) + (y3 - y2) * (y3 - y1)) / d1;
  double c4 = ((x4 - x2) * (x4 - x1) + (y4 - y2) * (y4 - y1)) / e2;
  if(std::fabs(c4) > std::fabs(c3)) {
    *A1 = std::fabs(d1) / 2;
    return 1;
  }
  *A2 = std::fabs(e2) / 2;
  return 2;
}

static void readCoordinates(MovingBand2D *mb)
{
  Geo_CoordinatesOfNodeList(mb->NbrNodes1, mb->NumNodes1, mb->x1, mb->y1, mb->z1);
  Geo_CoordinatesOfNodeList(mb->NbrNodes2, mb->NumNodes2, mb->x2, mb->y2, mb->z2);
}

static int *newInts(int n) { return (int *)Malloc((size_t)(n > 0 ? n : 1) * sizeof(int)); }
static double *newDoubles(int n) { return (double *)Malloc((size_t)(n > 0 ? n : 1) * sizeof(double)); }

// Orders both contours, fills the record and its state, and reserves the numbers of the band's
// triangles. The two extended lists mark the record as done.
void Operation_Init_MovingBand2D(Group *G)
{
  MovingBand2D *mb = G->MovingBand2D;
  if(!mb) return;
  if(mb->ExtendedList1 && mb->ExtendedList2) {
    Msg_Warning("Init_MovingBand has already been done!: Skipping");
    return;
  }
  if(mb->Period < 1) {
    Msg_Error("Wrong periodicity %d in MovingBand2D", mb->Period);
    return;
  }
  GrowList *l1 = nullptr, *l2 = nullptr;
  int n1, n2, *nodes1 = nullptr, *nodes2 = nullptr;
  if(checkContour(mb->InitialList1, 1, &l1, &n1, &nodes1)) return;
  // The record is written only after both contours pass, so a failure leaves its lists unset and a
  // later call can try again.
  if(checkContour(mb->InitialList2, 2, &l2, &n2, &nodes2)) {
    List_Delete(l1);
    Free(nodes1);
    return;
  }
  BandState *s = stateOf(mb, 1);
  mb->ExtendedList1 = l1;
  mb->ExtendedList2 = l2;
  mb->NbrNodes1 = n1;
  mb->NbrNodes2 = n2;
  mb->NumNodes1 = nodes1;
  mb->NumNodes2 = nodes2;
  mb->x1 = newDoubles(n1); mb->y1 = newDoubles(n1); mb->z1 = newDoubles(n1);
  mb->x2 = newDoubles(n2); mb->y2 = newDoubles(n2); mb->z2 = newDoubles(n2);
  void *arrays[10] = {l1, l2, nodes1, nodes2, mb->x1, mb->y1, mb->z1, mb->x2, mb->y2, mb->z2};
  memcpy(s->Arrays, arrays, sizeof(arrays));
  s->Closed1 = nodes1[n1 - 1] == nodes1[0];
  s->Closed2 = nodes2[n2 - 1] == nodes2[0];
  s->NbrSeg1 = n1 - 1;
  s->NbrSeg2 = n2 - 1;
  if(mb->Period != 1) {
    if((n2 - 1) % mb->Period)
      Msg_Warning("Strange periodicity stuff  (%d %d)! Do you know what you're doing?", n2 - 1,
                  mb->Period);
    // With 40 lines on contour 2 and a period of 4, the walk covers 10 of them.
    s->NbrSeg2 = (n2 - 1) / mb->Period;
    Msg_Info("Periodicity data (%d %d %d %d)", s->NbrSeg1, n2 - 1, mb->Period, s->NbrSeg2);
  }
  readCoordinates(mb);
  int reversed;
  nearestNode(mb, s->Closed2, &reversed);
  if(reversed) {
    Msg_Debug("Contours have a different sense: invertinggggggggggggggggggggggggggggggggggg!");
    // Swaps the nodes end for end; a closed contour stays closed. Only the numbers turn here: the
    // coordinate arrays follow at the next readCoordinates, which meshing calls before its walk.
    for(int i = 0; i < n2 / 2; i++) {
      int t = nodes2[i];
      nodes2[i] = nodes2[n2 - 1 - i];
      nodes2[n2 - 1 - i] = t;
    }
  }
  Msg_Debug("Moving Band Contour 1 has %d nodes :", n1);
  for(int i = 0; i < n1; i++) Msg_Debug(" %d ", nodes1[i]);
  Msg_Debug(s->Closed1 ? "  (closed)" : "  (open)");
  Msg_Debug("Moving Band Contour 2 has %d nodes :", n2);
  for(int i = 0; i < n2; i++) Msg_Debug(" %d ", nodes2[i]);
  Msg_Debug(s->Closed2 ? "  (closed, " : "  (open, ");
  Msg_Debug("periodicity 1/%d, ", mb->Period);
  for(int k = 0; k < 3; k++) {
    s->Tr1[k] = newInts(n1);
    s->Tr2[k] = newInts(n2);
  }
  // The triangles go behind the elements present now. Their indices are fixed here, so no other
  // elements may be appended before the first meshing.
  s->StartIndexTr = Geo_GetNbrGeoElements();
  // Numbering starts above the largest element number, so the new triangles cannot clash with
  // existing ones.
  int largest = 0;
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++)
    if(Geo_GetGeoElement(i)->Num > largest) largest = Geo_GetGeoElement(i)->Num;
  s->StartNumTr = largest + 1;
  Msg_Debug("StartNumTr %d  StartIndexTr %d", s->StartNumTr, s->StartIndexTr);
}

static double triangleArea(double xa, double ya, double xb, double yb, double xc, double yc)
{
  return std::fabs((xc - xa) * (yb - ya) - (xb - xa) * (yc - ya)) / 2;
}

// Walks both contours. Returns 0, or -1 after an error (the counts made differ from the
// expected ones, or colinear points).
static int triangulate(MovingBand2D *mb, BandState *s)
{
  int n1 = mb->NbrNodes1, n2 = mb->NbrNodes2, reversed;
  // Looked up on each meshing, because the contours may have moved against each other since the
  // last one.
  int w = nearestNode(mb, s->Closed2, &reversed);
  int d = reversed ? -1 : 1, B = w + d;
  Msg_Debug("+++++++++++++++++++++++++++++++++++++++++++++++++ %d \n", d);
  const double *x1 = mb->x1, *y1 = mb->y1, *x2 = mb->x2, *y2 = mb->y2;
  // The first triangle joins contour-1 nodes 0 and 1 to the nearest contour-2 node, and the area
  // sum starts anew from it.
  mb->Area = triangleArea(x1[0], y1[0], x1[1], y1[1], x2[w], y2[w]);
  // Adding n2 - 1 before the modulo keeps the index from going negative: with w = 0, d = -1 and n2
  // = 5, B becomes 3.
  if(s->Closed2) B = (B + n2 - 1) % (n2 - 1);
  s->Tr1[0][0] = 0; s->Tr1[1][0] = 1; s->Tr1[2][0] = w;
  // The open edge of the band runs from node k on contour 1 to node w on contour 2; j and B are
  // the nodes that follow them.
  int k = 1, j = 2, made1 = 1, made2 = 0;
  if(s->Closed1) j %= (n1 - 1);
  // One triangle exists already, so segments of 10 and 12 leave 21 steps for 22 triangles.
  for(int step = 0; step < s->NbrSeg1 + s->NbrSeg2 - 1; step++) {
    // An open contour ends: only the other kind of triangle can go on.
    int end1 = j < 0 || j >= n1 || made1 >= s->NbrSeg1;
    // The count also ends the walk on a periodic band, where contour 2 has nodes beyond the
    // period.
    int end2 = B < 0 || B >= n2 || made2 >= s->NbrSeg2;
    if(end1 && end2) break;
    double a1 = 0, a2 = 0;
    int choice;
    if(end1) {
      choice = 2;
      a2 = triangleArea(x1[k], y1[k], x2[w], y2[w], x2[B], y2[B]);
    }
    else if(end2) {
      choice = 1;
      a1 = triangleArea(x1[k], y1[k], x2[w], y2[w], x1[j], y1[j]);
    }
    else {
      choice = Delauny_1234(x1[k], y1[k], x2[w], y2[w], x1[j], y1[j], x2[B], y2[B], &a1, &a2);
      if(!choice) return -1;
      // From contour-1 node 0 or the last node, an advance along contour 1 is turned into one
      // along contour 2. The area is then computed afresh, since Delauny_1234 filled only a1.
      if(choice == 1 && (k == 0 || k >= n1 - 1)) choice = 2;
      if(choice == 2) a2 = triangleArea(x1[k], y1[k], x2[w], y2[w], x2[B], y2[B]);
    }
    if(choice == 1) {
      s->Tr1[0][made1] = k; s->Tr1[1][made1] = j; s->Tr1[2][made1] = w;
      made1++;
      k++; j++;
      if(s->Closed1) { k %= (n1 - 1); j %= (n1 - 1); }
      mb->Area += a1;
    }
    else {
      s->Tr2[0][made2] = w; s->Tr2[1][made2] = B; s->Tr2[2][made2] = k;
      made2++;
      w += d; B += d;
      if(s->Closed2) { w = (w + n2 - 1) % (n2 - 1); B = (B + n2 - 1) % (n2 - 1); }
      mb->Area += a2;
    }
  }
  // Each segment must carry exactly one triangle; a walk cut short shows up as a count that
  // differs.
  if(made1 != s->NbrSeg1 || made2 != s->NbrSeg2) {
    Msg_Error("Meshing of 2D Moving Band failed!!! (%d != %d || %d != %d)", made1, s->NbrSeg1,
              made2, s->NbrSeg2);
    return -1;
  }
  return 0;
}

// Element Index of the mesh becomes (or, below Count, is rewritten as) a band triangle.
static void writeTriangle(GeoData *geo, int Index, int Count, int Num, int Region, int a, int b,
                          int c)
{
  // On a new meshing only the nodes change: the element keeps its number, region and node array,
  // so the list does not grow.
  if(Index < Count) {
    GeoElement *e = (GeoElement *)List_ElementPtr(geo->Elements, Index);
    e->NumNodes[0] = a; e->NumNodes[1] = b; e->NumNodes[2] = c;
    return;
  }
  GeoElement e;
  memset(&e, 0, sizeof(e));
  e.Num = Num;
  e.Type = TRIANGLE;
  e.Region = Region;
  e.ElementaryRegion = Region;
  e.NbrNodes = 3;
  // The node array is allocated separately for each element and stays with the one added to the
  // list.
  e.NumNodes = newInts(3);
  e.NumNodes[0] = a; e.NumNodes[1] = b; e.NumNodes[2] = c;
  List_Add(geo->Elements, &e);
}

void Operation_Mesh_MovingBand2D(Group *G)
{
  MovingBand2D *mb = G->MovingBand2D;
  if(!mb) return;
  if(!mb->ExtendedList1 || !mb->ExtendedList2) {
    Operation_Init_MovingBand2D(G);
    // Initialisation has no return value, so its success is read from the two lists.
    if(!mb->ExtendedList1 || !mb->ExtendedList2) return;
  }
  BandState *s = stateOf(mb, 0);
  readCoordinates(mb);
  // Nothing has been written to the mesh yet, so after a failed walk the triangles of the previous
  // meshing remain.
  if(triangulate(mb, s)) return;
  GeoData *geo = Current.GeoData ? Current.GeoData : Geo_GetCurrentGeoData();
  // Taken once, before anything is added. With 100 elements and segments of 10 and 12, the first
  // meshing appends indices 100 to 121; the next finds 122 elements and rewrites those same
  // entries.
  int count = List_Count(geo->Elements);
  for(int i = 0; i < s->NbrSeg1; i++)
    writeTriangle(geo, s->StartIndexTr + i, count, s->StartNumTr + i, mb->PhysNum,
                  mb->NumNodes1[s->Tr1[0][i]], mb->NumNodes1[s->Tr1[1][i]],
                  mb->NumNodes2[s->Tr1[2][i]]);
  for(int i = 0; i < s->NbrSeg2; i++) {
    // Triangles with two contour-2 nodes follow all those with two contour-1 nodes, in both index
    // and number.
    int index = s->StartIndexTr + s->NbrSeg1 + i, num = s->StartNumTr + s->NbrSeg1 + i;
    int a = mb->NumNodes2[s->Tr2[0][i]], b = mb->NumNodes2[s->Tr2[1][i]],
        c = mb->NumNodes1[s->Tr2[2][i]];
    writeTriangle(geo, index, count, num, mb->PhysNum, a, b, c);
    Msg_Debug("Tr2 %d : %d %d %d \n", num, a, b, c);
  }
  s->Meshed = 1;
  // The grid was built for the previous elements, so it is dropped once the triangles have
  // changed.
  Free_SearchGrid(&geo->Grid);
  Msg_Debug("Moving band meshed (area = %e)", mb->Area);
}

double MovingBand2D_Area(Group *G)
{
  // Gives the sum left by the last walk, or 0 for a group without a band.
  return G && G->MovingBand2D ? G->MovingBand2D->Area : 0.;
}
