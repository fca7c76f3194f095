// The unit cube of structured tetrahedra (3 x 3 x 3 cells) for box.pro.
// Regions: 1 the cube, 11 the face x = 0, 12 the face x = 1, 13 the faces z = 0 and z = 1.
SetFactory("OpenCASCADE");
Box(1) = {0, 0, 0, 1, 1, 1};
Transfinite Curve {:} = 4;
Transfinite Surface {:};
Transfinite Volume {1};
Physical Volume(1) = {1};
Physical Surface(11) = {1};
Physical Surface(12) = {2};
Physical Surface(13) = {5, 6};
