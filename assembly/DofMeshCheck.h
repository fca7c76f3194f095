// assembly/DofMeshCheck.h: the entities that the Dofs of a pre-processing file name, checked
// against the mesh they are read with. A file made on another mesh would otherwise put its
// unknowns on whatever entities carry the same numbers.
#ifndef KESTRUM_DOFMESHCHECK_H
#define KESTRUM_DOFMESHCHECK_H

#include "assembly/DofData.h"
#include "geometry/GeoData.h"

// What a call checks: nodes, elements (VolumesOf) and regions need only the mesh file; edges
// and facets need the numbering that the pre-processing file's mesh sections give back.
enum { DOF_CHECK_NODES_ELEMENTS_REGIONS = 1, DOF_CHECK_EDGES_FACETS = 2 };

// Dof_CheckEntitiesInMesh: every Dof of D's DofList whose basis function's entity group makes
// its entity a node, edge, facet, element or region (Region and GroupsOf groups) names one
// that Geo holds. Global regions are not checked: a Global group may list a region without
// elements. Cost: one array lookup and one sorted or direct lookup per entity.
// In: What (DOF_CHECK_* bits); FileName names the file in the message.  State: Problem_S's
// function spaces and groups; sorts Geo's nodes.
// On failure: Msg_Error("%s %d of '%s' is not in mesh '%s'") with "Node", "Edge", "Facet",
// "Element" or "Region", the number, FileName and the mesh file; returns -1, else 0.
int Dof_CheckEntitiesInMesh(DofData *D, GeoData *Geo, const char *FileName, int What);

#endif
