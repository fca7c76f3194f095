// One triangle with nodes (0,0), (1,0), (0,1): its Jacobian is 1, so an integral of 1 with a
// rule whose weights include 1/r is the sum of the weights.
h = 10;
Point(1) = {0, 0, 0, h}; Point(2) = {1, 0, 0, h}; Point(3) = {0, 1, 0, h};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 1};
Curve Loop(1) = {1, 2, 3}; Plane Surface(1) = {1};
Physical Surface(1) = {1};
