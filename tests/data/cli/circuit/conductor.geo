// A rectangular conductor 2 x 0.5 between two electrodes, on an unstructured triangulation.
// Regions: 1 the conductor, 11 the electrode at x = 0, 12 the electrode at x = 2.
h = 0.2;
Point(1) = {0, 0, 0, h}; Point(2) = {2, 0, 0, h}; Point(3) = {2, 0.5, 0, h}; Point(4) = {0, 0.5, 0, h};
Point(5) = {0.7, 0.2, 0, h / 2};  // a finer spot, so that the triangulation is not regular
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
Point{5} In Surface{1};
Physical Surface(1) = {1};
Physical Curve(11) = {4};
Physical Curve(12) = {2};
