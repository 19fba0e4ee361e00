#!/usr/bin/env bash
# The time from starting Sorvel to its main window shown and to the instrument's content in
# it, under a virtual X server, with the virtual instrument plugged in, and the CPU time the
# program took until its content was shown: on a busy machine the wall times vary with the
# load, the CPU time much less. Each run starts as a
# first start (a fresh home folder: new settings, a new virtual instrument with its demo
# content). Prints every run and the medians, then the median of as many later starts (the
# home folder of a first start kept: the settings and the instrument's content are there
# already), then for one more run the shared libraries
# loaded, the memory resident and the dynamic loader's own figures (LD_DEBUG=statistics).
# The moments come from the program's own trace (WXTRACE=content), read as it is written:
# the script waits without polling, so that on the two cores a timing run is given it takes
# none of the time it measures.
# Usage: bench/startup.sh [runs]   (builds the program first; goal: content below 1 second)
# SORVEL_BENCH_PROGRAM=path times another build of the program instead (none is built), so
# that two builds can be timed turn about.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-7}"

if [ -z "${SORVEL_BENCH_IN_X:-}" ]; then
  [ -n "${SORVEL_BENCH_PROGRAM:-}" ] || cmake --build --preset dev --target sorvel >/dev/null
  SORVEL_BENCH_IN_X=1 exec xvfb-run -a --server-args="-screen 0 1920x1080x24 -noreset" "$0" "$runs"
fi

export SORVEL_VIRTUAL_INSTRUMENT="${SORVEL_VIRTUAL_INSTRUMENT:-brallo4}"
# The sound library's list update runs beside the start; an address it refuses at once
# keeps the runs alike and off the network.
export SORVEL_SOUND_LIBRARY_URL="${SORVEL_SOUND_LIBRARY_URL:-file:///nonexistent/sound-library-list.xml}"
# The program traces the moment the instrument's content is in the window.
export WXTRACE=content
program="${SORVEL_BENCH_PROGRAM:-build/dev/src/sorvel}"
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
# Times are microseconds: the shell's clock without its point.
ms() { echo $(( ($1 - $2) / 1000 )); }
ticks=$(getconf CLK_TCK)
# The CPU milliseconds, user and system, the process $1 has taken so far.
cpu_ms() { awk -v t="$ticks" '{ print int(($14 + $15) * 1000 / t) }' "/proc/$1/stat"; }

# Starts a first start with its trace in $1 and the environment given after it.
first_start() {
  home="$(mktemp -d)"
  start_in "$@"
}
# Starts in the home folder $home, with its trace in $1 and the environment given after it.
start_in() {
  local trace=$1
  shift
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" "$@" "$program" \
    2> "$trace" &
  pid=$!
}
stop_start() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
end_start() {
  stop_start
  rm -rf "$home"
}
# Waits until the trace $1 says the content is shown, reading the trace as the program writes
# it; sets window and content to the moments the trace said the window and the
# content are shown.
await_content() {
  window=""
  content=""
  local line
  while IFS= read -r line; do
    case $line in
    *"main window is shown"*) [ -n "$window" ] || window=${EPOCHREALTIME/./} ;;
    *"content is shown"*)
      content=${EPOCHREALTIME/./}
      return
      ;;
    esac
  done < <(tail -n +1 -f --pid="$pid" "$1")
  echo "Sorvel ended before its content was shown" >&2
  exit 1
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
windows=()
contents=()
cpus=()
for run in $(seq "$runs"); do
  start=${EPOCHREALTIME/./}
  first_start "$work/trace"
  await_content "$work/trace"
  cpus+=("$(cpu_ms "$pid")")
  end_start
  windows+=("$(ms "$window" "$start")")
  contents+=("$(ms "$content" "$start")")
  echo "run $run: window $(ms "$window" "$start") ms, content $(ms "$content" "$start") ms," \
    "CPU until the content ${cpus[-1]} ms"
done
echo "start to window shown: median $(median "${windows[@]}") ms; to the instrument's content: median" \
  "$(median "${contents[@]}") ms; CPU until the content: median $(median "${cpus[@]}") ms ($runs runs)"

first_start "$work/trace"
await_content "$work/trace"
stop_start
laters=()
for run in $(seq "$runs"); do
  start=${EPOCHREALTIME/./}
  start_in "$work/trace"
  await_content "$work/trace"
  laters+=("$(ms "$content" "$start")")
  stop_start
done
rm -rf "$home"
echo "a later start to the instrument's content: median $(median "${laters[@]}") ms ($runs runs)"

first_start "$work/loader" LD_DEBUG=statistics
await_content "$work/loader"
libraries=$(awk '$6 ~ /\.so/ { print $6 }' "/proc/$pid/maps" | sort -u | wc -l)
resident=$(awk '/^VmRSS/ { printf "%d MB", $2 / 1024 }' "/proc/$pid/status")
end_start
echo "with the content shown: $libraries shared libraries loaded, $resident resident"
echo "the dynamic loader at start:"
grep -E "total startup time|time needed for relocation|number of relocations|objects loaded" "$work/loader" |
  sed 's/^ *[0-9]*: */  /' | sort -u
