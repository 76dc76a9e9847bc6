#!/usr/bin/env bash
# Runs the Windows unit tests and the end-to-end tests against zorpcot.exe under Wine: a fresh
# Wine prefix made for this run, one wineserver kept running from the start to the end (a
# cold start per test would cost about a second each, and without the warm-up Wine's helper
# processes keep ctest's pipes open), Xvfb as the display for the windows that tests open.
# Usage: scripts/wine-tests.sh LINUX_BUILD WINDOWS_BUILD [JOBS]
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
jobs=${3:-2}

export WINEPREFIX="$windows/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installers
rm -rf "$WINEPREFIX"

# A private display whose free number Xvfb chooses itself and writes to a file.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$display_file")"
rm -f "$display_file"

cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1

status=0
# The unit tests in one process (one Wine start instead of one per test: 36 s against 114 s
# through ctest here); they make their folders in the prefix's own temporary folder.
env -u TMPDIR timeout 900 wine "$windows/tests/windows_unit_tests.exe" --gtest_brief=1 \
  </dev/null || status=1
ctest --test-dir "$linux" -L wine --output-on-failure -j "$jobs" || status=1
exit $status
