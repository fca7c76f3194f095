// Legacy/MeshOperations.h: the interpreter's operations that move or write the mesh.
#ifndef KESTRUM_MESHOPERATIONS_H
#define KESTRUM_MESHOPERATIONS_H

struct DofData;
struct GeoData;
struct Operation;
struct ResolutionSystem;

// Operation_ChangeOfCoordinates: every node of the NodesOf group (less its Not list) moves to
// the expression's value at the node; the trace node prints its trace expression before and
// after.  State: the current mesh's nodes, Current.x, y, z.  On failure: "ChangeOfCoordinates:
// Group must be of NodesOf function type" (nothing moved), a missing node.
void Operation_ChangeOfCoordinates(Operation *Op);

// Operation_FindMeshOfDeformeMesh: prints "DeformeMesh[%s, %s, '%s']" and stores the index of
// the loaded mesh of the operation's file name (absent: the command-line mesh) in the
// payload.  In: NbrGeoData meshes at GeoDataBase.  Returns 0, or -1 after "DeformeMesh: Wrong
// NameOfMeshFile %s".
int Operation_FindMeshOfDeformeMesh(Operation *Op, const char *SystemName, GeoData *GeoDataBase,
                                    int NbrGeoData);
// Operation_DeformeMesh: each node of the system's own mesh carrying a BF_NodeX/Y/Z Dof of the
// quantity takes factor x the Dof's real value + the node's coordinate in the named mesh; the
// named mesh becomes current.  On failure: "DeformeMesh: Only one formulation must be
// associated to the system %s", "Unknown Quantity '%s' in Formulation %s" (nothing moved).
void Operation_DeformeMesh(ResolutionSystem *S, Operation *Op, DofData *D, GeoData *GeoDataBase);

// Operation_SaveMesh: the group's regions of the current mesh in the older node/element
// format; a relative name goes to the problem directory; with an expression the name is a
// format of one numeric conversion for its value.  On failure: "Wrong format '%s' in
// SaveMesh", the writer's errors.
void Operation_SaveMesh(Operation *Op);

#endif
