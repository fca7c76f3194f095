// tests/Legacy/SystemPreallocation_test.cpp: the system matrix made from its recorded pattern,
// on the bundled examples, against the fixed reserve of -petsc_prealloc.
// 1.* the operator of the solve is byte for byte the one of the fixed reserve; its storage is
//     exactly its entries and filling it never allocated; the fixed reserve stores more.
#include "SolverRun.h"

#include <cstdint>

static std::string exampleDir(const std::string &name)
{
  return std::string(KESTRUM_SOURCE_DIR) + "/examples/" + name;
}

// The storage figures of PETSc's information view of a matrix.
struct MatrixFigures {
  long used = -1, allocated = -1, mallocs = -1;
};

static MatrixFigures readFigures(const std::string &text)
{
  MatrixFigures f;
  size_t p = text.find("total: nonzeros=");
  if(p != std::string::npos) sscanf(text.c_str() + p, "total: nonzeros=%ld, allocated nonzeros=%ld", &f.used, &f.allocated);
  p = text.find("total number of mallocs used during MatSetValues calls=");
  if(p != std::string::npos) sscanf(text.c_str() + p, "total number of mallocs used during MatSetValues calls=%ld", &f.mallocs);
  return f;
}

// The number of stored entries in a PETSc binary matrix file (big-endian header: class id,
// rows, columns, entries), -1 if it is not one.
static long binaryEntries(const std::string &bytes)
{
  if(bytes.size() < 16) return -1;
  int32_t h[4];
  for(int k = 0; k < 4; k++) {
    const unsigned char *b = (const unsigned char *)bytes.data() + 4 * k;
    h[k] = (int32_t)((uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3]);
  }
  return h[0] == 1211216 ? h[3] : -1;
}

struct PatternCase {
  const char *Name, *Example, *Pro, *Msh, *Resolution;
};
static const PatternCase Cases[] = {
  {"1.static-constraints", "layered-capacitor", "capacitor.pro", "capacitor.msh", "EleSta_v"},
  {"1.magnetostatic", "magnetostatic-core-coil", "core-coil.pro", "core-coil.msh", "MagSta_a"},
  {"1.harmonic", "eddy-current-slab", "slab.pro", "slab.msh", "Eddy_h"},
};

TEST(SystemPreallocation, ExactPatternMatchesFixedReserve)
{
  for(const PatternCase &c : Cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = workDir();
    std::string copy = "cp '" + exampleDir(c.Example) + "/" + c.Pro + "' '" + exampleDir(c.Example) + "/" + c.Msh +
                       "' '" + dir + "/'";
    ASSERT_EQ(system(copy.c_str()), 0);
    MatrixFigures fig[2];
    std::string bytes[2];
    for(int fixed = 0; fixed < 2; fixed++) {
      RunSetup s;
      s.args = {c.Pro, "-msh", c.Msh, "-solve", c.Resolution, "-v", "2", "-ksp_view_mat", "binary:A.bin",
                "-ksp_view_pmat", "::ascii_info"};
      if(fixed) s.args.insert(s.args.end(), {"-petsc_prealloc", "100"});
      SolverRun r = runSolver(dir, s);
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      fig[fixed] = readFigures(r.out);
      bytes[fixed] = readFile(dir + "/A.bin");
    }
    long entries = binaryEntries(bytes[0]);
    ASSERT_GT(entries, 0);
    EXPECT_TRUE(bytes[0] == bytes[1]) << "the operator differs from the fixed reserve's";
    EXPECT_EQ(fig[0].used, entries);
    EXPECT_EQ(fig[0].allocated, entries);
    EXPECT_EQ(fig[0].mallocs, 0);
    EXPECT_EQ(fig[1].used, entries);
    EXPECT_GT(fig[1].allocated, entries);
  }
}
