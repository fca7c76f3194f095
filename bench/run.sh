#!/bin/bash
# bench/run.sh: the solver on P1 Poisson problems of the unit cube (bench/data/poisson.pro) at
# about 1e4, 1e5 and 1e6 nodes, phase by phase, next to the bare-library solve of the same
# exported system (baresolve_real / baresolve_complex).
#
# Per case: mesh generation (gmsh, hxt, 8 threads, MSH 2.2 binary); a run that only reads
# the problem and the mesh; the -pre, -cal and -pos runs, each under /usr/bin/time -v (wall
# time, peak resident memory); PETSc's -log_view events of the -cal run (factorisation +
# solve = PCSetUp + KSPSolve, and the residual check of a direct solve, KestrumResidual); the
# bare program on the -cal run's A.bin and b.bin with the solver's own MUMPS default (null-pivot
# detection, ICNTL(24) 1) and the same options. Prints one table and the ratios solver/bare.
#
# Usage:  bench/run.sh [build directory, default ./build] [case ...]
#   cases (default: all but r5e6):  r1e4 r1e5 r3e5 c1e4 c1e5 c2e5  (direct: MUMPS LU)
#                                   i1e6 i5e6  (iterative: -ksp_type cg -pc_type gamg)
# Environment: BLAS_THREADS (default 8, as the solver's start-up cap) sets OPENBLAS_NUM_THREADS
#   for both programs; EXTRA adds options to both solves (e.g. "-mat_mumps_icntl_7 0");
#   KEEP=1 keeps the working directory; WORK sets it.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
build=$(cd "$build" && pwd) || exit 1
shift || true
cases=${*:-"r1e4 r1e5 r3e5 c1e4 c1e5 c2e5 i1e6"}
export OPENBLAS_NUM_THREADS=${BLAS_THREADS:-8}
extra=${EXTRA:-}
work=${WORK:-$(mktemp -d /tmp/kestrum_bench_XXXXXX)}
mkdir -p "$work"
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
for p in "$build/kestrum" "$build/kestrum-real" "$build/bench/baresolve_real" "$build/bench/baresolve_complex"; do
  [ -x "$p" ] || { echo "missing $p (build the tree first)" >&2; exit 1; }
done
command -v gmsh >/dev/null || { echo "missing gmsh" >&2; exit 1; }
cp "$here/data/poisson.pro" "$here/data/cube.geo" "$work/"
cd "$work" || exit 1

# case -> characteristic length, solver, resolution, post-operation, options
describe() {
  local direct="" iter="-ksp_type cg -pc_type gamg -ksp_rtol 1e-8"
  case $1 in
    r1e4) echo "0.040 kestrum-real Real MapReal real $direct" ;;
    r1e5) echo "0.0185 kestrum-real Real MapReal real $direct" ;;
    r3e5) echo "0.0128 kestrum-real Real MapReal real $direct" ;;
    c1e4) echo "0.040 kestrum Complex MapComplex complex $direct" ;;
    c1e5) echo "0.0185 kestrum Complex MapComplex complex $direct" ;;
    c2e5) echo "0.0147 kestrum Complex MapComplex complex $direct" ;;
    i1e6) echo "0.0086 kestrum-real Real MapReal real $iter" ;;
    i5e6) echo "0.0050 kestrum-real Real MapReal real $iter" ;;
    *) return 1 ;;
  esac
}

# timed <tag> command...: runs under /usr/bin/time -v; sets wall (s) and peak (MiB).
timed() {
  local tag=$1; shift
  /usr/bin/time -v -o "$tag.time" "$@" > "$tag.out" 2>&1
  local rc=$?
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0;
           for(i = 1; i <= n; i++) s = s * 60 + t[i]; printf "%.2f", s }' "$tag.time")
  peak=$(awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }' "$tag.time")
  [ $rc = 0 ] || echo "  ($tag failed with status $rc, see $work/$tag.out)" >&2
  return $rc
}

# The time of one -log_view event (0 if absent), with Digits decimals (default 2).
event() { awk -v e="$1" -v d="${3:-2}" '$1 == e { t = $4 } END { printf "%.*f", d, t + 0 }' "$2"; }

printf '%-6s %9s %9s | %6s %6s %6s %6s %7s %7s %5s %6s | %7s %7s %6s %6s | %7s %5s %5s %3s %5s\n' \
  case nodes unknowns mesh read pre gen fac+sol check chk% pos total bare peak bpeak solve/b mem/b own% ord load
for c in $cases; do
  d=$(describe "$c") || { echo "unknown case $c" >&2; continue; }
  set -- $d
  lc=$1 exe=$2 res=$3 post=$4 arith=$5; shift 5
  opts="$* $extra"
  msh=cube_$lc.msh
  if [ ! -s "$msh" ]; then
    timed mesh_$c gmsh -3 -format msh22 -bin -algo hxt -nt 8 -clmax "$lc" cube.geo -o "$msh" || continue
    tmesh=$wall
  else tmesh=0; fi
  nodes=$(grep -a -m1 -A1 '^\$Nodes' "$msh" | tail -1 | tr -d '\r')
  rm -f poisson.pre poisson.res v.pos
  timed read_$c "$build/$exe" poisson.pro -msh "$msh" -v 1 || continue
  tread=$wall
  timed pre_$c "$build/$exe" poisson.pro -msh "$msh" -pre "$res" -v 2 || continue
  tpre=$wall
  load=$(cut -d' ' -f1 /proc/loadavg)  # the machine is shared: the load beside every figure
  timed cal_$c "$build/$exe" poisson.pro -msh "$msh" -cal -v 2 -log_view -ksp_view_mat binary:A.bin \
    -ksp_view_rhs binary:b.bin -ksp_view $opts || continue
  tcal=$wall pcal=$peak
  timed pos_$c "$build/$exe" poisson.pro -msh "$msh" -pos "$post" -v 2 || continue
  tpos=$wall
  # factorisation + solve: PCSetUp runs before KSPSolve's own event for a direct solve; an
  # iterative set-up may run inside it.
  pcs=$(event PCSetUp cal_$c.out) kss=$(event KSPSolve cal_$c.out)
  tfs=$(awk -v p="$pcs" -v k="$kss" 'BEGIN { printf "%.2f", (p > k ? p + k : k) }')
  # the residual check after a direct solve (none after an iterative one), against fac+sol
  tck=$(event KestrumResidual cal_$c.out 4)
  pck=$(awk -v c="$tck" -v f="$tfs" 'BEGIN { printf "%.2f", (f > 0 ? 100 * c / f : 0) }')
  ord=$(awk '/INFOG\(7\)/ { print $NF; exit }' cal_$c.out)
  case $c in i*) own="" ;; *) own="-mat_mumps_icntl_24 1" ;; esac  # the solver's MUMPS default
  timed bare_$c "$build/bench/baresolve_$arith" A.bin b.bin $own $opts || continue
  pbare=$peak
  unknowns=$(awk '/^bare:/ { sub(/,.*/, "", $3); print $3 }' bare_$c.out)
  bfs=$(awk '/^bare:/ { for(i = 1; i <= NF; i++) { if($i == "setup") s = $(i+1); if($i == "solve") v = $(i+1) } print s + v }' bare_$c.out)
  tgen=$(awk -v a="$tcal" -v r="$tread" -v f="$tfs" 'BEGIN { g = a - r - f; printf "%.2f", (g < 0 ? 0 : g) }')
  ttot=$(awk -v a="$tpre" -v b="$tcal" -v c="$tpos" 'BEGIN { printf "%.2f", a + b + c }')
  printf '%-6s %9s %9s | %6s %6s %6s %6s %7s %7s %5s %6s | %7s %7s %6s %6s | %7s %5s %5s %3s %5s\n' \
    "$c" "$nodes" "${unknowns:-?}" "$tmesh" "$tread" "$tpre" "$tgen" "$tfs" "$tck" "$pck" "$tpos" "$tcal" "$bfs" \
    "$pcal" "$pbare" \
    "$(awk -v a="$tfs" -v b="$bfs" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')" \
    "$(awk -v a="$pcal" -v b="$pbare" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')" \
    "$(awk -v a="$tcal" -v b="$bfs" 'BEGIN { printf "%.1f", (a > 0 ? 100 * (a - b) / a : 0) }')" "${ord:--}" \
    "$load"
  rm -f A.bin b.bin A.bin.info b.bin.info v.pos
done
cat <<'TXT'
Columns: wall seconds of the mesh generation, a run that only reads problem and mesh, the -pre
run, generation (= -cal run - read - fac+sol), factorisation + solve (PCSetUp + KSPSolve events),
the residual check of the direct solve (KestrumResidual event; 0 for an iterative solve) and
chk% = check / fac+sol, the -pos run, and "total" = the whole -cal run; "bare" = set-up + solve
of the bare program;
peak = resident MiB of the -cal run, bpeak of the bare program; solve/b and mem/b the ratios;
own% = (total - bare) / total, the solver's own share of the -cal run; ord = MUMPS INFOG(7)
(0 AMD, 2 AMF, 3 SCOTCH, 4 PORD, 5 METIS, 6 QAMD); load = the 1-minute load average when the
-cal run started.
TXT
