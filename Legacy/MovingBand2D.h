// Legacy/MovingBand2D.h: the 2-D moving band: a layer of triangles between two contours
// (one on the moving part, one on the fixed part) rebuilt after every motion.
#ifndef KESTRUM_MOVINGBAND2D_H
#define KESTRUM_MOVINGBAND2D_H

struct Group;
struct GrowList;

// Operation_Init_MovingBand2D: chains and checks both contours, finds closed contours, the
// periodicity and opposite senses, and reserves the band's element numbers (max + 1 on).
// A second call only warns "Init_MovingBand has already been done!: Skipping".
// On failure: "MovingBand2D contour must contain only LINE elements", "Moving Band contour is
// not connected !!", "Wrong periodicity %d in MovingBand2D", "MovingBand2D contour 1 needs at
// least 2 lines", "MovingBand2D contour 2 needs at least 1 line"; the band stays uninitialised.
void Operation_Init_MovingBand2D(Group *G);
// Operation_Mesh_MovingBand2D: initialises when needed, reads both contours' node positions
// and writes the band's triangles into the current mesh (appended the first time, their nodes
// rewritten afterwards).  On failure: "Meshing of 2D Moving Band failed!!! (%d != %d || %d !=
// %d)", "Colinear points in Delauny_1234 ..."; no element is written.
void Operation_Mesh_MovingBand2D(Group *G);

// Delauny_1234: of the triangles P1 P2 P3 (1) and P1 P2 P4 (2), the one whose angle facing
// P1 P2 has the smaller cotangent magnitude (ties: 2); its area in *A1 or *A2.
// Returns 1 or 2, or 0 after "Colinear points in Delauny_1234 ..." (no area written).
int Delauny_1234(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                 double y4, double *A1, double *A2);

// MovingBand2D_Area: the total area of the band's last triangulation (0 before any).
double MovingBand2D_Area(Group *G);

#endif
