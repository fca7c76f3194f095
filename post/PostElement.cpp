// post/PostElement.cpp: creation, copy and release of post elements, their construction from
// mesh elements (whole, simplices, skin facets, centre point), recursive midpoint subdivision
// and the two orderings (by position, along a chain).
// Reads:  the current mesh (node coordinates, characteristic length).  Globals: none.
// Errors: "Impossible to divide a Point recursively", "Recursive division not implemented for
//         Quadrangles, Hexahedra, Prisms and Pyramids", "Connectivity sorting impossible for
//         %d-noded elements".
#include "PostElement.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/GeoData.h"
#include "geometry/Jacobian.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Turns a mesh element into drawable pieces and puts such pieces in order. A build request picks
// the local nodes of each piece, gives them reference coordinates and passes the piece to the
// subdivision. That step recurses until the wanted depth, then computes real coordinates and
// appends the pointer to the list, so whoever holds the list owns the pieces. Pieces that fail on
// the way are freed there and never reach the list. Node values are allocated but not filled
// during construction. Chain sorting reuses the reference coordinates of node 0 as scratch, so it
// belongs after everything that still needs them.
PostElement *Pos_CreatePostElement(int Index, int Type, int NbrNodes, int Depth)
{
  PostElement *PE = (PostElement *)Malloc(sizeof(PostElement));
  PE->Index = Index;
  PE->Type = Type;
  PE->Depth = Depth;
  PE->NbrNodes = NbrNodes;
  // The six coordinate arrays share one allocation that starts at u. With 4 nodes it holds 24
  // doubles and x begins at offset 12. Only u may therefore be handed to Free, and none of the six
  // can be reallocated alone.
  if(NbrNodes > 0) {
    PE->NumNodes = (int *)Malloc(NbrNodes * sizeof(int));
    double *block = (double *)Malloc(6 * NbrNodes * sizeof(double));
    PE->u = block;
    PE->v = block + NbrNodes;
    PE->w = block + 2 * NbrNodes;
    PE->x = block + 3 * NbrNodes;
    PE->y = block + 4 * NbrNodes;
    PE->z = block + 5 * NbrNodes;
    PE->Value = (Value *)Malloc(NbrNodes * sizeof(Value));
  }
  else {
    PE->NumNodes = nullptr;
    PE->u = PE->v = PE->w = PE->x = PE->y = PE->z = nullptr;
    PE->Value = nullptr;
  }
  return PE;
}

// Takes both layouts made here, the full one and the contour copy, and accepts a null pointer.
// NbrNodes decides whether there are arrays to release, so it must not be set to zero or raised
// from zero after creation.
void Pos_FreePostElement(PostElement *PE)
{
  if(!PE) return;
  if(PE->NbrNodes > 0) {
    Free(PE->NumNodes);
    Free(PE->u ? PE->u : PE->x);  // the coordinate block starts at u, or at x for a contour copy
    Free(PE->Value);
  }
  Free(PE);
}

// Copies geometry only: the Value array of the result is allocated but left for the caller to
// fill. A contour copy is also accepted as source; its absent node numbers become -1 and its
// absent reference coordinates 0.
PostElement *Pos_CopyPostElement(const PostElement *PE)
{
  PostElement *C = Pos_CreatePostElement(PE->Index, PE->Type, PE->NbrNodes, PE->Depth);
  for(int i = 0; i < PE->NbrNodes; i++) {
    C->NumNodes[i] = PE->NumNodes ? PE->NumNodes[i] : -1;
    C->u[i] = PE->u ? PE->u[i] : 0.;
    C->v[i] = PE->v ? PE->v[i] : 0.;
    C->w[i] = PE->w ? PE->w[i] : 0.;
    C->x[i] = PE->x[i];
    C->y[i] = PE->y[i];
    C->z[i] = PE->z[i];
  }
  return C;
}

// Makes a lighter piece for the iso cut, which needs just positions and values. NumNodes, u, v and
// w stay null, so the result must not go to the subdivision or the chain sort, which both
// dereference u.
PostElement *Pos_CopyPostElementForContour(const PostElement *PE, int NbrHar)
{
  PostElement *C = (PostElement *)Malloc(sizeof(PostElement));
  *C = PostElement{PE->Index, PE->Type, PE->Depth, PE->NbrNodes, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr};
  if(PE->NbrNodes <= 0) return C;
  int n = PE->NbrNodes;
  // One block again, this time for three arrays and starting at x. With 4 nodes it holds 12
  // doubles, and y begins at offset 4.
  double *block = (double *)Malloc(3 * n * sizeof(double));
  C->x = block, C->y = block + n, C->z = block + 2 * n;
  C->Value = (Value *)Malloc(n * sizeof(Value));
  // At least one harmonic is copied, because the iso cut reads the first component of the first
  // one, and at most NBR_MAX_HARMONIC, which bounds the memcpy below.
  if(NbrHar < 1) NbrHar = 1;
  if(NbrHar > NBR_MAX_HARMONIC) NbrHar = NBR_MAX_HARMONIC;
  for(int i = 0; i < n; i++) {
    C->x[i] = PE->x[i], C->y[i] = PE->y[i], C->z[i] = PE->z[i];
    // Clears the whole value first, so harmonics beyond NbrHar read as zero instead of whatever
    // the allocation held.
    C->Value[i] = Value{};
    C->Value[i].Type = PE->Value[i].Type;
    memcpy(C->Value[i].Val, PE->Value[i].Val, NbrHar * MAX_DIM * sizeof(double));
  }
  return C;
}

// --- construction ---------------------------------------------------------------------------

// Reference coordinates of the local nodes, by first-order type; second-order types use the
// corners of their first-order shape.
static const double LineNodes[2][3] = {{-1, 0, 0}, {1, 0, 0}};
// Row k is local node k, and the index tables further down rely on that order. Triangles and
// tetrahedra run from 0 to 1, lines, quadrangles and hexahedra from -1 to 1; a prism has its
// triangle in u, v and runs from -1 to 1 in w. These coordinates go straight to the shape
// functions, so both must follow the same convention.
static const double TriangleNodes[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
static const double QuadrangleNodes[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
static const double TetrahedronNodes[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
static const double HexahedronNodes[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
static const double PrismNodes[6][3] = {{0, 0, -1}, {1, 0, -1}, {0, 1, -1},
                                        {0, 0, 1},  {1, 0, 1},  {0, 1, 1}};
static const double PyramidNodes[5][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}};

static int firstOrderType(int Type)
{
  switch(Type) {
  case LINE_2: return LINE;
  case TRIANGLE_2: return TRIANGLE;
  case QUADRANGLE_2: case QUADRANGLE_2_8N: return QUADRANGLE;
  case TETRAHEDRON_2: return TETRAHEDRON;
  case HEXAHEDRON_2: return HEXAHEDRON;
  case PRISM_2: return PRISM;
  case PYRAMID_2: return PYRAMID;
  default: return Type;
  }
}

// Gives null for a type without a table. addPiece indexes the result unchecked, so a new case in
// buildSkin or buildWhole needs its table here first.
static const double (*referenceNodes(int Type))[3]
{
  static const double PointNodes[1][3] = {{0, 0, 0}};
  switch(firstOrderType(Type)) {
  case POINT: return PointNodes;
  case LINE: return LineNodes;
  case TRIANGLE: return TriangleNodes;
  case QUADRANGLE: return QuadrangleNodes;
  case TETRAHEDRON: return TetrahedronNodes;
  case HEXAHEDRON: return HexahedronNodes;
  case PRISM: return PrismNodes;
  case PYRAMID: return PyramidNodes;
  default: return nullptr;
  }
}

// Counts nodes of pieces, not of mesh elements: pieces are built with first-order types only, so a
// second-order type gives 0 here.
static int nodeCountOfType(int Type)
{
  switch(Type) {
  case POINT: return 1;
  case LINE: return 2;
  case TRIANGLE: return 3;
  case QUADRANGLE: return 4;
  case TETRAHEDRON: return 4;
  case HEXAHEDRON: return 8;
  case PRISM: return 6;
  case PYRAMID: return 5;
  default: return 0;
  }
}

// One piece of type Type on the local nodes Local of the mesh element, handed on at once.
static void addPiece(GeoElement *GE, GrowList *List, int Index, int Type, const int *Local,
                     int Depth, int Skin, int DecomposeInSimplex)
{
  const double(*ref)[3] = referenceNodes(GE->Type);
  int n = nodeCountOfType(Type);
  PostElement *PE = Pos_CreatePostElement(Index, Type, n, 1);
  for(int i = 0; i < n; i++) {
    int k = Local[i];
    // Real node numbers are kept for now; finishPiece takes a first number of 0 or more as the
    // sign that the piece sits on mesh nodes. Subdivision later replaces them by -1.
    PE->NumNodes[i] = GE->NumNodes[k];
    PE->u[i] = ref[k][0], PE->v[i] = ref[k][1], PE->w[i] = ref[k][2];
  }
  Pos_SubdividePostElement(PE, GE, List, Index, Depth, Skin, DecomposeInSimplex);
}

static void addPieces(GeoElement *GE, GrowList *List, int Index, int Type, const int *Rows,
                      int NbrRows, int Depth, int Skin, int DecomposeInSimplex)
{
  // Rows is a flat table with n local nodes per piece, so NbrRows must match its length: 12
  // triangles of a hexahedron skin need 36 entries.
  int n = nodeCountOfType(Type);
  for(int r = 0; r < NbrRows; r++)
    addPiece(GE, List, Index, Type, Rows + r * n, Depth, Skin, DecomposeInSimplex);
}

// Reference centre of the element; second-order volumes use their first-order shape.
static void centreOf(int Type, double *u, double *v, double *w)
{
  *u = *v = *w = 0.;
  // For simplices this is the mean of the corners, e.g. (0 + 1 + 0) / 3 for u on a triangle. A
  // prism keeps w = 0, halfway between -1 and 1. Lines, quadrangles and hexahedra are centred on
  // the origin, so the zeros set above already fit.
  switch(firstOrderType(Type)) {
  case TRIANGLE: case PRISM: *u = *v = 1. / 3.; break;
  case TETRAHEDRON: *u = *v = *w = 0.25; break;
  case PYRAMID: *w = 1. / 3.; break;
  default: break;
  }
}

// Cuts the boundary into pieces one dimension lower: lines around a surface, triangles or
// quadrangles around a volume. Types without a case, such as points, lines and second-order
// elements, add nothing and raise no error.
static void buildSkin(GeoElement *GE, GrowList *List, int Index, int Depth, int D)
{
  static const int Tri[] = {0, 1, 1, 2, 2, 0};
  static const int Quad[] = {0, 1, 1, 2, 2, 3, 3, 0};
  // Each row lists a face counterclockwise as seen from outside. The row 0, 2, 1 has its normal
  // along -w, away from node 3. Swapping two nodes in a row would turn that face inward.
  static const int Tet[] = {0, 1, 3, 0, 2, 1, 0, 3, 2, 1, 2, 3};
  static const int HexQ[] = {0, 1, 5, 4, 0, 3, 2, 1, 0, 4, 7, 3, 1, 2, 6, 5, 2, 3, 7, 6, 4, 5, 6, 7};
  static const int HexT[] = {0, 3, 1, 1, 3, 2, 4, 5, 7, 5, 6, 7, 0, 4, 3, 4, 7, 3,
                             1, 2, 5, 5, 2, 6, 4, 0, 5, 5, 0, 1, 7, 6, 3, 6, 2, 3};
  static const int PriT[] = {0, 2, 1, 3, 4, 5};
  static const int PriQ[] = {0, 1, 4, 3, 0, 3, 5, 2, 1, 2, 5, 4};
  static const int PriS[] = {0, 1, 4, 0, 4, 3, 0, 5, 2, 0, 3, 5, 1, 2, 4, 2, 5, 4};
  static const int PyrT[] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
  static const int PyrQ[] = {0, 3, 2, 1};
  static const int PyrS[] = {0, 2, 1, 0, 3, 2};
  switch(GE->Type) {
  case TRIANGLE: addPieces(GE, List, Index, LINE, Tri, 3, Depth, 1, D); break;
  case QUADRANGLE: addPieces(GE, List, Index, LINE, Quad, 4, Depth, 1, D); break;
  case TETRAHEDRON: addPieces(GE, List, Index, TRIANGLE, Tet, 4, Depth, 1, D); break;
  case HEXAHEDRON:
    if(D) addPieces(GE, List, Index, TRIANGLE, HexT, 12, Depth, 1, D);
    else addPieces(GE, List, Index, QUADRANGLE, HexQ, 6, Depth, 1, D);
    break;
  case PRISM:
    // The two end triangles are the same with or without D; only the three quadrangular sides are
    // split, which gives 5 pieces or 8.
    addPieces(GE, List, Index, TRIANGLE, PriT, 2, Depth, 1, D);
    if(D) addPieces(GE, List, Index, TRIANGLE, PriS, 6, Depth, 1, D);
    else addPieces(GE, List, Index, QUADRANGLE, PriQ, 3, Depth, 1, D);
    break;
  case PYRAMID:
    addPieces(GE, List, Index, TRIANGLE, PyrT, 4, Depth, 1, D);
    if(D) addPieces(GE, List, Index, TRIANGLE, PyrS, 2, Depth, 1, D);
    else addPieces(GE, List, Index, QUADRANGLE, PyrQ, 1, Depth, 1, D);
    break;
  default: break;
  }
}

static void buildWhole(GeoElement *GE, GrowList *List, int Index, int Depth,
                       GrowList *EvaluationPoints, int D)
{
  // Serves every undivided shape, because addPiece reads just the first n entries. It also makes
  // piece node i equal element node i, which finishPiece relies on when it copies mesh coordinates
  // directly.
  static const int Ident[] = {0, 1, 2, 3, 4, 5, 6, 7};
  static const int QuadT[] = {0, 1, 3, 1, 2, 3};
  // Six tetrahedra fill the hexahedron: the first cuts off the corner at node 1, the other five
  // share the diagonal from node 0 to node 6.
  static const int HexS[] = {0, 1, 2, 5, 0, 2, 5, 6, 0, 4, 5, 6, 0, 2, 3, 6, 0, 4, 6, 7, 0, 3, 6, 7};
  static const int PriS[] = {0, 1, 2, 4, 0, 2, 4, 5, 0, 3, 4, 5};
  static const int PyrS[] = {0, 1, 3, 4, 1, 2, 3, 4};
  switch(GE->Type) {
  case POINT: addPiece(GE, List, Index, POINT, Ident, Depth, 0, D); break;
  case LINE: case LINE_2: addPiece(GE, List, Index, LINE, Ident, Depth, 0, D); break;
  case TRIANGLE: case TRIANGLE_2: addPiece(GE, List, Index, TRIANGLE, Ident, Depth, 0, D); break;
  case TETRAHEDRON: addPiece(GE, List, Index, TETRAHEDRON, Ident, Depth, 0, D); break;
  case QUADRANGLE: case QUADRANGLE_2: case QUADRANGLE_2_8N:
    // Decomposition wins over evaluation points, which are then ignored. The points matter for
    // quadrangles alone.
    if(D) addPieces(GE, List, Index, TRIANGLE, QuadT, 2, Depth, 0, D);
    else if(EvaluationPoints) {
      // The points are free reference coordinates: the real ones are interpolated, however
      // many points there are.
      int n = List_Count(EvaluationPoints) / 3;
      // The list holds u, v, w triples, so 27 numbers make one piece of 9 nodes. It keeps the type
      // QUADRANGLE whatever its node count, so code reading such a piece must go by NbrNodes. A
      // Depth above 1 ends in the subdivision error for quadrangles.
      PostElement *PE = Pos_CreatePostElement(Index, QUADRANGLE, n, 1);
      for(int k = 0; k < n; k++) {
        PE->NumNodes[k] = -1;
        List_Read(EvaluationPoints, 3 * k, &PE->u[k]);
        List_Read(EvaluationPoints, 3 * k + 1, &PE->v[k]);
        List_Read(EvaluationPoints, 3 * k + 2, &PE->w[k]);
      }
      Pos_SubdividePostElement(PE, GE, List, Index, Depth, 0, D);
    }
    else addPiece(GE, List, Index, QUADRANGLE, Ident, Depth, 0, D);
    break;
  case HEXAHEDRON:
    if(D) addPieces(GE, List, Index, TETRAHEDRON, HexS, 6, Depth, 0, D);
    else addPiece(GE, List, Index, HEXAHEDRON, Ident, Depth, 0, D);
    break;
  case PRISM:
    if(D) addPieces(GE, List, Index, TETRAHEDRON, PriS, 3, Depth, 0, D);
    else addPiece(GE, List, Index, PRISM, Ident, Depth, 0, D);
    break;
  case PYRAMID:
    if(D) addPieces(GE, List, Index, TETRAHEDRON, PyrS, 2, Depth, 0, D);
    else addPiece(GE, List, Index, PYRAMID, Ident, Depth, 0, D);
    break;
  default: break;
  }
}

void Pos_BuildPostElements(GeoElement *GE, GrowList *List, int Index, int Depth, int Skin,
                           GrowList *EvaluationPoints, int DecomposeInSimplex)
{
  // Depth 0 asks for a single value at the centre and takes precedence over Skin and the
  // evaluation points. The point is created at depth 0, so the subdivision finishes it at once
  // instead of reporting that a point cannot be divided.
  if(Depth == 0) {
    PostElement *PE = Pos_CreatePostElement(Index, POINT, 1, 0);
    PE->NumNodes[0] = -1;
    centreOf(GE->Type, &PE->u[0], &PE->v[0], &PE->w[0]);
    Pos_SubdividePostElement(PE, GE, List, Index, Depth, 0, DecomposeInSimplex);
  }
  else if(Skin)
    buildSkin(GE, List, Index, Depth, DecomposeInSimplex);
  else
    buildWhole(GE, List, Index, Depth, EvaluationPoints, DecomposeInSimplex);
}

// --- subdivision ----------------------------------------------------------------------------

static void finishPiece(PostElement *PE, GeoElement *GE, GrowList *List, int Skin, int DecomposeInSimplex)
{
  Element E;
  Init_Element(&E);
  E.GeoElement = GE;
  E.Num = GE->Num, E.Type = GE->Type, E.Region = GE->Region;
  Get_FillElementCoordinates(&E);
  // Undivided pieces on mesh nodes take the exact mesh coordinates instead of interpolated ones.
  // This needs piece node i to be element node i. Skin pieces and split elements break that: the
  // second triangle of a quadrangle starts at local node 1, so copying by index would misplace it.
  // The NumNodes test comes before the index because a piece without nodes has a null array.
  bool copy = !Skin && PE->Depth == 1 && PE->NumNodes && PE->NumNodes[0] >= 0 &&
              (!DecomposeInSimplex || GE->Type == LINE || GE->Type == TRIANGLE ||
               GE->Type == TETRAHEDRON);
  for(int i = 0; i < PE->NbrNodes; i++) {
    if(copy && i < GE->NbrNodes) {
      PE->x[i] = E.x[i], PE->y[i] = E.y[i], PE->z[i] = E.z[i];
      continue;
    }
    // Failure is detected by the growth of the global error count around the call. On the first
    // failing node the whole piece is dropped, so the list never receives one with partial
    // coordinates.
    int errors = Msg.errorCount;
    Get_ShapeFunctionsAtPoint(&E, PE->u[i], PE->v[i], PE->w[i]);
    if(Msg.errorCount != errors) {
      // No shape functions for this type: no coordinates to give the piece.
      Pos_FreePostElement(PE);
      return;
    }
    double x = 0., y = 0., z = 0.;
    // Sums over the nodes of the mesh element, not of the piece, so pieces of a curved
    // second-order element follow its real shape.
    for(int k = 0; k < GE->NbrNodes && k < MAX_NODES; k++) {
      x += E.n[k] * E.x[k];
      y += E.n[k] * E.y[k];
      z += E.n[k] * E.z[k];
    }
    PE->x[i] = x, PE->y[i] = y, PE->z[i] = z;
  }
  List_Add(List, &PE);
}

// Midpoint of nodes i and j of P, in reference coordinates.
struct RefPoint { double u, v, w; };
static RefPoint mid(const PostElement *P, int i, int j)
{
  return RefPoint{0.5 * (P->u[i] + P->u[j]), 0.5 * (P->v[i] + P->v[j]), 0.5 * (P->w[i] + P->w[j])};
}
static RefPoint node(const PostElement *P, int i) { return RefPoint{P->u[i], P->v[i], P->w[i]}; }

static void setNodes(PostElement *P, const RefPoint *pts)
{
  for(int i = 0; i < P->NbrNodes; i++) P->u[i] = pts[i].u, P->v[i] = pts[i].v, P->w[i] = pts[i].w;
}

// Takes ownership of PE: it ends up in the list, is reused as a child, or is freed on error. Each
// level multiplies the pieces by 2 for a line, 4 for a triangle and 8 for a tetrahedron, so a
// triangle starting at depth 1 with Depth 3 yields 16.
void Pos_SubdividePostElement(PostElement *PE, GeoElement *GE, GrowList *List, int Index,
                              int Depth, int Skin, int DecomposeInSimplex)
{
  if(PE->Depth >= Depth) {
    finishPiece(PE, GE, List, Skin, DecomposeInSimplex);
    return;
  }
  PostElement *Child[8];
  int NbrChild = 0;
  switch(PE->Type) {
  case LINE: {
    // The points are copied out before PE is overwritten, since PE itself becomes the last child.
    // A line from -1 to 1 gives a new piece from -1 to 0, and PE shrinks to 0 to 1.
    RefPoint P0 = node(PE, 0), P1 = node(PE, 1), M01 = mid(PE, 0, 1);
    RefPoint a[2] = {P0, M01}, last[2] = {M01, P1};
    Child[NbrChild] = Pos_CreatePostElement(Index, LINE, 2, PE->Depth);
    setNodes(Child[NbrChild++], a);
    setNodes(PE, last);
    break;
  }
  case TRIANGLE: {
    RefPoint P0 = node(PE, 0), P1 = node(PE, 1), P2 = node(PE, 2);
    RefPoint M01 = mid(PE, 0, 1), M02 = mid(PE, 0, 2), M12 = mid(PE, 1, 2);
    RefPoint t[3][3] = {{P0, M01, M02}, {M01, P1, M12}, {M02, M12, P2}};
    // The middle triangle, which PE becomes; the three new children keep one corner each.
    RefPoint last[3] = {M01, M12, M02};
    for(int k = 0; k < 3; k++) {
      Child[NbrChild] = Pos_CreatePostElement(Index, TRIANGLE, 3, PE->Depth);
      setNodes(Child[NbrChild++], t[k]);
    }
    setNodes(PE, last);
    break;
  }
  case TETRAHEDRON: {
    RefPoint P0 = node(PE, 0), P1 = node(PE, 1), P2 = node(PE, 2), P3 = node(PE, 3);
    RefPoint M01 = mid(PE, 0, 1), M02 = mid(PE, 0, 2), M03 = mid(PE, 0, 3);
    RefPoint M12 = mid(PE, 1, 2), M13 = mid(PE, 1, 3), M23 = mid(PE, 2, 3);
    // The first four rows are the corner tetrahedra. What remains is an octahedron, cut into four
    // around its diagonal from M01 to M23: three rows here plus the one in last. All eight have an
    // eighth of the parent's volume.
    RefPoint t[7][4] = {{P0, M01, M02, M03},   {P1, M01, M12, M13},   {P2, M02, M12, M23},
                        {P3, M03, M13, M23},   {M01, M02, M03, M23},  {M01, M02, M12, M23},
                        {M01, M12, M13, M23}};
    RefPoint last[4] = {M01, M03, M13, M23};
    for(int k = 0; k < 7; k++) {
      Child[NbrChild] = Pos_CreatePostElement(Index, TETRAHEDRON, 4, PE->Depth);
      setNodes(Child[NbrChild++], t[k]);
    }
    setNodes(PE, last);
    break;
  }
  case POINT:
    Msg_Error("Impossible to divide a Point recursively");
    Pos_FreePostElement(PE);
    return;
  default:
    Msg_Error("Recursive division not implemented for Quadrangles, Hexahedra, Prisms and Pyramids");
    Pos_FreePostElement(PE);
    return;
  }
  Child[NbrChild++] = PE;
  for(int k = 0; k < NbrChild; k++) {
    // Children were created with the parent's depth, and PE still has it, so one increment here
    // moves all of them to the next level. This is also what ends the recursion.
    Child[k]->Depth++;
    // Erases the numbers even at old corners, so finishPiece interpolates every node of a divided
    // piece.
    for(int i = 0; i < Child[k]->NbrNodes; i++) Child[k]->NumNodes[i] = -1;
    Pos_SubdividePostElement(Child[k], GE, List, Index, Depth, Skin, DecomposeInSimplex);
  }
}

// --- orderings ------------------------------------------------------------------------------

static double characteristicLength()
{
  GeoData *G = Geo_GetCurrentGeoData();
  // Without a mesh or a positive length the scale is 1, which makes the tolerances below absolute.
  return G && G->CharacteristicLength > 0. ? G->CharacteristicLength : 1.;
}

static int compareSums(const double *a, const double *b, int na, int nb, double tol)
{
  // With equal node counts, the difference of sums is the difference of centres times that count,
  // and node order within a piece has no effect: x values {0, 1} and {1, 0} compare equal.
  double d = 0.;
  for(int i = 0; i < na; i++) d += a[i];
  for(int i = 0; i < nb; i++) d -= b[i];
  if(d > tol) return 1;
  if(d < -tol) return -1;
  return 0;
}

// Comparator for a list of pointers, hence the double indirection. Fewer nodes come first, then
// the smaller x, y and z sums, each consulted only when the previous one ties within tol.
int Pos_SortPostElement(const void *a, const void *b)
{
  const PostElement *A = *(PostElement *const *)a, *B = *(PostElement *const *)b;
  if(A->NbrNodes != B->NbrNodes) return A->NbrNodes - B->NbrNodes;
  double tol = 1.e-12 * characteristicLength();
  int c = compareSums(A->x, B->x, A->NbrNodes, B->NbrNodes, tol);
  if(!c) c = compareSums(A->y, B->y, A->NbrNodes, B->NbrNodes, tol);
  if(!c) c = compareSums(A->z, B->z, A->NbrNodes, B->NbrNodes, tol);
  return c;
}

static bool coincide(const PostElement *A, int i, const PostElement *B, int j, double tol)
{
  return fabs(A->x[i] - B->x[j]) < tol && fabs(A->y[i] - B->y[j]) < tol &&
         fabs(A->z[i] - B->z[j]) < tol;
}

// u[0] is 1 or -1 for a placed piece and 0 otherwise, so this brings the placed ones to the front.
static int comparePlacedFirst(const void *a, const void *b)
{
  double A = fabs((*(PostElement *const *)a)->u[0]), B = fabs((*(PostElement *const *)b)->u[0]);
  return A > B ? -1 : A < B ? 1 : 0;
}

static int comparePosition(const void *a, const void *b)
{
  double A = (*(PostElement *const *)a)->v[0], B = (*(PostElement *const *)b)->v[0];
  return A < B ? -1 : A > B ? 1 : 0;
}

// placeNext: one pass joining unplaced pieces to the placed ones; returns the count placed.
static int placeNext(GrowList *List, double tol)
{
  int n = List_Count(List), placed = 0;
  for(int i = 0; i < n; i++) {
    PostElement *r = *(PostElement **)List_ElementPtr(List, i);
    if(r->u[0] == 0.) continue;
    // e is the node where r ends when walked along the chain, b the one where it begins; a
    // reversed piece ends at its node 0.
    int e = r->u[0] > 0 ? 1 : 0, b = 1 - e;
    for(int j = 0; j < n; j++) {
      PostElement *s = *(PostElement **)List_ElementPtr(List, j);
      if(s == r || s->u[0] != 0.) continue;
      // A piece touching the end e gets the next position, one touching b the previous. The sign
      // tells whether it runs along the chain. If r goes forward from (0,0) to (1,0) at position 0
      // and s goes from (2,0) to (1,0), node 1 of s meets e, so s gets position 1 and sign -1.
      // Pieces meeting at the same end share a position.
      if(coincide(r, e, s, 0, tol)) s->u[0] = 1, s->v[0] = r->v[0] + 1;
      else if(coincide(r, b, s, 0, tol)) s->u[0] = -1, s->v[0] = r->v[0] - 1;
      else if(coincide(r, b, s, 1, tol)) s->u[0] = 1, s->v[0] = r->v[0] - 1;
      else if(coincide(r, e, s, 1, tol)) s->u[0] = -1, s->v[0] = r->v[0] + 1;
      else continue;
      placed++;
    }
  }
  return placed;
}

// Orders two-node pieces so that neighbours follow each other. Afterwards u[0] holds the
// direction, 1 or -1, and v[0] the position; the reference coordinates they held are lost. Node
// order inside a piece is not changed, so a reader must use the sign to walk it.
void Pos_SortConnectivity(GrowList *List)
{
  int n = List_Count(List);
  if(!n) return;
  // Checks all pieces before the first write, so on this error the list and its pieces are
  // unchanged.
  for(int i = 0; i < n; i++) {
    PostElement *p = *(PostElement **)List_ElementPtr(List, i);
    if(p->NbrNodes != 2) {
      Msg_Error("Connectivity sorting impossible for %d-noded elements", p->NbrNodes);
      return;
    }
  }
  for(int i = 0; i < n; i++) (*(PostElement **)List_ElementPtr(List, i))->u[0] = 0.;
  PostElement *first = *(PostElement **)List_ElementPtr(List, 0);
  first->u[0] = 1., first->v[0] = 0.;
  double tol = 1.e-8 * characteristicLength();
  int placed = 1, chains = 1;
  while(placed < n) {
    int more = placeNext(List, tol);
    placed += more;
    // Must come before the block below, which takes entries 0 to placed - 1 as placed and entry
    // placed as the first free one.
    List_Sort(List, comparePlacedFirst);
    if(!more && placed < n) {
      // A piece the chain never reaches starts a new chain after every position so far, with
      // room for the new chain to grow backwards.
      double last = 0.;
      for(int i = 0; i < placed; i++) {
        PostElement *p = *(PostElement **)List_ElementPtr(List, i);
        if(p->v[0] > last) last = p->v[0];
      }
      PostElement *s = *(PostElement **)List_ElementPtr(List, placed);
      // With n = 5 and last = 1 the new chain starts at 7. Even if all remaining pieces attach
      // backwards, its positions stay above 1, so the final sort cannot interleave two chains.
      s->u[0] = 1., s->v[0] = last + n + 1.;
      placed++, chains++;
    }
  }
  if(chains > 1) Msg_Warning("Connectivity sorting: %d separate chains", chains);
  List_Sort(List, comparePosition);
}
