// bench/PointLocation_bench.cpp: point location in the search grid of a tetrahedral mesh,
// against a brute-force scan of all its elements.
// Reads a mesh (binary MSH 2.2, timed), builds its search grid (time, bytes per element),
// locates random points of the mesh's bounding box (fixed seed; share found), then scans
// all volume elements in mesh order for the first `sample` of the same points (the first
// element that holds a point, the grid's own tie-break). Prints both rates, their ratio and
// the disagreements between the two (found / not found, and the value of the linear field
// 1 + 2x - 3y + 0.5z interpolated at found points), which must be 0; and the load average.
// Usage: pointlocation_bench mesh.msh [points, default 1000000] [sample, default 1000]
// Meshes: gmsh -3 -format msh22 -bin -algo hxt -nt 4 -clmax <lc> bench/data/cube.geo -o <mesh>
#include "BenchSupport.h"
#include "common/Message.h"
#include "geometry/ElementTypes.h"
#include "geometry/Jacobian.h"
#include "geometry/MeshFiles.h"
#include "post/SearchGrid.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

static double now()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

static double field(double x, double y, double z) { return 1. + 2. * x - 3. * y + 0.5 * z; }

// The field interpolated in the located element at (u, v, w) from its node values.
static double interpolated(Element *E, double u, double v, double w)
{
  Get_ShapeFunctionsAtPoint(E, u, v, w);
  double f = 0.;
  for(int k = 0; k < E->GeoElement->NbrNodes; k++) f += E->n[k] * field(E->x[k], E->y[k], E->z[k]);
  return f;
}

// The memory the grid holds: bricks, their lists and the list keys.
static double gridBytes(const SearchGrid *G)
{
  double bytes = sizeof(GrowList) + (double)G->Bricks->capacity * G->Bricks->elementSize;
  double entries = 0.;
  for(int i = 0; i < G->Bricks->count; i++) {
    const SearchBrick *b = (const SearchBrick *)G->Bricks->storage + i;
    const GrowList *l[3] = { b->Lines, b->Surfaces, b->Volumes };
    for(const GrowList *list : l) {
      bytes += sizeof(GrowList) + (double)list->capacity * list->elementSize;
      entries += list->count;
    }
  }
  return bytes + 6. * entries + 3. * G->Bricks->count * sizeof(int);
}

// The first volume element in mesh order that holds the point, as location without a grid.
static int bruteForce(Element *E, double x, double y, double z, double Tolerance, double *u,
                      double *v, double *w)
{
  const int n = Geo_GetNbrGeoElements();
  for(int i = 0; i < n; i++) {
    GeoElement *g = Geo_GetGeoElement(i);
    if(g->Region == 0 || !(g->Type & (TETRAHEDRON | HEXAHEDRON | PRISM | PYRAMID))) continue;
    E->GeoElement = g;
    if(Pos_PointInElement(E, nullptr, x, y, z, u, v, w, Tolerance)) return 1;
  }
  E->Num = -999;
  return 0;
}

int main(int argc, char **argv)
{
  if(argc < 2) {
    fprintf(stderr, "usage: %s mesh.msh [points] [sample]\n", argv[0]);
    return 1;
  }
  const int nbrPoints = argc > 2 ? atoi(argv[2]) : 1000000;
  int sample = argc > 3 ? atoi(argv[3]) : 1000;
  if(nbrPoints < 1 || sample < 0) return 1;
  if(sample > nbrPoints) sample = nbrPoints;
  Msg.verbosity = 1;  // no information lines inside the timings
  printf("load average at start %.2f\n", Bench_LoadAverage());

  GeoData geo;
  double t = now();
  Geo_InitGeoData(&geo, 0, argv[1]);
  if(Geo_OpenFile(argv[1], "rb") || Geo_ReadFile(&geo)) return 1;
  Geo_CloseFile();
  const double tRead = now() - t;
  Geo_SetCurrentGeoData(&geo);
  int nbrTets = 0, nbrElements = Geo_GetNbrGeoElements();
  for(int i = 0; i < nbrElements; i++) nbrTets += Geo_GetGeoElement(i)->Type == TETRAHEDRON;
  printf("mesh %s: %d nodes, %d elements, %d tetrahedra\n", argv[1], Geo_GetNbrMeshNodes(),
         nbrElements, nbrTets);

  t = now();
  Init_SearchGrid(&geo.Grid);
  const double tBuild = now() - t;
  if(!geo.Grid.Init) return 1;

  std::vector<double> P(3 * (size_t)nbrPoints);
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> X(geo.Xmin, geo.Xmax), Y(geo.Ymin, geo.Ymax),
    Z(geo.Zmin, geo.Zmax);
  for(int i = 0; i < nbrPoints; i++)
    P[3 * i] = X(rng), P[3 * i + 1] = Y(rng), P[3 * i + 2] = Z(rng);

  // Location in the grid; the results of the sample are kept for the comparison.
  Element E;
  Init_Element(&E);
  std::vector<int> gridNum(sample);
  std::vector<double> gridValue(sample);
  int found = 0;
  t = now();
  for(int i = 0; i < nbrPoints; i++) {
    double u, v, w;
    Locate_PointInGrid(&geo.Grid, nullptr, &E, 3, P[3 * i], P[3 * i + 1], P[3 * i + 2], &u, &v, &w);
    if(E.Num == -999) continue;
    found++;
    if(i < sample) gridNum[i] = E.Num;
  }
  const double tLocate = now() - t;
  // values at the sample, outside the timing
  for(int i = 0; i < sample; i++) {
    double u, v, w;
    Init_SearchGrid(&geo.Grid);  // the same answers without the previous point's element
    Locate_PointInGrid(&geo.Grid, nullptr, &E, 3, P[3 * i], P[3 * i + 1], P[3 * i + 2], &u, &v, &w);
    gridNum[i] = E.Num;
    gridValue[i] = E.Num == -999 ? 0. : interpolated(&E, u, v, w);
  }

  const double tolerance = 1e-8 * geo.CharacteristicLength;
  int disagreeFound = 0, disagreeValue = 0, disagreeElement = 0;
  double maxFieldError = 0.;
  std::vector<int> bruteNum(sample);
  std::vector<double> bruteU(3 * (size_t)sample);
  t = now();
  for(int i = 0; i < sample; i++) {
    bruteForce(&E, P[3 * i], P[3 * i + 1], P[3 * i + 2], tolerance, &bruteU[3 * i],
               &bruteU[3 * i + 1], &bruteU[3 * i + 2]);
    bruteNum[i] = E.Num;
  }
  const double tBrute = now() - t;
  for(int i = 0; i < sample; i++) {
    if((gridNum[i] == -999) != (bruteNum[i] == -999)) {
      disagreeFound++;
      continue;
    }
    if(bruteNum[i] == -999) continue;
    disagreeElement += gridNum[i] != bruteNum[i];
    E.GeoElement = Geo_FindGeoElementByNumber(bruteNum[i]);
    E.Num = bruteNum[i];
    E.Type = E.GeoElement->Type;
    E.NumLastElementForNodesCoordinates = -1;
    Get_FillElementCoordinates(&E);
    const double b = interpolated(&E, bruteU[3 * i], bruteU[3 * i + 1], bruteU[3 * i + 2]);
    const double exact = field(P[3 * i], P[3 * i + 1], P[3 * i + 2]);
    disagreeValue += std::fabs(b - gridValue[i]) > 1e-10;
    maxFieldError = std::fmax(maxFieldError, std::fabs(gridValue[i] - exact));
  }

  const double rateGrid = nbrPoints / tLocate, rateBrute = sample / tBrute;
  printf("read mesh        %9.3f s\n", tRead);
  printf("build grid       %9.3f s   %dx%dx%d bricks, %.1f bytes per element   (target: < read)\n",
         tBuild, geo.Grid.Nx, geo.Grid.Ny, geo.Grid.Nz, gridBytes(&geo.Grid) / nbrElements);
  printf("grid location    %9.3f s   %d points, %.2f%% found, %.4g points/s\n", tLocate,
         nbrPoints, 100. * found / nbrPoints, rateGrid);
  printf("brute force      %9.3f s   %d points, %.4g points/s\n", tBrute, sample, rateBrute);
  printf("ratio grid / brute force = %.1f   (target: >= 50 at 1e5 tetrahedra, >= 200 at 1e6)\n",
         rateGrid / rateBrute);
  printf("disagreements: found/not found %d, field value %d (another element holding the point %d);"
         " largest field error at found points %.2e\n",
         disagreeFound, disagreeValue, disagreeElement, maxFieldError);
  printf("load average at end %.2f\n", Bench_LoadAverage());
  Geo_FreeGeoData(&geo);
  return disagreeFound || disagreeValue ? 2 : 0;
}
