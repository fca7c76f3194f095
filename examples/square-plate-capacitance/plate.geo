// Mesh of plate.pro: a square plate of side a in the plane z = 0, centred on the origin, in
// structured triangles whose rows crowd toward the edges (the charge density is singular
// there). Region 1: the plate.
// Mesh with: gmsh -2 -format msh22 plate.geo   (n divisions per side: -setnumber n 24)
DefineConstant[ a = 1, n = 12 ];
Point(1) = {-a/2, -a/2, 0}; Point(2) = {a/2, -a/2, 0};
Point(3) = {a/2, a/2, 0};   Point(4) = {-a/2, a/2, 0};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
Transfinite Curve {1, 2, 3, 4} = n + 1 Using Bump 0.25;
Transfinite Surface {1} Alternate;
Physical Surface(1) = {1};
