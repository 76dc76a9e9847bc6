#!/usr/bin/env bash
# Rebuilds the demo's background form picture: examples/COTARBA.JPG.
# Usage: tools/form-picture/make.sh [output.jpg]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-form-picture"
cmake -S "$root/tools/form-picture" -B "$build" -G Ninja >/dev/null
cmake --build "$build"
"$build/form-picture" "${1:-$root/examples/COTARBA.JPG}"
