#!/usr/bin/env bash
# Where a clean build spends its time. Configures a fresh build folder with the dev preset's
# settings but without the compiler cache, compiles and links through a launcher that notes
# the CPU seconds (user + system) of every step, then prints the total, the share of
# compiling and linking, the heaviest steps and the heaviest folders. CPU seconds hardly
# depend on what else the machine does, so the figures hold on a busy machine too; the
# wall time of a machine of N cores is about the total over N. Run by hand (not by CI):
#   bench/build_time.sh [build folder, default build/time] [parallel jobs, default nproc]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/time}
jobs=${2:-$(nproc)}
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
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCCACHE_PROGRAM=OFF \
         -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_LINKER_LAUNCHER="$launcher" &&
       cmake --build "$build" -j "$jobs"; } >"$out" 2>&1; then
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
