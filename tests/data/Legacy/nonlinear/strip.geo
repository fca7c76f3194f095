// Mesh of saturation.pro: the strip 0 < x < 1 in a band 0.1 high, 20 structured quadrangles
// along x. Regions: 1 the strip, 11 its side x = 0.
// Mesh with: gmsh -2 -format msh22 strip.geo
Point(1) = {0, 0, 0}; Point(2) = {1, 0, 0}; Point(3) = {1, 0.1, 0}; Point(4) = {0, 0.1, 0};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
Transfinite Curve {1, 3} = 21;
Transfinite Curve {2, 4} = 2;
Transfinite Surface {1};
Recombine Surface {1};
Physical Surface(1) = {1};
Physical Curve(11) = {4};
