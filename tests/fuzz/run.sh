#!/usr/bin/env bash
# tests/fuzz/run.sh SECONDS [TARGET...]: builds the fuzz targets (AFL++ compilers,
# AddressSanitizer and UndefinedBehaviorSanitizer) in build-fuzz/ and fuzzes every reader (or
# the TARGETs named: problem, mesh, adaptation, pre_real, ...) for SECONDS each from the
# seed corpus in tests/fuzz/corpus/ and the test fixtures. Fails on any crash, hang or sanitizer report; prints the
# executions per target. Findings stay in build-fuzz/findings/<target>/default/{crashes,hangs}.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
only=" $* "

./install-deps.sh --fuzz
jobs=$(nproc)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
CC=afl-clang-fast CXX=afl-clang-fast++ cmake -S . -B build-fuzz -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUM_SANITIZE=ON -DKESTRUM_FUZZ=ON \
  -DKESTRUM_TESTS=OFF -DKESTRUM_BENCH=OFF > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build build-fuzz -j "$jobs" >> "$log" 2>&1 || { tail -50 "$log"; exit 1; }

# A rejected input ends with the solver's error exit, which is a normal end here; leaks of
# rejected inputs are not findings (the sanitizer test suite checks leaks of good reads).
# The memory limit: a larger block is refused, and the reader ends with its out-of-memory
# message (a range of a thousand million values is legitimate and asks 8 GB at once).
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1:max_allocation_size_mb=2048
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
export OMPI_MCA_ess_singleton_isolated=1 OPENBLAS_NUM_THREADS=1
export AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1
export AFL_NO_AFFINITY=1 AFL_SKIP_CRASHES=0 AFL_QUIET=1

# target:corpus. Each target's seeds are its corpus folder (seeds of its own and the
# regression inputs of findings) plus the test fixtures of its format.
targets=(problem:problem mesh:mesh adaptation:adaptation pre_real:pre pre_complex:pre
         res_real:res res_complex:res onelab_text:onelab_text socket_frames:socket_frames
         onelab_db:onelab_db)
fixtures_problem=(examples/*/*.pro tests/data/language/*.pro tests/data/language/corpus/*.pro)
fixtures_mesh=(tests/data/geometry/*.msh examples/*/*.msh)
fixtures_adaptation=() fixtures_pre=() fixtures_res=() fixtures_onelab_text=() fixtures_socket_frames=()
fixtures_onelab_db=(tests/data/common/*.db)
# repeat TEXT COUNT: TEXT COUNT times, without a line end.
repeat() { local i; for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done; }
# The long-token seeds (under the fuzzer's 1 MB seed limit) are made here, not kept in git.
long_token_seeds() {
  local x7=$(repeat x 1000) a9=$(repeat a 900)
  { echo 'x = 1;'; printf '/*'; repeat "$x7" 700; echo; } > "$1/long-comment-open.pro"
  { printf '/* '; repeat 'comment ' 87500; echo '*/'; echo 'x = 1;'; } > "$1/long-comment.pro"
  { echo '// One identifier of many characters.'; repeat "$a9" 500; echo ' = 1;'
    printf 'b = 2 * '; repeat "$a9" 500; echo ';'; } > "$1/long-identifier.pro"
  { printf 'x = '; repeat "$(repeat 9 1000)" 700; echo ';'; } > "$1/long-number.pro"
  { echo '// One string far past the longest a string may be.'
    printf 's = "'; repeat "$x7" 700; echo '";'; } > "$1/long-string.pro"
}
seeds=$(mktemp -d)
trap 'rm -f "$log"; rm -rf "$seeds"' EXIT
status=0
findings=build-fuzz/findings
mkdir -p "$findings"
printf '%-18s %12s %10s %8s %6s\n' target executions paths crashes hangs
for t in "${targets[@]}"; do
  name=${t%%:*}
  kind=${t#*:}
  [ "$only" = "  " ] || [[ "$only" == *" $name "* ]] || continue
  corpus=$seeds/$name
  mkdir -p "$corpus"
  [ -d "tests/fuzz/corpus/$kind" ] && cp tests/fuzz/corpus/"$kind"/* "$corpus"/
  [ "$kind" = problem ] && long_token_seeds "$corpus"
  fixtures="fixtures_${kind}[@]"
  for f in "${!fixtures}"; do [ -f "$f" ] && cp "$f" "$corpus/"; done
  out=$findings/$name
  rm -rf "$out"
  # Inputs that include files are read from a scratch directory, never from the sources.
  work=$(mktemp -d)
  (cd "$work" && afl-fuzz -V "$seconds" -t 2000 -m none -i "$corpus" -o "$OLDPWD/$out" \
     -- "$OLDPWD/build-fuzz/tests/fuzz/fuzz_$name" @@ > "$OLDPWD/$out.log" 2>&1) || {
    echo "fuzz_$name: afl-fuzz failed"; tail -20 "$out.log"; status=1; rm -rf "$work"; continue; }
  rm -rf "$work"
  stats=$out/default/fuzzer_stats
  execs=$(awk -F: '/^execs_done/ {gsub(/ /,"",$2); print $2}' "$stats")
  paths=$(awk -F: '/^corpus_count/ {gsub(/ /,"",$2); print $2}' "$stats")
  crashes=$(find "$out/default/crashes" -type f -name 'id:*' | wc -l)
  # A run over the fuzzer's time limit counts as a hang only if it still does not end in
  # thirty seconds on its own (a loaded machine makes slow inputs look hung).
  hangs=0
  for h in "$out"/default/hangs/id:*; do
    [ -e "$h" ] || continue
    rc=0
    (cd "$(mktemp -d)" && timeout 30 "$OLDPWD/build-fuzz/tests/fuzz/fuzz_$name" "$h" \
       > /dev/null 2>&1) || rc=$?
    if [ "$rc" -eq 124 ] || [ "$rc" -gt 128 ]; then hangs=$((hangs + 1)); fi
  done
  printf '%-18s %12s %10s %8s %6s\n' "fuzz_$name" "$execs" "$paths" "$crashes" "$hangs"
  if [ "$crashes" -ne 0 ] || [ "$hangs" -ne 0 ]; then status=1; fi
done
exit $status
