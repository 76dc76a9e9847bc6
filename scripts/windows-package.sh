#!/usr/bin/env bash
# The Windows packages, from a Release build's zorpcot.exe: a zip of zorpcot.exe, the form
# pictures, zorpcot.conf.example and README.txt (CR LF), and the 64-bit NSIS installer
# (cmake/windows/zorpcot.nsi), both in WINDOWS_RELEASE_BUILD/package/.
# Usage: scripts/windows-package.sh WINDOWS_RELEASE_BUILD
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$(realpath "$1")
version=$(sed -n 's/^project(zorpcot VERSION \([0-9.]*\) .*)$/\1/p' "$root/CMakeLists.txt")
output="$build/package"
stage="$output/zorpcot-$version"
rm -rf "$output"
mkdir -p "$stage"
cp "$build/zorpcot.exe" "$root"/examples/COT*.JPG "$root/zorpcot.conf.example" "$stage/"
sed 's/$/\r/' "$root/README.md" >"$stage/README.txt"
(cd "$output" && zip -q -X -r "zorpcot-$version-windows-x64.zip" "zorpcot-$version")
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" \
  -DOUTFILE="$output/zorpcot-$version-setup-x64.exe" "$root/cmake/windows/zorpcot.nsi"
ls -l "$output"
