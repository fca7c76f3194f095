// A single point: the support of a lumped (zero-dimensional) unknown.
Point(1) = {0, 0, 0};
Physical Point(1) = {1};
