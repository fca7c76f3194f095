#!/usr/bin/env bash
# Installs what is missing, builds both solvers and all tests in build/ and in the sanitizer
# tree build-asan/ (AddressSanitizer + UndefinedBehaviorSanitizer), runs every test, then fuzzes
# every reader for a few seconds (build-fuzz/).
# The exit status is the tests'.
set -euo pipefail
cd "$(dirname "$0")"

./install-deps.sh
jobs=$(nproc)
export OMPI_MCA_ess_singleton_isolated=1

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTRUM_SANITIZE=ON -DKESTRUM_BENCH=OFF
cmake --build build-asan -j "$jobs"

status=0
echo "== tests (optimised build)"
ctest --test-dir build --output-on-failure -j "$jobs" || status=1
echo "== tests (sanitizer build)"
ctest --test-dir build-asan --output-on-failure -j "$jobs" || status=1
echo "== fuzzing every reader briefly (tests/fuzz/run.sh SECONDS runs longer)"
tests/fuzz/run.sh "${KESTRUM_FUZZ_SECONDS:-10}" || status=1
exit $status
