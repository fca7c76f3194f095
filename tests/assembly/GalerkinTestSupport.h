// tests/assembly/GalerkinTestSupport.h: a test-only driver for the formulation walk: a problem
// text read with the problem reader, a mesh of tests/data, one DofData built by hand,
// pre-processing, numbering, the system made with the linear-algebra layer, processing, and
// reading back entries of the assembled matrix and right-hand side in either build.
#ifndef KESTRUM_GALERKINTESTSUPPORT_H
#define KESTRUM_GALERKINTESTSUPPORT_H

#include "../Legacy/LinAlgTest.h"
#include "../language/SectionTestSupport.h"
#include "TestMain.h"
#include "assembly/Cal_WholeQuantity.h"
#include "assembly/DofData.h"
#include "assembly/EvaluationState.h"
#include "assembly/FormulationTreatment.h"
#include "geometry/GeoData.h"
#include "geometry/MeshFiles.h"
#include "language/ProblemStructure.h"

#include <cstring>
#include <string>

// Test_Entry: the complex matrix entry of a pair of harmonic-0 Dofs: one entry in Kestrum, the
// 2x2 block [re -im; im re] in Kestrum-real (checked to be one).
inline void Test_Entry(int NbrHar, Dof *e, Dof *u, double *re, double *im, LinAlg_Matrix *M)
{
  *im = 0.;
#if KESTRUM_COMPLEX
  LinAlg_Scalar s;
  LinAlg_GetScalarInMatrix(&s, M, e->NumDof - 1, u->NumDof - 1);
  *re = s.re, *im = s.im;
#else
  LinAlg_GetDoubleInMatrix(re, M, e->NumDof - 1, u->NumDof - 1);
  if(NbrHar > 1) {
    double a, b;
    LinAlg_GetDoubleInMatrix(im, M, e[1].NumDof - 1, u->NumDof - 1);
    LinAlg_GetDoubleInMatrix(&a, M, e[1].NumDof - 1, u[1].NumDof - 1);
    LinAlg_GetDoubleInMatrix(&b, M, e->NumDof - 1, u[1].NumDof - 1);
    EXPECT_EQ(a, *re) << "block diagonal";
    EXPECT_EQ(b, -*im) << "block off-diagonal";
  }
#endif
}

struct Test_FemRun {
  GrowList *Meshes = nullptr;
  DofData D;
  double Pulsation = 0.;
  Test_Output Read, Pre, Cal;

  Test_FemRun() { memset((void *)&D, 0, sizeof(D)); }

  // Reads the problem and the mesh, runs pre-processing and numbering, makes A and b.
  // NbrHar 2 gives the system the pulsation Omega.
  bool Setup(const std::string &Text, const std::string &Mesh, int NbrHar = 1, double Omega = 0.)
  {
    ReadResult r = Section_ReadText(Text, "galerkin");
    Read = {r.out, r.err, r.errors};
    if(r.errors) return false;
    Meshes = List_Create(1, 1, sizeof(GeoData));
    int g;
    Test_Output o = Test_Capture([&] { g = Geo_FindOrLoadGeoData(Meshes, Test_DataPath(Mesh).c_str(), nullptr, nullptr, nullptr); });
    if(g < 0) return false;
    Geo_SetCurrentGeoData((GeoData *)List_ElementPtr(Meshes, g));
    Dof_InitDofData(&D, 0, 0, 0, nullptr);
    D.NbrHar = NbrHar;
    Pulsation = Omega;
    if(NbrHar > 1) D.Val_Pulsation = &Pulsation;
    Dof_SetCurrentDofData(&D);
    memset((void *)&Current, 0, sizeof(Current));
    Current.DofData = &D;
    Current.NbrHar = NbrHar;
    Current.TypeTime = 1;
    Current.TypeAssembly = 1;
    Current.Region = -999;
    for(int i = 0; Problem_S.FunctionSpace && i < List_Count(Problem_S.FunctionSpace); i++) {
      FunctionSpace *FS = (FunctionSpace *)List_ElementPtr(Problem_S.FunctionSpace, i);
      FS->DofData = FS->MainDofData = &D;
    }
    TreatmentStatus = STATUS_PRE;
    Pre = Test_Capture([&] { treatAll(); });
    if(Pre.errors) return false;
    Dof_EnumerateUnknowns();
    if(Dof_TreeToSortedList(&D)) return false;
    LinAlg_SetCurrentSystem(D.NonLocalEquations, nullptr);
    LinAlg_CreateSolver(&D.Solver, nullptr);
    LinAlg_CreateMatrix(&D.A, &D.Solver, D.NbrDof, D.NbrDof);
    LinAlg_CreateVector(&D.b, &D.Solver, D.NbrDof);
    LinAlg_ZeroMatrix(&D.A);
    LinAlg_ZeroVector(&D.b);
    D.Flag_Init[0] = 1;
    return true;
  }

  // Processing with the scheme already set in Current; assembles A and b.
  void Generate()
  {
    TreatmentStatus = STATUS_CAL;
    Cal = Test_Capture([&] { treatAll(); });
    LinAlg_AssembleMatrix(&D.A);
    LinAlg_AssembleVector(&D.b);
  }

  void treatAll()
  {
    for(int i = 0; Problem_S.Formulation && i < List_Count(Problem_S.Formulation); i++)
      Treatment_Formulation((Formulation *)List_ElementPtr(Problem_S.Formulation, i));
  }

  // Solves A x = b and returns the value of the Dof (NumType, Entity) (real part).
  std::vector<double> Solve()
  {
    LinAlg_Vector x;
    LinAlg_CreateVector(&x, &D.Solver, D.NbrDof);
    LinAlg_Solve(&D.A, &D.b, &D.Solver, &x, 0);
    std::vector<double> v = Test_VectorValues(&x);
    LinAlg_DestroyVector(&x);
    return v;
  }

  Dof *DofOf(int NumType, int Entity) { return Dof_LookupDof(&D, NumType, Entity, 0); }

  void Entry(Dof *e, Dof *u, double *re, double *im, LinAlg_Matrix *M = nullptr)
  {
    Test_Entry(D.NbrHar, e, u, re, im, M ? M : &D.A);
  }

  ~Test_FemRun()
  {
    if(D.DofTree || D.DofList) Dof_FreeDofData(&D);
    LinAlg_SetCurrentSystem(nullptr, nullptr);
    if(Meshes) {
      for(int i = 0; i < List_Count(Meshes); i++) Geo_FreeGeoData((GeoData *)List_ElementPtr(Meshes, i));
      List_Delete(Meshes);
    }
    Geo_SetCurrentGeoData(nullptr);
    Dof_SetCurrentDofData(nullptr);
    memset((void *)&Current, 0, sizeof(Current));
    TreatmentStatus = 0;
    Problem_Free();
  }
};

#endif
