// post/PostFormatMesh.h: the mesh-based view output (-v2): the mesh in front of a new file and
// the element node data blocks of OnElementsOf prints of whole mesh elements; the first line
// of a new Gnuplot file.
#ifndef KESTRUM_POSTFORMATMESH_H
#define KESTRUM_POSTFORMATMESH_H

struct PostSubOperation;
struct PostElement;

// Format_MeshBased: 1 when PSO writes element node data (Gmsh format, -v2, and the print is
// one the mode is kept for), else 0.
int Format_MeshBased(const PostSubOperation *PSO);

// Format_KeepMeshMode: 1 when the -v2 mode holds for PSO: Format_MeshBased, and no element of
// its group is a second-order type whose piece takes the corners only (Line2, Triangle2,
// Quadrangle2). Walks the current mesh once: called once per print, by the post-operation.
// State: RunOpt, Problem_S.Group, the current mesh (read).
int Format_KeepMeshMode(const PostSubOperation *PSO);

// Format_WriteMesh: what goes in front of a print into an empty file: for Gmsh (10) in the
// mesh-based mode the $MeshFormat block and, unless SkipMesh, the current mesh ($Nodes,
// $Elements, text or binary with -bin); for Gnuplot (15) the line "# Kestrum 2.2.2, ascii"
// (or "binary"); nothing for the other formats.
// State: RunOpt (mode, -bin), the current mesh, the output stream.  On failure: "Unknown type
//        of element in Gmsh format" for an element of no mesher type (-1 written).
void Format_WriteMesh(int Format, int SkipMesh);

// Format_ElementDataStart / _Add / _End: collects the node values of each piece by mesh
// element number, step and harmonic; the end writes one $ElementNodeData block per step and
// harmonic (per step and time sample with HarmonicToTime), the elements by type and number.
// Add takes all steps of one piece before the next one (PE->Index a mesh element).
// State: the collection (kept between calls, reset by Start); PostOutput (view name, stream),
//        Current.TimeStep (the step number of a single-harmonic block).
void Format_ElementDataStart(PostSubOperation *PSO);
void Format_ElementDataAdd(PostSubOperation *PSO, double Time, int TimeStep, int NbTimeStep,
                           int NbrHarmonics, PostElement *PE);
void Format_ElementDataEnd(PostSubOperation *PSO);

#endif
