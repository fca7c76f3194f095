// A single point: the support of the lumped unknown (region 1).
Point(1) = {0, 0, 0};
Physical Point(1) = {1};
