// Mesh of coil-circuit.pro: a coil of two sides wound on a linear iron core, in a square of air.
// Regions: 1 air, 2 core, 3 the coil side carrying the current along +z (right of the core),
// 4 the return side (left), 10 the outer boundary. The source and the resistor of the circuit
// have no mesh: they are only regions of the problem file (101, 102).
// Mesh with: gmsh -2 -format msh22 coil-circuit.geo
lc_air = 0.03;   // element size at the outer boundary
lc_in  = 0.006;  // element size at the core and the coil

// Outer square of air, 0.4 m wide.
Point(1) = {-0.2, -0.2, 0, lc_air};
Point(2) = { 0.2, -0.2, 0, lc_air};
Point(3) = { 0.2,  0.2, 0, lc_air};
Point(4) = {-0.2,  0.2, 0, lc_air};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4};

// Core, 3 cm x 8 cm.
Point(11) = {-0.015, -0.04, 0, lc_in};
Point(12) = { 0.015, -0.04, 0, lc_in};
Point(13) = { 0.015,  0.04, 0, lc_in};
Point(14) = {-0.015,  0.04, 0, lc_in};
Line(11) = {11, 12}; Line(12) = {12, 13}; Line(13) = {13, 14}; Line(14) = {14, 11};
Curve Loop(2) = {11, 12, 13, 14};

// Coil side 3: 1 cm x 2 cm, 5 mm from the core.
Point(21) = {0.02, -0.01, 0, lc_in};
Point(22) = {0.03, -0.01, 0, lc_in};
Point(23) = {0.03,  0.01, 0, lc_in};
Point(24) = {0.02,  0.01, 0, lc_in};
Line(21) = {21, 22}; Line(22) = {22, 23}; Line(23) = {23, 24}; Line(24) = {24, 21};
Curve Loop(3) = {21, 22, 23, 24};

// Coil side 4, its mirror image.
Point(31) = {-0.03, -0.01, 0, lc_in};
Point(32) = {-0.02, -0.01, 0, lc_in};
Point(33) = {-0.02,  0.01, 0, lc_in};
Point(34) = {-0.03,  0.01, 0, lc_in};
Line(31) = {31, 32}; Line(32) = {32, 33}; Line(33) = {33, 34}; Line(34) = {34, 31};
Curve Loop(4) = {31, 32, 33, 34};

Plane Surface(1) = {1, 2, 3, 4};  // air with three holes
Plane Surface(2) = {2};
Plane Surface(3) = {3};
Plane Surface(4) = {4};

Physical Surface(1) = {1};
Physical Surface(2) = {2};
Physical Surface(3) = {3};
Physical Surface(4) = {4};
Physical Curve(10) = {1, 2, 3, 4};
