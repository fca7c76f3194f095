// geometry/BasisFunctionStandIns.cpp: stand-ins for the basis functions whose families are built
// later; each is a distinct symbol, so the table, the lookups and the printer behave for real.
// A module that implements a family removes its stand-ins here.
// State: none.  Errors: Msg_Error "Basis function '%s' is not yet available".
#include "BasisFunctionTable.h"
#include "common/Message.h"

static void notYetAvailable(const char *name)
{
  Msg_Error("Basis function '%s' is not yet available", name);
}

#define STAND_IN(f) \
  void f(struct Element *, int, double, double, double, double *) { notYetAvailable(#f); }

STAND_IN(BF_GroupOfNodes)
STAND_IN(BF_GradGroupOfNodes)
STAND_IN(BF_GroupOfNodes_2E)
STAND_IN(BF_GradGroupOfNodes_2E)
STAND_IN(BF_GroupOfNodes_2F)
STAND_IN(BF_GradGroupOfNodes_2F)
STAND_IN(BF_GroupOfNodes_2V)
STAND_IN(BF_GradGroupOfNodes_2V)
STAND_IN(BF_GroupOfNodes_3E)
STAND_IN(BF_GradGroupOfNodes_3E)
STAND_IN(BF_GroupOfNodes_3F)
STAND_IN(BF_GradGroupOfNodes_3F)
STAND_IN(BF_GroupOfNodes_3V)
STAND_IN(BF_GradGroupOfNodes_3V)
STAND_IN(BF_GroupOfPerpendicularEdges)
STAND_IN(BF_CurlGroupOfPerpendicularEdges)
STAND_IN(BF_GroupOfPerpendicularEdges_2E)
STAND_IN(BF_CurlGroupOfPerpendicularEdges_2E)
STAND_IN(BF_GroupOfPerpendicularEdges_2F)
STAND_IN(BF_CurlGroupOfPerpendicularEdges_2F)
STAND_IN(BF_GroupOfPerpendicularEdges_2V)
STAND_IN(BF_CurlGroupOfPerpendicularEdges_2V)
STAND_IN(BF_GroupOfPerpendicularEdges_3E)
STAND_IN(BF_CurlGroupOfPerpendicularEdges_3E)
STAND_IN(BF_GroupOfPerpendicularEdges_3F)
STAND_IN(BF_CurlGroupOfPerpendicularEdges_3F)
STAND_IN(BF_GroupOfPerpendicularEdges_3V)
STAND_IN(BF_CurlGroupOfPerpendicularEdges_3V)
STAND_IN(BF_GroupOfNodesX)
STAND_IN(BF_GroupOfNodesX_D1)
STAND_IN(BF_GroupOfNodesX_D2)
STAND_IN(BF_GroupOfNodesY)
STAND_IN(BF_GroupOfNodesY_D1)
STAND_IN(BF_GroupOfNodesY_D2)
STAND_IN(BF_GroupOfNodesZ)
STAND_IN(BF_GroupOfNodesZ_D1)
STAND_IN(BF_GroupOfNodesZ_D2)
STAND_IN(BF_GroupOfNodesX_D12)
STAND_IN(BF_GroupOfNodesY_D12)
STAND_IN(BF_GroupOfNodesZ_D12)
STAND_IN(BF_Region)
STAND_IN(BF_dRegion)
STAND_IN(BF_RegionX)
STAND_IN(BF_dRegionX)
STAND_IN(BF_RegionY)
STAND_IN(BF_dRegionY)
STAND_IN(BF_RegionZ)
STAND_IN(BF_dRegionZ)
STAND_IN(BF_Global)
STAND_IN(BF_dGlobal)
