// Two points: a lumped unknown on each, told apart by their coordinate.
Point(1) = {1, 0, 0};
Point(2) = {2, 0, 0};
Physical Point(1) = {1, 2};
