#!/usr/bin/env bash
# Where a whole encode's time goes, beside flac -5 on the same WAV file: the CPU time of each
# step of sorvel_wav_encode on one thread (the start up to main, reading the WAV file, the
# encode with the output's write, and what is left after them: the exit), the whole process's
# CPU time, flac's, and a program that only starts, linked as ours is (the floor of every whole
# run of ours).
# Run by hand after a build (not by CI), on a quiet machine:
#   bench/encode_phases.sh [build/dev] [rounds] [cores]
# Every run is pinned to the cores given (0,1 by default: the cores kept for timings), all of
# them interleaved round by round; the figures are the medians of the rounds, with the load
# average at the start and the end, since a busy machine stretches every figure.
set -euo pipefail

build=${1:-build/dev}
rounds=${2:-5}
cores=${3:-0,1}
bench="$build/bench/sorvel_wholefile_bench"
encoder="$build/bench/sorvel_wav_encode"
floor="$build/bench/sorvel_startfloor"
command -v flac >/dev/null || { echo "flac is missing (scripts/install-deps installs it)" >&2; exit 1; }
for program in "$bench" "$encoder" "$floor"; do
  [ -x "$program" ] || { echo "build $program first" >&2; exit 1; }
done

work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work

corpora=(music speech)
# The samples as sorvel_wav_encode cuts them from the corpus's WAV file (compare_flac.sh).
declare -A samples=([music]="--frames=131072 --looped" [speech]="--frames=259087")
steps=(start wav-read encode+write rest whole flac floor)

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The CPU milliseconds of a process the bench program starts and waits for.
cpu_ms() { taskset -c "$cores" "$bench" --spawn "$@" | awk '{ printf "%.2f\n", $2 * 1000 }'; }

for c in "${corpora[@]}"; do
  "$bench" --corpus="$c" --write-wav="$work/$c.wav" > /dev/null
done
load_before=$(cut -d' ' -f1 /proc/loadavg)
for ((r = 1; r <= rounds; r++)); do
  printf 'round %d of %d\r' "$r" "$rounds" >&2
  for c in "${corpora[@]}"; do
    rm -f "$work/phases"
    # shellcheck disable=SC2086 # the options are words
    whole=$(cpu_ms "$encoder" --threads=1 --phases="$work/phases" ${samples[$c]} "$work/$c.wav" "$work/$c.usmp4")
    line=$(cat "$work/phases")
    for step in start wav-read encode+write; do
      sed -n "s/.* $step \([0-9.]*\).*/\1/p" <<< "$line" >> "$work/$c.$step"
    done
    # After the steps: the exit, and what the kernel counts after it.
    awk -v w="$whole" '{ printf "%.2f\n", w - $5 - $7 - $9 }' <<< "$line" >> "$work/$c.rest"
    echo "$whole" >> "$work/$c.whole"
    cpu_ms flac -5 -f -s -o "$work/$c.out.flac" "$work/$c.wav" >> "$work/$c.flac"
    cpu_ms "$floor" >> "$work/$c.floor"
  done
done

printf '\n%-8s' "corpus"
for step in "${steps[@]}"; do printf ' %12s' "$step"; done
printf ' %12s\n' "flac/whole"
for c in "${corpora[@]}"; do
  printf '%-8s' "$c"
  for step in "${steps[@]}"; do printf ' %12s' "$(median "$work/$c.$step")"; done
  paste "$work/$c.flac" "$work/$c.whole" | awk '{ print $1 / $2 }' > "$work/$c.ratio"
  printf ' %11.2fx\n' "$(median "$work/$c.ratio")"
done
echo "($rounds interleaved rounds on cores $cores, medians of CPU ms; ours on one thread; rest: the"
echo " whole run less its steps, the exit; flac/whole taken within each"
echo " round; load average $load_before at the start, $(cut -d' ' -f1 /proc/loadavg) at the end)"
