#!/usr/bin/env bash
# Installs the Debian packages that building and testing need; does nothing when all are there.
# With --fuzz, also what the fuzz build needs; with --fixtures, what the reference-value scripts need. Runs as root without prompts (apt-get update once, then --no-install-recommends).
set -euo pipefail

PACKAGES=(
  petsc-dev libpetsc-complex-dev slepc-dev libslepc-real-dev libslepc-complex-dev
  libmumps-dev libmetis-dev libarpack2-dev libopenblas-dev liblapack-dev libgsl-dev
  libgmsh-dev gmsh flex bison cmake ninja-build g++ pkg-config libgtest-dev googletest
  python3 python3-meshio gnuplot-nox
)
# (python3-meshio and gnuplot-nox: independent readers of the mesh-based views and Gnuplot
# tables in the post-processing tests.)
# The fuzz build (tests/fuzz/run.sh) also needs the fuzzer and its compilers.
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(afl++ clang)
fi
# The scripts that compute committed reference values (not run by CI) use mpmath.
if [ "${1:-}" = "--fixtures" ]; then
  PACKAGES+=(python3-mpmath)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
