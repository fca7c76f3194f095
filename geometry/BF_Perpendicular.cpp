// geometry/BF_Perpendicular.cpp: the perpendicular families of planar problems. A nodal function
// becomes a field along z (BF_PerpendicularEdge*) and an edge function is turned a quarter turn
// about z (BF_PerpendicularFacet*); their partners are built from the gradient and the curl.
// State: none.  Errors: those of the nodal and edge function called (same text).
#include "BasisFunctionTable.h"

// (0, 0, f) and (g_v, -g_u, g_w) from the nodal function and its gradient.
#define PERPENDICULAR_EDGE(Suffix)                                                          \
  void BF_PerpendicularEdge##Suffix(struct Element *Element, int NumEntity, double u,      \
                                    double v, double w, double *s)                         \
  {                                                                                        \
    double f[3] = {0., 0., 0.};                                                            \
    BF_Node##Suffix(Element, NumEntity, u, v, w, f);                                       \
    s[0] = 0.;                                                                             \
    s[1] = 0.;                                                                             \
    s[2] = f[0];                                                                           \
  }                                                                                        \
  void BF_CurlPerpendicularEdge##Suffix(struct Element *Element, int NumEntity, double u,  \
                                        double v, double w, double *s)                     \
  {                                                                                        \
    double g[3] = {0., 0., 0.};                                                            \
    BF_GradNode##Suffix(Element, NumEntity, u, v, w, g);                                   \
    s[0] = g[1];                                                                           \
    s[1] = -g[0];                                                                          \
    s[2] = g[2];                                                                           \
  }

// (-e_v, e_u, e_w) and (-c_w, c_v, 0) from the edge function and its curl.
#define PERPENDICULAR_FACET(Suffix)                                                         \
  void BF_PerpendicularFacet##Suffix(struct Element *Element, int NumEntity, double u,     \
                                     double v, double w, double *s)                        \
  {                                                                                        \
    double e[3] = {0., 0., 0.};                                                            \
    BF_Edge##Suffix(Element, NumEntity, u, v, w, e);                                       \
    s[0] = -e[1];                                                                          \
    s[1] = e[0];                                                                           \
    s[2] = e[2];                                                                           \
  }                                                                                        \
  void BF_DivPerpendicularFacet##Suffix(struct Element *Element, int NumEntity, double u,  \
                                        double v, double w, double *s)                     \
  {                                                                                        \
    double c[3] = {0., 0., 0.};                                                            \
    BF_CurlEdge##Suffix(Element, NumEntity, u, v, w, c);                                   \
    s[0] = -c[2];                                                                          \
    s[1] = c[1];                                                                           \
    s[2] = 0.;                                                                             \
  }

// The empty argument yields the unsuffixed pair built on BF_Node and BF_GradNode; a new suffix
// needs both nodal functions. The curl of (0, 0, f) is (df/dv, -df/du, 0), so g = (2, 3, 0)
// becomes (3, -2, 0). For the facets, e = (2, 3, 0) turns into (-3, 2, 0), whose divergence is
// minus the w component of the edge curl: c = (0, 0, 4) gives (-4, 0, 0). Results stay in
// reference components, as no change of coordinates is applied here. Local arrays let components
// be swapped without overwriting, and since they start at zero, whatever the called function
// leaves unwritten reaches s as 0.
PERPENDICULAR_EDGE()
PERPENDICULAR_EDGE(_2E)
PERPENDICULAR_EDGE(_2F)
PERPENDICULAR_EDGE(_2V)
PERPENDICULAR_EDGE(_3E)
PERPENDICULAR_EDGE(_3F)
PERPENDICULAR_EDGE(_3V)

PERPENDICULAR_FACET()
PERPENDICULAR_FACET(_2E)
PERPENDICULAR_FACET(_2F)
PERPENDICULAR_FACET(_2V)
PERPENDICULAR_FACET(_3E)
PERPENDICULAR_FACET(_3F_a)
PERPENDICULAR_FACET(_3F_b)
PERPENDICULAR_FACET(_3F_c)
PERPENDICULAR_FACET(_3V)
PERPENDICULAR_FACET(_4E)
PERPENDICULAR_FACET(_4F)
PERPENDICULAR_FACET(_4V)
