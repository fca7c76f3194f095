// Unit cube of 3 x 3 x 3 hexahedra.
Point(1) = {0, 0, 0, 1};
l[] = Extrude {1, 0, 0} { Point{1}; Layers{3}; };
s[] = Extrude {0, 1, 0} { Curve{l[1]}; Layers{3}; Recombine; };
v[] = Extrude {0, 0, 1} { Surface{s[1]}; Layers{3}; Recombine; };
Physical Volume(1) = {v[1]};
