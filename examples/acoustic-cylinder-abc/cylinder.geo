// Mesh of cylinder.pro: the annulus a < r < R around a cylinder of radius a, triangles of
// size h (twenty per wavelength 1 by default). Regions: 1 the annulus, 11 the circle r = a,
// 12 the circle r = R.
// Mesh with: gmsh -2 -format msh22 cylinder.geo   (h halved: -setnumber h 0.025)
DefineConstant[ a = 0.5, R = 1.5, h = 0.05 ];
Point(1) = {0, 0, 0, h};
Point(2) = {a, 0, 0, h};  Point(3) = {-a, 0, 0, h};
Point(4) = {R, 0, 0, h};  Point(5) = {-R, 0, 0, h};
Circle(1) = {2, 1, 3}; Circle(2) = {3, 1, 2};
Circle(3) = {4, 1, 5}; Circle(4) = {5, 1, 4};
Curve Loop(1) = {3, 4}; Curve Loop(2) = {1, 2};
Plane Surface(1) = {1, 2};
Physical Surface(1) = {1};
Physical Curve(11) = {1, 2};
Physical Curve(12) = {3, 4};
