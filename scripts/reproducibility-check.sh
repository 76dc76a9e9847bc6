#!/usr/bin/env bash
# Builds the release files a second time and compares them byte for byte with the first build:
# the Debian packages of DEB_FOLDER (make package) and the Windows files of
# WINDOWS_RELEASE_BUILD (make windows-package: zorpcot.exe, the zip, the NSIS installer, the MSI,
# SHA256SUMS), signed with the same key when SIGN_PKCS12 and SIGN_PASSWORD_FILE are given. The
# second build runs in other folders (below SECOND), later, in another time zone and with another
# umask. What differs is named by diffoscope's report, and the check fails.
# Usage: scripts/reproducibility-check.sh DEB_FOLDER WINDOWS_RELEASE_BUILD SECOND
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
debs=$(realpath "$1")
windows=$(realpath "$2")
second=$(mkdir -p "$3" && realpath "$3")
version=$(sed -n 's/^project(zorpcot VERSION \([0-9.]*\) .*)$/\1/p' "$root/CMakeLists.txt")
jobs=${JOBS:-$(nproc)}

echo "== the second build, in $second"
(
  umask 0077
  export TZ=Pacific/Kiritimati
  "$root/scripts/debian-package.sh" "$second/package"
  cmake -S "$root" -B "$second/windows-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DZORPCOT_TESTS=OFF >/dev/null
  cmake --build "$second/windows-release" -j "$jobs" --target zorpcot zorpcot-msi-settings
  "$root/scripts/windows-package.sh" "$second/windows-release"
) >"$second/build.log" 2>&1 || { cat "$second/build.log"; exit 1; }

pairs=()
for deb in "$debs"/*.deb "$debs/SHA256SUMS"; do
  pairs+=("$deb" "$second/package/$(basename "$deb")")
done
pairs+=("$windows/zorpcot.exe" "$second/windows-release/zorpcot.exe")
for file in "zorpcot-$version/zorpcot.exe" "zorpcot-$version-windows-x64.zip" \
  "zorpcot-$version-setup-x64.exe" "zorpcot-$version-x64.msi" SHA256SUMS; do
  pairs+=("$windows/package/$file" "$second/windows-release/package/$file")
done

different=()
for ((i = 0; i < ${#pairs[@]}; i += 2)); do
  if cmp -s "${pairs[i]}" "${pairs[i + 1]}"; then
    echo "same: ${pairs[i]}"
  else
    different+=("${pairs[i]}" "${pairs[i + 1]}")
  fi
done
[ ${#different[@]} -eq 0 ] && { echo "the second build gave the same bytes"; exit 0; }

"$root/scripts/install-deps.sh" reproducibility >/dev/null
for ((i = 0; i < ${#different[@]}; i += 2)); do
  echo "== DIFFERENT: ${different[i]} and ${different[i + 1]}"
  diffoscope --text - "${different[i]}" "${different[i + 1]}" | head -n 200 || true
done
exit 1
