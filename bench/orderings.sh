#!/bin/bash
# bench/orderings.sh: MUMPS orderings and BLAS thread counts on one exported system (A.bin and
# b.bin as written by the solver with -ksp_view_mat binary:A.bin -ksp_view_rhs binary:b.bin),
# through the bare program. For each ICNTL(7) asked, prints the ordering MUMPS really used
# (INFOG(7)), the factorisation + solve wall time and the peak memory; then the default
# ordering under several OPENBLAS_NUM_THREADS values.
# Usage: bench/orderings.sh <build dir> <real|complex> A.bin b.bin [orderings] [threads]
#   defaults: orderings "0 2 3 4 5 6 7" (AMD AMF SCOTCH PORD METIS QAMD automatic),
#             threads "1 2 4 8"
set -u
build=$1 arith=$2 A=$3 b=$4
orderings=${5:-"0 2 3 4 5 6 7"}
threads=${6:-"1 2 4 8"}
bare=$build/bench/baresolve_$arith
[ -x "$bare" ] || { echo "missing $bare" >&2; exit 1; }
run() {  # prints "setup+solve peakMiB used-ordering"
  "$@" | awk '/^bare:/ { for(i = 1; i <= NF; i++) { if($i == "setup") s = $(i+1); if($i == "solve") v = $(i+1);
    if($i == "peak") p = $(i+1); if($i == "ordering") o = $(i+1) } printf "%8.2f %9.0f %5s\n", s + v, p, o }'
}
echo "ICNTL(7)  threads  fac+sol(s)  peak(MiB)  INFOG(7)"
for o in $orderings; do
  printf '%8s %8s ' "$o" 8
  OPENBLAS_NUM_THREADS=8 run "$bare" "$A" "$b" -mat_mumps_icntl_7 "$o"
done
for t in $threads; do
  printf '%8s %8s ' default "$t"
  OPENBLAS_NUM_THREADS=$t run "$bare" "$A" "$b"
done
