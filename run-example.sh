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
cd examples/magnetostatic-core-coil
echo "== magnetostatic-core-coil: what the problem offers"
"$top/build/kestrum" core-coil
echo
echo "== magnetostatic-core-coil: solve MagSta_a and post-process Map_a"
set +e
"$top/build/kestrum" core-coil -solve MagSta_a -pos Map_a
rc=$?
set -e
echo
if [ $rc -ne 0 ]; then
  echo "The solver stopped with status $rc: reading the problem language, meshing and solving"
  echo "are not yet available in this build (see README.md), so no results were written."
else
  echo "Results are in $(pwd)."
fi
