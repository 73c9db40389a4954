#!/usr/bin/env bash
# Measures the desktop build in a real window under Xvfb with a window
# manager: the CPU it uses on a still screen and minimised (% of one core over
# IDLE_SECONDS each), its resident memory, and how long the process lives on
# after the window is closed. The figures go in docs/performance.md.
#
#   scripts/measure-desktop.sh [BINARY]     (default build-release/cindral)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh measure
BINARY=$(realpath "${1:-build-release/cindral}")
IDLE_SECONDS=${IDLE_SECONDS:-20}
export BINARY IDLE_SECONDS

xvfb-run -a -s "-screen 0 1080x1920x24" bash -s <<'EOF'
set -euo pipefail
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
"$BINARY" --data-dir "$data" >"$data/out.txt" 2>&1 &
game=$!
sleep 5  # start-up and the first deal
window=$(xdotool search --sync --pid "$game" | tail -1)
hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
share() {  # % of one core over IDLE_SECONDS
  local before after
  before=$(cpu_ticks)
  sleep "$IDLE_SECONDS"
  after=$(cpu_ticks)
  awk -v t=$((after - before)) -v hz="$hz" -v s="$IDLE_SECONDS" 'BEGIN {printf "%.2f", 100 * t / (hz * s)}'
}
echo "still screen: $(share) % of a core over $IDLE_SECONDS s"
echo "resident memory: $(awk '/VmRSS/ {printf "%.0f MB", $2 / 1024}' "/proc/$game/status")"
xdotool windowminimize --sync "$window"
sleep 1
echo "minimised: $(share) % of a core over $IDLE_SECONDS s"
wmctrl -i -a "$window"
sleep 1
start=$(date +%s.%N)
wmctrl -i -c "$window"
wait "$game"
end=$(date +%s.%N)
echo "closed: the process ended $(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", b - a}') s after the close"
kill "$wm" 2>/dev/null || true
EOF
