#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and runs them.
#
#   scripts/fuzz.sh                  every target for a fixed number of runs
#                                    (CINDRAL_FUZZ_RUNS, default 20000) from a
#                                    fixed seed, on its seed corpus: ./test.sh
#   scripts/fuzz.sh TARGET [ARG...]  one target (store, record, history, strings,
#                                    script, consent, replay or window) with libFuzzer's
#                                    arguments, growing the working corpus build-fuzz/corpus/TARGET
#
# A fault leaves the input that caused it in build-fuzz/crash-TARGET-*.
# docs/reliability.md says more.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(store record history strings script consent replay window)
dict_of() {
  case $1 in
    store | record | history | consent | window) echo fuzz/json.dict ;;
    *) echo "fuzz/$1.dict" ;;
  esac
}
# The longest input to try. libFuzzer's default is 4 KiB (or the longest
# seed); a player's store, record and history grow well past that, so those
# three get room for 128 KiB files (a later -max_len of the command line wins).
max_len_of() {
  case $1 in
    store | record | history) echo -max_len=131072 ;;
  esac
}

if [ $# -gt 0 ]; then
  case " ${targets[*]} " in
    *" $1 "*) ;;
    *) echo "usage: scripts/fuzz.sh [store|record|history|strings|script|consent|replay|window [libFuzzer arguments]]" >&2; exit 2 ;;
  esac
fi

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCINDRAL_FUZZ=ON \
  -DCINDRAL_TESTS=OFF -DCINDRAL_BENCH=OFF -DCINDRAL_WERROR=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

if [ $# -gt 0 ]; then
  t=$1
  shift
  mkdir -p "build-fuzz/corpus/$t"
  exec "build-fuzz/fuzz/fuzz_$t" -dict="$(dict_of "$t")" $(max_len_of "$t") \
    -artifact_prefix="build-fuzz/crash-$t-" "$@" \
    "build-fuzz/corpus/$t" "fuzz/corpus/$t"
fi

runs=${CINDRAL_FUZZ_RUNS:-20000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  # The first folder takes what the run finds; the seed corpus stays as it is.
  if "build-fuzz/fuzz/fuzz_$t" -runs="$runs" -seed=1 -dict="$(dict_of "$t")" $(max_len_of "$t") \
      -artifact_prefix="build-fuzz/crash-$t-" "$work/$t" "fuzz/corpus/$t" >"$work/$t.log" 2>&1; then
    echo "fuzz_$t: $runs runs, no fault"
  else
    tail -n 40 "$work/$t.log"
    echo "fuzz_$t found a fault; its input is in build-fuzz/crash-$t-*" >&2
    exit 1
  fi
done
