// Mesh of capacitor.pro: a strip 3 mm long (x) and 1 mm high (y), two layers of
// structured quadrangles whose interface at x = 1 mm is a mesh line.
// Regions: 1 layer 1, 2 layer 2, 11 the plate at x = 0, 12 the plate at x = 3 mm.
// A copy of the layered-capacitor example's mesh.
d1 = 1e-3; d2 = 2e-3; h = 1e-3;
Point(1) = {0, 0, 0};       Point(2) = {d1, 0, 0};      Point(3) = {d1 + d2, 0, 0};
Point(4) = {d1 + d2, h, 0}; Point(5) = {d1, h, 0};      Point(6) = {0, h, 0};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 5};
Line(5) = {5, 6}; Line(6) = {6, 1}; Line(7) = {2, 5};
Curve Loop(1) = {1, 7, 5, 6};  Plane Surface(1) = {1};
Curve Loop(2) = {2, 3, 4, -7}; Plane Surface(2) = {2};
Transfinite Curve {1, 5} = 5;   // 4 elements across layer 1
Transfinite Curve {2, 4} = 9;   // 8 across layer 2
Transfinite Curve {3, 6, 7} = 4;
Transfinite Surface {1, 2};
Recombine Surface {1, 2};
Physical Surface(1) = {1};
Physical Surface(2) = {2};
Physical Curve(11) = {6};
Physical Curve(12) = {3};
