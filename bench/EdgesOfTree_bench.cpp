// bench/EdgesOfTree_bench.cpp: the spanning tree of the edges (EdgesOfTreeIn) of a tetrahedral
// mesh of about one million nodes, next to the time of numbering the same mesh's edges.
// The mesh (N^3 cubes of six tetrahedra) is built in memory. Prints both times, the sizes and
// the ratio tree / numbering.
// Usage: edgesoftree_bench [cells per side N, default 99]
#include "common/Malloc.h"
#include "common/Message.h"
#include "geometry/ExtendedGroups.h"
#include "geometry/GeoData.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

static double now()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

static void buildCube(GeoData *geo, int N)
{
  int n = N + 1;
  geo->Nodes = List_Create(n * n * n, 1000, sizeof(MeshNode));
  geo->Elements = List_Create(6 * N * N * N, 1000, sizeof(GeoElement));
  auto id = [n](int i, int j, int k) { return 1 + i + n * (j + n * k); };
  for(int k = 0; k < n; k++)
    for(int j = 0; j < n; j++)
      for(int i = 0; i < n; i++) {
        MeshNode node = {id(i, j, k), (double)i / N, (double)j / N, (double)k / N};
        List_Add(geo->Nodes, &node);
      }
  static const int tets[6][4] = {{0, 1, 3, 7}, {0, 1, 5, 7}, {0, 2, 3, 7},
                                 {0, 2, 6, 7}, {0, 4, 5, 7}, {0, 4, 6, 7}};
  int num = 1;
  for(int k = 0; k < N; k++)
    for(int j = 0; j < N; j++)
      for(int i = 0; i < N; i++) {
        int c[8];
        for(int b = 0; b < 8; b++) c[b] = id(i + (b & 1), j + ((b >> 1) & 1), k + ((b >> 2) & 1));
        for(auto &t : tets) {
          GeoElement e = {};
          e.Num = num++;
          e.Type = TETRAHEDRON;
          e.Region = 1;
          e.NbrNodes = 4;
          e.NumNodes = (int *)Malloc(4 * sizeof(int));
          for(int v = 0; v < 4; v++) e.NumNodes[v] = c[t[v]];
          List_Add(geo->Elements, &e);
        }
      }
}

int main(int argc, char **argv)
{
  int N = argc > 1 ? atoi(argv[1]) : 99;
  if(N < 1) N = 99;
  GeoData geo;
  Geo_InitGeoData(&geo, 0, "cube");
  buildCube(&geo, N);
  Geo_SetCurrentGeoData(&geo);
  printf("%d nodes, %d tetrahedra\n", Geo_GetNbrMeshNodes(), Geo_GetNbrGeoElements());
  double t = now();
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++)
    if(Geo_NumberElementEdges(Geo_GetGeoElement(i))) return 1;
  double tNumber = now() - t;
  t = now();
  GrowList *tree = nullptr;
  if(Geo_GenerateEdgesOfTree(nullptr, nullptr, &tree)) return 1;
  double tTree = now() - t;
  printf("edge numbering: %.3f s (%d edges)\n", tNumber, geo.NbrEdges);
  printf("EdgesOfTreeIn:  %.3f s (%d tree edges)\n", tTree, List_Count(tree));
  printf("ratio tree / numbering: %.3f\n", tTree / tNumber);
  int ok = List_Count(tree) == Geo_GetNbrMeshNodes() - 1;
  List_Delete(tree);
  Geo_FreeGeoData(&geo);
  return ok ? 0 : 1;
}
