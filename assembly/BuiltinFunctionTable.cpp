// assembly/BuiltinFunctionTable.cpp: the built-in function table, one aligned row per name.
// Second names (X for CoordX, Normalized for Unit, ...) share the function of the first name,
// which the printer therefore shows. The binding of a call site and the release of its cache
// sit next to the table. State: none (read-only data).
// Errors: the binding messages of Builtin_BindCall.
#include "BuiltinFunctionTable.h"
#include "common/Message.h"
#include <cstring>

// Turns a function name written in an expression into a call record that can be executed. A caller
// looks the name up with Builtin_RowOfName, passes the row and the written counts to
// Builtin_BindCall, and later hands the filled record to Builtin_FreeCache. The constant table is
// the only data the lookup and the binding share, and what changes from call to call lives in the
// caller's record. The assertion ties the row constant to the number written here, so adding or
// removing a row means editing the header, this line and the table together.
static_assert(BUILTIN_FUNCTION_ROWS == 178, "the table has 178 rows");

// Initialisers are positional and the two counts are both int, so swapping them compiles silently:
// parameters come first, arguments second. Hodge with 1, 2 takes one parameter and two arguments.
// More rows than the declared size fail to compile, while fewer leave zero-filled rows at the end,
// whose null names also stop the lookup. The extern declaration in the header gives this const
// array external linkage; without it in scope, the array would be local to this translation unit.
// A second name belongs below its first name, because a search by function from the top meets the
// upper row first.
const BuiltinFunctionRow BuiltinFunctionTable[BUILTIN_FUNCTION_ROWS + 1] = {
  //  Name                                              Function                                           Par  Arg
  { "Exp",                                             F_Exp,                                               0,   1 },
  { "Log",                                             F_Log,                                               0,   1 },
  { "Log10",                                           F_Log10,                                             0,   1 },
  { "Sqrt",                                            F_Sqrt,                                              0,   1 },
  { "Sin",                                             F_Sin,                                               0,   1 },
  { "Asin",                                            F_Asin,                                              0,   1 },
  { "Cos",                                             F_Cos,                                               0,   1 },
  { "Acos",                                            F_Acos,                                              0,   1 },
  { "Tan",                                             F_Tan,                                               0,   1 },
  { "Atan",                                            F_Atan,                                              0,   1 },
  { "Sinh",                                            F_Sinh,                                              0,   1 },
  { "Cosh",                                            F_Cosh,                                              0,   1 },
  { "Tanh",                                            F_Tanh,                                              0,   1 },
  { "Fabs",                                            F_Fabs,                                              0,   1 },
  { "Floor",                                           F_Floor,                                             0,   1 },
  { "Ceil",                                            F_Ceil,                                              0,   1 },
  { "Atan2",                                           F_Atan2,                                             0,   2 },
  { "Fmod",                                            F_Fmod,                                              0,   2 },
  { "Sign",                                            F_Sign,                                              0,   1 },
  { "Jn",                                              F_Jn,                                                0,   2 },
  { "Yn",                                              F_Yn,                                                0,   2 },
  { "dJn",                                             F_dJn,                                               0,   2 },
  { "dYn",                                             F_dYn,                                               0,   2 },
  { "Hypot",                                           F_Hypot,                                             0,   2 },
  { "TanhC2",                                          F_TanhC2,                                            0,   1 },
  { "Transpose",                                       F_Transpose,                                         0,   1 },
  { "Inv",                                             F_Inv,                                               0,   1 },
  { "Det",                                             F_Det,                                               0,   1 },
  { "TTrace",                                          F_TTrace,                                            0,   1 },
  { "Rotate",                                          F_Rotate,                                            0,   4 },
  { "Norm",                                            F_Norm,                                              0,   1 },
  { "SquNorm",                                         F_SquNorm,                                           0,   1 },
  { "Unit",                                            F_Unit,                                              0,   1 },
  { "ScalarUnit",                                      F_ScalarUnit,                                        0,   1 },
  { "Normalized",                                      F_Unit,                                              0,   1 },
  { "F_Cos_wt_p",                                      F_Cos_wt_p,                                          2,   0 },
  { "F_Sin_wt_p",                                      F_Sin_wt_p,                                          2,   0 },
  { "F_Period",                                        F_Period,                                            1,   1 },
  { "Interval",                                        F_Interval,                                          3,   3 },
  { "Complex",                                         F_Complex,                                           0,  -2 },
  { "Complex_MH",                                      F_Complex_MH,                                       -1,  -2 },
  { "Re",                                              F_Re,                                                0,   1 },
  { "Im",                                              F_Im,                                                0,   1 },
  { "Conj",                                            F_Conj,                                              0,   1 },
  { "Cart2Pol",                                        F_Cart2Pol,                                          0,   1 },
  { "Vector",                                          F_Vector,                                            0,   3 },
  { "Tensor",                                          F_Tensor,                                            0,   9 },
  { "TensorV",                                         F_TensorV,                                           0,   3 },
  { "TensorSym",                                       F_TensorSym,                                         0,   6 },
  { "TensorDiag",                                      F_TensorDiag,                                        0,   3 },
  { "SquDyadicProduct",                                F_SquDyadicProduct,                                  0,   1 },
  { "CompX",                                           F_CompX,                                             0,   1 },
  { "CompY",                                           F_CompY,                                             0,   1 },
  { "CompZ",                                           F_CompZ,                                             0,   1 },
  { "CompXX",                                          F_CompXX,                                            0,   1 },
  { "CompXY",                                          F_CompXY,                                            0,   1 },
  { "CompXZ",                                          F_CompXZ,                                            0,   1 },
  { "CompYX",                                          F_CompYX,                                            0,   1 },
  { "CompYY",                                          F_CompYY,                                            0,   1 },
  { "CompYZ",                                          F_CompYZ,                                            0,   1 },
  { "CompZX",                                          F_CompZX,                                            0,   1 },
  { "CompZY",                                          F_CompZY,                                            0,   1 },
  { "CompZZ",                                          F_CompZZ,                                            0,   1 },
  { "Cart2Sph",                                        F_Cart2Sph,                                          0,   1 },
  { "Cart2Cyl",                                        F_Cart2Cyl,                                          0,   1 },
  { "UnitVectorX",                                     F_UnitVectorX,                                       0,   0 },
  { "UnitVectorY",                                     F_UnitVectorY,                                       0,   0 },
  { "UnitVectorZ",                                     F_UnitVectorZ,                                       0,   0 },
  { "CoordX",                                          F_CoordX,                                            0,   0 },
  { "CoordY",                                          F_CoordY,                                            0,   0 },
  { "CoordZ",                                          F_CoordZ,                                            0,   0 },
  { "CoordXYZ",                                        F_CoordXYZ,                                          0,   0 },
  { "X",                                               F_CoordX,                                            0,   0 },
  { "Y",                                               F_CoordY,                                            0,   0 },
  { "Z",                                               F_CoordZ,                                            0,   0 },
  { "XYZ",                                             F_CoordXYZ,                                          0,   0 },
  { "F_aX_bY_cZ",                                      F_aX_bY_cZ,                                          3,   0 },
  { "F_aX21_bY21_cZ21",                                F_aX21_bY21_cZ21,                                    3,   0 },
  { "XS",                                              F_XS,                                                0,   0 },
  { "YS",                                              F_YS,                                                0,   0 },
  { "ZS",                                              F_ZS,                                                0,   0 },
  { "XYZS",                                            F_XYZS,                                              0,   0 },
  { "Normal",                                          F_Normal,                                            0,   0 },
  { "NormalSource",                                    F_NormalSource,                                      0,   0 },
  { "Tangent",                                         F_Tangent,                                           0,   0 },
  { "TangentSource",                                   F_TangentSource,                                     0,   0 },
  { "ElementVol",                                      F_ElementVol,                                        0,   0 },
  { "SurfaceArea",                                     F_SurfaceArea,                                      -1,   0 },
  { "GetVolume",                                       F_GetVolume,                                        -1,   0 },
  { "ProjectPointOnEllipse",                           F_ProjectPointOnEllipse,                             2,   1 },
  { "Printf",                                          F_Printf,                                            0,   1 },
  { "Rand",                                            F_Rand,                                              0,   1 },
  { "CompElementNum",                                  F_CompElementNum,                                    0,   0 },
  { "VirtualWork",                                     F_VirtualWork,                                       0,   1 },
  { "ForceAnalysis",                                   F_VirtualWork,                                       0,   1 },
  { "InterpolationLinear",                             F_InterpolationLinear,                              -2,   1 },
  { "dInterpolationLinear",                            F_dInterpolationLinear,                             -2,   1 },
  { "dInterpolationLinear2",                           F_dInterpolationLinear2,                            -2,   1 },
  { "InterpolationAkima",                              F_InterpolationAkima,                               -2,   1 },
  { "dInterpolationAkima",                             F_dInterpolationAkima,                              -2,   1 },
  { "InterpolationBilinear",                           F_InterpolationBilinear,                            -1,   2 },
  { "ValueFromIndex",                                  F_ValueFromIndex,                                   -1,   0 },
  { "VectorFromIndex",                                 F_VectorFromIndex,                                  -1,   0 },
  { "dhdb_Jiles",                                      F_dhdb_Jiles,                                       -1,   3 },
  { "dbdh_Jiles",                                      F_dbdh_Jiles,                                       -1,   3 },
  { "h_Jiles",                                         F_h_Jiles,                                          -1,   3 },
  { "b_Jiles",                                         F_b_Jiles,                                          -1,   3 },
  { "dhdb_Ducharne",                                   F_dhdb_Ducharne,                                    -1,   3 },
  { "h_Ducharne",                                      F_h_Ducharne,                                       -1,   3 },
  { "nu_Ducharne",                                     F_nu_Ducharne,                                      -1,   3 },
  { "nu_Vinch",                                        F_nu_Vinch,                                         -1,   3 },
  { "dnudb2_Vinch",                                    F_dnudb2_Vinch,                                     -1,   3 },
  { "Update_Jk",                                       F_Update_Jk,                                        -1,   6 },
  { "Update_Jk_sd",                                    F_Update_Jk_sd,                                     -1,   6 },
  { "MHToTime",                                        F_MHToTime,                                          0,   2 },
  { "JFIE_ZPolAnalyticOnCyl",                          F_JFIE_ZPolAnalyticOnCyl,                            4,   1 },
  { "RCS_ZPolAnalyticCyl",                             F_RCS_ZPolAnalyticCyl,                               3,   1 },
  { "JFIE_TransZPolAnalyticOnCyl",                     F_JFIE_TransZPolAnalyticOnCyl,                       3,   1 },
  { "JFIE_OnSphCutTheta",                              F_JFIE_OnSphCutTheta,                                4,   1 },
  { "RCS_SphTheta",                                    F_RCS_SphTheta,                                      4,   1 },
  { "JFIE_OnSphCutPhi",                                F_JFIE_OnSphCutPhi,                                  4,   1 },
  { "RCS_SphPhi",                                      F_RCS_SphPhi,                                        4,   1 },
  { "CurrentPerfectlyConductingSphere",                F_CurrentPerfectlyConductingSphere,                  3,   1 },
  { "ElectricFieldPerfectlyConductingSphereMwt",       F_ElectricFieldPerfectlyConductingSphereMwt,         2,   1 },
  { "ElectricFieldDielectricSphereMwt",                F_ElectricFieldDielectricSphereMwt,                  2,   1 },
  { "ExactOsrcSolutionPerfectlyConductingSphereMwt",   F_ExactOsrcSolutionPerfectlyConductingSphereMwt,     3,   1 },
  { "CurrentPerfectlyConductingSphereMwt",             F_CurrentPerfectlyConductingSphereMwt,               3,   1 },
  { "AcousticFieldSoftSphere",                         F_AcousticFieldSoftSphere,                           2,   1 },
  { "DrAcousticFieldSoftSphere",                       F_DrAcousticFieldSoftSphere,                         2,   1 },
  { "RCSSoftSphere",                                   F_RCSSoftSphere,                                     2,   1 },
  { "AcousticFieldHardSphere",                         F_AcousticFieldHardSphere,                           2,   1 },
  { "RCSHardSphere",                                   F_RCSHardSphere,                                     2,   1 },
  { "AcousticFieldSoftCylinder",                       F_AcousticFieldSoftCylinder,                         2,   1 },
  { "AcousticFieldSoftCylinderABC",                    F_AcousticFieldSoftCylinderABC,                      5,   1 },
  { "DrAcousticFieldSoftCylinder",                     F_DrAcousticFieldSoftCylinder,                       2,   1 },
  { "RCSSoftCylinder",                                 F_RCSSoftCylinder,                                   2,   1 },
  { "AcousticFieldHardCylinder",                       F_AcousticFieldHardCylinder,                         2,   1 },
  { "AcousticFieldHardCylinderABC",                    F_AcousticFieldHardCylinderABC,                      5,   1 },
  { "DthetaAcousticFieldHardCylinder",                 F_DthetaAcousticFieldHardCylinder,                   2,   1 },
  { "RCSHardCylinder",                                 F_RCSHardCylinder,                                   2,   1 },
  { "OSRC_C0",                                         F_OSRC_C0,                                           2,   0 },
  { "OSRC_Aj",                                         F_OSRC_Aj,                                           3,   0 },
  { "OSRC_Bj",                                         F_OSRC_Bj,                                           3,   0 },
  { "CylinderPhase",                                   F_CylinderPhase,                                     0,   1 },
  { "DiamondPhase",                                    F_DiamondPhase,                                      0,   1 },
  { "BiotSavart",                                      F_BiotSavart,                                        1,   0 },
  { "Pocklington",                                     F_Pocklington,                                       2,   0 },
  { "Field",                                           F_Field,                                            -1,  -1 },
  { "ScalarField",                                     F_ScalarField,                                      -1,  -1 },
  { "ScalarSearch",                                    F_ScalarField,                                      -1,  -1 },
  { "VectorField",                                     F_VectorField,                                      -1,  -1 },
  { "VectorSearch",                                    F_VectorField,                                      -1,  -1 },
  { "TensorField",                                     F_TensorField,                                      -1,  -1 },
  { "ComplexScalarField",                              F_ComplexScalarField,                               -1,  -1 },
  { "ComplexVectorField",                              F_ComplexVectorField,                               -1,  -1 },
  { "ComplexTensorField",                              F_ComplexTensorField,                               -1,  -1 },
  { "Hodge",                                           F_Hodge,                                             1,   2 },
  { "Sharp",                                           F_Sharp,                                             1,   2 },
  { "Flat",                                            F_Flat,                                              1,   2 },
  { "InnerProduct",                                    F_InnerProduct,                                      1,   3 },
  { "WedgeProduct",                                    F_WedgeProduct,                                      2,   2 },
  { "InteriorProduct",                                 F_InteriorProduct,                                   1,   2 },
  { "TensorProduct",                                   F_TensorProduct,                                     0,   2 },
  { "PullBack",                                        F_PullBack,                                          1,   2 },
  { "PullBackMetric",                                  F_PullBackMetric,                                    0,   2 },
  { "PushForward",                                     F_PushForward,                                       1,   2 },
  { "InvPullBack",                                     F_InvPullBack,                                       1,   2 },
  { "InvPushForward",                                  F_InvPushForward,                                    1,   2 },
  { "Laplace",                                         GF_Laplace,                                          1,   0 },
  { "GradLaplace",                                     GF_GradLaplace,                                      1,   0 },
  { "NPxGradLaplace",                                  GF_NPxGradLaplace,                                   1,   0 },
  { "NSxGradLaplace",                                  GF_NSxGradLaplace,                                   1,   0 },
  { "ApproximateLaplace",                              GF_ApproximateLaplace,                               2,   0 },
  { "Helmholtz",                                       GF_Helmholtz,                                        2,   0 },
  { "HelmholtzThinWire",                               GF_HelmholtzThinWire,                                3,   0 },
  { "GradHelmholtz",                                   GF_GradHelmholtz,                                    2,   0 },
  { "NPxGradHelmholtz",                                GF_NPxGradHelmholtz,                                 2,   0 },
  { "NSxGradHelmholtz",                                GF_NSxGradHelmholtz,                                 2,   0 },
  { nullptr,                                           nullptr,                                             0,   0 },
};

// Returns a pointer into the static table, so the row needs no release and stays valid for the
// whole run. Modulo has no row of its own: the local pointer is redirected before the scan, and
// the result is the row at index 17, whose Name reads Fmod. Messages built from that row therefore
// say Fmod even when the expression said Modulo. A real second name such as Normalized has its own
// row and keeps its own spelling in messages. Name must not be null, because strcmp reads it at
// once.
const BuiltinFunctionRow *Builtin_RowOfName(const char *Name)
{
  // Run-time expressions offer Modulo as a function word; it is the remainder of Fmod.
  if(!strcmp(Name, "Modulo")) Name = "Fmod";
  // The null name of the last row ends the loop, so the scan needs no row count and breaks if that
  // row is dropped. Whole strings are compared: Log stops at index 1 and does not match Log10 at
  // index 2, and log matches neither. The cost is linear in the position of the row, which suits a
  // lookup made once per call site better than one repeated at each evaluation.
  for(int i = 0; BuiltinFunctionTable[i].Name; i++)
    if(!strcmp(BuiltinFunctionTable[i].Name, Name)) return &BuiltinFunctionTable[i];
  // Reached when the scan meets the end row without a match, which includes an empty name. Nothing
  // is reported here, and Builtin_BindCall dereferences its row at once, so the caller has to test
  // for null between the two calls.
  return nullptr;
}

// Works in two phases: the checks read only the row and the written counts, then the record is
// filled in one go. That order is what leaves *Call untouched after a failure. The argument count
// is tested before the parameter count, so a call wrong in both gets the argument message alone.
// Mind the order of the two int inputs, arguments then parameters, which is the reverse of the
// columns in a table row. Only counts are compared; the kinds of the argument values are not
// looked at.
int Builtin_BindCall(const BuiltinFunctionRow *Row, int NbrArgumentsWritten, int NbrParametersWritten,
                     double *Parameters, BuiltinFunctionCall *Call)
{
  // Starts from the row's count, which is the right answer both for a fixed-count call and for a
  // call written without a list. Only a row that accepts a variable count replaces it further
  // down.
  int nbrArguments = Row->NbrArguments;
  // Both counts must be non-negative before they can be compared, because a negative value is a
  // marker on either side. Atan2 with 2 written arguments passes, with 3 it fails. A written count
  // of 0 is an empty list, not a missing one: Exp with 0 is rejected since its row wants 1,
  // whereas Exp with -1 skips this test and is bound with 1 argument.
  if(NbrArgumentsWritten >= 0 && Row->NbrArguments >= 0 && NbrArgumentsWritten != Row->NbrArguments) {
    // The written count goes in first and the expected one second. For Atan2 called with three
    // arguments the text ends in 'Atan2' (3 instead of 2).
    Msg_Error("Wrong number of arguments for Function '%s' (%d instead of %d)", Row->Name,
              NbrArgumentsWritten, Row->NbrArguments);
    // Leaving here skips the parameter checks as well as the writes, so a record that was bound
    // earlier keeps its previous contents, including its cache pointer.
    return -1;
  }
  // A row with a negative count has no number of its own to offer, so the written one is recorded:
  // Complex with 4 arguments stores 4, and Field with an empty list stores 0. When the list is
  // missing as well, neither branch applies and the row's negative marker stays in nbrArguments,
  // so Field bound that way records -1.
  if(NbrArgumentsWritten >= 0 && Row->NbrArguments < 0) nbrArguments = NbrArgumentsWritten;
  // A fixed count includes zero, so Exp with one parameter is refused just as BiotSavart without
  // one is. Unlike the argument count, the written parameter count has no marker for a missing
  // list: the caller passes 0 when none were written. Rows with -1 or -2 fall through to the next
  // test.
  if(Row->NbrParameters >= 0 && NbrParametersWritten != Row->NbrParameters) {
    // For Helmholtz with a single parameter the text ends in 'Helmholtz' (1 instead of 2).
    Msg_Error("Wrong number of parameters for Function '%s' (%d instead of %d)", Row->Name,
              NbrParametersWritten, Row->NbrParameters);
    // The same -1 as for a wrong argument count, so the return value does not tell the caller
    // which check failed; only the message does.
    return -1;
  }
  // Applies to the rows marked -2, the five one-argument interpolation functions. Six parameters
  // give remainder 0 and bind, five give 1 and are refused. Zero also counts as even, so an empty
  // parameter list gets through here. Rows marked -1, such as InterpolationBilinear, are not
  // tested for parity or for any other property of the count.
  if(Row->NbrParameters == -2 && NbrParametersWritten % 2) {
    // There is no expected number to print for such a row, so this message carries only the
    // written count, as in 'InterpolationLinear' (5 is not even).
    Msg_Error("Wrong number of parameters for Function '%s' (%d is not even)", Row->Name, NbrParametersWritten);
    return -1;
  }
  // From here on nothing can fail, and each member of the record is assigned. The record may
  // therefore come from uninitialised memory, since no earlier value in it is read.
  Call->Fct = Row->Fct;
  Call->Unused = 0;
  // Takes the resolved local, not the row's column, so a function that accepts a variable number
  // of arguments finds the actual number here.
  Call->NbrArguments = nbrArguments;
  Call->NbrParameters = NbrParametersWritten;
  // With no parameters the pointer is forced to null whatever the caller passed, so a stale or
  // shared buffer address does not end up in the record. Otherwise only the address is stored and
  // the values are not copied: the array has to outlive the record, and later changes to it are
  // seen by the function.
  Call->Parameters = NbrParametersWritten ? Parameters : nullptr;
  // Overwrites the slot without looking at it. A record that has already been used must go through
  // Builtin_FreeCache before it is bound again, otherwise the only pointer to its old cache is
  // lost. Null is also what tells a function that its first call is still to come.
  Call->Cache = nullptr;
  return 0;
}

// Releases through the header at the start of the cache, so no knowledge of the concrete cache
// type is needed here. The other members are left alone: the function, the counts and the
// parameters stay bound, and the parameter array still belongs to the caller. Two copies of one
// record hold the same cache pointer, and clearing one slot does not clear the other, so only one
// of them may be released.
void Builtin_FreeCache(BuiltinFunctionCall *Call)
{
  // Covers functions that keep no cache, call sites that were bound but not evaluated, and records
  // already released. The record itself still has to be initialised: a failed bind writes nothing,
  // so a fresh record has no defined slot to test.
  if(!Call->Cache) return;
  ((BuiltinCache *)Call->Cache)->Release(Call->Cache);
  // Must follow the release, which needs the pointer. Clearing the slot makes a second call return
  // at the test above, and a function evaluated again with this record sees null and prepares its
  // data anew.
  Call->Cache = nullptr;
}
