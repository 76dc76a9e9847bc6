#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan) and runs each for a given time, in turn.
# Usage: scripts/fuzz.sh [seconds per target (default 60)] [target ...]
# Each target starts from its seeds (fuzz/corpus/<target>/) with its dictionary
# (fuzz/dict/<target>.dict) when there is one, and keeps what it finds in
# <build>/corpus/<target>/. A crash stops the script with the target's report and a failing
# status; the crashing input is left in <build>/artifacts/. One line per target sums up:
# executions, coverage (edges) and features.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
build="${FUZZ_BUILD:-build-fuzz}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
if [ -z "${FUZZ_NO_BUILD:-}" ]; then  # set it to run targets built before
  scripts/install-deps.sh clang libclang-rt-14-dev
  cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORPCOT_FUZZ=ON -DZORPCOT_TESTS=OFF >/dev/null
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"
fi

mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -print_final_stats=1 -timeout=30 -rss_limit_mb=2048
           -artifact_prefix="$build/artifacts/$target-")
  if [ -f "fuzz/dict/$target.dict" ]; then options+=(-dict="fuzz/dict/$target.dict"); fi
  seeds=()
  if [ -d "fuzz/corpus/$target" ]; then seeds+=("fuzz/corpus/$target"); fi
  log="$build/$target.log"
  if ! "$build/fuzz/$target" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $target FAILED (see $log and $build/artifacts/)" >&2
    exit 1
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  last_status=$(grep -a ' cov: ' "$log" | tail -n 1 || true)  # the last progress line
  coverage=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last_status")
  features=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last_status")
  echo "fuzz: $target ${seconds}s executions=$executions coverage=$coverage features=$features"
done
