// bench/MeshRead_bench.cpp: reading a mesher-made tetrahedral mesh of about one million nodes
// (MSH 2.2 binary and text) and numbering all its edges and facets.
// The mesh is generated at run time with the `gmsh` command into a temporary directory, which
// is removed at the end. Prints the times, the sizes and the ratio numbering / binary read.
// Usage: meshread_bench [characteristic length, default 0.0087]
#include "common/Message.h"
#include "geometry/MeshFiles.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

static double now()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

static const char *GeoBody =
  "Point(1) = {0, 0, 0, lc}; Point(2) = {1, 0, 0, lc};\n"
  "Point(3) = {1, 1, 0, lc}; Point(4) = {0, 1, 0, lc};\n"
  "Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};\n"
  "Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};\n"
  "v[] = Extrude {0, 0, 1} { Surface{1}; };\n"
  "Physical Volume(1) = {v[1]};\n"
  "Mesh.Algorithm3D = 10;\n";

// Reads one file; the seconds taken, or a negative value on failure.
static double readMesh(GeoData *geo, const std::string &path)
{
  double t = now();
  Geo_InitGeoData(geo, 0, path.c_str());
  if(Geo_OpenFile(path.c_str(), "rb") || Geo_ReadFile(geo)) return -1.;
  Geo_CloseFile();
  return now() - t;
}

static int run(const std::string &dir, double lc)
{
  std::string geoFile = dir + "/box.geo", bin = dir + "/box-bin.msh", text = dir + "/box.msh";
  FILE *f = fopen(geoFile.c_str(), "w");
  if(!f) return 1;
  fprintf(f, "lc = %g;\n", lc);
  fputs(GeoBody, f);
  fclose(f);
  printf("Generating the mesh (lc = %g) with gmsh...\n", lc);
  fflush(stdout);
  std::string gmsh = "gmsh -v 0 -nt 8 -3 '" + geoFile + "' -format msh22";
  if(system((gmsh + " -bin -o '" + bin + "'").c_str()) || system((gmsh + " -o '" + text + "'").c_str())) {
    fprintf(stderr, "gmsh failed\n");
    return 1;
  }
  GeoData binary, ascii;
  double tBinary = readMesh(&binary, bin), tText = readMesh(&ascii, text);
  if(tBinary < 0 || tText < 0) return 1;
  Geo_FreeGeoData(&ascii);
  Geo_SetCurrentGeoData(&binary);
  double t = now();
  int n = Geo_GetNbrGeoElements();
  for(int i = 0; i < n; i++) Geo_NumberElementEdges(Geo_GetGeoElement(i));
  double tEdges = now() - t;
  t = now();
  for(int i = 0; i < n; i++) Geo_NumberElementFacets(Geo_GetGeoElement(i));
  double tFacets = now() - t;
  printf("nodes %d, elements %d, edges %d, facets %d\n", Geo_GetNbrMeshNodes(), n,
         binary.NbrEdges, binary.NbrFacets);
  printf("read binary      %8.3f s   (target < 2 s)\n", tBinary);
  printf("read text        %8.3f s\n", tText);
  printf("number edges     %8.3f s\n", tEdges);
  printf("number facets    %8.3f s\n", tFacets);
  printf("edges + facets / binary read = %.2f   (target <= 3)\n", (tEdges + tFacets) / tBinary);
  Geo_FreeGeoData(&binary);
  return 0;
}

int main(int argc, char **argv)
{
  double lc = argc > 1 ? atof(argv[1]) : 0.0087;
  Msg.verbosity = 1;
  const char *tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/kestrum-meshbench-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  char *dir = mkdtemp(buffer.data());
  if(!dir) return 1;
  int rc = run(dir, lc);
  std::string clean = std::string("rm -rf '") + dir + "'";
  if(system(clean.c_str())) fprintf(stderr, "could not remove %s\n", dir);
  return rc;
}
