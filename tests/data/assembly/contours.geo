// Two copies of a convex pentagon made of line elements, two per side: region 11 runs
// counter-clockwise, region 12 (shifted by 10 in x) clockwise; region 13 is an open straight
// polyline, region 14 three lines meeting at one node.
lc = 0.6;
For k In {0:1}
  For i In {0:4}
    a = 2 * Pi * i / 5 + 0.3;
    r = 1 + 0.15 * i;
    Point(10 * k + i + 1) = {10 * k + r * Cos(a), r * Sin(a), 0, lc};
  EndFor
EndFor
For i In {0:4}
  Line(i + 1) = {i + 1, (i + 1) % 5 + 1};
  Line(i + 11) = {(i + 1) % 5 + 11, i + 11};
EndFor
Point(21) = {0, -5, 0, lc};
Point(22) = {2, -4, 0, lc};
Line(21) = {21, 22};
Transfinite Curve{1:5, 11:15} = 3;
Transfinite Curve{21} = 4;
Physical Curve(11) = {1:5};
Physical Curve(12) = {11:15};
Physical Curve(13) = {21};
Point(31) = {5, -5, 0, lc};
Point(32) = {6, -5, 0, lc};
Point(33) = {4.5, -4, 0, lc};
Point(34) = {4.5, -6, 0, lc};
Line(31) = {31, 32};
Line(32) = {31, 33};
Line(33) = {34, 31};
Transfinite Curve{31:33} = 2;
Physical Curve(14) = {31:33};
