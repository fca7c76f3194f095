// Mesh of diffusion.pro, the adaptive run of the slab: the slab -d < x < d (d = 20 mm) in a
// strip 2 mm high, 40 structured quadrangles across. Regions: 1 the slab, 11 its faces x = -d and x = d.
// Mesh with: gmsh -2 -format msh22 diffusion.geo
d = 0.02; h = 0.002; N = 40;
Point(1) = {-d, 0, 0}; Point(2) = {d, 0, 0}; Point(3) = {d, h, 0}; Point(4) = {-d, h, 0};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4}; Plane Surface(1) = {1};
Transfinite Curve {1, 3} = N + 1;
Transfinite Curve {2, 4} = 2;
Transfinite Surface {1};
Recombine Surface {1};
Physical Surface(1) = {1};
Physical Curve(11) = {2, 4};
