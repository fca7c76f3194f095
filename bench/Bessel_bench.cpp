// bench/Bessel_bench.cpp: placeholder until the drivers exist.
#include <cstdio>
int main() { std::puts("bessel_bench: drivers not yet written"); return 0; }
