// language/ProblemRows.h: the rows of the Group, Expression, Constraint, JacobianMethod and
// IntegrationMethod lists as the problem reader builds them, and the term record of the
// compiled run-time expressions (WholeQuantity). Read by every later subsystem by index.
#ifndef KESTRUM_PROBLEMROWS_H
#define KESTRUM_PROBLEMROWS_H

#include "assembly/BuiltinFunctionTable.h"
#include "common/GrowList.h"
#include "geometry/IntegrationRuleTables.h"

struct Value;
struct Network;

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

#endif
