// The unit square in two layers with their interface x = 0.4 a mesh line: region 1 for
// x < 0.4, region 2 for x > 0.4, 11 the edge x = 0, 12 the edge x = 1. About 40 triangles.
lc = 0.25;
Point(1) = {0, 0, 0, lc};   Point(2) = {0.4, 0, 0, lc}; Point(3) = {1, 0, 0, lc};
Point(4) = {1, 1, 0, lc};   Point(5) = {0.4, 1, 0, lc}; Point(6) = {0, 1, 0, lc};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 5};
Line(5) = {5, 6}; Line(6) = {6, 1}; Line(7) = {2, 5};
Curve Loop(1) = {1, 7, 5, 6};  Plane Surface(1) = {1};
Curve Loop(2) = {2, 3, 4, -7}; Plane Surface(2) = {2};
Physical Surface(1) = {1};
Physical Surface(2) = {2};
Physical Curve(11) = {6};
Physical Curve(12) = {3};
