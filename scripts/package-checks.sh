#!/usr/bin/env bash
# The packages as an administrator meets them, on this machine (CI runs it as root):
# - Debian: the .deb files checked by lintian, installed with dpkg, the installed
#   `zorpcot --version`, the demo batch sent to cot-sandbox on loopback by a member of the group
#   zorpcot from an unrelated folder with the receipt as a PDF, whose form picture comes from
#   the installation; then purged, leaving no file behind.
# - Windows, under Wine: the installer run silently (/S), twice, keeping the settings an
#   administrator changed; the installed zorpcot.exe sends the demo batch to cot-sandbox with
#   the settings from %ProgramData% and writes the receipt with its form picture; the uninstaller
#   removes the program and keeps the settings.
# Usage: scripts/package-checks.sh LINUX_BUILD DEB_FOLDER WINDOWS_PACKAGE_FOLDER
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linux=$(realpath "$1")
debs=$(realpath "$2")
windows=$(realpath "$3")
version=$(sed -n 's/^project(zorpcot VERSION \([0-9.]*\) .*)$/\1/p' "$root/CMakeLists.txt")
work=$(mktemp -d)
chmod 0755 "$work"
sandbox=""
xvfb=""
cleanup() {
  [ -n "$sandbox" ] && kill "$sandbox" 2>/dev/null || true
  if [ -n "$xvfb" ]; then
    wineserver -k >/dev/null 2>&1 || true
    kill "$xvfb" 2>/dev/null || true
  fi
  if id zorpcot-check >/dev/null 2>&1; then deluser --quiet zorpcot-check >/dev/null 2>&1 || true; fi
  # A check that failed half-way leaves the machine as it found it.
  if dpkg-query -W zorpcot >/dev/null 2>&1; then dpkg --purge zorpcot-desktop zorpcot >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "package check failed: $*" >&2
  exit 1
}

# cot-sandbox on loopback, answering the demo batch as in the demo; sets $port.
start_sandbox() {
  COT_SANDBOX_PASSWORD=123456 "$linux/cot-sandbox" --port 0 --port-file "$work/sandbox.port" \
    --reject "092R:5:DOMICILIO DE DESTINO INVALIDO" --reprocess 093R >"$work/sandbox.log" 2>&1 &
  sandbox=$!
  for _ in $(seq 100); do [ -s "$work/sandbox.port" ] && break; sleep 0.05; done
  port=$(cat "$work/sandbox.port")
}

# The demo batch in a fresh folder $1 (with in/ and out/, no form picture).
demo_folder() {
  mkdir -p "$1/in" "$1/out"
  cp "$root/examples/zorpcotcabe.csv" "$root/examples/zorpcotarti.csv" "$1/in/"
}

# The demo's results in the output folder $1: the accepted shipment's COT line, the rejected
# one's error line, and a PDF receipt holding one picture (the form), with no complaint about it.
check_demo_results() {
  grep -q '^NUEVO COT    ,091R' "$1/zorpcot.csv" || fail "no COT in $1/zorpcot.csv"
  grep -q '^ERROR CODIGO: 5;' "$1/zorpcoterro.txt" || fail "no error line in $1/zorpcoterro.txt"
  if grep -q 'COMPROBANTE' "$1/zorpcoterro.txt"; then fail "$(cat "$1/zorpcoterro.txt")"; fi
  local images
  images=$(pdfimages -list "$1/cot.pdf" | tail -n +3)
  [ "$(echo "$images" | wc -l)" = 1 ] && echo "$images" | grep -q ' jpeg ' ||
    fail "the receipt's form picture is not in $1/cot.pdf: $images"
}

debian_checks() {
  local deb="$debs/zorpcot_${version}_amd64.deb" desktop="$debs/zorpcot-desktop_${version}_amd64.deb"
  echo "== lintian"
  lintian --allow-root --fail-on error,warning --info "$debs/zorpcot_${version}_amd64.changes"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"

  echo "== dpkg -i"
  dpkg -i "$deb" "$desktop"
  local files
  files=$(dpkg -L zorpcot zorpcot-desktop | grep -vx "/\." | sort -u)
  [ "$(zorpcot --version)" = "zorpcot $version" ] || fail "zorpcot --version: $(zorpcot --version)"
  local settings=/etc/zorpcot/zorpcot.conf
  [ "$(stat -c %U:%G:%a "$settings")" = root:zorpcot:640 ] ||
    fail "$settings is $(stat -c %U:%G:%a "$settings")"

  echo "== the demo batch from an unrelated folder, by a member of the group zorpcot"
  sed -i "s/^test_host .*/test_host = 127.0.0.1:$port/" "$settings"
  adduser --system --quiet --no-create-home zorpcot-check
  adduser --quiet zorpcot-check zorpcot
  local demo="$work/demo"
  demo_folder "$demo"
  chown -R zorpcot-check "$demo"
  (cd "$demo" && runuser -u zorpcot-check -- env ZORPCOT_NOTICES=console TMPDIR="$demo" \
    zorpcot "0,B,,,S,in,out,S,N,N,S,$demo/out/cot")
  check_demo_results "$demo/out"
  # Someone outside the group cannot read the settings, so cannot run.
  local outsider="$work/outsider"
  demo_folder "$outsider"
  chown -R nobody "$outsider"
  (cd "$outsider" && runuser -u nobody -- env ZORPCOT_NOTICES=console TMPDIR="$outsider" \
    zorpcot "0,B,,,S,in,out,S,N,N,S,$outsider/out/cot" 2>/dev/null)
  [ ! -e "$outsider/out/zorpcot.csv" ] || fail "a user outside the group zorpcot read $settings"

  echo "== dpkg --purge"
  dpkg --purge zorpcot-desktop zorpcot
  local left=""
  # Every file is gone, and every folder no other package holds.
  for file in $files; do
    if [ -f "$file" ] || [ -L "$file" ] || { [ -d "$file" ] && ! dpkg -S "$file" >/dev/null 2>&1; }; then
      left="$left $file"
    fi
  done
  [ -z "$left" ] || fail "left after the purge:$left"
  ! dpkg-statoverride --list "$settings" >/dev/null || fail "the settings' owner override is left"
}

# A fresh Wine prefix on a private Xvfb display, as scripts/wine-tests.sh makes it.
start_wine() {
  export WINEPREFIX="$work/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  local display_file="$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$display_file")"
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wineboot -i </dev/null >/dev/null 2>&1
}

# Waits up to 30 seconds for the file $1 to go (the uninstaller runs from a copy of itself).
wait_gone() {
  for _ in $(seq 300); do [ -e "$1" ] || return 0; sleep 0.1; done
  return 1
}

windows_checks() {
  local setup="$windows/zorpcot-$version-setup-x64.exe"
  local key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\zorpcot'
  echo "== the Windows installer under Wine, silently"
  start_wine
  wine "$setup" /S </dev/null
  local program settings
  program=$(winepath -u 'C:\Program Files\zorpcot')
  settings=$(winepath -u 'C:\ProgramData\zorpcot\zorpcot.conf')
  for file in zorpcot.exe COTARBA.JPG COTAGIP.JPG COTMENDOZA.JPG README.txt uninstall.exe; do
    [ -f "$program/$file" ] || fail "the installer did not install $file"
  done
  cmp -s "$settings" "$program/zorpcot.conf.example" || fail "no settings from the example"
  wine reg query "$key" /v UninstallString </dev/null | grep -q 'uninstall.exe' ||
    fail "no uninstaller registered"

  # The administrator points the settings at the service; an upgrade keeps them.
  sed -i "s/^test_host .*/test_host = 127.0.0.1:$port/" "$settings"
  cp "$settings" "$work/settings.changed"
  wine "$setup" /S </dev/null
  cmp -s "$settings" "$work/settings.changed" || fail "a second installation replaced the settings"

  echo "== the installed zorpcot.exe on the demo batch"
  local demo="$work/windows-demo"
  demo_folder "$demo"
  (cd "$demo" && ZORPCOT_NOTICES=console wine 'C:\Program Files\zorpcot\zorpcot.exe' \
    '0,B,,,S,in,out,S,N,N,S,out\cot' </dev/null)
  check_demo_results "$demo/out"

  echo "== the uninstaller, silently"
  wine 'C:\Program Files\zorpcot\uninstall.exe' /S </dev/null
  wait_gone "$program/uninstall.exe" || fail "the uninstaller did not end"
  [ ! -e "$program" ] || fail "left after uninstalling: $(ls -A "$program")"
  cmp -s "$settings" "$work/settings.changed" || fail "the uninstaller did not keep the settings"
  if wine reg query "$key" </dev/null >/dev/null 2>&1; then fail "the uninstaller is still registered"; fi
}

start_sandbox
debian_checks
windows_checks
echo "package checks passed"
