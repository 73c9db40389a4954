#!/usr/bin/env bash
# Measures what the screens that wait cost in a real window under Xvfb with
# a window manager (Mesa's OpenGL renderer): the CPU of the game's process
# (from /proc/PID/stat) as a share of one core while nothing is touched, on
# the still game screen, the home menu with the daily reward's ring waiting,
# the loading screen behind a new player's consent form (it hands over after
# 4.5 s, so its window is 3 s) and the home menu behind that form. With
# VIDEO=dummy the same runs go to SDL's dummy video driver (its software
# renderer) without Xvfb. Each window starts after the top bar's theme icon
# has made its first turn (5 s after the bar shows; the next comes 30 to 60 s
# later). The figures go in docs/performance.md.
#
#   scripts/measure-idle.sh [BINARY]     (default build-release/cindral)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh measure
BINARY=$(realpath "${1:-build-release/cindral}")
IDLE_SECONDS=${IDLE_SECONDS:-20}
VIDEO=${VIDEO:-x11}
export BINARY IDLE_SECONDS VIDEO

run() {
  if [ "$VIDEO" = dummy ]; then
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy bash -s
  else
    xvfb-run -a -s "-screen 0 1080x1920x24" env SDL_AUDIODRIVER=dummy bash -s
  fi
}

run <<'EOF2'
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$VIDEO" != dummy ]; then
  openbox >/dev/null 2>&1 &
  sleep 1
fi
hz=$(getconf CLK_TCK)
consent='{"answer":"accepted","personalisedAds":true,"analytics":true}'

# measure NAME START SECONDS SCRIPT_LINES [fresh]: starts the game on a data
# folder of its own, waits START seconds, reports the share over SECONDS.
measure() {
  local name=$1 start=$2 seconds=$3 lines=$4 fresh=${5:-}
  local data="$work/$name"
  mkdir -p "$data"
  [ -n "$fresh" ] || printf '%s' "$consent" >"$data/consent.json"
  printf '%b' "$lines" >"$data/script.txt"
  "$BINARY" --data-dir "$data" --size 540x960 --script "$data/script.txt" >"$data/out.txt" 2>&1 &
  local game=$!
  sleep "$start"
  local before after
  before=$(awk '{print $14 + $15}' "/proc/$game/stat")
  sleep "$seconds"
  after=$(awk '{print $14 + $15}' "/proc/$game/stat")
  kill "$game"
  wait "$game" 2>/dev/null || true
  awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v n="$name" \
    'BEGIN {printf "%-40s %6.2f %% of a core over %s s\n", n, 100 * t / (hz * s), s}'
}

past='loading skip\npref int IsGuide1 0\nentry useInfo {"guideStep":4,"bestRecord":100}\n'
measure "still game screen" 7 "$IDLE_SECONDS" "${past}at 0.5 tap PlayButton\n"
measure "home menu, daily reward waiting" 7 "$IDLE_SECONDS" "$past"
measure "loading screen behind the consent form" 2 2 "" fresh
measure "home menu behind the consent form" 11 "$IDLE_SECONDS" "" fresh
EOF2
