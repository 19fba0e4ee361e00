# shellcheck shell=bash disable=SC2034,SC2154
# What the scripts that time decodes in interleaved rounds share, sourced with $processors set
# to the processors the comparison wants. Takes the build folder and the count of rounds from
# the script's arguments ($1, $2), checks the bench program and the machine, and makes a work
# folder in memory where there is one (/dev/shm), removed on exit; the sourcing script uses
# the variables it sets.
build=${1:-build/dev}
rounds=${2:-15}
bench="$build/bench/sorvel_wholefile_bench"
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }
cores=$(nproc)
[ "$cores" -ge "$processors" ] || {
  echo "this comparison wants $processors processors; this machine has $cores" >&2
  exit 1
}

work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT

# The median of the numbers in file $1, one a line.
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
