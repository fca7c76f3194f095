#!/usr/bin/env bash
# Installs what is missing, builds the solvers in build/ and runs the bundled examples, each in
# its own folder under examples/, where the solver writes its results.
set -euo pipefail
cd "$(dirname "$0")"

./install-deps.sh
export OMPI_MCA_ess_singleton_isolated=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target kestrum kestrum-real

top=$(pwd)
failed=0
# run_step TITLE ARGS...: one solver run in the example's folder; a failure is reported, and
# the remaining steps still run.
run_step() {
  local title=$1
  shift
  echo "== $title"
  if "$top/build/kestrum" "$@"; then
    echo "-- done"
  else
    echo "-- the solver stopped with status $?"
    failed=1
  fi
  echo
}

cd "$top/examples/constants-and-loops"
run_step "constants-and-loops: constants, lists, loops and printing" turns

cd "$top/examples/magnetostatic-core-coil"
run_step "magnetostatic-core-coil: what the problem offers" core-coil
run_step "magnetostatic-core-coil: solve MagSta_a and post-process Map_a" core-coil -solve MagSta_a -pos Map_a

if [ $failed -ne 0 ]; then
  echo "Not every step ran to its end: the solver reads the problems but does not yet run"
  echo "their resolutions (see README.md), so no results were written."
else
  echo "Results are in $(pwd)."
fi
