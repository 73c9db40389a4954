#!/usr/bin/env bash
# Sets up what is missing, builds the game and starts it. Arguments go to the
# game (for example: ./run.sh --headless --frames 120 --dump-state out.json).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DCINDRAL_TESTS=OFF -DCINDRAL_BENCH=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target cindral
exec ./build-release/cindral "$@"
