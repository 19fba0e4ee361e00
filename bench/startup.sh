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
# Usage: bench/startup.sh [runs]   (builds the program first; goal: content below 1 second)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-7}"

if [ -z "${SORVEL_BENCH_IN_X:-}" ]; then
  cmake --build --preset dev --target sorvel >/dev/null
  SORVEL_BENCH_IN_X=1 exec xvfb-run -a --server-args="-screen 0 1920x1080x24 -noreset" "$0" "$runs"
fi

export SORVEL_VIRTUAL_INSTRUMENT="${SORVEL_VIRTUAL_INSTRUMENT:-brallo4}"
# The sound library's list update runs beside the start; an address it refuses at once
# keeps the runs alike and off the network.
export SORVEL_SOUND_LIBRARY_URL="${SORVEL_SOUND_LIBRARY_URL:-file:///nonexistent/sound-library-list.xml}"
# The program traces the moment the instrument's content is in the window.
export WXTRACE=content
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
ms() { echo $(( ($1 - $2) / 1000000 )); }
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
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" "$@" build/dev/src/sorvel \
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
# Waits until the trace $1 says the content is shown.
await_content() {
  until grep -q "content is shown" "$1"; do
    kill -0 "$pid" 2>/dev/null || { echo "Sorvel ended before its content was shown" >&2; exit 1; }
  done
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
windows=()
contents=()
cpus=()
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  first_start "$work/trace"
  # The window counts as shown once the X server maps it, the content once traced.
  window=""
  until [ -n "$window" ] && grep -q "content is shown" "$work/trace"; do
    kill -0 "$pid" 2>/dev/null || { echo "Sorvel ended before its content was shown" >&2; exit 1; }
    if [ -z "$window" ] && xwininfo -name Sorvel 2>/dev/null | grep -q IsViewable; then
      window=$(date +%s%N)
    fi
  done
  content=$(date +%s%N)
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
  start=$(date +%s%N)
  start_in "$work/trace"
  await_content "$work/trace"
  laters+=("$(ms "$(date +%s%N)" "$start")")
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
