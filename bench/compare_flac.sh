#!/usr/bin/env bash
# Compares the sample codec's whole-file speed with FLAC's on the same PCM. Run by hand after
# a build (not by CI):
#   bench/compare_flac.sh [build/dev] [rounds]
# Corpora, all 14-bit content:
#   music   music-like stereo, 16 samples of 3 s
#   speech  speech-like mono, 16 samples of 6 s
#   short   the music's notes, 25 MB of PCM in 714 samples of 0.2 s
#   many    the same 25 MB in 2,853 samples of 0.05 s
#   long    one stereo sample of 5 minutes
# FLAC runs on one core (flac -5 to encode, flac -t to decode). Both sides of a decode do the
# same work: they decode the file into memory and check it as they go, no more. So flac's
# decode writes no WAV file (-t), and its files carry no MD5 of the audio (the field is
# cleared after the encode), which flac would otherwise compute over every decoded value:
# our files check their frames as flac's do, and neither side checks a sum of the whole
# audio. Every figure is CPU time,
# taken the same way for both: FLAC's from its own process's resource usage (the bench
# program starts it and waits for it, no shell or timing program between), ours either
# within the process around the run alone ("in-process") or, like FLAC's, from the whole
# process's resource usage ("whole", which adds starting the program and, for an encode,
# reading the WAV file; a whole encode is sorvel_wav_encode, which links only the codec and
# must write the same bytes as the bench's encode of the corpus). Every round runs each
# measurement once, all of them interleaved, so that a busy machine slows them alike; the
# figures are the medians of the rounds.
# Each round also starts a program that only starts, with the C++ runtime linked in whole as
# sorvel_wav_encode has it: its CPU time, printed at the end, is what no whole encode of ours
# goes below.
# Reported per corpus: MB/s of 16-bit PCM per core, ours on one thread as a ratio to FLAC's,
# in-process and whole; the scaling on N = 2 and 4 threads (wall MB/s on N threads /
# (N x wall MB/s on one thread)), taken within each round and then the median; the minor
# page faults per MB of PCM of one run on one thread, FLAC's and ours (whole processes).
# Every file the runs read and write lies in a memory-backed folder where there is one
# (/dev/shm): our encoder flushes its file to the disk before it puts it in place and flac
# does not, so on a disk the figures would compare a disk's flush latency rather than coding.
set -euo pipefail

build=${1:-build/dev}
rounds=${2:-7}
bench="$build/bench/sorvel_wholefile_bench"
encoder="$build/bench/sorvel_wav_encode"
floor="$build/bench/sorvel_startfloor"
command -v flac >/dev/null || { echo "flac is missing (scripts/install-deps installs it)" >&2; exit 1; }
for program in "$bench" "$encoder" "$floor"; do
  [ -x "$program" ] || { echo "build $program first" >&2; exit 1; }
done

work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
# Our runs write their timed files where TMPDIR says.
export TMPDIR=$work

corpora=(music speech short many long)
declare -A options=(
  [music]="--corpus=music"
  [speech]="--corpus=speech"
  [short]="--corpus=music --samples=714 --frames=8754"
  [many]="--corpus=music --samples=2853 --frames=2190"
  [long]="--corpus=music --samples=1 --frames=13230000"
)
# The same samples as sorvel_wav_encode cuts them from the corpus's WAV file: frames a sample,
# and whether each loops (the music's do).
declare -A samples=(
  [music]="--frames=131072 --looped"
  [speech]="--frames=259087"
  [short]="--frames=8754 --looped"
  [many]="--frames=2190 --looped"
  [long]="--frames=13230000 --looped"
)
threads=(1 2 4)

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
# Appends a run's "wall cpu faults" line to file $1, or fails the script with the command.
record() {
  local out=$1 line
  shift
  line=$("$@") || { echo "failed: $*" >&2; exit 1; }
  echo "$line" >> "$out"
}
# Column $2 of file $1, as a file of its own.
column() { awk -v c="$2" '{ print $c }' "$1" > "$1.$2"; echo "$1.$2"; }
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The median over the rounds of scale x (column 1 of file a / column 1 of file b), line by line.
paired() { paste "$(column "$1" 1)" "$(column "$2" 1)" | awk -v s="$3" '{ print s * $1 / $2 }' > "$work/pairs"; median "$work/pairs"; }

for c in "${corpora[@]}"; do
  # shellcheck disable=SC2086 # the options are words
  "$bench" ${options[$c]} --write-wav="$work/$c.wav"
  # shellcheck disable=SC2086
  "$bench" ${options[$c]} --encode-to="$work/$c.usmp4"
  # shellcheck disable=SC2086
  "$encoder" ${samples[$c]} "$work/$c.wav" "$work/whole.usmp4"
  cmp -s "$work/$c.usmp4" "$work/whole.usmp4" || { echo "sorvel_wav_encode wrote other bytes for $c" >&2; exit 1; }
  flac -5 -f -s -o "$work/$c.flac" "$work/$c.wav"
  # The MD5 is the 16 bytes of the stream information from byte 26 on ("fLaC", the block's
  # header, 18 bytes of sizes and rates); all zeros tell a decoder there is none to check.
  head -c 4 "$work/$c.flac" | cmp -s - <(printf 'fLaC') || { echo "flac wrote no FLAC stream for $c" >&2; exit 1; }
  dd if=/dev/zero of="$work/$c.flac" bs=1 seek=26 count=16 conv=notrunc status=none
  flac -t -s "$work/$c.flac" 2>/dev/null || { echo "flac cannot decode $c without its MD5" >&2; exit 1; }
done

for ((r = 1; r <= rounds; r++)); do
  printf 'round %d of %d\r' "$r" "$rounds" >&2
  record "$work/floor" "$bench" --spawn "$floor"
  for c in "${corpora[@]}"; do
    record "$work/$c.flac-enc" "$bench" --spawn flac -5 -f -s -o "$work/out.flac" "$work/$c.wav"
    record "$work/$c.flac-dec" "$bench" --spawn flac -t -s "$work/$c.flac"
    # shellcheck disable=SC2086
    record "$work/$c.whole-enc" "$bench" --spawn "$encoder" ${samples[$c]} --threads=1 "$work/$c.wav" "$work/out.usmp4"
    record "$work/$c.whole-dec" "$bench" --spawn "$bench" --threads=1 --time-decode="$work/$c.usmp4"
    for n in "${threads[@]}"; do
      # shellcheck disable=SC2086
      record "$work/$c.enc-$n" "$bench" ${options[$c]} --threads="$n" --time-encode
      record "$work/$c.dec-$n" "$bench" --threads="$n" --time-decode="$work/$c.usmp4"
    done
  done
done
echo >&2

printf '%-7s %-7s %10s %10s %11s %9s %12s %12s %10s %10s\n' corpus "" "flac MB/s" "ours MB/s" "in-process" "whole" \
  "scaling N=2" "scaling N=4" "flac f/MB" "ours f/MB"
for c in "${corpora[@]}"; do
  bytes=$(($(stat -c %s "$work/$c.wav") - 44))
  megabytes=$(calc "$bytes / 1000000")
  for op in enc dec; do
    flac_cpu=$(median "$(column "$work/$c.flac-$op" 2)")
    ours_cpu=$(median "$(column "$work/$c.$op-1" 2)")
    whole_cpu=$(median "$(column "$work/$c.whole-$op" 2)")
    s2=$(paired "$work/$c.$op-1" "$work/$c.$op-2" 0.5)
    s4=$(paired "$work/$c.$op-1" "$work/$c.$op-4" 0.25)
    label=$([ "$op" = enc ] && echo "encode" || echo "decode")
    flac_faults=$(calc "$(median "$(column "$work/$c.flac-$op" 3)") / $megabytes")
    ours_faults=$(calc "$(median "$(column "$work/$c.whole-$op" 3)") / $megabytes")
    printf '%-7s %-7s %10.1f %10.1f %10.2fx %8.2fx %11.2fx %11.2fx %10.0f %10.0f\n' "$c" "$label" \
      "$(calc "$megabytes / $flac_cpu")" "$(calc "$megabytes / $ours_cpu")" "$(calc "$flac_cpu / $ours_cpu")" \
      "$(calc "$flac_cpu / $whole_cpu")" "$s2" "$s4" "$flac_faults" "$ours_faults"
  done
done
echo "($rounds interleaved rounds, medians of CPU time; flac -5 encodes, flac -t decodes (no WAV, no MD5), one core each;"
echo " ratios are flac's CPU time over ours on one thread: above 1 we are faster; 16-bit PCM:"
for c in "${corpora[@]}"; do
  echo " $c $(du -h "$work/$c.wav" | cut -f1)"
done
echo " files in $(dirname "$work"))"
printf "a process that only starts, linked as ours is: %.1f ms CPU (median), which every whole encode of ours\n" \
  "$(calc "1000 * $(median "$(column "$work/floor" 2)")")"
echo " includes"
