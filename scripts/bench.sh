#!/usr/bin/env bash
# Runs the benchmarks of a Release build. Each times its subject and a baseline side by side in
# the same run and prints its ratios as "row" lines; they are gathered into one table at the end.
# Usage: scripts/bench.sh BUILD_DIR [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build-bench}"
rounds="${2:-5}"
rows="$(mktemp)"
trap 'rm -f "$rows"' EXIT

run() {
  echo "== $(basename "$1")"
  "$@" | tee -a "$rows" | grep -v '^row' || true
}
run "$build/bench/delimited_reader_bench"
run "$build/bench/request_file_bench" "$rounds"
run "$build/bench/whole_run_bench" "$build/zorpcot" "$build/cot-sandbox" "$root/examples" "$rounds"
echo "== start-up of a console run, desktop module installed vs not"
"$root/scripts/bench-startup.sh" "$build"

echo
echo "| measured | ratio | target |"
echo "|---|---:|---|"
grep '^row' "$rows" | awk -F '\t' '{ printf "| %s | %s | %s |\n", $2, $3, $4 }'
