// Two points: region 1 carries the lumped unknown, region 2 only completes a group of two.
Point(1) = {0, 0, 0};
Point(2) = {1, 0, 0};
Physical Point(1) = {1};
Physical Point(2) = {2};
