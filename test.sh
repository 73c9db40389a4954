#!/usr/bin/env bash
# Sets up what is missing, then builds with warnings as errors and runs every
# test twice: under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-test, Debug), and optimised at -O2 without sanitizers
# (build-test-o2), where faults that only the optimiser brings out show. Last,
# each fuzz target runs a fixed number of inputs (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
jobs=$(nproc)
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DCINDRAL_WERROR=ON -DCINDRAL_SANITIZE=ON >/dev/null
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs"

cmake -S . -B build-test-o2 -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DCINDRAL_WERROR=ON -DCINDRAL_SANITIZE=OFF -DCINDRAL_TESTS=ON -DCINDRAL_BENCH=OFF >/dev/null
cmake --build build-test-o2 -j"$jobs"
ctest --test-dir build-test-o2 --output-on-failure -j"$jobs"

bash scripts/fuzz.sh
