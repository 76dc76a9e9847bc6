#!/usr/bin/env bash
# The Windows packages, from a Release build's zorpcot.exe and zorpcot-msi-settings.dll: a zip of
# zorpcot.exe, the form pictures, the help's catalogues (locale\es\LC_MESSAGES\zorpcot.mo),
# zorpcot.conf.example and README.txt (CR LF), the 64-bit NSIS
# installer (cmake/windows/zorpcot.nsi) and the MSI (scripts/windows-msi.sh), with SHA256SUMS,
# all in WINDOWS_RELEASE_BUILD/package/.
# Given SIGN_PKCS12 and SIGN_PASSWORD_FILE, zorpcot.exe, the installer, its uninstaller, the MSI
# and its settings action are signed (scripts/authenticode-sign.sh). The same sources give the
# same bytes: every file time is SOURCE_DATE_EPOCH (by default the date of the newest entry of
# debian/changelog).
# Usage: scripts/windows-package.sh WINDOWS_RELEASE_BUILD
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$(realpath "$1")
version=$(sed -n 's/^project(zorpcot VERSION \([0-9.]*\) .*)$/\1/p' "$root/CMakeLists.txt")
release_date=$(sed -n 's/^ -- .*>  //p' "$root/debian/changelog" | head -n 1)
: "${SOURCE_DATE_EPOCH:=$(date -d "$release_date" +%s)}"
export SOURCE_DATE_EPOCH
sign="$root/scripts/authenticode-sign.sh"
nsis_sign=()
if [ -n "${SIGN_PKCS12:-}" ] && [ -n "${SIGN_PASSWORD_FILE:-}" ]; then
  export SIGN_PKCS12 SIGN_PASSWORD_FILE
  nsis_sign=(-DSIGN="$sign")
else
  echo "windows-package: unsigned (no SIGN_PKCS12 and SIGN_PASSWORD_FILE given)"
  sign=true
fi
output="$build/package"
stage="$output/zorpcot-$version"
rm -rf "$output"
mkdir -p "$stage"
cp "$build/zorpcot.exe" "$root"/examples/COT*.JPG "$root/zorpcot.conf.example" "$stage/"
cp -R "$build/locale" "$stage/"
"$sign" "$stage/zorpcot.exe"
sed 's/$/\r/' "$root/README.md" >"$stage/README.txt"
chmod -R u=rwX,go=rX "$stage"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
# Entries in a fixed order, their times in UTC.
(cd "$output" && find "zorpcot-$version" | LC_ALL=C sort |
  TZ=UTC zip -q -X -@ "zorpcot-$version-windows-x64.zip")
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" "${nsis_sign[@]}" \
  -DOUTFILE="$output/zorpcot-$version-setup-x64.exe" "$root/cmake/windows/zorpcot.nsi"
"$sign" "$output/zorpcot-$version-setup-x64.exe"

"$root/scripts/windows-msi.sh" "$version" "$stage" "$build/zorpcot-msi-settings.dll" \
  "$output/zorpcot-$version-x64.msi"
(cd "$output" && sha256sum -- *.zip *.exe *.msi >SHA256SUMS)
ls -l "$output"
