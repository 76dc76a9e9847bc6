#!/usr/bin/env bash
# The MSI of zorpcot VERSION (cmake/windows/zorpcot.wxs) from the files in STAGE and the settings
# action SETTINGS_ACTION (zorpcot-msi-settings.dll), as MSI. Made at the clock SOURCE_DATE_EPOCH,
# with its product code from VERSION and its package code from its sources, it comes out the
# same from the same files. Given SIGN_PKCS12 and SIGN_PASSWORD_FILE, the settings action and
# the MSI are signed (scripts/authenticode-sign.sh).
# Usage: SOURCE_DATE_EPOCH=... scripts/windows-msi.sh VERSION STAGE SETTINGS_ACTION MSI
set -euo pipefail
export LC_ALL=C  # the stage's files listed in one order
root="$(cd "$(dirname "$0")/.." && pwd)"
version=$1
stage=$(realpath "$2")
msi=$4
sign="$root/scripts/authenticode-sign.sh"
[ -n "${SIGN_PKCS12:-}" ] && [ -n "${SIGN_PASSWORD_FILE:-}" ] || sign=true

# A GUID from the SHA-256 of the standard input (name-based, as UUID version 5 marks it).
guid() {
  sha256sum | cut -c1-32 | sed -E 's/^(.{8})(.{4}).(.{3}).(.{3})(.{12})$/\1-\2-5\3-8\4-\5/'
}

# wixl and msibuild write the clock's time into the package: a clock frozen at SOURCE_DATE_EPOCH
# (faketime's "@" form would start there and run on, so a slow build wrote a later second). Run
# without address randomization: wixl's tables came out in another order now and then with it.
at_source_date=(setarch --addr-no-randomize env TZ=UTC faketime -f "$(TZ=UTC date -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')")

# wixl takes the files by paths relative to the folder it runs in.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$stage" "$work/stage"
cp "$3" "$work/zorpcot-msi-settings.dll"
"$sign" "$work/zorpcot-msi-settings.dll"
(cd "$work" && "${at_source_date[@]}" wixl -a x64 -D Version="$version" \
  -D ProductCode="$(echo "zorpcot product $version" | guid)" -D Stage=stage \
  -D SettingsAction=zorpcot-msi-settings.dll -o msi "$root/cmake/windows/zorpcot.wxs")
mv "$work/msi" "$msi"
# The package code (wixl writes a random one) from all the package is made of.
package_code=$( (echo "$version"
  cat "$root/cmake/windows/zorpcot.wxs" "$work/zorpcot-msi-settings.dll"
  cd "$stage" && find . -type f | sort | xargs -d '\n' sha256sum --) | guid)
"${at_source_date[@]}" msibuild "$msi" -s "zorpcot $version" "zorpcot developers" \
  "x64;1033" "{$package_code}"
"$sign" "$msi"
