#!/usr/bin/env bash
# The main window's gestures over a program partition of 10,000 files (bench/window_bench.cpp:
# a sort of every row selected, a burst of ctrl+clicks, the files of a new listing shown
# against the file manager's own taking of it, Select All once the content is there), then
# the librarian pane's own benchmarks with a new listing each iteration, each under a virtual
# X server, with the machine's load before and after: on a busy machine the figures, though
# CPU times of the window's thread, vary with it.
# Usage: bench/window_gestures.sh [tries]   (builds the two benchmarks first; the build is
# that of the preset SORVEL_BENCH_PRESET, dev unless it says otherwise)
set -euo pipefail
cd "$(dirname "$0")/.."
tries="${1:-12}"
preset="${SORVEL_BENCH_PRESET:-dev}"
cmake --build --preset "$preset" --target sorvel_window_bench sorvel_librarian_bench >/dev/null
echo "load before: $(uptime)"
xvfb-run -a --server-args="-screen 0 1280x1024x24 -noreset" "build/$preset/bench/sorvel_window_bench" "$tries"
xvfb-run -a --server-args="-screen 0 1280x1024x24 -noreset" "build/$preset/bench/sorvel_librarian_bench" \
  --benchmark_filter='TakesTheListing|ShowsTheListing|SortsByName|KeepsEverySelectedRow'
echo "load after: $(uptime)"
