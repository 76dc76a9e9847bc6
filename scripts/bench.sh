#!/usr/bin/env bash
# Runs the benchmarks of a Release build; each prints its time as a ratio to a baseline
# measured side by side in the same run.
# Usage: scripts/bench.sh BUILD_DIR
set -euo pipefail
build="${1:-build-bench}"
for bench in "$build"/bench/*_bench; do
  echo "== $(basename "$bench")"
  "$bench"
done
echo "== start-up of a console run, desktop module installed vs not"
"$(dirname "$0")/bench-startup.sh" "$build"
