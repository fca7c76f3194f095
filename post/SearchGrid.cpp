// post/SearchGrid.cpp: the point-location grid of a mesh: building, freeing, and locating a
// point in it.
// Reads:   the current mesh (dimension, characteristic length, elements, nodes).
// Writes:  the grid passed in (bricks, list keys, its last-found element) and the Element of
//          a location.
// State:   none process-wide: the last element found is kept in each grid, so locating in one
//          mesh never hands out an element of another, and freeing the grid forgets it.
// Errors:  "Brick %d not found in Grid"; those of xyz2uvwInAnElement (a type without an
//          inverse ends the location, nothing found); a missing node while building.
#include "SearchGrid.h"
#include "SearchGridInverse.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/ElementTypes.h"
#include "geometry/GeoData.h"

#include <cmath>
#include <cstdlib>

namespace {

enum { GRID_BRICKS = 20 };          // bricks on an axis with extent
enum { NOT_FOUND = -999 };
constexpr double KEY_STEPS = 255.;  // steps of a brick per axis in the list keys
constexpr double COARSE = 1e-4, FINE = 1e-8;  // box tolerances, times the characteristic length

// --- the grid box and the bricks -----------------------------------------------------------

// One axis of the grid box: 10 % wider on each side and 20 bricks, or +-1 and one brick when
// the mesh is flat along it.
void gridAxis(double min, double max, double *gridMin, double *gridMax, int *bricks)
{
  const double extent = max - min;
  if(extent == 0.) {
    *gridMin = min - 1.;
    *gridMax = max + 1.;
    *bricks = 1;
  }
  else {
    *gridMin = min - 0.1 * extent;
    *gridMax = max + 0.1 * extent;
    *bricks = GRID_BRICKS;
  }
}

// The box of the mesh nodes as they are now: the mesh record's box as read, unless the nodes
// have moved since (a deformed mesh frees its grid, and the next one must cover the nodes).
void nodeBox(const GeoData *Geo, double Box[6])
{
  const MeshNode *nodes = Geo->Nodes ? (const MeshNode *)Geo->Nodes->storage : nullptr;
  const int n = Geo->Nodes ? Geo->Nodes->count : 0;
  if(!n) {
    Box[0] = Geo->Xmin, Box[1] = Geo->Xmax, Box[2] = Geo->Ymin;
    Box[3] = Geo->Ymax, Box[4] = Geo->Zmin, Box[5] = Geo->Zmax;
    return;
  }
  Box[0] = Box[1] = nodes[0].x;
  Box[2] = Box[3] = nodes[0].y;
  Box[4] = Box[5] = nodes[0].z;
  for(int i = 1; i < n; i++) {
    Box[0] = fmin(Box[0], nodes[i].x), Box[1] = fmax(Box[1], nodes[i].x);
    Box[2] = fmin(Box[2], nodes[i].y), Box[3] = fmax(Box[3], nodes[i].y);
    Box[4] = fmin(Box[4], nodes[i].z), Box[5] = fmax(Box[5], nodes[i].z);
  }
}

// Brick index along one axis of a coordinate inside the grid box. The same expression
// places element boxes and points, so a point inside a box always lands in one of its bricks.
inline int brickIndex(double c, double gridMin, double scale, int bricks)
{
  int i = (int)((c - gridMin) * scale);
  return i < 0 ? 0 : i >= bricks ? bricks - 1 : i;
}

// The brick ranges of an element box.
void brickRange(const SearchGrid *G, const double *Box, int lo[3], int hi[3])
{
  lo[0] = brickIndex(Box[0], G->Xmin, G->ScaleX, G->Nx);
  hi[0] = brickIndex(Box[1], G->Xmin, G->ScaleX, G->Nx);
  lo[1] = brickIndex(Box[2], G->Ymin, G->ScaleY, G->Ny);
  hi[1] = brickIndex(Box[3], G->Ymin, G->ScaleY, G->Ny);
  lo[2] = brickIndex(Box[4], G->Zmin, G->ScaleZ, G->Nz);
  hi[2] = brickIndex(Box[5], G->Zmin, G->ScaleZ, G->Nz);
}

// The list of a brick for an element dimension (1 to 3).
inline GrowList *brickList(SearchBrick *B, int Dimension)
{
  return Dimension == 1 ? B->Lines : Dimension == 2 ? B->Surfaces : B->Volumes;
}

// --- node coordinates ----------------------------------------------------------------------

// The mesh nodes when they are numbered 1 to n in order (the usual mesh), read by index;
// else null, and the lookups by number are used.
struct NodeAccess {
  const MeshNode *Dense;
  int NbrNodes;
};

NodeAccess denseNodes(const GeoData *Geo)
{
  NodeAccess a = { Geo->Nodes ? (const MeshNode *)Geo->Nodes->storage : nullptr,
                   Geo->Nodes ? Geo->Nodes->count : 0 };
  for(int i = 0; i < a.NbrNodes && a.Dense; i++)
    if(a.Dense[i].Num != i + 1) a.Dense = nullptr;
  return a;
}

// The coordinates of E->GeoElement into E, setting its coordinate key; -1 (with the lookup's
// error) on a missing node.
int loadCoordinates(const NodeAccess *A, Element *E)
{
  const GeoElement *g = E->GeoElement;
  E->NumLastElementForNodesCoordinates = -1;  // E may hold this number of another mesh
  if(A->Dense) {
    int k = 0;
    for(; k < g->NbrNodes; k++) {
      const int num = std::abs(g->NumNodes[k]);
      if(num < 1 || num > A->NbrNodes) break;  // the lookup below reports it
      E->x[k] = A->Dense[num - 1].x;
      E->y[k] = A->Dense[num - 1].y;
      E->z[k] = A->Dense[num - 1].z;
    }
    if(k == g->NbrNodes) {
      E->NumLastElementForNodesCoordinates = E->Num;
      return 0;
    }
  }
  Get_FillElementCoordinates(E);
  return E->NumLastElementForNodesCoordinates == E->Num ? 0 : -1;
}

// --- the list keys -------------------------------------------------------------------------

// The key of an element box in brick i of one axis (t: the ends of the enlarged box in
// bricks from the grid origin), rounded outwards by one step more than floor and ceil.
inline void axisKey(double tMin, double tMax, int i, unsigned char *Key)
{
  const double lo = (tMin - i) * KEY_STEPS, hi = (tMax - i) * KEY_STEPS;
  // truncation is floor on values >= 0; the steps are clamped to the brick
  const unsigned char top = (unsigned char)KEY_STEPS;
  Key[0] = lo < 1. ? 0 : lo >= KEY_STEPS + 1. ? top : (unsigned char)((int)lo - 1);
  Key[1] = hi < 0. ? 2 : hi >= KEY_STEPS - 2. ? top : (unsigned char)((int)hi + 2);
}

// The key step of a point of the grid box in its brick, per axis.
void pointKey(const SearchGrid *G, double x, double y, double z, int q[3])
{
  const double t[3] = { (x - G->Xmin) * G->ScaleX, (y - G->Ymin) * G->ScaleY,
                        (z - G->Zmin) * G->ScaleZ };
  const int n[3] = { G->Nx, G->Ny, G->Nz };
  for(int a = 0; a < 3; a++) {
    int i = (int)t[a];
    i = i < 0 ? 0 : i >= n[a] ? n[a] - 1 : i;
    const double s = (t[a] - i) * KEY_STEPS;
    q[a] = s < 0. ? 0 : s > KEY_STEPS ? (int)KEY_STEPS : (int)s;
  }
}

// --- building ------------------------------------------------------------------------------

// Whether an element goes into the grid: region 0 and points stay out.
inline int inGrid(const GeoElement *G)
{
  return G->Region != 0 && Pos_ElementDimension(G->Type) >= 1;
}

// One walk over the elements: each one's box and brick range; the first walk counts the
// entries of every list (Count), the second stores the pointers and keys at the positions
// Count gives (reset to 0 first). Returns -1 on a missing node.
int walkElements(SearchGrid *Grid, GeoData *Geo, const NodeAccess *A, Element *Scratch,
                 int *Count, GeoElement ***Slots)
{
  const int nbrElements = List_Count(Geo->Elements);
  GeoElement *elements = nbrElements ? (GeoElement *)Geo->Elements->storage : nullptr;
  const double enlarge = COARSE * Geo->CharacteristicLength;  // the largest tolerance
  for(int n = 0; n < nbrElements; n++) {
    GeoElement *g = &elements[n];
    if(!inGrid(g)) continue;
    Scratch->GeoElement = g;
    Scratch->Num = g->Num;
    if(loadCoordinates(A, Scratch)) return -1;
    double B[6];
    Pos_ElementBoundingBox(Scratch, B);
    const int list = Pos_ElementDimension(g->Type) - 1;
    int lo[3], hi[3];
    brickRange(Grid, B, lo, hi);
    if(!Slots) {
      for(int k = lo[2]; k <= hi[2]; k++)
        for(int j = lo[1]; j <= hi[1]; j++)
          for(int i = lo[0]; i <= hi[0]; i++)
            Count[((k * Grid->Ny + j) * Grid->Nx + i) * 3 + list]++;
      continue;
    }
    const double t[6] = { (B[0] - enlarge - Grid->Xmin) * Grid->ScaleX,
                          (B[1] + enlarge - Grid->Xmin) * Grid->ScaleX,
                          (B[2] - enlarge - Grid->Ymin) * Grid->ScaleY,
                          (B[3] + enlarge - Grid->Ymin) * Grid->ScaleY,
                          (B[4] - enlarge - Grid->Zmin) * Grid->ScaleZ,
                          (B[5] + enlarge - Grid->Zmin) * Grid->ScaleZ };
    for(int k = lo[2]; k <= hi[2]; k++)
      for(int j = lo[1]; j <= hi[1]; j++)
        for(int i = lo[0]; i <= hi[0]; i++) {
          const int l = ((k * Grid->Ny + j) * Grid->Nx + i) * 3 + list;
          const int e = Count[l]++;
          Slots[l][e] = g;
          unsigned char *key = Grid->Keys + 6 * ((size_t)Grid->KeyStart[l] + e);
          axisKey(t[0], t[1], i, key);
          axisKey(t[2], t[3], j, key + 2);
          axisKey(t[4], t[5], k, key + 4);
        }
  }
  return 0;
}

// The bricks with their lists made at their final sizes (Count per list), the key array and
// the lists' storage in Slots.
void makeBricks(SearchGrid *Grid, const int *Count, GeoElement ***Slots)
{
  const int nbrBricks = Grid->Nx * Grid->Ny * Grid->Nz;
  Grid->Bricks = List_Create(nbrBricks, 1, sizeof(SearchBrick));
  Grid->KeyStart = (int *)Malloc((size_t)nbrBricks * 3 * sizeof(int));
  size_t nbrEntries = 0;
  for(int b = 0; b < nbrBricks; b++) {
    SearchBrick brick;
    GrowList **lists[3] = { &brick.Lines, &brick.Surfaces, &brick.Volumes };
    for(int d = 0; d < 3; d++) {
      const int l = 3 * b + d;
      *lists[d] = List_Create(Count[l] > 2 ? Count[l] : 2, 2, sizeof(GeoElement *));
      (*lists[d])->count = Count[l];  // filled by the second walk
      Slots[l] = (GeoElement **)(*lists[d])->storage;
      Grid->KeyStart[l] = (int)nbrEntries;
      nbrEntries += (size_t)Count[l];
    }
    List_Add(Grid->Bricks, &brick);
  }
  Grid->Keys = (unsigned char *)Malloc(6 * (nbrEntries ? nbrEntries : 1));
}

// --- the inverse map of first-order simplices --------------------------------------------

// The constant inverse of a first-order simplex map about its reference origin.
struct SimplexMap {
  int Dimension;         // of the element: the coordinates beyond it are off the element
  double Origin[3];      // real point of u = v = w = 0
  double InvJac[3][3];
};

// The map of the simplex whose coordinates E holds, from the Jacobian functions Newton uses
// (so both agree to rounding); a tetrahedron, the bulk of most meshes, without the
// shape-function calls: its Jacobian rows are the edge vectors from the first node, the very
// sums JacobianVol3D forms. Returns 0 for a degenerate element (Newton then warns).
int simplexMap(Element *E, double MeshDimension, SimplexMap *M)
{
  double det;
  M->Dimension = Pos_ElementDimension(E->Type);
  if(E->Type == TETRAHEDRON) {
    for(int i = 0; i < 3; i++) {
      E->Jac[i][0] = E->x[i + 1] - E->x[0];
      E->Jac[i][1] = E->y[i + 1] - E->y[0];
      E->Jac[i][2] = E->z[i + 1] - E->z[0];
    }
    const double(*J)[3] = E->Jac;
    det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) -
          J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
          J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
    if(det == 0.) return 0;
    Get_InverseMatrix(3, TETRAHEDRON, det, E->Jac, M->InvJac);
    M->Origin[0] = E->x[0], M->Origin[1] = E->y[0], M->Origin[2] = E->z[0];
    return 1;
  }
  int dimension = 0;
  JacobianFunction jacobian = Pos_InverseJacobian(E->Type, MeshDimension, &dimension);
  Get_ShapeFunctionsAtPoint(E, 0., 0., 0.);
  det = jacobian(E, E->Jac);
  if(det == 0.) return 0;
  Get_InverseMatrix(dimension, E->Type, det, E->Jac, M->InvJac);
  M->Origin[0] = M->Origin[1] = M->Origin[2] = 0.;
  for(int k = 0; k < E->GeoElement->NbrNodes; k++) {
    M->Origin[0] += E->n[k] * E->x[k];
    M->Origin[1] += E->n[k] * E->y[k];
    M->Origin[2] += E->n[k] * E->z[k];
  }
  return 1;
}

// Newton on a simplex in closed form. Its first step from 0 is exact for the element's own
// coordinates; the part off the element (the distance to a line or surface) comes back at
// every further step, so Newton ends after 2 steps with it doubled when it is small, or on
// its last step with it multiplied by that step count.
void simplexInverse(const SimplexMap *M, double x, double y, double z, double uvw[3])
{
  const double r0 = x - M->Origin[0], r1 = y - M->Origin[1], r2 = z - M->Origin[2];
  double step = 0., off = 0.;
  for(int i = 0; i < 3; i++) {
    uvw[i] = r0 * M->InvJac[0][i] + r1 * M->InvJac[1][i] + r2 * M->InvJac[2][i];
    step += uvw[i] * uvw[i];
    if(i >= M->Dimension) off += uvw[i] * uvw[i];
  }
  if(step <= POS_NEWTON_STEP2 || off == 0.) return;
  double times = 2.;
  if(off > POS_NEWTON_STEP2) {
    Msg_Warning("Maximum number of iterations exceeded in xyz2uvwInAnElement");
    times = POS_NEWTON_MAX_STEPS;
  }
  for(int i = M->Dimension; i < 3; i++) uvw[i] *= times;
}

// --- location ------------------------------------------------------------------------------

inline int isExcluded(const GrowList *Excluded, int Region)
{
  if(!Excluded) return 0;
  const int *r = (const int *)Excluded->storage;
  for(int i = 0; i < Excluded->count; i++)
    if(r[i] == Region) return 1;
  return 0;
}

inline int inBox(const double *B, double x, double y, double z, double t)
{
  return x >= B[0] - t && x <= B[1] + t && y >= B[2] - t && y <= B[3] + t && z >= B[4] - t &&
         z <= B[5] + t;
}

// Whether a searched dimension (1, 2, 3, or any other value for all) takes an element.
inline int dimensionSearched(int Dimension, int Type)
{
  const int d = Pos_ElementDimension(Type);
  return (Dimension >= 1 && Dimension <= 3) ? d == Dimension : d >= 1;
}

// The test of one element: region, box enlarged by the tolerance, inverse, inside rule.
// Returns 1 when E->GeoElement holds the point (uvw set), 0 when not, -1 after an error of
// the inverse.
int inElement(Element *E, const GrowList *Excluded, const NodeAccess *A, double MeshDimension,
              double x, double y, double z, double Tolerance, double uvw[3])
{
  const GeoElement *g = E->GeoElement;
  if(isExcluded(Excluded, g->Region)) return 0;
  E->Num = g->Num;
  E->Type = g->Type;
  E->Region = g->Region;
  if(loadCoordinates(A, E)) return -1;
  double box[6];
  Pos_ElementBoundingBox(E, box);
  if(!inBox(box, x, y, z, Tolerance)) return 0;
  SimplexMap map;
  if((g->Type == TETRAHEDRON || g->Type == TRIANGLE || g->Type == LINE) &&
     simplexMap(E, MeshDimension, &map)) {
    simplexInverse(&map, x, y, z, uvw);
    return Pos_InsideReference(g->Type, uvw[0], uvw[1], uvw[2]);
  }
  const int before = Msg.errorCount;
  const int inside = xyz2uvwInAnElement(E, x, y, z, &uvw[0], &uvw[1], &uvw[2]);
  return Msg.errorCount != before ? -1 : inside;
}

// The location state of one call.
struct Probe {
  SearchGrid *Grid;
  const GrowList *Excluded;
  Element *E;
  NodeAccess Nodes;
  double x, y, z, Tolerance, MeshDimension;
  int q[3];      // the key step of the point in its brick
  double uvw[3];
  int Failed;    // 1 after an error of the inverse
};

int candidate(Probe *P, GeoElement *G)
{
  P->E->GeoElement = G;
  const int r = inElement(P->E, P->Excluded, &P->Nodes, P->MeshDimension, P->x, P->y, P->z,
                          P->Tolerance, P->uvw);
  if(r < 0) P->Failed = 1;
  return r > 0;
}

// Scans list l of the grid (3 b + dimension - 1 for brick b); the first element that holds
// the point, or null. The keys pass over most entries without touching their elements.
GeoElement *scanList(Probe *P, int l)
{
  SearchBrick *brick = (SearchBrick *)P->Grid->Bricks->storage + l / 3;
  const GrowList *L = brickList(brick, l % 3 + 1);
  GeoElement **g = (GeoElement **)L->storage;
  const unsigned char *key = P->Grid->Keys + 6 * (size_t)P->Grid->KeyStart[l];
  const int qx = P->q[0], qy = P->q[1], qz = P->q[2];
  for(int i = 0; i < L->count && !P->Failed; i++, key += 6)
    if(qx >= key[0] && qx <= key[1] && qy >= key[2] && qy <= key[3] && qz >= key[4] &&
       qz <= key[5] && candidate(P, g[i]))
      return g[i];
  return nullptr;
}

void setNotFound(Element *E, double *u, double *v, double *w)
{
  E->GeoElement = nullptr;
  E->Num = E->Region = NOT_FOUND;
  *u = *v = *w = 0.;
}

}  // namespace

void Init_SearchGrid(SearchGrid *Grid)
{
  Grid->Last = nullptr;
  GeoData *geo = Geo_GetCurrentGeoData();
  if(Grid->Init || !geo) return;
  double box[6];
  nodeBox(geo, box);
  gridAxis(box[0], box[1], &Grid->Xmin, &Grid->Xmax, &Grid->Nx);
  gridAxis(box[2], box[3], &Grid->Ymin, &Grid->Ymax, &Grid->Ny);
  gridAxis(box[4], box[5], &Grid->Zmin, &Grid->Zmax, &Grid->Nz);
  Grid->ScaleX = Grid->Nx / (Grid->Xmax - Grid->Xmin);
  Grid->ScaleY = Grid->Ny / (Grid->Ymax - Grid->Ymin);
  Grid->ScaleZ = Grid->Nz / (Grid->Zmax - Grid->Zmin);
  Msg_Info("Initializing rapid search grid...");

  // Two walks over the elements: the first counts the entries of every brick list, so that
  // each list is made once at its size; the second fills them in element order.
  const int nbrLists = 3 * Grid->Nx * Grid->Ny * Grid->Nz;
  int *count = (int *)Calloc((size_t)nbrLists, sizeof(int));
  GeoElement ***slots = (GeoElement ***)Malloc((size_t)nbrLists * sizeof(GeoElement **));
  Element scratch;  // coordinates of one element at a time
  Init_Element(&scratch);
  const NodeAccess nodes = denseNodes(geo);
  int rc = walkElements(Grid, geo, &nodes, &scratch, count, nullptr);
  if(!rc) {
    makeBricks(Grid, count, slots);
    for(int l = 0; l < nbrLists; l++) count[l] = 0;
    rc = walkElements(Grid, geo, &nodes, &scratch, count, slots);
    Grid->Init = 1;
    if(rc) Free_SearchGrid(Grid);  // not reached: the first walk found every node
  }
  Free(slots);
  Free(count);
  if(rc) return;  // a node is missing: the error is out, the grid stays unbuilt
  Grid->NbrElements = List_Count(geo->Elements);
  Grid->DenseNodes = nodes.Dense ? nodes.NbrNodes : 0;
  Msg_Info("...done: %dx%dx%d", Grid->Nx, Grid->Ny, Grid->Nz);
}

void Free_SearchGrid(SearchGrid *Grid)
{
  if(!Grid->Init) return;
  for(int i = 0; i < List_Count(Grid->Bricks); i++) {
    SearchBrick *brick = (SearchBrick *)List_ElementPtr(Grid->Bricks, i);
    List_Delete(brick->Lines);
    List_Delete(brick->Surfaces);
    List_Delete(brick->Volumes);
  }
  List_Delete(Grid->Bricks);
  Grid->Bricks = nullptr;
  Free(Grid->Keys);
  Grid->Keys = nullptr;
  Free(Grid->KeyStart);
  Grid->KeyStart = nullptr;
  Grid->NbrElements = Grid->DenseNodes = 0;
  Grid->Last = nullptr;
  Grid->Init = 0;
}

void Locate_PointInGrid(SearchGrid *Grid, GrowList *ExcludedRegions, Element *E, int Dimension,
                        double x, double y, double z, double *u, double *v, double *w)
{
  if(!Grid->Init) Init_SearchGrid(Grid);
  GeoData *geo = Geo_GetCurrentGeoData();
  if(!Grid->Init || !geo || !Grid->NbrElements) {
    setNotFound(E, u, v, w);
    return;
  }
  const double meshDimension = geo->Dimension;
  const int coarse =
    (Dimension == 1 && meshDimension >= 2.) || (Dimension == 2 && meshDimension == 3.);
  // the dense numbering seen at build time holds while the node list keeps its length
  NodeAccess nodes = { nullptr, 0 };
  if(Grid->DenseNodes && geo->Nodes && geo->Nodes->count == Grid->DenseNodes)
    nodes = { (const MeshNode *)geo->Nodes->storage, Grid->DenseNodes };
  Probe P = { Grid, ExcludedRegions, E, nodes, x, y, z,
              (coarse ? COARSE : FINE) * geo->CharacteristicLength, meshDimension, { 0, 0, 0 },
              { 0., 0., 0. }, 0 };

  GeoElement *found = nullptr;
  if(Grid->Last && dimensionSearched(Dimension, Grid->Last->Type) && candidate(&P, Grid->Last))
    found = Grid->Last;
  if(!found && !P.Failed) {
    const int b = Pos_PointToBrick(Grid, x, y, z);
    if(b == NOT_FOUND) {
      setNotFound(E, u, v, w);
      return;
    }
    if(b >= List_Count(Grid->Bricks)) {
      Msg_Error("Brick %d not found in Grid", b);
      setNotFound(E, u, v, w);
      return;
    }
    pointKey(Grid, x, y, z, P.q);
    if(Dimension >= 1 && Dimension <= 3)
      found = scanList(&P, 3 * b + Dimension - 1);
    else
      for(int d = 3; d >= 1 && !found && !P.Failed; d--) found = scanList(&P, 3 * b + d - 1);
  }
  if(!found || P.Failed) {
    setNotFound(E, u, v, w);
    return;
  }
  Grid->Last = found;  // E holds its number, type, region and coordinates
  *u = P.uvw[0];
  *v = P.uvw[1];
  *w = P.uvw[2];
}

void Pos_ElementBoundingBox(Element *E, double Box[6])
{
  const int n = E->GeoElement->NbrNodes;
  double b0 = E->x[0], b1 = E->x[0], b2 = E->y[0], b3 = E->y[0], b4 = E->z[0], b5 = E->z[0];
  for(int i = 1; i < n; i++) {  // written to compile to min/max instructions
    const double x = E->x[i], y = E->y[i], z = E->z[i];
    b0 = x < b0 ? x : b0, b1 = x > b1 ? x : b1;
    b2 = y < b2 ? y : b2, b3 = y > b3 ? y : b3;
    b4 = z < b4 ? z : b4, b5 = z > b5 ? z : b5;
  }
  Box[0] = b0, Box[1] = b1, Box[2] = b2, Box[3] = b3, Box[4] = b4, Box[5] = b5;
}

int Pos_PointInBox(const double Box[6], double x, double y, double z, double Tolerance)
{
  return inBox(Box, x, y, z, Tolerance);
}

int Pos_PointToBrick(SearchGrid *Grid, double x, double y, double z)
{
  if(x < Grid->Xmin || x > Grid->Xmax || y < Grid->Ymin || y > Grid->Ymax || z < Grid->Zmin ||
     z > Grid->Zmax)
    return NOT_FOUND;
  const int i = brickIndex(x, Grid->Xmin, Grid->ScaleX, Grid->Nx);
  const int j = brickIndex(y, Grid->Ymin, Grid->ScaleY, Grid->Ny);
  const int k = brickIndex(z, Grid->Zmin, Grid->ScaleZ, Grid->Nz);
  return (k * Grid->Ny + j) * Grid->Nx + i;
}

int Pos_PointInElement(Element *E, GrowList *ExcludedRegions, double x, double y, double z,
                       double *u, double *v, double *w, double Tolerance)
{
  const NodeAccess lookups = { nullptr, 0 };
  double uvw[3] = { 0., 0., 0. };
  const int r = inElement(E, ExcludedRegions, &lookups, Geo_GetCurrentGeoData()->Dimension, x, y,
                          z, Tolerance, uvw);
  *u = uvw[0];
  *v = uvw[1];
  *w = uvw[2];
  return r > 0;
}
