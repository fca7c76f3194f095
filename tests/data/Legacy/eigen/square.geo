// Unit square of N x N structured quadrangles. Regions: 1 the square, 11 its boundary.
// Mesh with: gmsh -2 -format msh22 -setnumber N 32 square.geo -o square32.msh
If(!Exists(N)) N = 32; EndIf
Point(1) = {0, 0, 0}; Point(2) = {1, 0, 0}; Point(3) = {1, 1, 0}; Point(4) = {0, 1, 0};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
Transfinite Curve {1, 2, 3, 4} = N + 1;
Transfinite Surface {1};
Recombine Surface {1};
Physical Surface(1) = {1};
Physical Curve(11) = {1, 2, 3, 4};
