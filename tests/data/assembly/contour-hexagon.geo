// A convex hexagon of line elements (counter-clockwise, two per side) whose element numbers
// overlap those of contours.geo, for a cache that must not mix meshes.
lc = 0.6;
For i In {0:5}
  a = 2 * Pi * i / 6;
  Point(i + 1) = {2 * Cos(a), 1.5 * Sin(a), 0, lc};
EndFor
For i In {0:5}
  Line(i + 1) = {i + 1, (i + 1) % 6 + 1};
EndFor
Transfinite Curve{1:6} = 3;
Physical Curve(11) = {1:6};
