#!/usr/bin/env bash
# How the decode of a sample file grows with the number of samples it holds: the same 25 MB
# of 16-bit PCM (the music corpus) in 357 samples and in 2,853, decoded on 1, 4 and 8
# threads, and as whole processes on one thread. Run by hand after a build (not by CI):
#   bench/sample_count.sh [build/dev] [rounds]
# Every round runs each measurement once, all of them interleaved, so that a busy machine
# slows them alike. In-process figures are the wall time of one decode (the mean of 10 in a
# row, after the program has set up its workers); whole-process figures are the CPU time of
# a process that decodes the file once, taken from its own resource usage. One thread runs
# on one core, four on four; eight are not pinned. Printed per measure: the medians of the
# two files, the ratio of the medians, and the median of the ratios taken within each round
# (the goal: 1.2 at most).
set -euo pipefail

processors=8
# shellcheck source=bench/decode_rounds.sh
source "$(dirname "$0")/decode_rounds.sh"

"$bench" --corpus=music --samples=357 --frames=17508 --encode-to="$work/s357.usmp4"
"$bench" --corpus=music --samples=2853 --frames=2190 --encode-to="$work/s2853.usmp4"

measures=(1 4 8 whole)
declare -A pinning=([1]="taskset -c 1" [4]="taskset -c 1-4" [8]="" [whole]="taskset -c 1")
# Milliseconds of one decode of file $2 by measure $1.
run() {
  local measure=$1 file=$2
  if [ "$measure" = whole ]; then
    ${pinning[whole]} "$bench" --spawn "$bench" --threads=1 --time-decode="$file" | awk '{ printf "%.4f\n", $2 * 1000 }'
  else
    ${pinning[$measure]} "$bench" --threads="$measure" --repeat=10 --time-decode="$file" |
      awk '{ printf "%.4f\n", $1 * 100 }'
  fi
}

for ((r = 1; r <= rounds; r++)); do
  printf 'round %d of %d\r' "$r" "$rounds" >&2
  for m in "${measures[@]}"; do
    for n in 357 2853; do
      run "$m" "$work/s$n.usmp4" >> "$work/$m.$n"
    done
  done
done
echo >&2

printf '%-14s %12s %12s %8s %8s\n' measure "357 samples" "2853" ratio paired
for m in "${measures[@]}"; do
  few=$(median "$work/$m.357")
  many=$(median "$work/$m.2853")
  paste "$work/$m.357" "$work/$m.2853" | awk '{ print $2 / $1 }' > "$work/$m.pairs"
  label=$([ "$m" = whole ] && echo "whole process" || echo "$m thread(s)")
  printf '%-14s %9.2f ms %9.2f ms %7.3fx %7.3fx\n' "$label" "$few" "$many" \
    "$(awk -v a="$many" -v b="$few" 'BEGIN { print a / b }')" "$(median "$work/$m.pairs")"
done
echo "($rounds interleaved rounds, medians; the same 25 MB of PCM in both files; files in $(dirname "$work"))"
