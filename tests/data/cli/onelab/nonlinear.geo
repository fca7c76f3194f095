// The unit square of nonlinear.pro, region 1, with its edges x = 0 (region 11) and x = 1 (region 12).
// About 30 triangles.
lc = 0.3;
Point(1) = {0, 0, 0, lc}; Point(2) = {1, 0, 0, lc};
Point(3) = {1, 1, 0, lc}; Point(4) = {0, 1, 0, lc};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
Physical Surface(1) = {1};
Physical Curve(11) = {4};
Physical Curve(12) = {2};
