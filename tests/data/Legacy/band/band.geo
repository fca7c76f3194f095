// Two concentric regular polygons as line meshes, one segment per side: contour 1 (region 21)
// of N1 sides at radius R1, contour 2 (region 22) of N2 sides at radius R2.
// Mesh with: gmsh -1 -format msh22 band.geo -o band.msh
// Periodic variants: -setnumber Half 1 (contour 1 the N1/2 sides of y >= 0) -o half.msh,
// and -setnumber Half 1 -setnumber N1 6 -setnumber N2 7 -o odd.msh
If(!Exists(N1)) N1 = 36; EndIf
If(!Exists(N2)) N2 = 48; EndIf
If(!Exists(Half)) Half = 0; EndIf
R1 = 1; R2 = 1.2; lc = 10;
n1 = Half ? N1 / 2 : N1;
For i In {0 : n1 - (Half ? 0 : 1)}
  Point(1 + i) = {R1 * Cos(2 * Pi * i / N1), R1 * Sin(2 * Pi * i / N1), 0, lc};
EndFor
For i In {0 : n1 - 1}
  Line(1 + i) = {1 + i, Half ? 2 + i : 1 + (i + 1) % N1};
EndFor
For i In {0 : N2 - 1}
  Point(1001 + i) = {R2 * Cos(2 * Pi * i / N2), R2 * Sin(2 * Pi * i / N2), 0, lc};
EndFor
For i In {0 : N2 - 1}
  Line(1001 + i) = {1001 + i, 1001 + (i + 1) % N2};
EndFor
Physical Curve(21) = {1 : n1};
Physical Curve(22) = {1001 : 1000 + N2};
// Broken contours for the error cases: one side, two sides apart, a point.
Physical Curve(23) = {1};
Physical Curve(24) = {1, 3};
Physical Point(25) = {1};
