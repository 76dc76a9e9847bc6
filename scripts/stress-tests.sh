#!/usr/bin/env bash
# Hunts unsteady tests: runs one suite RUNS times in a row while stress-ng keeps a competing CPU
# and I/O load beside it, then prints per test how often it failed, each run's duration and the
# folders that the failed tests kept.
# Usage: scripts/stress-tests.sh linux|wine|desktop RUNS [BUILD]
#   linux    the Linux suite (what `make test` runs) in BUILD (default: build)
#   desktop  its tests that open windows or print
#   wine     the end-to-end tests against BUILD-windows/zorpcot.exe under Wine
# The suite's builds must be made first (`make build`, `make windows`). Environment: JOBS
# (tests at once, default 2), LOAD_CPU and LOAD_IO (stress-ng's CPU and I/O workers, default 2
# and 1). Each run's ctest output and the table are in BUILD/stress/<suite>-<time>/.
set -euo pipefail
suite=${1:?suite: linux, wine or desktop}
runs=${2:?number of runs}
build=$(realpath "${3:-build}")
jobs=${JOBS:-2}
here=$(dirname "$(realpath "$0")")

case "$suite" in
  linux) selection=(-LE wine) ;;
  desktop) selection=(-LE wine -R '^(DesktopWindows|Printing|MessageBoxes|QtFreeRun)\.') ;;
  wine) selection=(-L wine) ;;
  *) echo "unknown suite: $suite" >&2; exit 2 ;;
esac

"$here/install-deps.sh" stress-ng

out="$build/stress/$suite-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$out/load"

if [ "$suite" = wine ]; then
  . "$here/wine-session.sh"
  wine_session_start "$build-windows"
fi

# The competing load, bounded in time (a day at most) and stopped with the script. Its disk
# worker writes in the results folder, on the disk the tests use.
stress-ng --cpu "${LOAD_CPU:-2}" --hdd "${LOAD_IO:-1}" --hdd-bytes 256M --temp-path "$out/load" \
  --timeout 24h --quiet &
load_pid=$!
stop_load() {
  kill "$load_pid" 2>/dev/null || true
  wait "$load_pid" 2>/dev/null || true
  rm -rf "$out/load"
}
if [ "$suite" = wine ]; then
  trap 'stop_load; wine_session_stop' EXIT
else
  trap stop_load EXIT
fi

: >"$out/failed"
for run in $(seq "$runs"); do
  started=$SECONDS
  status=pass
  ctest --test-dir "$build" "${selection[@]}" -j "$jobs" --output-on-failure \
    >"$out/run-$run.log" 2>&1 || status=FAIL
  duration=$((SECONDS - started))
  # The names from the run's own log: another hunt may share the build's Testing folder.
  failed=$(sed -n '/^The following tests FAILED:/,$ s/^\s*[0-9]* - \([^ ]*\) .*/\1/p' \
    "$out/run-$run.log")
  [ "$status" = FAIL ] && [ -z "$failed" ] && failed="(ctest-itself:run-$run.log)"
  [ -n "$failed" ] && printf '%s\n' "$failed" >>"$out/failed"
  tested=$(grep -oE '[0-9]+ tests failed out of [0-9]+' "$out/run-$run.log" || true)
  printf 'run %d/%d: %s in %d s (%s)\n' "$run" "$runs" "$status" "$duration" "${tested:-?}" |
    tee -a "$out/runs"
done

{
  echo
  echo "Failures per test over $runs runs of the $suite suite (JOBS=$jobs, stress-ng beside it):"
  if [ -s "$out/failed" ]; then
    sort "$out/failed" | uniq -c | sort -rn | awk '{ printf "  %3d/%d  %s\n", $1, runs, $2 }' runs="$runs"
  else
    echo "  none"
  fi
  echo "Durations (s): $(grep -oE 'in [0-9]+ s' "$out/runs" | awk '{ print $2 }' | sort -n |
    awk '{ a[NR] = $1 } END { printf "min %d, median %d, max %d", a[1], a[int((NR + 1) / 2)], a[NR] }')"
  echo "Kept folders of the failures:"
  # ctest shows the output of failed tests only, so every folder named there is a failure's
  # (a test stopped at its timeout names its folder when making it, never "kept").
  grep -hoE '(kept [a-z ]*|^test )folder: .*' "$out"/run-*.log | sed 's/^.*folder: /  /' |
    sort -u | grep . || echo "  none"
  echo "Run logs: $out"
} | tee "$out/table"
[ ! -s "$out/failed" ]
