#!/usr/bin/env bash
# The Debian package and the install rules, checked on the tree the tests were built in:
#   package_test.sh build|contents|scratchroot|install <build folder> <work folder> <vendor id>
# "build" makes the package into the work folder (the other steps read it); "contents" reads
# its file list and control fields and runs lintian when it is there; "scratchroot" unpacks it
# into a folder, never the system, and starts the installed program; "install" runs
# `cmake --install --strip` into a folder outside /usr.
set -euo pipefail

step=$1
build=$2
work=$3
vendor=$4

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

package() {
  local found=("$work"/sorvel_*.deb)
  [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "no single package in $work (the build step makes it)"
  echo "${found[0]}"
}

# Debugging information and the symbol table are what stripping removes.
expect_stripped() {
  if readelf -S "$1" | grep -q -e '\.debug_info' -e '\.symtab'; then
    fail "$1 is not stripped"
  fi
}

case $step in
build)
  rm -rf "$work"
  mkdir -p "$work"
  cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    fail "cpack failed"
  }
  package >/dev/null
  ;;

contents)
  deb=$(package)
  listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for path in ./usr/bin/sorvel ./usr/share/applications/sorvel.desktop \
    ./usr/share/icons/hicolor/scalable/apps/sorvel.svg ./usr/lib/udev/rules.d/70-sorvel-instruments.rules \
    ./usr/share/doc/sorvel/copyright ./usr/share/doc/sorvel/changelog.gz ./usr/share/man/man1/sorvel.1.gz; do
    grep -qxF "$path" <<<"$listing" || fail "$path is not in the package"
  done
  if outside=$(grep -v -e '^\./$' -e '^\./usr/' <<<"$listing"); then
    fail "the package puts files outside /usr: $outside"
  fi
  if local_files=$(grep '^\./usr/local/' <<<"$listing"); then
    fail "the package puts files below /usr/local: $local_files"
  fi
  # The runtime packages of the libraries the program links, as dpkg-shlibdeps found them.
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for runtime in libwxgtk3.2 libwxbase3.2 libusb-1.0-0 libcurl4 libexpat1 zlib1g libc6; do
    grep -q "\b$runtime" <<<"$depends" || fail "Depends lacks $runtime: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = sorvel ] || fail "the package is not named sorvel"
  # The package's history starts with the version the package carries.
  version=$(dpkg-deb -f "$deb" Version)
  history=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/sorvel/changelog.gz | gzip -dc | head -1)
  grep -qF "sorvel ($version)" <<<"$history" || fail "the changelog starts with $history, the package is $version"
  if command -v lintian >/dev/null; then
    # Nothing suppressed: a warning of any kind (a missing manual page, a binary built
    # without the hardening flags) fails the package.
    lintian --fail-on error,warning --no-tag-display-limit "$deb"
  else
    echo "lintian is not installed; its checks are skipped"
  fi
  ;;

scratchroot)
  deb=$(package)
  root=$work/root
  rm -rf "$root"
  dpkg -x "$deb" "$root"
  program=$root/usr/bin/sorvel
  expect_stripped "$program"
  rule=$root/usr/lib/udev/rules.d/70-sorvel-instruments.rules
  grep -qF "ATTR{idVendor}==\"$vendor\"" "$rule" || fail "the udev rule does not name the vendor id $vendor: $(cat "$rule")"
  entry=$root/usr/share/applications/sorvel.desktop
  desktop-file-validate "$entry"
  # The menu starts what the entry names, with the icon the theme holds.
  grep -qx 'Exec=sorvel' "$entry" || fail "the desktop entry does not start sorvel"
  grep -qx 'Icon=sorvel' "$entry" || fail "the desktop entry does not show the sorvel icon"
  help=$("$program" --help 2>&1) || fail "the installed program did not start: $help"
  grep -q -- '--expert' <<<"$help" || fail "the installed program's --help lacks its options: $help"
  # One version: the program's is the package's.
  shown=$("$program" --version) || fail "--version failed: $shown"
  [ "$shown" = "Sorvel $(dpkg-deb -f "$deb" Version)" ] || fail "--version says $shown, the package is $(dpkg-deb -f "$deb" Version)"
  # The manual page names every option --help offers.
  manual=$(gzip -dc "$root/usr/share/man/man1/sorvel.1.gz")
  for option in $(grep -o -- '--[a-z]*' <<<"$help" | sort -u); do
    grep -qF -- "\-\-${option#--}" <<<"$manual" || fail "the manual page lacks $option"
  done
  # Built hardened: relocations read-only and bound at start. (Whether a call needs a checked
  # libc function is the compiler's finding: a program whose buffers it proves safe has none.)
  readelf -d "$program" | grep -q 'BIND_NOW' || fail "$program is not linked with -z now"
  readelf -l "$program" | grep -q 'GNU_RELRO' || fail "$program is not linked with -z relro"
  # The HTTP library and the two dozen it needs are loaded by the first transfer on its own
  # thread, not by the dynamic loader before the window: the program does not link it, and
  # the package still depends on it.
  if readelf -d "$program" | grep -q 'NEEDED.*libcurl'; then
    fail "$program links the HTTP library, which the dynamic loader then loads before the window"
  fi
  ;;

install)
  prefix=$work/prefix
  rm -rf "$work"
  mkdir -p "$work"
  output=$(cmake --install "$build" --prefix "$prefix" --strip --component Program 2>&1) || {
    echo "$output"
    fail "cmake --install failed"
  }
  expect_stripped "$prefix/bin/sorvel"
  [ -f "$prefix/lib/udev/rules.d/70-sorvel-instruments.rules" ] || fail "the udev rule was not installed"
  grep -q "copy 70-sorvel-instruments.rules from there to /etc/udev/rules.d" <<<"$output" ||
    fail "an install outside /usr does not say where the udev rule must go: $output"
  ;;

*)
  fail "unknown step $step"
  ;;
esac
