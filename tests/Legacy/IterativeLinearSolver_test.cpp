// tests/Legacy/IterativeLinearSolver_test.cpp: IterativeLinearSolver from the command line.
// 1.* until the solver over mesher views exists, a run that asks for it fails with its text
//     and a non-zero status, never as a success.
#include "SolverRun.h"

TEST(IterativeLinearSolver, StandInIsAnError)
{
  std::string dir = workDir();
  std::string src = std::string(KESTRUM_SOURCE_DIR) + "/tests/data/Legacy/meshops/";
  std::string cmd = "cp '" + src + "square8.msh' '" + dir + "/'";
  ASSERT_EQ(system(cmd.c_str()), 0);
  std::string pro = readFile(src + "deform.pro");
  std::string from = "SaveMesh[A, Domain, \"rim.msh\"];";
  size_t at = pro.find(from);
  ASSERT_NE(at, std::string::npos);
  pro.replace(at, from.size(),
              "IterativeLinearSolver[\"gmres\", 1e-6, 10, 0, {0}, {1}] { SaveMesh[A, Domain, \"rim.msh\"]; }");
  std::ofstream(dir + "/deform.pro") << pro;
  RunSetup s;
  s.args = {"deform.pro", "-msh", "square8.msh", "-solve", "Rim"};
  SolverRun r = runSolver(dir, s);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  expectLinesInOrder(r.out + r.err, {"Info    : IterativeLinearSolver ...",
                                     "Error   : IterativeLinearSolver is not yet available"});
}
