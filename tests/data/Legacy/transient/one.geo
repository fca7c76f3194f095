// A single point: the support of a lumped (zero-dimensional) unknown.
// Mesh with: gmsh -1 -format msh22 one.geo
Point(1) = {0, 0, 0};
Physical Point(1) = {1};
