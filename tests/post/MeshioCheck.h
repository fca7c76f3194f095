// tests/post/MeshioCheck.h: reads the mesh of an MSH 2.2 file (text or binary) with the meshio
// library, an independent reader, through tests/post/meshio_mesh.py under Debian's own
// interpreter (/usr/bin/python3, which sees the python3-meshio package). A missing reader, a
// failure or a warning of it fails the calling test.
#ifndef KESTRUM_MESHIOCHECK_H
#define KESTRUM_MESHIOCHECK_H

#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

inline std::string Meshio_ReadText(const std::string &path)
{
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Meshio_Mesh: the nodes and cells of File as meshio reads them, one sorted line each.
inline std::string Meshio_Mesh(const std::string &File)
{
  std::string script = std::string(KESTRUM_TEST_DATA) + "/../post/meshio_mesh.py";
  // Beside the test's files, never beside File (which may be a fixture of the source tree).
  static int calls = 0;
  std::string stem = testing::TempDir() + "kestrum_meshio_" + std::to_string(getpid()) + "_" + std::to_string(calls++);
  std::string out = stem + ".txt", err = stem + ".err";
  std::string cmd = "/usr/bin/python3 '" + script + "' '" + File + "' > '" + out + "' 2> '" + err + "'";
  int status = system(cmd.c_str());
  EXPECT_EQ(status, 0) << File << ": " << Meshio_ReadText(err);
  EXPECT_EQ(Meshio_ReadText(err), "") << File;
  std::string text = Meshio_ReadText(out);
  remove(out.c_str());
  remove(err.c_str());
  return text;
}

// Meshio_ExpectSameMesh: File holds the mesh of Reference (a mesh file); the first line that
// differs is reported.
inline void Meshio_ExpectSameMesh(const std::string &File, const std::string &Reference)
{
  // A reference is read once per test program.
  static std::map<std::string, std::string> references;
  if(!references.count(Reference)) references[Reference] = Meshio_Mesh(Reference);
  std::string a = Meshio_Mesh(File), b = references[Reference];
  EXPECT_NE(b, "") << Reference;
  if(a == b) return;
  std::istringstream x(a), y(b);
  std::string l, m;
  for(int n = 1;; n++) {
    bool more = (bool)std::getline(x, l), moreReference = (bool)std::getline(y, m);
    if(!more && !moreReference) break;
    if(more != moreReference || l != m) {
      ADD_FAILURE() << File << " against " << Reference << ", line " << n << ": '" << (more ? l : "<end>")
                    << "' against '" << (moreReference ? m : "<end>") << "'";
      return;
    }
  }
}

#endif
