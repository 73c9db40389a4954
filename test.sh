#!/usr/bin/env bash
# Sets up what is missing, then builds with warnings as errors and runs every
# test twice: under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-test, Debug), and optimised at -O2 without sanitizers
# (build-test-o2), where faults that only the optimiser brings out show; from
# the -O2 tree every benchmark runs once, so one that no longer runs fails
# here. Then the board's pure model and its tests, the recorded games among
# them, build with Clang (build-test-clang). Last, each fuzz target runs a
# fixed number of inputs (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
jobs=$(nproc)
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The leaderboard service's tests run on PostgreSQL too: on the server
# CINDRAL_TEST_POSTGRES_URL names, else on a throwaway one started here when
# PostgreSQL is installed. Without one those cases are left out, in one line
# (CI sets CINDRAL_REQUIRE_POSTGRES=1, which makes that a failure).
skip_postgres=()
if [ -z "${CINDRAL_TEST_POSTGRES_URL:-}" ]; then
  pgdir=$(mktemp -d)
  if url=$(bash scripts/pg-test-cluster.sh start "$pgdir" fast 2>"$pgdir.err"); then
    export CINDRAL_TEST_POSTGRES_URL=$url
    trap 'bash scripts/pg-test-cluster.sh stop "$pgdir"; rm -f "$pgdir.err"' EXIT
  else
    if [ "${CINDRAL_REQUIRE_POSTGRES:-}" = 1 ]; then
      cat "$pgdir.err" >&2
      echo "PostgreSQL is required (CINDRAL_REQUIRE_POSTGRES=1) but no server could be started" >&2
      exit 1
    fi
    echo "Skipping the leaderboard service's PostgreSQL tests: no PostgreSQL server here ($(head -1 "$pgdir.err"))"
    rm -rf "$pgdir" "$pgdir.err"
    skip_postgres=(-E '/Postgres$')
  fi
fi

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DCINDRAL_WERROR=ON -DCINDRAL_SANITIZE=ON >/dev/null
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs" "${skip_postgres[@]}"

cmake -S . -B build-test-o2 -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DCINDRAL_WERROR=ON -DCINDRAL_SANITIZE=OFF -DCINDRAL_TESTS=ON -DCINDRAL_BENCH=ON >/dev/null
cmake --build build-test-o2 -j"$jobs"
ctest --test-dir build-test-o2 --output-on-failure -j"$jobs" "${skip_postgres[@]}"
# Each benchmark once, for its shortest time (about a second in all): a
# crash or a refused setup fails the run. The figures are docs/performance.md's.
./build-test-o2/bench/cindral_bench --benchmark_min_time=0 >build-test-o2/bench-once.txt 2>&1 ||
  { cat build-test-o2/bench-once.txt; echo "a benchmark failed" >&2; exit 1; }
echo "every benchmark ran once ($(grep -c '^BM_' build-test-o2/bench-once.txt) lines)"

cmake -S . -B build-test-clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DCINDRAL_MODEL_ONLY=ON -DCINDRAL_WERROR=ON >/dev/null
cmake --build build-test-clang -j"$jobs"
ctest --test-dir build-test-clang --output-on-failure -j"$jobs"

bash scripts/fuzz.sh
