#!/usr/bin/env bash
# Strips of six headless screenshots 50 ms apart of the moments that move:
# a merge, a hammer blow, a daily claim, a coin video's reward and a chain
# that earns gems, each put side by side with ImageMagick's montage. To look
# at after a change of the effects (they are not committed).
#
#   scripts/motion-strips.sh [BINARY] [OUT_DIR]
#
# BINARY defaults to build-dev/cindral, OUT_DIR to build-dev/strips.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build-dev/cindral}
out=${2:-build-dev/strips}
command -v montage >/dev/null || { echo "montage (ImageMagick) is needed: scripts/setup.sh look" >&2; exit 1; }
[ -x "$bin" ] || { echo "no game binary at $bin" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

play='loading skip\npref int IsGuide1 0\nentry useInfo {"guideStep":4}\nat 0.1 tap PlayButton'
# name | first picture's time | script lines (\n between)
strips=(
  "merge|1.85|$play\nat 1.5 down cell 3 1\nat 1.6 move cell 3 2\nat 1.7 move cell 3 3\nat 1.8 up cell 3 3"
  "hammer|2.02|$play\nat 1.5 tap HammerButton\nat 2.0 down cell 2 3\nat 2.05 up cell 2 3"
  "claim|2.2|loading skip\nat 1 tap DailyButton\nat 2 tap ClaimButton"
  "video|4.6|loading skip\nat 3 tap FreeCoinsButton\nat 4.5 tap AdCloseButton"
  "chain|1.65|loading skip\npref int IsGuide1 0\nentry useInfo {\"guideStep\":4,\"lastGames\":[2,2,2,2,2,2,1,3,1,3,1,3,1,3,1,3,1,3,1,3,1,3,1,3,1,3,1,3,1,3,1,3,1,3,1],\"lastRecord\":0,\"lastTime\":0}\nat 0.3 tap PlayButton\nat 1.0 down cell 0 0\nat 1.05 move cell 0 1\nat 1.1 move cell 0 2\nat 1.15 move cell 0 3\nat 1.2 move cell 0 4\nat 1.25 move cell 0 5\nat 1.3 up cell 0 5"
)
for entry in "${strips[@]}"; do
  IFS='|' read -r name t0 lines <<<"$entry"
  data=$work/$name
  mkdir -p "$data"
  echo '{"answer":"accepted","personalisedAds":true,"analytics":true}' >"$data/consent.json"
  {
    printf '%b\n' "$lines"
    for i in 0 1 2 3 4 5; do awk -v a="$t0" -v i="$i" -v d="$data" 'BEGIN {printf "at %.4f screenshot %s/%d.png\n", a + i * 0.05, d, i}'; done
  } >"$data/script.txt"
  "$bin" --headless --data-dir "$data" --seed 1 --set ads.videoSeconds=1 --script "$data/script.txt" >"$data/out.txt" 2>&1 ||
    { echo "the run for $name failed:" >&2; tail -5 "$data/out.txt" >&2; exit 1; }
  if grep -q "no shown button" "$data/out.txt"; then
    echo "the run for $name missed a control:" >&2
    grep "no shown button" "$data/out.txt" >&2
    exit 1
  fi
  montage "$data"/{0..5}.png -tile 6x1 -geometry +2+0 -background '#15132b' "$out/$name.png"
  echo "wrote $out/$name.png"
done
