// The unit square, region 1 (source) for x < 0.4 and region 2 beyond: a few dozen triangles,
// so that one time step costs little and a long loop is made of many steps.
lc = 0.3;
Point(1) = {0, 0, 0, lc};   Point(2) = {0.4, 0, 0, lc}; Point(3) = {1, 0, 0, lc};
Point(4) = {1, 1, 0, lc};   Point(5) = {0.4, 1, 0, lc}; Point(6) = {0, 1, 0, lc};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 5};
Line(5) = {5, 6}; Line(6) = {6, 1}; Line(7) = {2, 5};
Curve Loop(1) = {1, 7, 5, 6};  Plane Surface(1) = {1};
Curve Loop(2) = {2, 3, 4, -7}; Plane Surface(2) = {2};
Physical Surface(1) = {1};
Physical Surface(2) = {2};
