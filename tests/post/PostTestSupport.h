// tests/post/PostTestSupport.h: helpers shared by the post-processing tests: the fixture mesh
// of one element per type, the first error a call reports, and the numbers of a table.
#ifndef KESTRUM_POSTTESTSUPPORT_H
#define KESTRUM_POSTTESTSUPPORT_H

#include "TestMain.h"
#include "common/Message.h"
#include "geometry/GeoData.h"
#include "geometry/MeshFiles.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// Reads tests/data/post/cells.msh into geo (initialised here, the caller frees it) and makes
// it current.
inline void Test_LoadCellsMesh(GeoData *geo)
{
  std::string path = Test_DataPath("post/cells.msh");
  Geo_InitGeoData(geo, 0, path.c_str());
  EXPECT_EQ(Geo_OpenFile(path.c_str(), "rb"), 0);
  EXPECT_EQ(Geo_ReadFile(geo), 0);
  Geo_CloseFile();
  Geo_SetCurrentGeoData(geo);
}

// The text of the first error a call reports, with exit-on-error off: the call must return
// safely after it (and free what it holds).
template <class F> std::string errorText(F f)
{
  int before = Msg.errorCount;
  fflush(stderr);
  testing::internal::CaptureStderr();
  f();
  fflush(stderr);
  std::string err = testing::internal::GetCapturedStderr();
  int errors = Msg.errorCount - before;
  Msg.errorCount = before;
  if(!errors) return "";
  size_t at = err.find("Error   : ");
  if(at == std::string::npos) return err;
  at += 10;
  return err.substr(at, err.find_first_of("\n\033", at) - at);
}

// The numbers of each line of a table, in order.
inline std::vector<std::vector<double>> numbersByLine(const std::string &text)
{
  std::vector<std::vector<double>> lines;
  std::istringstream s(text);
  for(std::string l; std::getline(s, l);) {
    std::istringstream ls(l);
    std::vector<double> n;
    for(double d; ls >> d;) n.push_back(d);
    lines.push_back(n);
  }
  return lines;
}

#endif
