// The unit cube for bench/run.sh: volume region 1, its six faces region 2.
// The element size comes from the command line (-clmax).
SetFactory("OpenCASCADE");
Box(1) = {0, 0, 0, 1, 1, 1};
Physical Volume(1) = {1};
Physical Surface(2) = {1, 2, 3, 4, 5, 6};
