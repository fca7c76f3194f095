// assembly/EvaluationState.h: the one process-wide record of the current evaluation (where and
// when every evaluation routine evaluates). Zero at start; the keyword table of current values
// points at its double fields, so the record is a plain global with fixed addresses.
#ifndef KESTRUM_EVALUATIONSTATE_H
#define KESTRUM_EVALUATIONSTATE_H

struct ResolutionSystem;
struct DofData;
struct GeoData;
struct Element;

enum { NBR_MAX_BASISFUNCTIONS = 81 };

struct EvaluationState {
  int NbrSystems;                  // DofData records of the running resolution
  struct ResolutionSystem *CurrentSystem; // system of the operation being run
  struct DofData *DofDataArray;          // the NbrSystems systems of the resolution
  struct DofData *DofData;         // the current system
  struct GeoData *GeoData;         // the current mesh
  int NbrHar;                      // harmonics of the current system (1 or 2)
  int Region;                      // region of the current element; -999: no support
  int GlobalEntity;                // entity of the global quantity being printed
  int NumEntity;                   // entity read by the index built-in functions
  int NumEntityInElement;          // local index of that entity in its element
  int EntityOfBasisFunction[NBR_MAX_BASISFUNCTIONS];
  struct Element *Element;         // element being integrated or evaluated
  int SupportGroup;                // group of the current equation term
  struct Element *ElementSource;   // source element of an integral quantity or term
  int SourceSupportGroup;          // group over which the source elements are walked
  int TypeTime;                    // 1 static, 2 theta, 3 Newmark, 4 Gear
  int TypeAssembly;                // 1 normal, 2 separate matrices
  int SubTimeStep;                 // sub-step of the iterative time reduction
  int ElementAssemblyMode;         // 0 every pair, 1 diagonal, 2 diagonal with -1
  double x, y, z;                  // current point, real coordinates ($X $Y $Z, $U $V $W)
  double u, v, w;                  // current point, reference coordinates
  double xs, ys, zs;               // source point, real coordinates ($XS ..., $US ...)
  double us, vs, ws;               // source point, reference coordinates
  double a, b, c;                  // free values of a print operation ($A $B $C)
  double xp, yp, zp;               // second point of a print operation ($XP $YP $ZP)
  double ut, vt, wt;               // current point on the trace element
  double Val[9];                   // $Val0 .. $Val8
  double Time;                     // $Time, $Eigenvalue, $EigenvalueReal
  double TimeImag;                 // $TimeImag, $EigenvalueImag
  double TimeStep;                 // $TimeStep
  double DTime;                    // $DTime
  double Theta;                    // $Theta
  double Beta;
  double Gamma;
  double PredictorOrder;
  double GearOrder;
  double PredictorCoef[7];
  double GearCoef[6];
  double GearBeta;
  double ErrorEstimateCoef[2];
  double Iteration;                // $Iteration, $Iter
  double IterationState[3];
};

// Written by the resolution driver, the operation interpreter, the time loops, the formulation
// treatment and the post-processing walk; saved and restored by routines that change a field
// for one evaluation. Zero at start.
extern EvaluationState Current;

#endif
