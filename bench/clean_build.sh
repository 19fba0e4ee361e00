#!/usr/bin/env bash
# What a clean checkout costs on a small CI machine: clones the current commit into a scratch
# folder, then configures, builds and runs the whole suite as scripts/test does, pinned to two
# cores and with the compiler cache off, and prints the wall time and the CPU time (user and
# system) of the build and of the test run. CPU seconds hardly depend on what else the
# machine does; wall seconds do, so say whether the machine was busy when quoting them.
# Run by hand (not by CI):
#   bench/clean_build.sh [scratch folder, default a new one under /tmp] [cores, default 0,1]
# The scratch folder is removed at the end unless KEEP=1.
# On the 8-core development machine, cores 0 and 1, the other six busy with other builds
# (December 2026; docs/build-time.md has the breakdown):
#   test files compiled one by one:  build 66.0 min wall, CPU 114.5 min (user 97.8, sys 16.7)
#   test files in batches of eight:  build 37.1 min wall, CPU 67.1 min (user 57.2, sys 9.9);
#                                    tests 15.2 min wall, CPU 23.8 min (user 13.5, sys 10.3)
#   test files at -O0 -g1, two tests per core, the other six cores far busier (load 30-36):
#                                    build 43.1 min wall, CPU 63.7 min (user 54.4, sys 9.2);
#                                    tests 15.7 min wall, CPU 26.8 min (user 15.2, sys 11.6)
#   everything with line tables alone, a process per gtest suite (window tests per case), the
#   other six cores busier still (load 38 on average, up to 49), 44 % more test cases:
#                                    build 41.9 min wall, CPU 54.2 min (user 45.5, sys 8.8);
#                                    tests 15.6 min wall, CPU 24.5 min (user 15.1, sys 9.4)
#   the test preset (libraries at -Og), cores 0 and 1 shared with other builds' jobs:
#                                    build 54.3 min wall, CPU 50.7 min (user 41.6, sys 9.1),
#                                    of it 2.7 CPU min linking test programs twice;
#                                    tests 22.3 min wall, CPU 22.6 min (user 13.9, sys 8.7)
#   the test preset without debugging information, the test programs' headers precompiled,
#   load 24 to 34, cores 0 and 1 less shared than the run before:
#                                    build 30.4 min wall, CPU 43.9 min (user 32.4, sys 11.5);
#                                    tests 14.7 min wall, CPU 21.6 min (user 13.2, sys 8.5)
#   the non-window tests in eleven programs, the window cases grouped by suite, load 6 to 10:
#                                    build 12.4 min wall, CPU 24.7 min (user 19.9, sys 4.8);
#                                    tests 7.7 min wall, CPU 14.1 min (user 9.5, sys 4.5)
set -euo pipefail
cd "$(dirname "$0")/.."

commit=$(git rev-parse HEAD)
scratch=${1:-$(mktemp -d /tmp/sorvel-clean-build.XXXXXX)}
cores=${2:-0,1}
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
[ ! -e "$scratch/src" ] || { echo "$scratch/src exists already" >&2; exit 1; }

git clone -q --no-checkout "$PWD" "$scratch/src"
git -C "$scratch/src" checkout -q --detach "$commit"
cd "$scratch/src"
export CCACHE_DISABLE=1

# step <name> <command...>: runs one step pinned to the cores, its output in <name>.log and
# its wall, user and system seconds in <name>.time.
step() {
  local name=$1
  shift
  if ! /usr/bin/time -f '%e %U %S' -o "$scratch/$name.time" taskset -c "$cores" "$@" >"$scratch/$name.log" 2>&1; then
    tail -n 40 "$scratch/$name.log" >&2
    echo "$name failed; its whole output is in $scratch/$name.log" >&2
    return 1
  fi
}

scripts/install-deps
status=0
step configure cmake --preset test
step build cmake --build --preset test
# The test run as scripts/test runs it: the parallelism is twice the number of cores it may use.
step test xvfb-run -a --server-args="-screen 0 1280x1024x24 -noreset" \
  taskset -c "$cores" sh -c 'exec ctest --preset test --output-on-failure --parallel "$((2 * $(nproc)))"' || status=$?

report() {
  read -r wall user sys <"$scratch/$1.time"
  awk -v n="$1" -v w="$wall" -v u="$user" -v s="$sys" \
    'BEGIN { printf "%-9s wall %6.1f min   CPU %6.1f min (user %.1f, sys %.1f)\n", n, w / 60, (u + s) / 60, u / 60, s / 60 }'
}
echo "commit $commit, cores $cores, compiler cache off, load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
report configure
report build
[ -f "$scratch/test.time" ] && report test
grep -E '^[0-9]+% tests passed' "$scratch/test.log" || true
# Where the build's time went, by kind of step (a step with several outputs counted once;
# each step had a core of its own while it ran, so these are about CPU minutes).
awk 'NR > 1 && !seen[$1 " " $2 " " $5]++ {
       s = ($2 - $1) / 1000
       if ($4 ~ /\.o$/) kind = ($4 ~ /^tests\// ? "compile, tests" : "compile, program and benchmarks")
       else if ($4 ~ /\.a$/) kind = "archive"
       else if ($4 ~ /_tests(\[|$)|tests\.cmake$/) kind = "link and list, test programs"
       else kind = "other steps"
       t[kind] += s; n[kind]++
     }
     END { for (k in t) printf "  %-34s %4d steps %7.1f min\n", k, n[k], t[k] / 60 }' \
  "$scratch/src/build/test/.ninja_log" | sort
[ "${KEEP:-0}" = 1 ] || rm -rf "$scratch/src"
exit "$status"
