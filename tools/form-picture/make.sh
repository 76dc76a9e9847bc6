#!/usr/bin/env bash
# Rebuilds the receipt's form pictures, one per file name the receipt uses:
# examples/COTARBA.JPG (jurisdictions B and S), COTAGIP.JPG (C) and COTMENDOZA.JPG (M).
# Usage: tools/form-picture/make.sh [output-folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-form-picture"
out="${1:-$root/examples}"
cmake -S "$root/tools/form-picture" -B "$build" -G Ninja >/dev/null
cmake --build "$build"
"$build/form-picture" "$out/COTARBA.JPG" arba
"$build/form-picture" "$out/COTAGIP.JPG" agip
"$build/form-picture" "$out/COTMENDOZA.JPG" mendoza
