// A strip 1 x 0.25 of structured triangles (8 x 2 cells) for strip.pro.
// Regions: 1 the strip, 11 the end x = 0, 12 the end x = 1.
L = 1; H = 0.25;
Point(1) = {0, 0, 0}; Point(2) = {L, 0, 0}; Point(3) = {L, H, 0}; Point(4) = {0, H, 0};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
Transfinite Curve {1, 3} = 9;
Transfinite Curve {2, 4} = 3;
Transfinite Surface {1};
Physical Surface(1) = {1};
Physical Curve(11) = {4};
Physical Curve(12) = {2};
