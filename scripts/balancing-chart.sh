#!/usr/bin/env bash
# Draws the score distribution of simulated games (cindral-sim --csv) as a
# PNG with gnuplot: one line a run, the share of its games in each half
# octave of score (log scale). docs/balancing.md says which runs.
#
#   scripts/balancing-chart.sh OUT.png TITLE LABEL=RUN.csv [LABEL=RUN.csv ...]
#
# Sets up gnuplot first when it is missing (scripts/setup.sh balance).
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: scripts/balancing-chart.sh OUT.png TITLE LABEL=RUN.csv [LABEL=RUN.csv ...]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/setup.sh" balance
out=$1
title=$2
shift 2

plots=()
for series in "$@"; do
  label=${series%%=*}
  csv=${series#*=}
  [ -r "$csv" ] || { echo "$csv cannot be read" >&2; exit 2; }
  games=$(($(wc -l <"$csv") - 1))
  [ "$games" -gt 0 ] || { echo "$csv holds no games" >&2; exit 2; }
  # Labels and paths go to gnuplot as strings: no quote may end them early.
  case "$label$csv" in *\"* | *\\*) echo "no quotes or backslashes in $series" >&2; exit 2 ;; esac
  plots+=("\"$csv\" every ::1 using (bin(\$3)):(100.0/$games) smooth frequency with linespoints lw 2 pt 7 ps 0.6 title \"$label ($games games)\"")
done
joined=$(printf '%s, ' "${plots[@]}")

gnuplot <<GNUPLOT
set terminal pngcairo size 1200,700 font "DejaVu Sans,12"
set output "$out"
set title "$title"
set datafile separator ","
set logscale x 2
set format x "%.0f"
set xlabel "score of a game (half octaves)"
set ylabel "share of the games (%)"
set grid xtics ytics
set key top left
set rmargin 8
# The middle of the half octave a score falls in; no bin for a score of 0.
bin(x) = x > 0 ? 2**((floor(log(x) / log(2) * 2) + 0.5) / 2.0) : 1/0
plot ${joined%, }
GNUPLOT
echo "$out: ${#plots[@]} runs"
