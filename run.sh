#!/usr/bin/env bash
# Sets up what is missing, builds the game and starts it. Arguments go to the
# game (for example: ./run.sh --headless --frames 120 --dump-state out.json).
# `./run.sh --web` builds the web version instead and serves it on
# http://localhost:8080 (Ctrl+C stops the server).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = --web ]; then
  bash scripts/build-web.sh
  echo "Cindral on the web: http://localhost:8080/"
  exec node web/serve.mjs web/dist 8080 127.0.0.1
fi
bash scripts/setup.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DCINDRAL_TESTS=OFF -DCINDRAL_BENCH=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target cindral
exec ./build-release/cindral "$@"
