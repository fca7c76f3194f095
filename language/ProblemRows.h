// language/ProblemRows.h: the rows of the ten Problem lists as the problem reader builds them
// (with their sub-records: systems, operations, post-processing terms, post-operation items),
// and the term record of the compiled run-time expressions (WholeQuantity). Read by every
// later subsystem by index.
#ifndef KESTRUM_PROBLEMROWS_H
#define KESTRUM_PROBLEMROWS_H

#include "assembly/BuiltinFunctionTable.h"
#include "common/GrowList.h"
#include "geometry/BasisFunctionTable.h"
#include "geometry/IntegrationRuleTables.h"
#include "Numeric/GreenFunctionTable.h"

struct Value;
struct Network;
struct DofData;            // degree-of-freedom data of a system (assembly)
struct GalerkinTermWork;   // per-term working data of the assembly
struct QuantityOnElement;  // made at the first evaluation of a global basis function

// --- groups ----------------------------------------------------------------------------
enum { GROUP_REGION = 1, GROUP_ELEMENT = 2, GROUP_MOVINGBAND2D = 3 };
// Codes of Kw_GroupFunctions and Kw_GroupModifiers that the reader tests.
enum { GF_REGION = 1, GF_ELEMENTSOF = 6 };
enum { GM_NONE = 0, GM_INSUPPORT = 4, GM_CONNECTEDTO = 5 };
// Values of a group reference that are not indices.
enum { GROUP_INLINE = -1, GROUP_UNKNOWN = -2, GROUP_ALL = -3 };

// The parser sets the two contour lists, the null third field, the period and the band's
// region; the rest is run-time data of the moving-band operations.
struct MovingBand2D {
  GrowList *InitialList1;   // regions of contour 1 (int)
  GrowList *InitialList2;   // regions of contour 2 (int)
  GrowList *ExtendedList1;  // null until the moving-band initialisation ran
  GrowList *ExtendedList2;
  int NbrNodes1, NbrNodes2;
  int *NumNodes1, *NumNodes2;
  double *x1, *y1, *z1, *x2, *y2, *z2;
  int Period;
  int PhysNum;              // the band's region number
  double Area;
};

struct Group {
  char *Name;                // owned
  int Num;                   // index in the Group list
  int Type;                  // GROUP_REGION, GROUP_ELEMENT or GROUP_MOVINGBAND2D
  int FunctionType;          // code of Kw_GroupFunctions
  int SuppListType;          // code of Kw_GroupModifiers, GM_NONE without one
  GrowList *InitialList;     // int region numbers; null means All
  GrowList *InitialSuppList; // int region numbers, or (InSupport) the support group's index
  GrowList *ExtendedList;    // entity numbers, built from the mesh; null when registered
  GrowList *ExtendedSuppList;
  char Multivalued;          // 1 when registered
  struct MovingBand2D *MovingBand2D;  // Type GROUP_MOVINGBAND2D only
};

// --- run-time expressions --------------------------------------------------------------
enum {
  WQ_QUANTITY = 1, WQ_QUANTITYEVAL = 2, WQ_BINARYOPERATOR = 3, WQ_UNARYOPERATOR = 4,
  WQ_EXPRESSION = 5, WQ_BUILTIN = 6, WQ_BUILTINFORWARD = 7, WQ_CONSTANT = 8,
  WQ_CURRENTVALUE = 9, WQ_ARGUMENT = 10, WQ_TIMEDERIVATIVE = 11, WQ_CAST = 12, WQ_TEST = 13,
  WQ_SAVEVALUE = 14, WQ_VALUESAVED = 15, WQ_SOLIDANGLE = 16, WQ_TRACE = 17, WQ_ORDER = 18,
  WQ_SHOWVALUE = 20, WQ_ATANTERIORTIMESTEP = 22, WQ_MHTRANSFORM = 199, WQ_MHJACNL = 212
};
// Codes of Kw_TermQuantityTypes.
enum { QUANTITY_SIMPLE = 1, QUANTITY_DOF = 2, QUANTITY_NODOF = 3, QUANTITY_BF = 4 };
enum { NBR_REGISTERS = 100 };

typedef void (*BinaryValueOperation)(struct Value *V1, struct Value *V2, struct Value *R);
typedef void (*UnaryValueOperation)(struct Value *V1, struct Value *R);

// One term; a WholeQuantity is a GrowList of these in postfix order. Each kind reads only
// the payload fields its comment names.
struct WholeQuantity {
  int Type;
  union {
    struct { int TypeOperator, Index, NbrArguments, TypeQuantity; } OperatorAndQuantity; // 1, 2
    struct { int TypeOperator; BinaryValueOperation Function; } Operator;                 // 3
    struct { int TypeOperator; UnaryValueOperation Function; } UnaryOperator;             // 4
    struct { int Index, NbrArguments; } Expression;                                       // 5
    BuiltinFunctionCall Function;                     // 6, 7 (Parameters owned; Cache null)
    double Constant;                                  // 8
    double *CurrentValue;                             // 9
    int Index;                                        // 10, 14, 15, 20 (and 16, 18 below)
    GrowList *WholeQuantity;                          // 11
    struct { GrowList *WholeQuantity; int FunctionSpaceIndex, CastType; } Cast;           // 12
    struct { GrowList *WholeQuantity_True, *WholeQuantity_False; } Test;                  // 13
    struct { int Unused, Index; } SolidAngle;                                             // 16, 18
    struct { GrowList *WholeQuantity; int InIndex, DofTermPosition; } Trace;              // 17
    struct { GrowList *WholeQuantity; int TimeStep; } AtAnteriorTimeStep;                 // 22
    struct { GrowList *WholeQuantity; int Index, NbrPoints; } MHTransform;                // 199
    struct { int Index, NbrPoints, FreqOffSet; } MHJacNL;                                 // 212
  } Case;
};

enum { EXPRESSION_UNDEFINED = 0, EXPRESSION_CONSTANT = 1, EXPRESSION_WHOLEQUANTITY = 2,
       EXPRESSION_PIECEWISE = 3 };

struct ExpressionPerRegion {
  int RegionIndex;      // a region number
  int ExpressionIndex;  // index in the Expression list
};

struct Expression {
  char *Name;            // owned
  int Type;              // EXPRESSION_*
  union {
    double Constant;                   // EXPRESSION_CONSTANT
    GrowList *WholeQuantity;           // EXPRESSION_WHOLEQUANTITY (of WholeQuantity terms)
    GrowList *PieceWiseFunction;       // EXPRESSION_PIECEWISE (of ExpressionPerRegion)
  } Case;
  int NumLastRegion;                   // evaluator's cache: -1 when made
  struct Expression *ExpressionForLastRegion;
};

// --- constraints -----------------------------------------------------------------------
enum { CONSTRAINT_ASSIGN = 1, CONSTRAINT_INIT = 2, CONSTRAINT_ASSIGNFROMRESOLUTION = 3,
       CONSTRAINT_INITFROMRESOLUTION = 4, CONSTRAINT_NETWORK = 5, CONSTRAINT_LINK = 6,
       CONSTRAINT_LINKCPLX = 7 };

struct ConstraintLink {
  int RegionRefIndex, SubRegionRefIndex;
  int FilterIndex, CoefIndex, FunctionIndex;
  int FilterIndex2, CoefIndex2, FunctionIndex2;
};

struct ConstraintCase {
  int Type;               // code of Kw_ConstraintTypes
  int RegionIndex, SubRegionIndex, TimeFunctionIndex;
  union {
    int ExpressionIndex;                  // Assign, Init
    char *ResolutionName;                 // the from-resolution types (owned)
    struct { int Node1, Node2; } Branch;  // Network
    ConstraintLink Link;                  // Link, LinkCplx
  } Case;
};

struct NamedConstraintCases {
  char *Name;                // owned
  GrowList *ConstraintCase;  // of ConstraintCase
  struct Network *Active;    // null after parsing
};

struct Constraint {
  char *Name;
  int Type;
  GrowList *ConstraintCase;        // of ConstraintCase
  GrowList *NamedConstraintCases;  // of NamedConstraintCases
};

// --- Jacobian and integration methods ---------------------------------------------------
struct JacobianCase {
  int RegionIndex;     // group index, -1 for all regions
  int TypeJacobian;    // code of Kw_JacobianTypes
  int NbrParameters;
  double *Para;        // owned, null without parameters
};

struct JacobianMethod {
  char *Name;
  GrowList *JacobianCase;  // of JacobianCase
};

enum { INTEGRATION_ANALYTIC = 1, INTEGRATION_GAUSS = 2, INTEGRATION_GAUSSLEGENDRE = 3 };
enum { CRITERION_STANDARD = 1, CRITERION_SINGULAR = 2, CRITERION_ADAPTATIVE = 3 };

struct IntegrationCaseElement {
  int ElementType;     // element-type bit
  int NumberOfPoints, MaxNumberOfPoints, NumberOfDivisions, MaxNumberOfDivisions;
  double StoppingCriterion;
  IntegrationRule Function;
};

struct IntegrationCase {
  int Type;            // Kw_IntegrationTypes
  int SubType;         // Kw_IntegrationCriteria
  GrowList *Case;      // of IntegrationCaseElement
};

struct IntegrationMethod {
  char *Name;
  GrowList *IntegrationCase;  // of IntegrationCase
  int CriterionIndex;         // expression index, -1 for none
};

// --- function spaces -------------------------------------------------------------------
struct GlobalBasisFunction {
  int EntityIndex;                 // a region number
  int FormulationIndex;            // formulation "%s_%d"
  int DefineQuantityIndex;         // quantity in that formulation
  int ResolutionIndex;             // resolution "%s_%d"
  struct QuantityOnElement *QuantityStorage;  // null after parsing
};

struct BasisFunction {
  char *Name;                      // owned
  char *NameOfCoef;                // owned
  GrowList *GlobalBasisFunction;   // of GlobalBasisFunction, null without global data
  int CoefDefined;                 // 1 once a NameOfCoef item was read (not read back)
  int Num;                         // global number
  BasisFunctionPointer Function, dFunction, dInvFunction;
  GrowList *SubFunction;           // int expression indices, null without the item
  GrowList *SubdFunction;
  int SupportIndex, EntityIndex;   // group indices, -1 for none
  double Order;                    // copied from the table row of Function
  int ElementType;
  int Flag;
};

struct SubSpace {
  char *Name;                      // owned
  GrowList *BasisFunction;         // int indices into the space's BasisFunction list
};

enum { GLOBALQUANTITY_ALIASOF = 1, GLOBALQUANTITY_ASSOCIATEDWITH = 2 };

struct GlobalQuantity {
  char *Name;                      // owned
  int Num;                         // global number
  int Type;                        // GLOBALQUANTITY_*
  int ReferenceIndex;              // basis function whose coefficient it is, -1 for none
};

enum { SPACECONSTRAINT_BASISFUNCTION = 1, SPACECONSTRAINT_GLOBALQUANTITY = 2 };

struct SpaceConstraint {
  int QuantityType;                // SPACECONSTRAINT_*
  int ReferenceIndex;              // basis-function or global-quantity index
  int EntityIndex;                 // the generated "_CO_Entity_%d" group
  struct ConstraintCase *ConstraintCase;  // a case of a Constraint row (not owned)
  int Active;                      // -1; set by the assembly
  void *ActiveData;                // null; set by the assembly
};

struct FunctionSpace {
  char *Name;                      // owned
  int Type;                        // code of Kw_FieldTypes
  GrowList *BasisFunction;         // of BasisFunction
  GrowList *SubSpace;              // of SubSpace
  GrowList *GlobalQuantity;        // of GlobalQuantity
  GrowList *Constraint;            // of SpaceConstraint
  struct DofData *DofData, *MainDofData;  // null after parsing; set by the resolution driver
};

// --- formulations ----------------------------------------------------------------------
enum { FORMULATION_FEM = 1, FORMULATION_BEM = 2, FORMULATION_GLOBAL = 3 };
enum { QUANTITY_LOCAL = 1, QUANTITY_GLOBAL = 2, QUANTITY_INTEGRAL = 3 };

struct DefineQuantity {
  char *Name;                      // owned
  int Type;                        // QUANTITY_LOCAL, QUANTITY_GLOBAL or QUANTITY_INTEGRAL
  int FunctionSpaceIndex;          // -1 for none
  GrowList *IndexList;             // local: the subspace's own list (not owned); global: a new
                                   // one-element list of the global-quantity index (owned)
  GrowList *DummyFrequency;        // doubles, null without the item
  int IndexOfSystem;               // -1 for none
  struct DofData *DofData;         // of that system: null after parsing; set by the driver
  void *FrequencySpectrum;         // not set by the parser
  // integral quantities
  GrowList *WholeQuantity;         // the kernel expression
  int DofTermPosition, DofOperator, DofQuantityIndex, NoDofQuantityIndex;
  int NbrReferencedQuantities;
  int *ReferencedQuantities, *ReferencedQuantityTraceGroups;  // owned
  int InIndex, IntegrationMethodIndex, JacobianMethodIndex;
  int Symmetry;
  int DensityShape;                // analytic shape code, 0 for none
  int DensityShapeExpression;      // expression index of the f term
  GreenIntegralFunction xFunction; // closed-form integral of the Green kernel, null for none
  int NbrParameters;
  double *Para;                    // the kernel's parameters (the term's own, not owned)
  BuiltinFunction Function2;       // first function of the five-term shapes
  int NbrParameters2;
  double *Para2;                   // not owned
};

enum { EQUATION_GALERKIN = 1, EQUATION_GLOBALTERM = 2, EQUATION_GLOBALEQUATION = 3,
       EQUATION_DERHAM = 4 };
// Codes of the time-derivative prefixes.
enum { TD_NONE = 0, TD_DT = 1, TD_DTDOF = 2, TD_DTDT = 3, TD_DTDTDOF = 4, TD_JACNL = 10,
       TD_NEVERDT = 11, TD_DTNL = 12, TD_DTDOFJACNL = 13 };

struct GalerkinTerm {
  int TypeTimeDerivative;
  GrowList *WholeQuantity;         // the first expression
  int DofTermPosition;
  int DensityShape, DensityShapeExpression;
  BuiltinFunction DensityShapeFunction;
  int NbrParameters;
  double *Para;                    // not owned (the term's parameters)
  int TestShape, TestShapeExpression, TestShapeOperator;
  BuiltinFunction TestShapeFunction;
  int NbrReferencedQuantities;
  int *ReferencedQuantities;       // owned
  int HasOtherQuantities;
  int *ReferencedQuantityTraceGroups;  // owned
  int TestOperator, TestQuantityIndex, DofOperator, DofQuantityIndex, NoDofQuantityIndex;
  int DofInTrace;
  int InIndex, FullMatrix, IntegrationMethodIndex, JacobianMethodIndex, MetricTensorIndex;
  int Matrix123;
  struct GalerkinTermWork *WorkData;  // null after parsing
};

struct GlobalTermData {
  int Unused1, Unused2;            // 0 and -1
  int TypeTimeDerivative;
  GrowList *WholeQuantity;
  int DofTermPosition, DensityShape, DensityShapeExpression;
  int NbrReferencedQuantities;
  int *ReferencedQuantities, *ReferencedQuantityTraceGroups;  // owned
  int TestOperator, TestQuantityIndex, DofOperator, DofQuantityIndex, NoDofQuantityIndex;
  int InIndex;
};

struct GlobalEquationTerm {
  int NodeQuantityIndex, LoopQuantityIndex, TestQuantityIndex, InIndex;  // -1 for none
};

struct GlobalEquationData {
  int ConstraintType;              // code of Kw_ConstraintTypes
  int ConstraintIndex;             // -1 when the constraint is not provided
  GrowList *GlobalEquationTerm;    // of GlobalEquationTerm
};

struct EquationTerm {
  int Type;                        // EQUATION_*
  union {
    GalerkinTerm LocalTerm;        // Galerkin and deRham
    GlobalTermData GlobalTerm;
    GlobalEquationData GlobalEquation;
  } Case;
};

struct Formulation {
  char *Name;                      // owned
  int Type;                        // FORMULATION_*
  GrowList *DefineQuantity;        // of DefineQuantity
  GrowList *Equation;              // of EquationTerm
};

// One system of a resolution; a new one starts from Type 1 and DestinationSystem -1.
struct ResolutionSystem {
  char *Name;                      // owned
  int Type;                        // code of Kw_SystemTypes: 1 real, 2 complex
  GrowList *Formulations;          // of int, Formulation indices
  GrowList *Frequencies;           // of double
  char *SolverOptionsFile;         // owned
  char *MeshName;                  // owned
  char *AdaptationFile;            // owned; no keyword sets it
  GrowList *OriginSystems;         // of int, earlier systems of the same block
  char *DestinationSystemName;     // owned; resolved by the resolution driver
  int DestinationSystem;           // -1 until the driver resolves the name
};

// Operation codes the reader writes; the interpreter shares them.
enum {
  OPERATION_GENERATE = 1, OPERATION_SOLVE = 2, OPERATION_GENERATEJAC = 3, OPERATION_SOLVEJAC = 4,
  OPERATION_GENERATESEPARATE = 5, OPERATION_UPDATE = 6, OPERATION_UPDATECONSTRAINT = 7,
  OPERATION_LANCZOS = 8, OPERATION_SAVESOLUTION = 10, OPERATION_SAVESOLUTIONS = 11,
  OPERATION_READSOLUTION = 12, OPERATION_TRANSFERSOLUTION = 13, OPERATION_INITSOLUTION = 15,
  OPERATION_EIGENSOLVE = 16, OPERATION_EIGENSOLVEJAC = 17, OPERATION_EVALUATE = 18,
  OPERATION_SETTIME = 20, OPERATION_SETFREQUENCY = 21, OPERATION_TEST = 22,
  OPERATION_FOURIERTRANSFORM = 23, OPERATION_BREAK = 24, OPERATION_PRINT = 25, OPERATION_WRITE = 26,
  OPERATION_TIMELOOPTHETA = 30, OPERATION_TIMELOOPNEWMARK = 31, OPERATION_ITERATIVELOOP = 32,
  OPERATION_ITERATIVETIMEREDUCTION = 33, OPERATION_TIMELOOPRUNGEKUTTA = 34,
  OPERATION_ITERATIVELINEARSOLVER = 35, OPERATION_TIMELOOPADAPTIVE = 36, OPERATION_ITERATIVELOOPN = 37,
  OPERATION_CHANGEOFCOORDINATES = 40, OPERATION_SYSTEMCOMMAND = 50, OPERATION_POSTOPERATION = 60,
  OPERATION_GMSHREAD = 61, OPERATION_GMSHCLEARALL = 62, OPERATION_SETCOMMSELF = 63,
  OPERATION_SETCOMMWORLD = 64, OPERATION_BARRIER = 65, OPERATION_SELECTCORRECTION = 80,
  OPERATION_ADDCORRECTION = 81, OPERATION_INITCORRECTION = 82, OPERATION_MULTIPLYSOLUTION = 83,
  OPERATION_ADDOPPOSITEFULLSOLUTION = 84, OPERATION_TENSORPRODUCTSOLVE = 85,
  OPERATION_GENERATERHS = 100, OPERATION_GENERATEONLY = 101, OPERATION_GENERATEONLYJAC = 103,
  OPERATION_SAVESOLUTIONEXTENDEDMH = 111, OPERATION_SAVESOLUTIONWITHENTITYNUM = 121,
  OPERATION_SAVESOLUTIONMHTOTIME = 131, OPERATION_MESHMOVINGBAND2D = 222, OPERATION_SOLVEAGAIN = 223,
  OPERATION_SOLVEJACAGAIN = 224, OPERATION_SOLVENL = 233, OPERATION_SAVEMESH = 333,
  OPERATION_DEFORMMESH = 334, OPERATION_INITMOVINGBAND2D = 444, OPERATION_FOURIERTRANSFORMJ = 777,
  OPERATION_SOLVEJAC_ADAPTRELAX = 888, OPERATION_GENERATE_MH_MOVING = 999,
  OPERATION_GENERATE_MH_MOVING_SEPARATE = 9991, OPERATION_ADD_MH_MOVING = 9992,
  OPERATION_DUMMYDOFS = 9993
};

// One entry of the System list of TimeLoopAdaptive (and, with the error object, IterativeLoopN).
struct TimeLoopAdaptiveSystem {
  int SystemIndex;
  double RelativeTolerance, AbsoluteTolerance;
  int NormType;                    // Kw_NormTypes
  char *NormTypeName;              // owned, as written
};

struct IterativeLoopNSystem {
  int SystemIndex;
  double RelativeTolerance, AbsoluteTolerance;
  int NormType;                    // Kw_NormTypes
  char *NormTypeName;              // owned
  int ErrorObject;                 // Kw_LoopCriteria
  char *ErrorObjectName;           // owned
};

// One entry of the ChangeOfState block of IterativeTimeReduction.
struct ChangeOfState {
  int Type;                        // Kw_ChangeOfState, 1 until given
  int QuantityIndex, InIndex, FormulationIndex;  // -1 until given
  double Criterion;                // 0.01 until given
  void *InterpreterData1, *InterpreterData2;     // filled at run time
  int ExpressionIndex, ExpressionIndex2, FlagIndex;  // -1 until given
};

// One operation of a resolution's list; the payload member depends on Type. Strings and lists
// of a payload are owned by the record; nested operation lists too (GrowLists of Operation).
struct Operation {
  int Type;                        // OPERATION_* (0 is never stored)
  int DefineSystemIndex;           // index in the resolution's Systems, -1 for none
  int Rank;                        // process-rank filter, -1 for none
  union {
    struct { int GroupIndex; } Generate;                              // 1, 3, 5, 100 (-1: all)
    struct { int ExpressionIndex; } Expression;                       // 6, 18, 20, 21
    struct { int GroupIndex, Type; } UpdateConstraint;                // 7
    struct { GrowList *MatrixIndices; } GenerateOnly;                 // 101, 103 (int)
    struct { GrowList *Frequency; int SystemIndex[2]; } FourierTransform;          // 23
    struct { int SystemIndex[2]; double Period; GrowList *Scratch[2]; } FourierTransformJ; // 777
    struct { int Size; GrowList *Save; double Shift; } Lanczos;       // 8 (Save: int)
    struct { int NumEigenvalues; double Shift_r, Shift_i; } EigenSolve;            // 16, 17
    struct { int Flag; } SelectCorrection;                            // 80
    struct { double Alpha; } AddCorrection;                           // 81, 83 (the factor)
    struct { GrowList *DofNumber, *TimeStep, *Expressions; char *FileOut; } Print; // 25, 26
    struct { int GroupIndex, ExpressionIndex, Num, ExpressionIndex2; } ChangeOfCoordinates; // 40
    struct { GrowList *PostOperations; } PostOperation;               // 60 (char *, owned)
    struct { char *String; } Text;                                    // 50 command, 61 file
    struct { int CheckFirst; GrowList *Factors; } SolveJac_AdaptRelax;  // 888 (double)
    struct { int GroupIndex; char SaveFixed; } SaveSolutionWithEntityNum;          // 121
    struct { int NbrFreq; char *ResFile; } SaveSolutionExtendedMH;    // 111
    struct { GrowList *Time; char *ResFile; } SaveSolutionMHtoTime;   // 131 (double)
    struct { int GroupIndex; } MovingBand2D;                          // 222, 444
    struct { int GroupIndex; char *FileName; int ExpressionIndex; } SaveMesh;      // 333
    struct { char *Quantity, *MeshFile; int GeoDataIndex; double Factor; } DeformMesh; // 334
    struct { double Period; } Add_MH_Moving;                          // 9992
    struct { GrowList *Systems, *Systems2, *Values, *ValueLists; } TensorProductSolve; // 85
    struct { int ExpressionIndex; GrowList *Operation_True, *Operation_False; } Test; // 22
    struct { double Time0, TimeMax; int DTimeIndex, ThetaIndex; GrowList *Operation; } TimeLoopTheta; // 30
    struct { double Time0, TimeMax, Beta, Gamma; int DTimeIndex; GrowList *Operation; } TimeLoopNewmark; // 31
    struct { double Time0, TimeMax; GrowList *ButcherA, *ButcherB, *ButcherC; int DTimeIndex; }
      TimeLoopRungeKutta;                                             // 34 (double lists)
    struct {
      double Time0, TimeMax, DTimeInit, DTimeMin, DTimeMax;
      char *Scheme;
      GrowList *Breakpoints;       // double
      GrowList *Systems;           // of TimeLoopAdaptiveSystem
      GrowList *Operation, *OperationEnd;
    } TimeLoopAdaptive;                                               // 36
    struct { double Criterion; int NbrMaxIteration, RelaxationFactorIndex, Flag; GrowList *Operation; }
      IterativeLoop;                                                  // 32
    struct { int NbrMaxIteration, RelaxationFactorIndex; GrowList *Systems, *Operation; }
      IterativeLoopN;                                                 // 37 (of IterativeLoopNSystem)
    struct {
      double Criterion, DivisionCoefficient;
      int NbrMaxIteration, Flag;
      GrowList *ChangeOfState, *Operation, *OperationEnd;
    } IterativeTimeReduction;                                         // 33
    struct {
      char *Type;
      double Tolerance;
      int MaxIter, Restart;
      GrowList *MyFieldTag, *NeighborFieldTag;  // double
      GrowList *Operations, *Operations_Mv;     // the second is null
    } IterativeLinearSolver;                                          // 35
    struct { int GroupIndex; double Period; int NbrStep; GrowList *Operation; } Generate_MH_Moving; // 999, 9991
  } Case;
};

struct Resolution {
  char *Name;                      // owned
  GrowList *Systems;               // of ResolutionSystem, null without a System block
  GrowList *Operations;            // of Operation, null without an Operation block
};

// One term of a post-processing quantity; a new one starts with InIndex and the method
// indices -1, Type 0 until derived from its expression.
struct PostQuantityTerm {
  int Type;                        // QUANTITY_*
  int EvaluationType;              // 1 local, 2 integral (Kw_PostQuantityTermTypes)
  int TypeTimeDerivative;          // TD_*
  GrowList *WholeQuantity;         // of WholeQuantity
  int NbrReferencedQuantities;
  int *ReferencedQuantities;       // formulation quantity indices
  int *ReferencedQuantityTraceGroups;
  int InIndex, JacobianMethodIndex, IntegrationMethodIndex;  // -1 for none
};

struct PostQuantity {
  char *Name;                      // owned
  GrowList *Terms;                 // of PostQuantityTerm, null without a Value block
};

struct PostProcessing {
  char *Name;                      // owned
  int FormulationIndex;
  char *NameOfSystem;              // owned; resolved by the resolution driver
  GrowList *Quantities;            // of PostQuantity, null without a Quantity block
};

// A tag of a format string: the tag's value goes at Position of the text (Kw_PostTags code).
struct PostTagPosition {
  int Position, Tag;
};

// One item of a post-operation. Type: 1 print of a quantity, 2 print of a group, 4 print of an
// expression or text; SubType (Type 1): 1 region or global, 2 elements, 4 cut, 5 grid group,
// 6 point, 7 line, 8 plane, 9 box, 10 parametric grid, 11 region with argument.
struct PostSubOperation {
  int PostQuantities[2];           // indices in the post-processing's Quantities, -1 none
  int Supports[2];                 // support group of each quantity, -1 none
  int Type, SubType;
  int CombinationType;             // Kw_CombinationOperators code
  int Depth, Skin, Smoothing, Dimension, Comma, HarmonicToTime;
  int FileMode;                    // 0 plain File, 1 "File >", 2 "File >>" (append)
  int Format;                      // Kw_PostFormats code
  int Adapt, Sort, Iso, NoNewLine, NoTitle, DecomposeInSimplex;
  int NewCoordinates;
  char *NewCoordinatesFile;        // owned
  int ValueIndex;
  int ChangeOfCoordinates[3];      // expression indices, -1 none
  int LastTimeStepOnly, AppendTimeStepToFileName, OverrideTimeStepValue;
  int StoreIndex;                  // the Store number minus 1, -1 none
  char *SendToServer;              // owned
  int Legend;                      // 0 none, 1 time, 2 frequency, 3 eigenvalue
  int TimeStepsGiven;
  double LegendPosition[3];
  double Target;
  char *ValueName;                 // owned
  GrowList *HeaderText, *HeaderTags;   // char and PostTagPosition, null unless given
  GrowList *FormatText, *FormatTags;
  GrowList *FooterText, *FooterTags;
  char *FileName;                  // owned, AppendString already added; null for none
  GrowList *TimeSteps;             // int
  GrowList *Values, *IsoValues, *Frequencies;  // double
  GrowList *ChangeOfValues;        // int expression indices, null none
  GrowList *EvaluationPoints;      // double, 3n, null none
  union {
    int RegionIndex;               // SubType 1, 2, 5 (-1: global)
    struct {
      double x[4], y[4], z[4];
      int NbrDivisions[3];
    } Points;                      // SubType 4, 6 to 9
    struct {
      int ExpressionIndex[3];
      GrowList *ParameterValue[3]; // double, owned
    } OnParamGrid;                 // SubType 10
    struct {
      int RegionIndex, ArgumentIndex;
      double x[2];
      int NbrPoints;
    } WithArgument;                // SubType 11
    struct {
      int GroupIndex, InIndex;
    } PrintGroup;                  // Type 2
    struct {
      char *Text, *Text2;          // owned; Text2 null unless Str[...] was given
      int ExpressionIndex;         // -1 when none
    } Expression;                  // Type 4
  } Case;
};

struct PostOperation {
  char *Name;                      // owned
  char *AppendString;              // owned, or null
  int PostProcessingIndex;         // -1 until given
  int Format;                      // default format of the items (10, Gmsh)
  GrowList *Items;                 // of PostSubOperation, null without an Operation block
};

#endif
