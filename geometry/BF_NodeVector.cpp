// geometry/BF_NodeVector.cpp: the vector variants of the nodal functions (one Cartesian
// component carries the scalar function) and their strain parts in real components.
// Reads:   the element's InvJac at the current point (strain parts), through Form1.
// Writes:  the result only.  Globals: none.
// Errors:  those of the scalar or gradient function called; the other components are cleared
//          first (vector variants) or nothing is written (strain parts).
#include "BasisFunctionTable.h"
#include "ChangeOfCoordinates.h"
#include "Element.h"
#include "common/Message.h"

namespace {

// Real-space gradient of the scalar function whose reference gradient Grad gives; false when
// the gradient function reported an error (the caller then writes nothing).
inline bool realGradient(BasisFunctionPointer Grad, Element *E, int n, double u, double v,
                         double w, double g[3])
{
  // Grad hands back no status here, so failure is detected by comparing the message counter before
  // and after the call. The snapshot must come first: with 3 errors already counted, 3 afterwards
  // means success and 4 means this call failed, so older errors do not spoil a good result. Any
  // component Grad leaves unwritten enters the transformation as 0, because d starts cleared. On
  // false, g is still uninitialised, which is why each strain function returns before it reads g
  // or touches s. On true, g holds the gradient mapped by Form1, so the element's Jacobian data
  // must belong to the point (u, v, w).
  const int errors = Msg.errorCount;
  double d[3] = { 0., 0., 0. };
  Grad(E, n, u, v, w, d);
  if(Msg.errorCount != errors) return false;
  ChangeOfCoord_Form1(E, d, g);
  return true;
}

}  // namespace

// BF_NodeX... / BF_NodeY... / BF_NodeZ...: the scalar function of the suffix in component
// x, y or z, the other two 0.  BF_Node?_D1...: normal strain, BF_Node?_D2...: engineering
// shear strain, BF_Node?_D12...: plane strain vector, in real components (the element's
// Jacobian must be current).  Out: s[3].  State: none.  On failure: the called function's.
#define BF_NODE_VECTOR(SUFFIX, SCALAR, GRAD)                                                    \
  void BF_NodeX##SUFFIX(struct Element *E, int n, double u, double v, double w, double *s)     \
  {                                                                                             \
    s[1] = s[2] = 0.;                                                                           \
    SCALAR(E, n, u, v, w, &s[0]);                                                               \
  }                                                                                             \
  void BF_NodeY##SUFFIX(struct Element *E, int n, double u, double v, double w, double *s)     \
  {                                                                                             \
    s[0] = s[2] = 0.;                                                                           \
    SCALAR(E, n, u, v, w, &s[1]);                                                               \
  }                                                                                             \
  void BF_NodeZ##SUFFIX(struct Element *E, int n, double u, double v, double w, double *s)     \
  {                                                                                             \
    s[0] = s[1] = 0.;                                                                           \
    SCALAR(E, n, u, v, w, &s[2]);                                                               \
  }                                                                                             \
  void BF_NodeX_D1##SUFFIX(struct Element *E, int n, double u, double v, double w, double *s)  \
  {                                                                                             \
    double g[3];                                                                                \
    if(!realGradient(GRAD, E, n, u, v, w, g)) return;                                           \
    s[0] = g[0]; s[1] = 0.; s[2] = 0.;                                                          \
  }                                                                                             \
  void BF_NodeY_D1##SUFFIX(struct Element *E, int n, double u, double v, double w, double *s)  \
  {                                                                                             \
    double g[3];                                                                                \
    if(!realGradient(GRAD, E, n, u, v, w, g)) return;                                           \
    s[0] = 0.; s[1] = g[1]; s[2] = 0.;                                                          \
  }                                                                                             \
  void BF_NodeZ_D1##SUFFIX(struct Element *E, int n, double u, double v, double w, double *s)  \
  {                                                                                             \
    double g[3];                                                                                \
    if(!realGradient(GRAD, E, n, u, v, w, g)) return;                                           \
    s[0] = 0.; s[1] = 0.; s[2] = g[2];                                                          \
  }                                                                                             \
  void BF_NodeX_D2##SUFFIX(struct Element *E, int n, double u, double v, double w, double *s)  \
  {                                                                                             \
    double g[3];                                                                                \
    if(!realGradient(GRAD, E, n, u, v, w, g)) return;                                           \
    s[0] = g[1]; s[1] = 0.; s[2] = g[2];                                                        \
  }                                                                                             \
  void BF_NodeY_D2##SUFFIX(struct Element *E, int n, double u, double v, double w, double *s)  \
  {                                                                                             \
    double g[3];                                                                                \
    if(!realGradient(GRAD, E, n, u, v, w, g)) return;                                           \
    s[0] = g[0]; s[1] = g[2]; s[2] = 0.;                                                        \
  }                                                                                             \
  void BF_NodeZ_D2##SUFFIX(struct Element *E, int n, double u, double v, double w, double *s)  \
  {                                                                                             \
    double g[3];                                                                                \
    if(!realGradient(GRAD, E, n, u, v, w, g)) return;                                           \
    s[0] = 0.; s[1] = g[1]; s[2] = g[0];                                                        \
  }

// Each line generates nine functions; the empty first argument gives the plain names, such as
// BF_NodeX_D1. The D2 slots are ordered xy, yz, zx, so contributions of the three components can
// be summed slot by slot. With g = (2, 3, 5), X_D2 gives (3, 0, 5), Y_D2 (2, 5, 0) and Z_D2 (0, 3,
// 2). D12 is ordered xx, yy, xy instead: the same g gives (2, 0, 3) for X and (0, 3, 2) for Y. The
// vector variants pass the address of one slot of s, so SCALAR must write a single double; more
// would overwrite cleared slots or, for Z, run past s[2].
BF_NODE_VECTOR(, BF_Node, BF_GradNode)
BF_NODE_VECTOR(_2E, BF_Node_2E, BF_GradNode_2E)
BF_NODE_VECTOR(_2F, BF_Node_2F, BF_GradNode_2F)
BF_NODE_VECTOR(_2V, BF_Node_2V, BF_GradNode_2V)
BF_NODE_VECTOR(_3E, BF_Node_3E, BF_GradNode_3E)
BF_NODE_VECTOR(_3F, BF_Node_3F, BF_GradNode_3F)
BF_NODE_VECTOR(_3V, BF_Node_3V, BF_GradNode_3V)

#define BF_NODE_D12(SUFFIX, GRAD)                                                               \
  void BF_NodeX_D12##SUFFIX(struct Element *E, int n, double u, double v, double w, double *s) \
  {                                                                                             \
    double g[3];                                                                                \
    if(!realGradient(GRAD, E, n, u, v, w, g)) return;                                           \
    s[0] = g[0]; s[1] = 0.; s[2] = g[1];                                                        \
  }                                                                                             \
  void BF_NodeY_D12##SUFFIX(struct Element *E, int n, double u, double v, double w, double *s) \
  {                                                                                             \
    double g[3];                                                                                \
    if(!realGradient(GRAD, E, n, u, v, w, g)) return;                                           \
    s[0] = 0.; s[1] = g[1]; s[2] = g[0];                                                        \
  }                                                                                             \
  void BF_NodeZ_D12##SUFFIX(struct Element *, int, double, double, double, double *s)          \
  {                                                                                             \
    s[0] = s[1] = s[2] = 0.;                                                                    \
  }

BF_NODE_D12(, BF_GradNode)
BF_NODE_D12(_2E, BF_GradNode_2E)
