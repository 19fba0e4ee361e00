#!/usr/bin/env bash
# The time from starting Sorvel to its main window shown, under a virtual X server, with the
# virtual instrument plugged in. Each run starts as a first start (a fresh home folder: new
# settings, a new virtual instrument with its demo content). Prints every run and the median.
# Usage: bench/startup.sh [runs]   (builds the program first; goal: below 1 second)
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
times=()
for run in $(seq "$runs"); do
  home="$(mktemp -d)"
  start=$(date +%s%N)
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" build/dev/src/sorvel &
  pid=$!
  # The window counts as shown once the X server maps it.
  until xwininfo -name Sorvel 2>/dev/null | grep -q IsViewable; do
    kill -0 "$pid" 2>/dev/null || { echo "Sorvel ended before its window was shown" >&2; exit 1; }
  done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  ms=$(( (end - start) / 1000000 ))
  times+=("$ms")
  echo "run $run: $ms ms"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
echo "start to window shown: median $median ms over $runs runs"
