#!/usr/bin/env bash
# Builds the Debian packages zorpcot and zorpcot-desktop with dpkg-buildpackage, from a copy of
# the source tree (its build folders and .git left out), and puts the .deb files, the .changes
# and the .buildinfo in OUTPUT, with SHA256SUMS of the .deb files.
# Usage: scripts/debian-package.sh OUTPUT
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
output="$(mkdir -p "$1" && cd "$1" && pwd)"
work="$output/source"
rm -rf "$work" "$output"/*.deb "$output"/*.changes "$output"/*.buildinfo "$output/SHA256SUMS"
mkdir -p "$work/zorpcot"
tar -C "$root" --exclude='./build*' --exclude=./.git --exclude=./.cache -cf - . |
  tar -C "$work/zorpcot" -xf -
# No -dbgsym packages: nothing installs them, and they double the time of the build's end.
(cd "$work/zorpcot" && DEB_BUILD_OPTIONS="noautodbgsym ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -us -uc -b --no-sign -j"${JOBS:-$(nproc)}")
mv "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$output"/
rm -rf "$work"
(cd "$output" && sha256sum -- *.deb >SHA256SUMS)
ls -l "$output"
