// post/PrintOther.cpp: the print kinds that write points, lines or entities rather than the
// pieces of mesh elements: points, lines, planes, boxes and parametric grids (each point
// located in the current mesh), a quantity against a swept constant (WithArgument), the edges
// or facets of a tree group (PrintGroup), and the expression and text print (Echo).
// Reads:  Problem_S (groups, expressions), the current mesh and its search grid.
// Writes: the output stream; Current (point, region, $A $B $C) for each evaluation; the swept
//         constant, restored after its print.
// Errors: "Print OnPlane is not designed for non scalar values with Depth > 1", "Cumulative
//         PostProcessing Quantity in PrintWithArgument not done", "Argument '%s' of
//         WithArgument is not a constant", "Print function not implemented for this kind of
//         Group", the errors of point location; the warning "Bad plane (null normal)" (nothing
//         written), "Non-finite value of ... (...)" once per print.
#include "PostElement.h"
#include "PostFinite.h"
#include "PostFormat.h"
#include "PostOperation.h"
#include "PostQuantity.h"
#include "SearchGrid.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/EvaluationState.h"
#include "assembly/ValueOperations.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/Element.h"
#include "geometry/ExtendedGroups.h"
#include "geometry/GeoData.h"
#include "language/ProblemStructure.h"

#include <cstdlib>

// --- points, lines, planes, boxes and parametric grids ----------------------------------------

// The state of one grid print shared by its helpers.
struct GridPrint {
  PostQuantity *L, *C;
  int Order;
  DefineQuantity *DQ0;
  QuantityOnElement *QS0;
  PostSubOperation *PSO;
  GrowList *TimeSteps;
  Value *Cumulative;        // one per time step, or null
  SearchGrid *Grid;         // of the current mesh
  Element E;                // the element holding the point in hand
  PostElement *PE;          // the one Point piece, reused for every point
  int Text;                 // text output: rows and blocks of points end with line breaks
  int Points, Outside;      // points located, and those no element holds (value 0)
  Pos_FiniteWatch Watch;
};

static bool textOutput(const PostSubOperation *PSO)
{
  return PSO->Format != FORMAT_GMSHVIEW && PSO->Format != FORMAT_GMSHPARSED;
}

static void lineBreak(const GridPrint &P)
{
  if(P.Text) fputc('\n', Pos_OutputStream());
}

// A division count of 0 divides by 1, so that a single point is p0.
static double divisor(int n) { return n ? (double)n : 1.; }

// locatePoint: the piece's node is (x, y, z) in the element that holds it (POST_NO_ELEMENT
// when none does, or without a local quantity to evaluate there).
static void locatePoint(GridPrint &P, double x, double y, double z)
{
  PostElement *PE = P.PE;
  PE->x[0] = x, PE->y[0] = y, PE->z[0] = z;
  PE->u[0] = PE->v[0] = PE->w[0] = 0.;
  PE->Index = POST_NO_ELEMENT;
  if(!P.L) return;
  Locate_PointInGrid(P.Grid, nullptr, &P.E, P.PSO->Dimension, x, y, z, &PE->u[0], &PE->v[0], &PE->w[0]);
  P.Points++;
  if(P.E.Num != POST_NO_ELEMENT) PE->Index = Geo_GetGeoElementIndex(P.E.GeoElement);
  else P.Outside++;
}

// pointValue: the value at the located point for the selected time step t.
static void pointValue(GridPrint &P, int t, Value *V)
{
  PostElement *PE = P.PE;
  Current.x = PE->x[0], Current.y = PE->y[0], Current.z = PE->z[0];
  Current.Region = P.E.Region;
  if(P.L) {
    Pos_EvaluatePostQuantity(P.L, P.DQ0, P.QS0, nullptr, &P.E, PE->u[0], PE->v[0], PE->w[0], V);
    if(P.C) Pos_CombineQuantities(P.PSO->CombinationType, P.Order, V, &P.Cumulative[t]);
  }
  else if(P.C)
    *V = P.Cumulative[t];
  else
    Cal_ZeroScalar(V);
  Pos_WatchValue(&P.Watch, V, P.E.Num);
}

// printPoint: one point of the grid, evaluated and written for every time step.
static void printPoint(GridPrint &P, double x, double y, double z)
{
  locatePoint(P, x, y, z);
  int n = List_Count(P.TimeSteps);
  for(int t = 0; t < n && !Msg.errorCount; t++) {
    Pos_SelectTimeStep(P.TimeSteps, t);
    pointValue(P, t, &P.PE->Value[0]);
    if(!Msg.errorCount)
      Format_PostElement(P.PSO, 0, 0, Current.Time, t, n, Current.NbrHar, P.PSO->HarmonicToTime,
                         nullptr, P.PE);
  }
}

// gridPoint: p0 + (p1 - p0) a[0] + ... of the print's first n + 1 points (the others are not
// set for the kinds that have fewer).
static void gridPoint(const PostSubOperation *PSO, int n, const double *a, double *p)
{
  const double *X[3] = {PSO->Case.Points.x, PSO->Case.Points.y, PSO->Case.Points.z};
  for(int k = 0; k < 3; k++) {
    p[k] = X[k][0];
    for(int d = 0; d < n; d++) p[k] += (X[k][d + 1] - X[k][0]) * a[d];
  }
}

static void printOnLine(GridPrint &P)
{
  int n = P.PSO->Case.Points.NbrDivisions[0];
  for(int i = 0; i <= n && !Msg.errorCount; i++) {
    double a = i / divisor(n), p[3];
    gridPoint(P.PSO, 1, &a, p);
    printPoint(P, p[0], p[1], p[2]);
  }
}

static void printOnBox(GridPrint &P)
{
  const int *n = P.PSO->Case.Points.NbrDivisions;
  for(int i = 0; i <= n[0] && !Msg.errorCount; i++) {
    for(int j = 0; j <= n[1] && !Msg.errorCount; j++) {
      for(int k = 0; k <= n[2] && !Msg.errorCount; k++) {
        double a[3] = {i / divisor(n[0]), j / divisor(n[1]), k / divisor(n[2])}, p[3];
        gridPoint(P.PSO, 3, a, p);
        printPoint(P, p[0], p[1], p[2]);
      }
      lineBreak(P);
    }
    lineBreak(P);
  }
}

// planeTriangle: the triangle of grid points a, b, c (i, j pairs) with the values of step t
// from the single-precision store.
static void planeTriangle(GridPrint &P, PostElement *T, const float *Store, const int (*ij)[2],
                          int t, int NbrHar)
{
  const int *n = P.PSO->Case.Points.NbrDivisions;
  int nt = List_Count(P.TimeSteps);
  for(int k = 0; k < 3; k++) {
    int i = ij[k][0], j = ij[k][1];
    double a[2] = {i / divisor(n[0]), j / divisor(n[1])}, p[3];
    gridPoint(P.PSO, 2, a, p);
    T->x[k] = p[0], T->y[k] = p[1], T->z[k] = p[2];
    const float *s = Store + ((size_t)(i * (n[1] + 1) + j) * nt + t) * NbrHar;
    Cal_ZeroScalar(&T->Value[k]);
    for(int h = 0; h < NbrHar; h++) T->Value[k].Val[MAX_DIM * h] = s[h];
  }
}

// printPlaneTriangles: OnPlane with Depth > 1: every grid value kept in single precision,
// then two triangles per cell, each written for every time step.
static void printPlaneTriangles(GridPrint &P)
{
  const int *n = P.PSO->Case.Points.NbrDivisions;
  int nt = List_Count(P.TimeSteps), nh = Cal_NbrHar();
  size_t nbrPoints = (size_t)(n[0] + 1) * (n[1] + 1);
  float *store = (float *)Malloc((nbrPoints * nt * nh + 1) * sizeof(float));
  Value V;
  for(int i = 0; i <= n[0] && !Msg.errorCount; i++)
    for(int j = 0; j <= n[1] && !Msg.errorCount; j++) {
      double a[2] = {i / divisor(n[0]), j / divisor(n[1])}, p[3];
      gridPoint(P.PSO, 2, a, p);
      locatePoint(P, p[0], p[1], p[2]);
      for(int t = 0; t < nt && !Msg.errorCount; t++) {
        Pos_SelectTimeStep(P.TimeSteps, t);
        pointValue(P, t, &V);
        if(Msg.errorCount) break;
        if(V.Type != SCALAR) {
          Msg_Error("Print OnPlane is not designed for non scalar values with Depth > 1");
          break;
        }
        float *s = store + ((size_t)(i * (n[1] + 1) + j) * nt + t) * nh;
        for(int h = 0; h < nh; h++) s[h] = (float)V.Val[MAX_DIM * h];
      }
    }
  PostElement *T = Pos_CreatePostElement(POST_NO_ELEMENT, TRIANGLE, 3, 1);
  for(int k = 0; k < 3; k++) T->NumNodes[k] = -1, T->u[k] = T->v[k] = T->w[k] = 0.;
  for(int i = 0; i < n[0] && !Msg.errorCount; i++)
    for(int j = 1; j <= n[1] && !Msg.errorCount; j++) {
      const int cells[2][3][2] = {{{i, j - 1}, {i + 1, j - 1}, {i, j}}, {{i + 1, j}, {i, j}, {i + 1, j - 1}}};
      for(int c = 0; c < 2 && !Msg.errorCount; c++)
        for(int t = 0; t < nt && !Msg.errorCount; t++) {
          Pos_SelectTimeStep(P.TimeSteps, t);
          planeTriangle(P, T, store, cells[c], t, nh);
          Format_PostElement(P.PSO, 0, 0, Current.Time, t, nt, Current.NbrHar, P.PSO->HarmonicToTime,
                             nullptr, T);
        }
    }
  Pos_FreePostElement(T);
  Free(store);
}

// nullNormal: the three points of the plane are collinear (or coincide).
static bool nullNormal(const PostSubOperation *PSO)
{
  const double *x = PSO->Case.Points.x, *y = PSO->Case.Points.y, *z = PSO->Case.Points.z;
  double a[3] = {x[1] - x[0], y[1] - y[0], z[1] - z[0]}, b[3] = {x[2] - x[0], y[2] - y[0], z[2] - z[0]};
  double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return !n[0] && !n[1] && !n[2];
}

static void printOnPlane(GridPrint &P)
{
  const PostSubOperation *PSO = P.PSO;
  if(PSO->Depth > 1) {
    printPlaneTriangles(P);
    return;
  }
  const int *n = PSO->Case.Points.NbrDivisions;
  for(int i = 0; i <= n[0] && !Msg.errorCount; i++)
    for(int j = 0; j <= n[1] && !Msg.errorCount; j++) {
      double a[2] = {i / divisor(n[0]), j / divisor(n[1])}, p[3];
      gridPoint(PSO, 2, a, p);
      printPoint(P, p[0], p[1], p[2]);
    }
}

// printOnParametricGrid: $A, $B and $C run over the three lists (the first outermost); the
// three expressions give the point.
static void printOnParametricGrid(GridPrint &P)
{
  const auto &G = P.PSO->Case.OnParamGrid;
  int n[3];
  for(int k = 0; k < 3; k++) n[k] = List_Count(G.ParameterValue[k]);
  Element *savedElement = Current.Element;
  for(int i = 0; i < n[0] && !Msg.errorCount; i++) {
    List_Read(G.ParameterValue[0], i, &Current.a);
    for(int j = 0; j < n[1] && !Msg.errorCount; j++) {
      List_Read(G.ParameterValue[1], j, &Current.b);
      for(int k = 0; k < n[2] && !Msg.errorCount; k++) {
        List_Read(G.ParameterValue[2], k, &Current.c);
        double p[3];
        Current.Element = nullptr;  // the point's expressions belong to no element
        for(int c = 0; c < 3; c++) {
          Value V;
          Cal_ZeroScalar(&V);
          Cal_ExpressionAtPointByIndex(G.ExpressionIndex[c], P.QS0, 0., 0., 0., &V);
          p[c] = V.Val[0];
        }
        if(Msg.errorCount) break;
        printPoint(P, p[0], p[1], p[2]);
      }
      if(n[2] > 1) lineBreak(P);
    }
    if(n[1] > 1) lineBreak(P);
  }
  Current.Element = savedElement;
}

void Pos_PrintOnGrid(PostQuantity *L, PostQuantity *C, int Order, DefineQuantity *DQ0,
                     QuantityOnElement *QS0, PostSubOperation *PSO)
{
  if(PSO->SubType == 8 && nullNormal(PSO)) {
    Msg_Warning("Bad plane (null normal)");  // nothing is written; the run goes on
    return;
  }
  GridPrint P;
  P.L = L, P.C = C, P.Order = Order, P.DQ0 = DQ0, P.QS0 = QS0, P.PSO = PSO;
  P.Text = textOutput(PSO);
  P.Grid = &Geo_GetCurrentGeoData()->Grid;
  Init_SearchGrid(P.Grid);
  if(Msg.errorCount) return;
  P.TimeSteps = Pos_InitTimeSteps(PSO);
  P.Cumulative = nullptr;
  P.Points = P.Outside = 0;
  Pos_WatchStart(&P.Watch);
  Init_Element(&P.E);
  P.E.GeoElement = nullptr;
  P.E.Num = P.E.Region = POST_NO_ELEMENT, P.E.Type = 0;
  P.PE = Pos_CreatePostElement(POST_NO_ELEMENT, POINT, 1, 1);
  P.PE->NumNodes[0] = -1;
  const char *A, *B;
  Pos_ViewNames(L, C, Order, &A, &B);
  // The header carries the print's own time and step number: those of its first step.
  if(List_Count(P.TimeSteps)) Pos_SelectTimeStep(P.TimeSteps, 0);
  Format_PostHeader(PSO, Current.Time, (int)Current.TimeStep, A, B, PSO->CombinationType);
  if(C) P.Cumulative = Pos_EvaluateCumulativeQuantities(PSO->Supports[Order ? 1 : 0], P.TimeSteps, C, DQ0, QS0);
  Element *savedElement = Current.Element;
  int savedRegion = Current.Region;
  if(!Msg.errorCount) switch(PSO->SubType) {
    case 6: printPoint(P, PSO->Case.Points.x[0], PSO->Case.Points.y[0], PSO->Case.Points.z[0]); break;
    case 7: printOnLine(P); break;
    case 8: printOnPlane(P); break;
    case 9: printOnBox(P); break;
    default: printOnParametricGrid(P); break;
    }
  Current.Element = savedElement;
  Current.Region = savedRegion;
  Pos_WatchReport(&P.Watch, A, B, "element");
  // a point outside the mesh prints 0 like any value: a misplaced line must not pass unseen
  if(P.Outside)
    Msg_Warning("%d of the %d points of the print of '%s' are in no element of the mesh: their value is 0",
                P.Outside, P.Points, A);
  if(!Msg.errorCount) Pos_WriteFooter(PSO, P.TimeSteps, 0);
  Pos_FreePostElement(P.PE);
  Free(P.Cumulative);
  List_Delete(P.TimeSteps);
}

// --- a quantity against a swept constant ------------------------------------------------------

void Pos_PrintWithArgument(PostQuantity *L, PostQuantity *C, int Order, DefineQuantity *DQ0,
                           QuantityOnElement *QS0, PostSubOperation *PSO)
{
  if(C) {
    Msg_Error("Cumulative PostProcessing Quantity in PrintWithArgument not done");
    return;
  }
  const auto &W = PSO->Case.WithArgument;
  Expression *X = (Expression *)List_ElementPtr(Problem_S.Expression, W.ArgumentIndex);
  if(X->Type != EXPRESSION_CONSTANT) {
    // The sweep could not reach it: every step would print the same value.
    Msg_Error("Argument '%s' of WithArgument is not a constant", X->Name);
    return;
  }
  GrowList *Regions = Pos_SupportRegions(W.RegionIndex);
  int region = POST_NO_ELEMENT;
  if(List_Count(Regions)) List_Read(Regions, 0, &region);
  GrowList *TimeSteps = Pos_InitTimeSteps(PSO);
  const char *A, *B;
  Pos_ViewNames(L, C, Order, &A, &B);
  if(List_Count(TimeSteps)) Pos_SelectTimeStep(TimeSteps, 0);  // the header's time and step
  Format_PostHeader(PSO, Current.Time, (int)Current.TimeStep, A, B, PSO->CombinationType);
  Element none;
  Init_Element(&none);
  none.GeoElement = nullptr;
  none.Num = none.Region = POST_NO_ELEMENT, none.Type = 0;
  PostElement *PE = Pos_CreatePostElement(POST_NO_ELEMENT, POINT, 1, 1);
  PE->NumNodes[0] = -1;
  PE->u[0] = PE->v[0] = PE->w[0] = 0.;
  Pos_FiniteWatch watch;
  Pos_WatchStart(&watch);
  double defined = X->Case.Constant;
  int savedRegion = Current.Region, nt = List_Count(TimeSteps), n = W.NbrPoints;
  Element *savedElement = Current.Element;
  for(int i = 0; i <= n && !Msg.errorCount; i++) {
    X->Case.Constant = W.x[0] + (W.x[1] - W.x[0]) * i / (n > 1 ? n : 1);
    PE->x[0] = X->Case.Constant, PE->y[0] = PE->z[0] = 0.;
    for(int t = 0; t < nt && !Msg.errorCount; t++) {
      Pos_SelectTimeStep(TimeSteps, t);
      Current.Region = region;
      Current.x = Current.y = Current.z = 0.;
      if(L) Pos_EvaluatePostQuantity(L, DQ0, QS0, nullptr, &none, 0., 0., 0., &PE->Value[0]);
      else Cal_ZeroScalar(&PE->Value[0]);
      if(Msg.errorCount) break;
      Pos_WatchValue(&watch, &PE->Value[0], POST_NO_ELEMENT);
      Format_PostElement(PSO, 0, 0, Current.Time, t, nt, Current.NbrHar, PSO->HarmonicToTime, nullptr, PE);
    }
  }
  // Later prints and resolutions read the constant the problem defined.
  X->Case.Constant = defined;
  Current.Region = savedRegion;
  Current.Element = savedElement;
  Pos_WatchReport(&watch, A, B, "element");
  if(!Msg.errorCount) Pos_WriteFooter(PSO, TimeSteps, 0);
  Pos_FreePostElement(PE);
  List_Delete(TimeSteps);
}

// --- the edges or facets of a tree group ------------------------------------------------------

// groupPiece: the line, triangle or quadrangle piece of the entity of GE on local row Row,
// its node values the signed entity number Num.  Returns null after a missing node.
static PostElement *groupPiece(PostElement *Pieces[3], GeoElement *GE, int Index, const int *Row, int Num)
{
  int nodes[GEO_MAX_ENTITY_NODES], n = 0;
  for(; n < GEO_MAX_ENTITY_NODES && Row[n]; n++) nodes[n] = GE->NumNodes[abs(Row[n]) - 1];
  if(n < 2) return nullptr;
  PostElement *PE = Pieces[n - 2];
  PE->Index = Index;
  if(Geo_CoordinatesOfNodeList(n, nodes, PE->x, PE->y, PE->z) < 0) return nullptr;
  for(int i = 0; i < n; i++) {
    PE->NumNodes[i] = nodes[i];
    Cal_ZeroScalar(&PE->Value[i]);
    PE->Value[i].Val[0] = Num;
  }
  return PE;
}

void Pos_PrintGroup(PostSubOperation *PSO)
{
  int g = PSO->Case.PrintGroup.GroupIndex;
  Group *G = g >= 0 && g < List_Count(Problem_S.Group) ? (Group *)List_ElementPtr(Problem_S.Group, g) : nullptr;
  if(!G || (G->FunctionType != GEO_GF_EDGESOFTREEIN && G->FunctionType != GEO_GF_FACETSOFTREEIN)) {
    Msg_Error("Print function not implemented for this kind of Group");
    return;
  }
  bool edges = G->FunctionType == GEO_GF_EDGESOFTREEIN;
  if(!G->ExtendedList && Generate_ExtendedGroup(G)) return;
  GrowList *Support = Pos_SupportRegions(PSO->Case.PrintGroup.InIndex);
  Format_PostHeader(PSO, Current.Time, (int)Current.TimeStep, G->Name, nullptr, 0);
  PostElement *pieces[3] = {Pos_CreatePostElement(POST_NO_ELEMENT, LINE, 2, 1),
                            Pos_CreatePostElement(POST_NO_ELEMENT, TRIANGLE, 3, 1),
                            Pos_CreatePostElement(POST_NO_ELEMENT, QUADRANGLE, 4, 1)};
  for(PostElement *PE : pieces)
    for(int i = 0; i < PE->NbrNodes; i++) PE->u[i] = PE->v[i] = PE->w[i] = 0.;
  int nbr = Geo_GetNbrGeoElements();
  for(int i = 0; i < nbr && !Msg.errorCount; i++) {
    GeoElement *GE = Geo_GetGeoElement(i);
    int r = GE->Region;
    if(Support && !List_Search(Support, &r, Cmp_Int)) continue;
    if((edges ? Geo_NumberElementEdges(GE) : Geo_NumberElementFacets(GE)) < 0) break;
    int n = edges ? GE->NbrEdges : GE->NbrFacets;
    const int *nums = edges ? GE->NumEdges : GE->NumFacets;
    for(int k = 0; k < n && !Msg.errorCount; k++) {
      int member = Get_IsEntityMemberOfGroup(G, abs(nums[k]), 0);
      if(member <= 0) continue;
      const int *row = edges ? Geo_LocalNodesOfEdge(GE, k) : Geo_LocalNodesOfFacet(GE, k);
      PostElement *PE = row ? groupPiece(pieces, GE, i, row, nums[k]) : nullptr;
      if(PE) Format_PostElement(PSO, 0, 0, Current.Time, 0, 1, 1, 1, nullptr, PE);
    }
  }
  if(!Msg.errorCount) Format_PostFooter(PSO, 0, 0, nullptr, nullptr);
  for(PostElement *PE : pieces) Pos_FreePostElement(PE);
}

void Pos_PrintExpression(PostSubOperation *PSO)
{
  GrowList *TimeSteps = Pos_InitTimeSteps(PSO);
  FILE *f = Pos_OutputStream();
  int n = List_Count(TimeSteps);
  Pos_FiniteWatch watch;
  Pos_WatchStart(&watch);
  for(int t = 0; t < n && !Msg.errorCount; t++) {
    Pos_SelectTimeStep(TimeSteps, t);
    const char *text = PSO->Case.Expression.Text, *text2 = PSO->Case.Expression.Text2;
    if(PSO->Case.Expression.ExpressionIndex < 0) {
      if(text) fprintf(f, "%s", text);
      if(text2) fprintf(f, "%s", text2);
    }
    else {
      Value V;
      Cal_ZeroScalar(&V);
      Cal_ExpressionAtPointByIndex(PSO->Case.Expression.ExpressionIndex, nullptr, 0., 0., 0., &V);
      Pos_WatchValue(&watch, &V, POST_NO_ELEMENT);
      char *s = Format_Printf(&V);
      if(!s) break;
      fprintf(f, "%s%s", text ? text : "", s);
      Free(s);
    }
    fprintf(f, PSO->NoNewLine ? " " : "\n");
  }
  Pos_WatchReport(&watch, nullptr, nullptr, "");
  List_Delete(TimeSteps);
}
