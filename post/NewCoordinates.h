// post/NewCoordinates.h: a mesh moved to the vectors of a written view and saved whole, for
// the NewCoordinates option of a print.
#ifndef KESTRUM_NEWCOORDINATES_H
#define KESTRUM_NEWCOORDINATES_H

// Pos_NewCoordinates: reads ViewFile (a view the print wrote) and MeshFile into the mesher
// library, moves every node of the mesh to the vector the view's first time step gives at it,
// and writes the moved mesh as MSH 2.2 text to Target (a name used as given), then prints
// "Wrote new coordinates in file %s". The mesher's list of views, its models, its current
// model and its output options are what they were when the call returns, on failure too.
// State:  the mesher library (which must be running).
// On failure: Msg_Error "Did not find new coordinate Vector at point (%g,%g,%g) from file %s"
//        (a node where the view has no vector), "Unable to open file '%s'" (Target), "Unable
//        to write file '%s'", OS_NOT_REGULAR_FILE, or what the library reports; returns -1,
//        and Target is left as it was. Returns 0 on success.
int Pos_NewCoordinates(const char *ViewFile, const char *MeshFile, const char *Target);

#endif
