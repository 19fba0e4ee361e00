#!/usr/bin/env bash
# The core's speed and memory goals in one run, each beside the reference it is measured
# against in the same run, and the machine's load before and after. Run by hand after a build
# of the benchmarks with the tests (the backup benchmark shares the tests' session):
#   bench/core_goals.sh [build/test] [rounds]
# In order:
#   backup       sorvel_backup_bench: MB/s of a backup against the disk's own write + fsync of
#                the archive's bytes (of_disk, the goal: 0.6 at least), and the window
#                thread's CPU time
#   restore      sorvel_restore_bench: MB/s of a restore of 200 MB in 2,000 files against the
#                backup of the same files in the same round (of_backup, the goal: 1 at least),
#                and the window thread's CPU time per file (the goal: 0.2 ms at most)
#   CRC-16       sorvel_bench: the transfer's CRC-16 each way this processor has
#   memory       bench/decode_peak.sh: a decode's peak and what it holds afterwards, as
#                multiples of the PCM, on every file shape (the goals: 1.1 and 1.02 at most)
#   samples      bench/sample_count.sh: one PCM as 2,853 against 357 samples (the goal: 1.2
#                at most, in process and as whole processes)
#   flac         bench/compare_flac.sh: decode and encode against flac doing equal work
# rounds (default 5) is what each script runs.
set -euo pipefail

build=${1:-build/test}
rounds=${2:-5}
here=$(dirname "$0")
for program in sorvel_backup_bench sorvel_restore_bench sorvel_bench sorvel_wholefile_bench; do
  [ -x "$build/bench/$program" ] || { echo "build $build/bench/$program first" >&2; exit 1; }
done

section() { printf '\n== %s (%s)\n' "$1" "$(uptime | sed 's/.*load average/load average/')"; }

section "backup against the disk"
"$build/bench/sorvel_backup_bench" --benchmark_counters_tabular=true 2>/dev/null | grep -E '^(Benchmark|BM_)'
section "restore against the backup"
"$build/bench/sorvel_restore_bench" --benchmark_filter=AgainstBackup --benchmark_counters_tabular=true 2>/dev/null |
  grep -E '^(Benchmark|BM_)'
section "the transfer's CRC-16"
"$build/bench/sorvel_bench" --benchmark_filter='Crc16' 2>/dev/null | grep -E '^(Benchmark|Crc16)'
section "decode memory"
"$here/decode_peak.sh" "$build" "$rounds"
section "one PCM in many samples"
"$here/sample_count.sh" "$build" "$rounds"
section "against flac"
"$here/compare_flac.sh" "$build" "$rounds"
section "done"
