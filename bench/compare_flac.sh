#!/usr/bin/env bash
# Compares the sample codec's whole-file speed with FLAC's on the same PCM. Run by hand
# after a build (not by CI):
#   bench/compare_flac.sh [build/dev]
# FLAC runs on one core (flac -5 to encode, flac -d to decode); our figures are the
# one-thread and all-thread runs of sorvel_wholefile_bench.
set -euo pipefail

build=${1:-build/dev}
bench="$build/bench/sorvel_wholefile_bench"
command -v flac >/dev/null || { echo "flac is missing (scripts/install-deps installs it)" >&2; exit 1; }
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench" --write-wav="$work/pcm.wav"
bytes=$(( $(stat -c %s "$work/pcm.wav") - 44 ))

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N); calc "$end - $start"; }
# The best of three runs.
best() { local best="" t; for _ in 1 2 3; do t=$(seconds "$@"); if [ -z "$best" ] || [ "$(calc "$t < $best")" = 1.000000 ]; then best=$t; fi; done; echo "$best"; }

enc=$(best flac -5 -f -s -o "$work/pcm.flac" "$work/pcm.wav")
dec=$(best flac -d -f -s -o "$work/out.wav" "$work/pcm.flac")
flac_enc=$(calc "$bytes / $enc / 1000000")
flac_dec=$(calc "$bytes / $dec / 1000000")

"$bench" --benchmark_format=csv --benchmark_filter='(Encode|Decode)File/(1|0)/' 2>/dev/null > "$work/ours.csv"
ours() { grep "^\"$1/$2\"" "$work/ours.csv" | awk -F, '{ printf "%.2f", $6 / 1000000 }'; }

printf '%-34s %10s %10s\n' "" "encode" "decode"
printf '%-34s %10.2f %10.2f  MB/s\n' "flac -5 / flac -d (one core)" "$flac_enc" "$flac_dec"
for threads in 1 0; do
  label=$([ "$threads" = 1 ] && echo "sorvel, one thread" || echo "sorvel, every processor")
  e=$(ours EncodeFile "$threads/real_time"); d=$(ours DecodeFile "$threads/real_time")
  printf '%-34s %10.2f %10.2f  MB/s   (%.2f x, %.2f x flac)\n' "$label" "$e" "$d" \
    "$(calc "$e / $flac_enc")" "$(calc "$d / $flac_dec")"
done
