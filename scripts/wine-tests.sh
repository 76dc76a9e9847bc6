#!/usr/bin/env bash
# Runs the Windows unit tests and the end-to-end tests against zorpcot.exe under Wine, in a
# fresh Wine session (scripts/wine-session.sh).
# Usage: scripts/wine-tests.sh LINUX_BUILD WINDOWS_BUILD [JOBS]
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
jobs=${3:-2}

. "$(dirname "$0")/wine-session.sh"
wine_session_start "$windows"

status=0
# The unit tests in one process (one Wine start instead of one per test: 36 s against 114 s
# through ctest here); they make their folders in the prefix's own temporary folder.
env -u TMPDIR timeout 900 wine "$windows/tests/windows_unit_tests.exe" --gtest_brief=1 \
  </dev/null || status=1
ctest --test-dir "$linux" -L wine --output-on-failure -j "$jobs" || status=1
exit $status
