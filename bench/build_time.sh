#!/usr/bin/env bash
# Where a clean build spends its time. Configures a fresh build folder with the dev preset's
# settings but without the compiler cache, compiles and links through a launcher that notes
# the CPU seconds (user + system) of every step, then prints the total, the share of
# compiling and linking, the heaviest steps and the heaviest folders. CPU seconds hardly
# depend on what else the machine does, so the figures hold on a busy machine too; the
# wall time of a machine of N cores is about the total over N. Run by hand (not by CI):
#   bench/build_time.sh [build folder, default build/time] [parallel jobs, default nproc]
#                       [test] [units]
# "test" measures the test command's build (the test preset's SORVEL_QUICK_BUILD) instead of
# the dev preset's; "units" compiles only the test programs' units (and the precompiled header
# they load), neither the libraries nor any link: the share the number of test programs
# decides, measured in a fraction of the whole build's time.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/time}
jobs=${2:-$(nproc)}
quick=OFF
units=no
for option in "${@:3}"; do
  case $option in
    test) quick=ON ;;
    units) units=yes ;;
    *) echo "unknown option $option" >&2; exit 2 ;;
  esac
done
log="$PWD/$build/step-times.txt"

rm -rf "$build"
mkdir -p "$build"
launcher="$PWD/$build/timed"
cat >"$launcher" <<EOF
#!/usr/bin/env bash
# Runs one build step and notes its CPU seconds and its output file.
out=unknown
for ((i = 1; i <= \$#; i++)); do [ "\${!i}" = -o ] && { j=\$((i + 1)); out=\${!j}; }; done
exec /usr/bin/time -a -o "$log" -f "%U %S \$out" "\$@"
EOF
chmod +x "$launcher"

start=$(date +%s)
# The build's own output goes to a file; a failing step shows its end and stops here.
out="$PWD/$build/build-output.txt"
# The test programs' units are the objects below tests/ of the programs the test functions
# add, and the precompiled header's; the test support libraries' are left out.
testUnits() {
  ninja -C "$build" -t targets all | sed -n 's/^\(tests\/[^:]*\.o\): .*/\1/p' |
    grep -v -e '/sorvel_test[a-z]*\.dir/' -e '/sorvel_[a-z]*testsupport\.dir/' -e '/sorvel_testmain\.dir/' \
            -e '/sorvel_windowtestmain\.dir/' -e '/sorvel_testdriver\.dir/' -e '/sorvel_testhangwatch\.dir/' \
            -e '/sorvel_testlist_sample\.dir/' -e '_probe\.dir/' -e '/replay_'
  ninja -C "$build" -t targets all | sed -n 's/^\(tests\/CMakeFiles\/sorvel_testheaders\.dir\/[^:]*\.o\): .*/\1/p'
}
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCCACHE_PROGRAM=OFF \
         -DSORVEL_QUICK_BUILD=$quick \
         -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_LINKER_LAUNCHER="$launcher" &&
       if [ $units = yes ]; then
         mapfile -t targets < <(testUnits | sort -u)
         echo "${#targets[@]} units of the test programs"
         ninja -C "$build" -j "$jobs" "${targets[@]}"
       else
         cmake --build "$build" -j "$jobs"
       fi; } >"$out" 2>&1; then
  tail -n 40 "$out" >&2
  echo "build failed; its whole output is in $out" >&2
  exit 1
fi
end=$(date +%s)

awk -v wall=$((end - start)) -v jobs="$jobs" '
  NF >= 3 && $1 ~ /^[0-9.]+$/ {
    cpu = $1 + $2; total += cpu
    if ($3 ~ /\.o$/) { compile += cpu; n++ } else { link += cpu; m++ }
    step[$3] = cpu
    # An object file sits in its target folder under CMakeFiles, a program beside its CMakeLists.txt.
    folder = $3
    if (!sub(/\/?CMakeFiles\/.*/, "", folder)) sub(/\/?[^\/]*$/, "", folder)
    byFolder[folder == "" ? "." : folder] += cpu
  }
  END {
    printf "wall %d s on %d jobs; CPU %.0f s: compiling %.0f s (%d files), linking %.0f s (%d programs and libraries)\n",
           wall, jobs, total, compile, n, link, m
    printf "estimated wall time on 2 cores: %.1f min\n\n", total / 2 / 60
    print "heaviest steps (CPU s):"
    cmd = "sort -rn | head -20"
    for (s in step) printf "%8.1f  %s\n", step[s], s | cmd
    close(cmd)
    print "\nheaviest folders (CPU s):"
    for (f in byFolder) printf "%8.1f  %s\n", byFolder[f], f | cmd
    close(cmd)
  }' "$log"
