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
run_step "magnetostatic-core-coil: solve MagSta_a and print the magnetic energy (writes core-coil.pre and core-coil.res)" \
  core-coil -solve MagSta_a -pos Energy

cd "$top/examples/layered-capacitor"
run_step "layered-capacitor: electrostatics of two dielectric layers, solve EleSta_v, view v.pos" \
  capacitor -solve EleSta_v -pos Map_v

cd "$top/examples/eddy-current-slab"
run_step "eddy-current-slab: eddy currents in a slab at 50 Hz, solve Eddy_h, view h.pos" \
  slab -solve Eddy_h -pos Map_h

cd "$top/examples/transient-slab-diffusion"
run_step "transient-slab-diffusion: a field step diffusing into a slab, TimeLoopTheta, view h.pos" \
  diffusion -solve Diffusion_h -pos Map_h

cd "$top/examples/saturated-core-coil"
run_step "saturated-core-coil: a saturable core, Newton iterations (IterativeLoop), view b.pos" \
  saturated -solve Newton_a -pos Map_b
run_step "saturated-core-coil: the same field with SolveNL (PETSc SNES)" saturated -solve Snes_a

cd "$top/examples"
if [ $failed -ne 0 ]; then
  echo "Not every step ran to its end (see the messages above). The examples left their"
  echo "results in their folders under $(pwd)."
else
  echo "Results (.pre, .res, and the .pos views that gmsh opens) are in the example folders"
  echo "under $(pwd)."
fi
