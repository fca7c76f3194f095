// tests/geometry/MeshTestSupport.h: small helpers of the mesh tests: temporary files, loading
// a mesh into a test-owned GeoData, and a dump of what a reader produced.
#ifndef KESTRUM_MESHTESTSUPPORT_H
#define KESTRUM_MESHTESTSUPPORT_H

#include "TestMain.h"
#include "common/Message.h"
#include "geometry/MeshFiles.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// The temporary files of this test program, removed when it ends.
struct Test_TempFileSweep {
  std::vector<std::string> Paths;
  ~Test_TempFileSweep()
  {
    for(const std::string &p : Paths) std::remove(p.c_str());
  }
};
inline Test_TempFileSweep Test_TempFiles;

// A path under the test temporary directory, apart for each process and test (test
// programs of several trees may run at once); the file is removed at the program's end.
inline std::string Test_TempPath(const std::string &name)
{
  const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
  std::string path = testing::TempDir() + "/kestrum-mesh-" + std::to_string(getpid()) + "-" +
                     (test ? test->name() : "none") + "-" + name;
  Test_TempFiles.Paths.push_back(path);
  return path;
}

// A file under the test temporary directory holding the given bytes.
inline std::string Test_WriteTempFile(const std::string &name, const std::string &bytes)
{
  std::string path = Test_TempPath(name);
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return path;
}

inline std::string Test_ReadFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads a mesh file into geo (initialised here; the caller frees it); the reader's result.
inline int Test_LoadMesh(GeoData *geo, const std::string &path)
{
  Geo_InitGeoData(geo, 0, path.c_str());
  int rc = Geo_OpenFile(path.c_str(), "rb");
  if(!rc) rc = Geo_ReadFile(geo);
  Geo_CloseFile();
  return rc;
}

// Everything a reader fills: nodes by number, elements in list order, box, dimension, length;
// the numbers with Digits significant digits (17 keeps every double apart).
inline std::string Test_DumpMesh(GeoData *geo, int Digits = 17)
{
  std::ostringstream s;
  Geo_SetCurrentGeoData(geo);
  s.precision(Digits);
  for(int i = 0; i < Geo_GetNbrMeshNodes(); i++) {
    Geo_FindMeshNodeByNumber(0);  // sorts the nodes
    const MeshNode *n = Geo_GetMeshNode(i);
    s << "N " << n->Num << " " << n->x << " " << n->y << " " << n->z << "\n";
  }
  for(int i = 0; i < Geo_GetNbrGeoElements(); i++) {
    const GeoElement *e = Geo_GetGeoElement(i);
    s << "E " << e->Num << " " << e->Type << " " << e->Region << " " << e->ElementaryRegion << " :";
    for(int j = 0; j < e->NbrNodes; j++) s << " " << e->NumNodes[j];
    s << "\n";
  }
  s << "B " << geo->Xmin << " " << geo->Xmax << " " << geo->Ymin << " " << geo->Ymax << " "
    << geo->Zmin << " " << geo->Zmax << " D " << geo->Dimension << " L "
    << geo->CharacteristicLength << "\n";
  return s.str();
}

#endif
