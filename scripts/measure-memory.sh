#!/usr/bin/env bash
# Resident memory over a long session: plays the headless game for FRAMES
# frames (default 36,000: ten minutes at 60 a second) at 540 x 960, drawing
# every frame offscreen as a window would (the screenshot at the end asks for
# it), and samples the process's resident memory (VmRSS) twice a second.
# The play goes round the game in cycles of 31 s: chains drawn on the board,
# the power-ups, the pause screen, the home menu, a theme change, the daily
# reward (a day later each cycle), the shop, the settings with the next
# language, the leaderboard and the profile.
#
#   scripts/measure-memory.sh [--binary PATH] [--frames N]
#
# Prints the resident memory after the start-up (the first second) and at
# each tenth of the run, its peak and its end. (A run that does not draw
# takes a fraction of a second, too short to sample.)
# The figures go in docs/performance.md ("Memory over a long session").
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
binary=$top/build-release/cindral frames=36000
while [ $# -gt 0 ]; do
  case $1 in
    --binary) binary=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    *) sed -n '2,16p' "$0" >&2; exit 2 ;;
  esac
done
work=$(mktemp -d /tmp/cindral-memory-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work/data"
echo '{"answer":"accepted","personalisedAds":true,"analytics":true}' >"$work/data/consent.json"
python3 - "$frames" >"$work/play.txt" <<'PY'
import random, sys
frames = int(sys.argv[1])
rng = random.Random(1)
ARROW = [(0, 1), (1, 0), (1, -1), (0, -1), (-1, -1), (-1, 0)]
def neighbours(x, y):
    for dx, dy in ARROW:
        nx, ny = x + dx, y + dy + (1 if x % 2 == 1 and dx != 0 else 0)
        if 0 <= nx < 5 and 0 <= ny < 7:
            yield nx, ny
languages = ["fr", "de", "it", "es", "pt", "ja", "ko", "zh-hans", "ru", "id", "en"]
print("pref int IsGuide1 0\nentry useInfo {\"guideStep\":4}\nloading skip")
t, cycle, end = 0.5, 0, frames / 60.0
def at(dt, line):
    print("at %.3f %s" % (t + dt, line))
while t + 31 < end:
    # Whatever the last cycle left open closes first.
    for name in ("AdCloseButton", "DeclineButton", "CloseButton", "DigitCloseButton", "RewardPopupOkButton",
                 "LevelUpCollectButton", "BonusCloseButton", "CongratsContinueButton"):
        at(0, "tap " + name)
    at(0.3, "tap PlayButton")
    for k in range(8):
        x, y = rng.randrange(5), rng.randrange(7)
        at(1.5 + 2 * k, "down cell %d %d" % (x, y))
        for i in range(rng.randint(1, 5)):
            x, y = rng.choice(list(neighbours(x, y)))
            at(1.5 + 2 * k + 0.05 * (i + 1), "move cell %d %d" % (x, y))
        at(1.5 + 2 * k + 0.4, "up cell %d %d" % (x, y))
    for dt, line in ((17.5, "tap HintButton"), (18, "tap UndoButton"), (18.5, "tap PauseButton"),
                     (19.2, "tap ResumeButton"), (19.8, "tap PauseButton"), (20.5, "tap HomeButton"),
                     (21.2, "tap ThemeButton"), (21.6, "clock +1 days"), (21.8, "tap DailyButton"),
                     (22.4, "tap ClaimButton"), (23.2, "tap DailyCloseButton"), (23.8, "tap ShopButton"),
                     (24.6, "tap ShopCloseButton"), (25.2, "tap SettingsButton"), (26, "tap LanguageDropdown"),
                     (26.5, "tap LanguageDropdownItem_" + languages[cycle % len(languages)]),
                     (27.1, "tap SettingsBackButton"), (27.7, "tap LeaderboardButton"),
                     (28.3, "tap LeaderboardWelcomeOkButton"), (29, "tap LeaderboardCloseButton"),
                     (29.5, "tap ProfileButton"), (30.3, "tap ProfileCloseButton")):
        at(dt, line)
    t += 31
    cycle += 1
PY
args=(--headless --seed 1 --frames "$frames" --size 540x960 --data-dir "$work/data" --script "$work/play.txt"
      --screenshot "$work/last.png")
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
start=$(date +%s.%N)
"$binary" "${args[@]}" >"$work/out.txt" 2>&1 &
pid=$!
: >"$work/rss.txt"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$(date +%s.%N) $rss" >>"$work/rss.txt"
  sleep 0.5
done
wait "$pid" || { tail -5 "$work/out.txt"; echo "the run failed" >&2; exit 1; }
python3 - "$work/rss.txt" "$start" "$frames" <<'PY'
import sys
rows = [tuple(map(float, l.split())) for l in open(sys.argv[1]) if l.strip()]
start, frames = float(sys.argv[2]), int(sys.argv[3])
rows = [r for r in rows if r[0] >= start + 1] or rows
t0, t1 = rows[0][0], rows[-1][0]
print("%d frames drawn at 540 x 960 in %.0f s" % (frames, t1 - start))
print("  after the start-up:  %6.1f MB" % (rows[0][1] / 1024))
for tenth in range(1, 11):
    at = t0 + (t1 - t0) * tenth / 10
    t, kb = min(rows, key=lambda r: abs(r[0] - at))
    print("  about frame %6d: %6.1f MB" % (frames * tenth // 10, kb / 1024))
print("peak %.1f MB, end %.1f MB" % (max(r[1] for r in rows) / 1024, rows[-1][1] / 1024))
PY
