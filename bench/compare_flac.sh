#!/usr/bin/env bash
# Compares the sample codec's whole-file speed with FLAC's on the same PCM, for a
# music-like (stereo) and a speech-like (mono) corpus of 14-bit content of 16 samples each,
# and for a file of many samples (the music's notes over 64 samples). Run by hand after a
# build (not by CI):
#   bench/compare_flac.sh [build/dev] [rounds]
# FLAC runs on one core (flac -5 to encode, flac -d to decode). Every round runs each
# measurement once, all of them interleaved, so that a busy machine slows them alike; the
# figures are the medians of the rounds. Reported per corpus: MB/s of 16-bit PCM, our speed
# on one thread as a ratio to FLAC's on one core, and the scaling on N = 2 and 4 threads
# (MB/s on N threads / (N x MB/s on one thread)), taken within each round, where the runs
# it compares met the same machine, and then the median over the rounds. Beside them, the
# minor page faults per MB of PCM of one run on one thread, ours and FLAC's (a whole process):
# where the first touch of a fresh page is dear, they explain most of a ratio. The last line
# is what the machine itself allows: N flac processes encoding at once, each its own copy of
# the music, against one.
# Every file the runs read and write lies in a memory-backed folder where there is one
# (/dev/shm): our encoder flushes its file to the disk before it puts it in place and flac
# does not, so on a disk the figures would compare a disk's flush latency, which no thread
# count changes, rather than coding.
set -euo pipefail

build=${1:-build/dev}
rounds=${2:-9}
bench="$build/bench/sorvel_wholefile_bench"
command -v flac >/dev/null || { echo "flac is missing (scripts/install-deps installs it)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (the time package)" >&2; exit 1; }
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }

work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
# Our runs write their timed files where TMPDIR says.
export TMPDIR=$work

corpora=(music speech many)
declare -A options=([music]="--corpus=music" [speech]="--corpus=speech" [many]="--corpus=music --samples=64")
threads=(1 2 4)

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N); calc "$end - $start"; echo; }
# Runs a flac command: its seconds to stdout, its minor page faults appended to file $1.
flac_run() {
  local faults=$1
  shift
  seconds /usr/bin/time -f %R -a -o "$faults" flac "$@"
}
# Runs one of ours: seconds to file $1, minor page faults to file $2.
ours_run() {
  local times=$1 faults=$2
  shift 2
  "$@" | while read -r s f; do
    echo "$s" >> "$times"
    echo "$f" >> "$faults"
  done
}
# n flac encodes of the music at once, each to its own file.
concurrent_flac() {
  local i
  for ((i = 0; i < $1; i++)); do
    flac -5 -f -s -o "$work/machine-$i.flac" "$work/music.wav" &
  done
  wait
}
# The median over the rounds of scale x (time in file a / time in file b), line by line.
paired() { paste "$1" "$2" | awk -v s="$3" '{ print s * $1 / $2 }' > "$work/pairs"; median "$work/pairs"; }
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for c in "${corpora[@]}"; do
  # shellcheck disable=SC2086 # the options are words
  "$bench" ${options[$c]} --write-wav="$work/$c.wav"
  # shellcheck disable=SC2086
  "$bench" ${options[$c]} --encode-to="$work/$c.usmp4"
  flac -5 -f -s -o "$work/$c.flac" "$work/$c.wav"
done

for ((r = 1; r <= rounds; r++)); do
  printf 'round %d of %d\r' "$r" "$rounds" >&2
  for c in "${corpora[@]}"; do
    flac_run "$work/$c.flac-enc-faults" -5 -f -s -o "$work/out.flac" "$work/$c.wav" >> "$work/$c.flac-enc"
    flac_run "$work/$c.flac-dec-faults" -d -f -s -o "$work/out.wav" "$work/$c.flac" >> "$work/$c.flac-dec"
    for n in "${threads[@]}"; do
      # shellcheck disable=SC2086
      ours_run "$work/$c.enc-$n" "$work/$c.enc-$n-faults" "$bench" ${options[$c]} --threads="$n" --time-encode
      ours_run "$work/$c.dec-$n" "$work/$c.dec-$n-faults" "$bench" --threads="$n" --time-decode="$work/$c.usmp4"
    done
  done
  for n in "${threads[@]}"; do
    seconds concurrent_flac "$n" >> "$work/machine-$n"
  done
done
echo >&2

printf '%-7s %-7s %12s %12s %10s %14s %14s %12s %12s\n' corpus "" "flac MB/s" "ours MB/s" "ratio" "scaling N=2" \
  "scaling N=4" "flac flt/MB" "ours flt/MB"
for c in "${corpora[@]}"; do
  bytes=$(( $(stat -c %s "$work/$c.wav") - 44 ))
  for op in enc dec; do
    flac_s=$(median "$work/$c.flac-$op")
    one=$(median "$work/$c.$op-1")
    flac_mb=$(calc "$bytes / $flac_s / 1000000")
    ours_mb=$(calc "$bytes / $one / 1000000")
    s2=$(paired "$work/$c.$op-1" "$work/$c.$op-2" 0.5)
    s4=$(paired "$work/$c.$op-1" "$work/$c.$op-4" 0.25)
    label=$([ "$op" = enc ] && echo "encode" || echo "decode")
    megabytes=$(calc "$bytes / 1000000")
    flac_faults=$(calc "$(median "$work/$c.flac-$op-faults") / $megabytes")
    ours_faults=$(calc "$(median "$work/$c.$op-1-faults") / $megabytes")
    printf '%-7s %-7s %12.1f %12.1f %9.2fx %13.2fx %13.2fx %12.0f %12.0f\n' "$c" "$label" "$flac_mb" "$ours_mb" \
      "$(calc "$ours_mb / $flac_mb")" "$s2" "$s4" "$flac_faults" "$ours_faults"
  done
done
printf '%-7s %-7s %12s %12s %10s %13.2fx %13.2fx\n' machine "flac" "" "" "" \
  "$(paired "$work/machine-1" "$work/machine-2" 1)" "$(paired "$work/machine-1" "$work/machine-4" 1)"
echo "($rounds interleaved rounds, medians; flac -5 encodes, flac -d decodes, one core each;"
echo " the PCM is $(du -h "$work/music.wav" | cut -f1) of music, $(du -h "$work/speech.wav" | cut -f1) of speech and"
echo " $(du -h "$work/many.wav" | cut -f1) in the file of many samples, 16-bit; 'machine' is N flac processes at once;"
echo " files in $(dirname "$work"))"
