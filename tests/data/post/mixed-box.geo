// A 2 x 1 x 1 box meshed in three parts along x: hexahedra (transfinite, recombined,
// extruded), prisms (extruded triangles) and tetrahedra (unstructured); the mesher puts
// pyramids on the quadrangles the tetrahedra meet. Every face is planar. The bottom face
// (quadrangles and triangles) is a surface region.
// gmsh -3 -format msh22 mixed-box.geo -o mixed-box.msh
lc = 0.3;
Point(1) = {0, 0, 0, lc};   Point(2) = {0.5, 0, 0, lc}; Point(3) = {1, 0, 0, lc}; Point(4) = {2, 0, 0, lc};
Point(5) = {0, 1, 0, lc};   Point(6) = {0.5, 1, 0, lc}; Point(7) = {1, 1, 0, lc}; Point(8) = {2, 1, 0, lc};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4};
Line(4) = {5, 6}; Line(5) = {6, 7}; Line(6) = {7, 8};
Line(7) = {1, 5}; Line(8) = {2, 6}; Line(9) = {3, 7}; Line(10) = {4, 8};
Curve Loop(1) = {1, 8, -4, -7}; Plane Surface(1) = {1};
Curve Loop(2) = {2, 9, -5, -8}; Plane Surface(2) = {2};
Curve Loop(3) = {3, 10, -6, -9}; Plane Surface(3) = {3};
Transfinite Curve{1, 4} = 3; Transfinite Curve{7, 8} = 5;
Transfinite Surface{1}; Recombine Surface{1};
Transfinite Curve{9} = 5;
hex[] = Extrude {0, 0, 1} { Surface{1}; Layers{3}; Recombine; };
prism[] = Extrude {0, 0, 1} { Surface{2}; Layers{3}; Recombine; };
tet[] = Extrude {0, 0, 1} { Surface{3}; };
Physical Volume(1) = {hex[1]};
Physical Volume(2) = {prism[1]};
Physical Volume(3) = {tet[1]};
Physical Surface(10) = {1, 2, 3};
