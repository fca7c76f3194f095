// Unstructured triangles on a skewed triangle away from the origin, for the integral-term
// checks (no symmetry of the square helps them).
lc = 0.5;
Point(1) = {0.3, -0.2, 0, lc};
Point(2) = {1.7, 0.4, 0, lc};
Point(3) = {0.6, 1.3, 0, lc};
Line(1) = {1, 2};
Line(2) = {2, 3};
Line(3) = {3, 1};
Curve Loop(1) = {1, 2, 3};
Plane Surface(1) = {1};
Physical Surface(20) = {1};
