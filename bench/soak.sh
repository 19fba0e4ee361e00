#!/usr/bin/env bash
# Runs the sweeps over generated instruments with many seeds per model key, to find the
# faults the everyday counts are too few to meet. The sweeps read their seed count from
# SORVEL_SEEDS; CI leaves it unset and runs their everyday counts. Run by hand (not by CI),
# after building the dev preset:
#   bench/soak.sh [seeds per model key, default 40] [gtest filter, default every sweep]
# e.g. bench/soak.sh 40 'RestoreProperty*' soaks one sweep. ctest's list of tests is made
# when a test program is built, with the everyday counts, so the programs run here directly,
# each in three shards side by side on cores 2-7. A failure names its model key and seed;
#   SORVEL_SEEDS=40 <program> --gtest_filter='<test name>'
# runs it alone. Each shard's output is kept in build/dev/soak/.
set -euo pipefail
cd "$(dirname "$0")/.."

seeds=${1:-40}
sweeps='*Property*:*BundleWhole*:*TransferAcrossModels*:*TransferToOtherPlaces*'
sweeps+=':*GeneratedStore*:*GeneratedRestoreJourney*'
filter=${2:-$sweeps}
export SORVEL_SEEDS=$seeds
shards=3
out=build/dev/soak
mkdir -p "$out"

programs=()
for name in orsk_filemanager_feature_tests sim_tests sorvel_journey_window_tests; do
  found=$(find build/dev -type f -perm -u+x -name "$name" | head -n 1)
  [ -n "$found" ] || { echo "no $name under build/dev: build the dev preset first" >&2; exit 2; }
  programs+=("$found")
done

run_shard() {
  local program=$1 shard=$2 log
  log="$out/$(basename "$program")-$shard.txt"
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard taskset -c 2-7 \
    xvfb-run -n "$((RANDOM % 900 + 100))" -a --server-args="-screen 0 1280x1024x24 -noreset" \
    "$program" --gtest_filter="$filter" --gtest_brief=1 >"$log" 2>&1
}

status=0
for program in "${programs[@]}"; do
  pids=()
  for ((shard = 0; shard < shards; shard++)); do
    run_shard "$program" "$shard" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
done

echo "SORVEL_SEEDS=$seeds, filter $filter"
grep -h '^\[  FAILED  \] .*\.' "$out"/*.txt | sort -u || echo "no failures"
exit $status
