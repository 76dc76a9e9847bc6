#!/usr/bin/env bash
# Start-up of a console run of zorpcot (the usage notice) with the desktop module installed
# beside it, against the same binary without the module, and a run that loads the module (a
# dialog notice without a display, which falls back to the console). Runs are interleaved and
# each time is printed as a ratio to the run without the module.
# Usage: scripts/bench-startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
runs="${2:-200}"
bare="$(mktemp -d)"
trap 'rm -rf "$bare"' EXIT
cp "$build/zorpcot" "$bare/zorpcot"

# Mean wall time of one run in microseconds: env -i keeps the environment out of the way.
declare -A total=([with]=0 [without]=0 [loading]=0)
time_run() {  # key program notices
  local start end
  start=$(date +%s%N)
  env -i ZORPCOT_NOTICES="$3" "$2" "/?" 2>/dev/null || true
  end=$(date +%s%N)
  total[$1]=$((total[$1] + (end - start) / 1000))
}
for _ in $(seq "$runs"); do
  time_run without "$bare/zorpcot" console
  time_run with "$build/zorpcot" console
  time_run loading "$build/zorpcot" dialog
done
base=$((total[without] / runs))
for key in without with loading; do
  mean=$((total[$key] / runs))
  printf '%-8s %6d us  ratio %s\n' "$key" "$mean" "$(awk -v a="$mean" -v b="$base" 'BEGIN { printf "%.2f", a / b }')"
done
