// assembly/BuiltinFunctionTable.h: the table of built-in functions of the expression language
// (name, function, parameter count, argument count; -1 any, -2 any even count) and the record
// of one call site. The parser binds calls by name; the printer maps a function to its name.
#ifndef KESTRUM_BUILTINFUNCTIONTABLE_H
#define KESTRUM_BUILTINFUNCTIONTABLE_H

// Connects names in expressions to C++ functions that share one signature. A row describes what a
// name accepts, binding turns a row and the written counts into a call record, and evaluation
// calls the function stored in that record with the record itself as first argument, so the
// function can reach its counts, constants and cached data. The table is constant and shared by
// all call sites, while the cache belongs to a single record. The order is look up, bind, evaluate
// as often as needed, then release the cache.
struct Value;
// Declared ahead of its definition because the function pointer type takes a pointer to the record
// and the record in turn contains such a pointer.
struct BuiltinFunctionCall;

// Every built-in function: (call record, the argument values, the result value); the result
// may be the storage of the first argument.
typedef void (*BuiltinFunction)(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);

// One call site in an expression term.
struct BuiltinFunctionCall {
  // Copied from the row at binding, so evaluation needs no further lookup. In the function
  // declarations below, the parameter also called Fct is the whole record, not this pointer.
  BuiltinFunction Fct;
  // Builtin_BindCall sets it to 0, so a bound record has no indeterminate member.
  int Unused;          // not used by built-in calls
  // Holds the row's negative marker when a variable-count function is bound without an argument
  // list: Field then shows -1 here, not a real count.
  int NbrArguments;    // the table's count, or the count written when the table allows any
  // Unlike the argument count this is the written number in each case, also for rows marked -1 or
  // -2, so it can serve directly as the bound of a loop over Parameters.
  int NbrParameters;   // parameters written
  // Borrowed, not owned: Builtin_FreeCache does not touch it, and the array must stay alive as
  // long as the record is evaluated.
  double *Parameters;  // the constant parameters, null when none
  // Owned by this record and typed void because each function chooses its own layout behind the
  // common header. Copying a record copies this pointer too, which leaves two slots for one cache.
  void *Cache;         // data a function prepares on its first call, null until then
};

// One line of the table. Member order is part of the contract, since the table initialises rows by
// position.
struct BuiltinFunctionRow {
  // Null only in the closing row, where it ends the lookup. Error messages of the binding print
  // this string.
  const char *Name;
  // Not unique across rows: X and CoordX both hold F_CoordX, so going from a function back to a
  // name has several possible answers.
  BuiltinFunction Fct;
  // Compared before the record is written. Examples: 0 for Exp, 5 for
  // AcousticFieldSoftCylinderABC, -1 for SurfaceArea, -2 for InterpolationLinear.
  int NbrParameters;
  // Follows the parameter count here, while the call record and Builtin_BindCall put arguments
  // first. Examples: 9 for Tensor, 0 for CoordX, -1 for Field.
  int NbrArguments;
};

// Every cache a function keeps in BuiltinFunctionCall.Cache starts with this header, so that
// the owner of the call record can release it without knowing the function.
struct BuiltinCache {
  // Receives the address stored in the cache slot, which is also the address of this header, and
  // must dispose of the whole cache. It is called without a null test, so a function has to set it
  // before its cache can be released. The header has to sit at offset 0 of the cache structure;
  // any member placed before it would be read as the function pointer.
  void (*Release)(void *Cache);
};

// Builtin_FreeCache: releases the cache of a call record (none accepted) and clears the slot.
void Builtin_FreeCache(struct BuiltinFunctionCall *Call);

// Builtin_RowOfName: the row a name of a run-time expression calls: exact, case-sensitive,
// first match; the word Modulo calls the row of Fmod, the floating-point remainder.
// Returns null for an unknown name (the caller reports "Unknown Function: %s").
const BuiltinFunctionRow *Builtin_RowOfName(const char *Name);

// Builtin_BindCall: checks the written counts of a call against its row and fills the call
// record (Cache null). NbrArgumentsWritten < 0: a call without an argument list inside a
// user-defined function, bound to the enclosing arguments (the row's count is kept).
// Parameters: the written values (the record points at them; the caller owns the storage).
// On failure: Msg_Error "Wrong number of arguments for Function '%s' (%d instead of %d)",
//        "Wrong number of parameters for Function '%s' (%d instead of %d)" or "... (%d is not
//        even)"; returns -1 and *Call is not written.
int Builtin_BindCall(const BuiltinFunctionRow *Row, int NbrArgumentsWritten, int NbrParametersWritten,
                     double *Parameters, struct BuiltinFunctionCall *Call);

// Counts the named rows only: they occupy indices 0 to 177, and the closing null row is index 178,
// hence the + 1 in the array size. The functions declared below number 170; eight second names
// bring the rows to 178.
enum { BUILTIN_FUNCTION_ROWS = 178 };
// The rows in order, then a row whose name is null. Read-only.
extern const BuiltinFunctionRow BuiltinFunctionTable[BUILTIN_FUNCTION_ROWS + 1];

// The implementing functions (each defined by the module that owns its family).
void F_Exp(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Log(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Log10(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Sqrt(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Sin(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Asin(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Cos(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Acos(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Tan(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Atan(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Sinh(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Cosh(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Tanh(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Fabs(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Floor(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Ceil(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Atan2(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
// Reached by two words, but only Fmod has a row. Renaming that row would make Modulo unknown as
// well.
void F_Fmod(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Sign(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Jn(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Yn(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_dJn(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_dYn(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Hypot(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_TanhC2(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Transpose(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Inv(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Det(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_TTrace(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Rotate(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Norm(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_SquNorm(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
// Shared by the rows Unit and Normalized; ScalarUnit has a function of its own.
void F_Unit(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_ScalarUnit(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
// The F_ prefix is part of the expression name here, as it is for F_Sin_wt_p, F_Period, F_aX_bY_cZ
// and F_aX21_bY21_cZ21. Looking up Cos_wt_p finds nothing.
void F_Cos_wt_p(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Sin_wt_p(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Period(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Interval(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Complex(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
// Accepts variable numbers of both parameters and arguments, so the record's two counts are the
// only source for how many were given.
void F_Complex_MH(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Re(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Im(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Conj(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Cart2Pol(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Vector(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
// Needs all nine arguments; six are accepted only under TensorSym, three under TensorV or
// TensorDiag.
void F_Tensor(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_TensorV(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_TensorSym(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_TensorDiag(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_SquDyadicProduct(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CompX(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CompY(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CompZ(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CompXX(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CompXY(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CompXZ(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CompYX(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CompYY(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CompYZ(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CompZX(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CompZY(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CompZZ(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Cart2Sph(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Cart2Cyl(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_UnitVectorX(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_UnitVectorY(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_UnitVectorZ(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
// Serves CoordX and X. XS is not another name for it but a row with a separate function.
void F_CoordX(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CoordY(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CoordZ(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CoordXYZ(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_aX_bY_cZ(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_aX21_bY21_cZ21(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_XS(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_YS(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_ZS(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_XYZS(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Normal(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_NormalSource(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Tangent(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_TangentSource(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_ElementVol(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
// Any parameter count binds, including none, in which case Parameters is null and the count has to
// be read first.
void F_SurfaceArea(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_GetVolume(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_ProjectPointOnEllipse(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Printf(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Rand(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CompElementNum(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
// Bound under VirtualWork and ForceAnalysis.
void F_VirtualWork(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_InterpolationLinear(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_dInterpolationLinear(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_dInterpolationLinear2(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_InterpolationAkima(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_dInterpolationAkima(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
// Its parameter count is unrestricted, whereas the one-argument interpolations above demand an
// even one.
void F_InterpolationBilinear(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_ValueFromIndex(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_VectorFromIndex(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_dhdb_Jiles(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_dbdh_Jiles(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_h_Jiles(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_b_Jiles(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_dhdb_Ducharne(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_h_Ducharne(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_nu_Ducharne(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_nu_Vinch(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_dnudb2_Vinch(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Update_Jk(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Update_Jk_sd(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_MHToTime(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_JFIE_ZPolAnalyticOnCyl(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_RCS_ZPolAnalyticCyl(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_JFIE_TransZPolAnalyticOnCyl(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_JFIE_OnSphCutTheta(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_RCS_SphTheta(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_JFIE_OnSphCutPhi(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_RCS_SphPhi(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CurrentPerfectlyConductingSphere(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_ElectricFieldPerfectlyConductingSphereMwt(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_ElectricFieldDielectricSphereMwt(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_ExactOsrcSolutionPerfectlyConductingSphereMwt(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CurrentPerfectlyConductingSphereMwt(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_AcousticFieldSoftSphere(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_DrAcousticFieldSoftSphere(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_RCSSoftSphere(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_AcousticFieldHardSphere(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_RCSHardSphere(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_AcousticFieldSoftCylinder(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
// Takes five parameters, as does the hard-cylinder ABC function; the other sphere and cylinder
// acoustic functions take two.
void F_AcousticFieldSoftCylinderABC(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_DrAcousticFieldSoftCylinder(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_RCSSoftCylinder(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_AcousticFieldHardCylinder(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_AcousticFieldHardCylinderABC(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_DthetaAcousticFieldHardCylinder(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_RCSHardCylinder(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_OSRC_C0(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_OSRC_Aj(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_OSRC_Bj(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_CylinderPhase(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_DiamondPhase(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_BiotSavart(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Pocklington(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Field(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
// Also bound as ScalarSearch, just as F_VectorField is bound as VectorSearch.
void F_ScalarField(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_VectorField(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_TensorField(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_ComplexScalarField(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_ComplexVectorField(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_ComplexTensorField(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Hodge(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Sharp(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_Flat(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_InnerProduct(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_WedgeProduct(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_InteriorProduct(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_TensorProduct(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_PullBack(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_PullBackMetric(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_PushForward(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_InvPullBack(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void F_InvPushForward(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
// The GF_ functions appear in expressions without their prefix and take parameters only, no
// arguments: one for the Laplace rows, three for HelmholtzThinWire, two for ApproximateLaplace and
// the remaining Helmholtz rows.
void GF_Laplace(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void GF_GradLaplace(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void GF_NPxGradLaplace(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void GF_NSxGradLaplace(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void GF_ApproximateLaplace(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void GF_Helmholtz(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void GF_HelmholtzThinWire(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void GF_GradHelmholtz(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void GF_NPxGradHelmholtz(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);
void GF_NSxGradHelmholtz(struct BuiltinFunctionCall *Fct, struct Value *A, struct Value *V);

#endif
