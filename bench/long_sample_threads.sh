#!/usr/bin/env bash
# How much faster four threads decode one long sample than one thread does: one stereo
# sample of 5 minutes (the long corpus of bench/compare_flac.sh). Run by hand after a build
# (not by CI):
#   bench/long_sample_threads.sh [build/dev] [rounds]
# Every round starts a process on one thread (core 1) and one on four (cores 1-4); each
# decodes the file six times in a row. The first decode of a process fills fresh memory,
# which on some machines (virtual ones above all) costs four threads touching it at once far
# more than one thread: it is shown apart from the five after it, whose median is taken
# within each process. Printed: the medians over the rounds of each, and the medians of the
# speed-ups taken within each round (the goal: 2.5 at least).
set -euo pipefail

processors=5
# shellcheck source=bench/decode_rounds.sh
source "$(dirname "$0")/decode_rounds.sh"
"$bench" --corpus=music --samples=1 --frames=13230000 --encode-to="$work/long.usmp4"

# "first later" milliseconds of a process on $1 threads pinned by $2: its first decode, and the
# median of the five after it.
run() {
  taskset -c "$2" "$bench" --threads="$1" --repeat=6 --each --time-decode="$work/long.usmp4" |
    awk 'NR == 2 { for (i = 1; i <= NF; ++i) print $i }' > "$work/each"
  echo "$(head -n 1 "$work/each") $(median <(tail -n +2 "$work/each"))"
}

for ((r = 1; r <= rounds; r++)); do
  printf 'round %d of %d\r' "$r" "$rounds" >&2
  echo "$(run 1 1) $(run 4 1-4)" >> "$work/rounds"
done
echo >&2

# The median of column $1 of the rounds, and of the ratios of column $1 to column $2.
column() { median <(awk -v c="$1" '{ print $c }' "$work/rounds"); }
ratio() { median <(awk -v a="$1" -v b="$2" '{ print $a / $b }' "$work/rounds"); }
# The rounds' columns: one thread's first decode and later ones, then four threads'.
printf '%-20s %10s %10s %9s\n' "decode" "1 thread" "4 threads" "speed-up"
printf '%-20s %7.2f ms %7.2f ms %8.2fx\n' "first of a process" "$(column 1)" "$(column 3)" "$(ratio 1 3)"
printf '%-20s %7.2f ms %7.2f ms %8.2fx\n' "the five after it" "$(column 2)" "$(column 4)" "$(ratio 2 4)"
echo "($rounds interleaved rounds; wall time of each decode, medians)"
