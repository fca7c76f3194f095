// geometry/IntegrationRuleStandIns.cpp: stand-ins for the integration rules, distinct symbols
// so that the rule tables and their lookups behave for real. The module that implements the
// rules removes them here.
// State: none.  Errors: Msg_Error "Integration rule '%s' is not yet available"; the outputs
//        are not set.
#include "IntegrationRuleTables.h"
#include "common/Message.h"

static void notYetAvailable(const char *name)
{
  Msg_Error("Integration rule '%s' is not yet available", name);
}

#define STAND_IN(f) \
  void f(int, int, double &, double &, double &, double &) { notYetAvailable(#f); }

STAND_IN(Gauss_Point)
STAND_IN(Gauss_Line)
STAND_IN(Gauss_Triangle)
STAND_IN(Gauss_Quadrangle)
STAND_IN(Gauss_Tetrahedron)
STAND_IN(Gauss_Hexahedron)
STAND_IN(Gauss_Prism)
STAND_IN(Gauss_Pyramid)
STAND_IN(GaussLegendre_Triangle)
STAND_IN(GaussLegendre_Quadrangle)
STAND_IN(GaussLegendre_Tetrahedron)
STAND_IN(GaussLegendre_Hexahedron)
STAND_IN(GaussModified_Triangle)
STAND_IN(GaussModified_Quadrangle)
