#!/usr/bin/env bash
# How much memory a decode takes beyond the program's own: the peak resident memory a decode
# adds, as a multiple of the 16-bit PCM it gives (the goal: 1.1 at most), and what it still
# holds once it has ended (the goal: 1.02 at most), in the shapes sample files take, each
# decoded on 1 and 4 threads:
#   1        one long stereo sample (5 minutes; 50 MB of PCM, as the three below)
#   16, 48   tens of long ones (16 of 18 s, 48 of 6 s)
#   25x3s    tens of multi-second stereo ones (25 of 3 s; 13 MB of PCM)
#   speech   mono speech (16 of 6 s; 8.5 MB)
#   quiet    near-silence: the music a few steps above silence (25 of 3 s)
#   357      hundreds of short ones (357 of 0.8 s; 50 MB)
#   2853     thousands of very short ones (2,853 of 0.1 s; 50 MB)
# Run by hand after a build (not by CI):
#   bench/decode_peak.sh [build/dev] [runs] [other build]
# With another build's folder, its bench program decodes the same files in runs interleaved
# with this build's, and a table is printed for each: a before and after on one load. The
# cores the runs are pinned to may be set, for all thread counts, in DECODE_PEAK_CORES (say
# 0,1, where the timing cores are the quiet ones).
# Each run is a process of its own that decodes the file once, since a process's peak only
# grows; the runs of all files and thread counts are interleaved. Before it, the run decodes
# a short file of the same corpus: the pages of the decoder's code and tables that the
# program's first decode brings in (about 0.8 MB) are the program's, as in a program that has
# decoded before, not a part of each decode's memory. One thread runs on one
# core, four on four. The peak on several threads depends on how the
# threads happen to run, so it is printed as the lowest, the median and the highest of the
# runs, beside the median of what the decode still holds once it has ended.
set -euo pipefail

processors=5
# shellcheck source=bench/decode_rounds.sh
source "$(dirname "$0")/decode_rounds.sh"
runs=$rounds

samples=(1 16 48 25x3s speech quiet 357 2853)
# How the bench program makes each shape's file: 25 Mi values unless the frames are given.
declare -A shapes=(
  [1]="--samples=1" [16]="--samples=16" [48]="--samples=48"
  [25x3s]="--samples=25 --frames=132300"
  [speech]="--corpus=speech --samples=16 --frames=264600"
  [quiet]="--corpus=quiet --samples=25 --frames=132300"
  [357]="--samples=357" [2853]="--samples=2853"
)
threads=(1 4)
declare -A pinning=([1]="taskset -c ${DECODE_PEAK_CORES:-1}" [4]="taskset -c ${DECODE_PEAK_CORES:-1-4}")
declare -A benches=([this]="$bench")
builds=(this)
if [ -n "${3:-}" ]; then
  benches[other]="$3/bench/sorvel_wholefile_bench"
  [ -x "${benches[other]}" ] || { echo "build ${benches[other]} first" >&2; exit 1; }
  builds=(other this)
fi
# The bench program makes and decodes the file under one name in $TMPDIR, and removes it once
# decoded: each run decodes a copy.
mkdir "$work/run"
for n in "${samples[@]}"; do
  # shellcheck disable=SC2086 # the options are words
  TMPDIR="$work" "$bench" ${shapes[$n]} --make-peak-file-mb=25 > /dev/null
  mv "$work/sorvel-bench-peak.usmp4" "$work/s$n.usmp4"
done

for ((r = 1; r <= runs; r++)); do
  printf 'run %d of %d\r' "$r" "$runs" >&2
  for n in "${samples[@]}"; do
    for t in "${threads[@]}"; do
      for b in "${builds[@]}"; do
        cp "$work/s$n.usmp4" "$work/run/sorvel-bench-peak.usmp4"
        # shellcheck disable=SC2086 # the options are words
        line=$(TMPDIR="$work/run" ${pinning[$t]} "${benches[$b]}" ${shapes[$n]} --threads="$t" --decode-peak-file)
        sed -n 's/.*took \([0-9.]*\)x the PCM.*/\1/p' <<< "$line" >> "$work/$b.$n.$t"
        sed -n 's/.*holds \([0-9.]*\)x once done.*/\1/p' <<< "$line" >> "$work/$b.$n.$t.held"
      done
    done
  done
done

for b in "${builds[@]}"; do
  [ "${#builds[@]}" -gt 1 ] && printf '\n%s' "$([ "$b" = this ] && echo "$build" || echo "$3"):"
  printf '\n%-12s' "samples"
  for t in "${threads[@]}"; do printf '  %-18s' "$t thread(s)"; done
  printf '  %s\n' "held once done (medians)"
  for n in "${samples[@]}"; do
    printf '%-12s' "$n"
    for t in "${threads[@]}"; do
      f="$work/$b.$n.$t"
      printf '  %-18s' "$(sort -g "$f" | head -n 1) $(median "$f") $(sort -g "$f" | tail -n 1)"
    done
    for t in "${threads[@]}"; do printf '  %s' "$(median "$work/$b.$n.$t.held")"; done
    printf '\n'
  done
done
echo "($runs runs each: lowest, median and highest peak, as a multiple of the 16-bit PCM;"
echo " held once done: what the decode still holds when it has ended, as a multiple of the PCM, on each"
echo " thread count: the rest of its peak is what only its units under way held)"
