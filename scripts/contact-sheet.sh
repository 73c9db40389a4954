#!/usr/bin/env bash
# The contact sheet: every screen and popup of the game side by side, in
# English and in Arabic, from headless runs of the game (one run a picture),
# put together with ImageMagick's montage. Run it again after each change of
# the look and commit the picture (docs/art.md shows it).
#
#   scripts/contact-sheet.sh [BINARY] [OUT]
#
# BINARY defaults to build-dev/cindral, OUT to docs/contact-sheet.jpg (a .png works too).
# Each run gets a fresh data folder with the consent answered (but the
# consent form's own picture), a fixed seed and the headless wall clock.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build-dev/cindral}
out=${2:-docs/contact-sheet.jpg}
command -v montage >/dev/null && command -v identify >/dev/null || { echo "montage (ImageMagick) is needed: scripts/setup.sh look" >&2; exit 1; }
[ -x "$bin" ] || { echo "no game binary at $bin" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

past_tutorial='pref int IsGuide1 0\nentry useInfo {"guideStep":4}'
# A kept game: column 0 holds six 16s over a 2, the rest 2s and 4s that pair
# with nothing near them; the chain of the six makes a 128, a block of more
# digits (the bonus needle).
sixteens='pref int IsGuide1 0\npref int HighestBlockValue 16\nentry useInfo {"guideStep":4,"lastGames":[3,3,3,3,3,3,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1],"lastRecord":0,"lastTime":0}'
# The same with six 256s: their 1,024 passes the first milestone (the
# level-up panel).
two_fifty_sixes='pref int IsGuide1 0\npref int HighestBlockValue 256\nentry useInfo {"guideStep":4,"lastGames":[7,7,7,7,7,7,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1],"lastRecord":0,"lastTime":0}'
chain_of_sixteens='at 1.0 down cell 0 0\nat 1.05 move cell 0 1\nat 1.1 move cell 0 2\nat 1.15 move cell 0 3\nat 1.2 move cell 0 4\nat 1.25 move cell 0 5\nat 1.3 up cell 0 5'
# A kept game with no move left; a hammer blow on its top left tile brings
# its end.
stuck='pref int IsGuide1 0\nentry useInfo {"guideStep":4,"lastGames":[1,2,1,2,1,2,1,3,4,3,4,3,4,3,1,2,1,2,1,2,1,3,4,3,4,3,4,3,1,2,1,2,1,2,1],"lastRecord":1200,"lastTime":95}'
hammer_blow='at 3 tap PlayButton\nat 3.5 tap HammerButton\nat 4 down cell 0 6\nat 4.05 up cell 0 6'

# The lines above and below are joined by \n (a single line each here, for
# the table's read).
# name | seconds | script lines (\n between) | "fresh" for a data folder without the consent answer
screens=(
  "consent form|1.5|pref int IsGuide1 1|fresh"
  "loading|1.5||"
  "home|1.5|loading skip|"
  "daily reward|2|loading skip\nat 0.5 tap DailyButton|"
  "daily claimed|5|loading skip\nat 0.5 tap DailyButton\nat 1.5 tap ClaimButton|"
  "shop|2|loading skip\nat 0.5 tap ShopButton|"
  "profile|2|loading skip\nat 0.5 tap ProfileButton|"
  "leaderboard|2.5|loading skip\nat 0.5 tap LeaderboardButton\nat 1.5 tap LeaderboardWelcomeOkButton|"
  "statistics|2.5|loading skip\ngames 500\nat 0.5 tap StatsButton|"
  "rate us|2|loading skip\nat 0.5 tap RateButton|"
  "digits|2|loading skip\npref int HighestBlockValue 1024|"
  "settings|2|loading skip\nat 0.5 tap SettingsButton|"
  "languages|2.5|loading skip\nat 0.5 tap SettingsButton\nat 1.5 tap LanguageDropdown|"
  "accessibility|2.5|loading skip\nat 0.5 tap SettingsButton\nat 1.5 tap AccessibilityButton|"
  "power-up guide|2.5|loading skip\nat 0.5 tap SettingsButton\nat 1.5 tap PowerGuideButton|"
  "reset|2.5|loading skip\nat 0.5 tap SettingsButton\nat 1.5 tap ResetButton|"
  "tutorial|2.5|loading skip\nat 0.3 tap PlayButton|"
  "game|2.5|loading skip\n$past_tutorial\nat 0.3 tap PlayButton|"
  "pause|2.5|loading skip\n$past_tutorial\nat 0.3 tap PlayButton\nat 1.5 tap PauseButton|"
  "settings in a game|3.5|loading skip\n$past_tutorial\nat 0.3 tap PlayButton\nat 1.5 tap PauseButton\nat 2.5 tap PauseSettingsButton|"
  "hammer|2.5|loading skip\n$past_tutorial\nat 0.3 tap PlayButton\nat 1.5 tap HammerButton|"
  "bonus needle|3|loading skip\n$sixteens\nat 0.3 tap PlayButton\n$chain_of_sixteens|"
  "level up|6.5|loading skip\n$two_fifty_sixes\nat 0.3 tap PlayButton\n$chain_of_sixteens\nat 3 tap BonusCloseButton|"
  "gift|6|loading skip\n$past_tutorial\npref int FirstTimeRewardGiven 1\npref int LightTip 0\nat 3 tap PlayButton\nat 3.8 tap HintVideoButton\nat 5 tap AdCloseButton|"
  "video ad|4.5|loading skip\nat 3 tap FreeCoinsButton|"
  "revive|6.5|loading skip\n$stuck\n$hammer_blow|"
  "result|9|loading skip\n$stuck\npref int rated 4\n$hammer_blow\nat 7 tap DeclineButton|"
)

shoot() {  # lang index
  local lang=$1 i=$2 entry name at lines fresh data
  entry=${screens[$i]}
  IFS='|' read -r name at lines fresh <<<"$entry"
  data=$work/$lang-$i
  mkdir -p "$data"
  [ "$fresh" = fresh ] || echo '{"answer":"accepted","personalisedAds":true,"analytics":true}' >"$data/consent.json"
  {
    [ "$lang" = en ] || echo "pref string SelectedLocale $lang"
    printf '%b\n' "$lines"
    echo "at $at screenshot $work/$lang-$(printf %02d "$i").png"
  } >"$data/script.txt"
  if ! "$bin" --headless --data-dir "$data" --seed 1 --set ads.videoSeconds=1 --script "$data/script.txt" \
    >"$data/out.txt" 2>&1; then
    echo "the run for \"$name\" ($lang) failed:" >&2
    tail -5 "$data/out.txt" >&2
    return 1
  fi
  # A control the script asked for that was not there: the picture would
  # show another screen than its name says.
  if grep -q "no shown button" "$data/out.txt"; then
    echo "the run for \"$name\" ($lang) missed a control:" >&2
    grep "no shown button" "$data/out.txt" | head -3 >&2
    return 1
  fi
  echo "$name" >"$work/$lang-$(printf %02d "$i").txt"
}

for lang in en ar; do
  # Five runs at a time (the machine is shared).
  pids=()
  for i in "${!screens[@]}"; do
    shoot "$lang" "$i" &
    pids+=($!)
    while [ "$(jobs -rp | wc -l)" -ge 5 ]; do wait -n || true; done
  done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  args=()
  for i in "${!screens[@]}"; do
    f=$work/$lang-$(printf %02d "$i")
    [ -f "$f.png" ] || { echo "no picture for ${screens[$i]%%|*} ($lang)" >&2; exit 1; }
    args+=(-label "$(cat "$f.txt")" "$f.png")
  done
  title=$([ "$lang" = en ] && echo "English" || echo "Arabic")
  montage "${args[@]}" -tile 14x -geometry 198x352+6+6 -background '#15132b' -fill '#d8d4ff' \
    -font DejaVu-Sans -pointsize 15 -title "$title" "$work/sheet-$lang.png"
done
montage "$work/sheet-en.png" "$work/sheet-ar.png" -tile 1x -geometry +0+0 -background '#15132b' -strip \
  -quality 88 "$out.tmp.${out##*.}"
mv "$out.tmp.${out##*.}" "$out"
echo "wrote $out ($(identify -format '%wx%h' "$out"))"
