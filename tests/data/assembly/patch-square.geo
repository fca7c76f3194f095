// Unstructured triangles on a skewed quadrilateral, for the linear patch test.
lc = 0.3;
Point(1) = {0, 0, 0, lc};
Point(2) = {1, 0.1, 0, lc};
Point(3) = {1.2, 1, 0, lc};
Point(4) = {-0.1, 0.9, 0, lc};
Point(5) = {0.45, 0.55, 0, lc / 3};
Line(1) = {1, 2};
Line(2) = {2, 3};
Line(3) = {3, 4};
Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4};
Plane Surface(1) = {1};
Point{5} In Surface{1};
Physical Curve(10) = {1, 2, 3, 4};
Physical Surface(20) = {1};
