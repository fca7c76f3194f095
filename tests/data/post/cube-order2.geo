// The unit cube in second-order tetrahedra (region 1), in which no point can be located.
Mesh.ElementOrder = 2;
lc = 1;
Point(1) = {0, 0, 0, lc}; Point(2) = {1, 0, 0, lc}; Point(3) = {1, 1, 0, lc}; Point(4) = {0, 1, 0, lc};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
v[] = Extrude {0, 0, 1} { Surface{1}; };
Physical Volume(1) = {v[1]};
