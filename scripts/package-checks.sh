#!/usr/bin/env bash
# The packages as an administrator meets them, on this machine (CI runs it as root):
# - Debian: the .deb files checked by lintian, installed with dpkg, the installed
#   `zorpcot --version`, the demo batch sent to cot-sandbox on loopback by a member of the group
#   zorpcot from an unrelated folder with the receipt as a PDF, whose form picture comes from
#   the installation; `zorpcot --help` in Spanish under LANG=es_AR.UTF-8 and in English under
#   LANG=C, `man -L es zorpcot` in Spanish; then purged, leaving no file behind.
# - Windows, under Wine: the installer run silently (/S), twice, keeping the settings an
#   administrator changed; the installed zorpcot.exe sends the demo batch to cot-sandbox with
#   the settings from %ProgramData% and writes the receipt with its form picture, and tells its
#   help in Spanish under LANG=es_AR.UTF-8 and in English under LANG=C; the uninstaller removes
#   the program and keeps the settings.
# - The MSI, under Wine: a value holding a line break stops it, leaving nothing; installed with
#   /qn and properties, which write the settings file (the password properties marked hidden
#   from the installer's log); the installed zorpcot.exe sends the demo batch with those
#   settings and tells its help in both languages; removed with /x, keeping the settings; an MSI of an older version installed, its
#   settings changed, and upgraded in place by this one, keeping them.
# - Each folder's SHA256SUMS, and every Windows file's signature against the test CA
#   SIGNING_CA (scripts/test-signing-key.sh); a copy changed after signing is refused.
# Usage: scripts/package-checks.sh LINUX_BUILD DEB_FOLDER WINDOWS_PACKAGE_FOLDER SIGNING_CA
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linux=$(realpath "$1")
debs=$(realpath "$2")
windows=$(realpath "$3")
signing_ca=$(realpath "$4")
version=$(sed -n 's/^project(zorpcot VERSION \([0-9.]*\) .*)$/\1/p' "$root/CMakeLists.txt")
work=$(mktemp -d)
chmod 0755 "$work"
sandbox=""
msi_sandbox=""
xvfb=""
cleanup() {
  [ -n "$sandbox" ] && kill "$sandbox" 2>/dev/null || true
  [ -n "$msi_sandbox" ] && kill "$msi_sandbox" 2>/dev/null || true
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

# cot-sandbox on loopback with the password $1, answering the demo batch as in the demo, its
# files named $2.*; sets $started (its process) and $port.
start_sandbox() {
  COT_SANDBOX_PASSWORD=$1 "$linux/cot-sandbox" --port 0 --port-file "$work/$2.port" \
    --reject "092R:5:DOMICILIO DE DESTINO INVALIDO" --reprocess 093R >"$work/$2.log" 2>&1 &
  started=$!
  for _ in $(seq 100); do [ -s "$work/$2.port" ] && break; sleep 0.05; done
  port=$(cat "$work/$2.port")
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

# The help's first line and its first position's line, as the console shows them, in Spanish
# and in English.
spanish_help='Uso: zorpcot "<argumento de corrida>"'
spanish_position='   1  modo: 0 servicio de prueba, 1 servicio de producción                  [0]'
english_help='Usage: zorpcot "<run argument>"'
english_position='   1  mode: 0 test service, 1 production service                            [0]'

# The help written by the command "$@" (run as LANG=... "$@") is in Spanish under
# LANG=es_AR.UTF-8 and in English under LANG=C; with ENCODING (utf-8 or windows-1252) the
# Spanish help's bytes, with its line ends stripped of CR.
check_help() {
  local encoding=$1
  shift
  LANG=es_AR.UTF-8 "$@" --help </dev/null | tr -d '\r' | iconv -f "$encoding" -t utf-8 >"$work/help.es"
  LANG=C "$@" --help </dev/null | tr -d '\r' >"$work/help.en"
  [ "$(head -n1 "$work/help.es")" = "$spanish_help" ] || fail "not the Spanish help: $(cat "$work/help.es")"
  grep -qxF "$spanish_position" "$work/help.es" || fail "no Spanish position 1: $(cat "$work/help.es")"
  [ "$(head -n1 "$work/help.en")" = "$english_help" ] || fail "not the English help: $(cat "$work/help.en")"
  grep -qxF "$english_position" "$work/help.en" || fail "no English position 1: $(cat "$work/help.en")"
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

  echo "== the help and the man page in Spanish and in English"
  check_help utf-8 zorpcot
  # man formats for the locale's character set (one with the Spanish letters), its lines wide
  # enough for a position's meaning and default, the justification's blanks squeezed.
  LC_ALL=C.UTF-8 MANWIDTH=200 man -L es zorpcot 2>&1 | tr -s ' ' >"$work/man.es"
  grep -q '^ARGUMENTO DE CORRIDA' "$work/man.es" &&
    grep -qF 'modo: 0 servicio de prueba, 1 servicio de producción (por omisión: 0).' "$work/man.es" ||
    fail "man -L es zorpcot is not the Spanish page: $(head -n 40 "$work/man.es")"
  LC_ALL=C.UTF-8 MANWIDTH=200 man zorpcot 2>&1 | tr -s ' ' >"$work/man.en"
  grep -q '^RUN ARGUMENT' "$work/man.en" &&
    grep -qF 'mode: 0 test service, 1 production service (default: 0).' "$work/man.en" ||
    fail "man zorpcot is not the English page: $(head -n 40 "$work/man.en")"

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

# The installed zorpcot.exe sends the demo batch from the fresh folder $work/$1.
windows_demo() {
  local demo="$work/$1"
  demo_folder "$demo"
  (cd "$demo" && ZORPCOT_NOTICES=console wine 'C:\Program Files\zorpcot\zorpcot.exe' \
    '0,B,,,S,in,out,S,N,N,S,out\cot' </dev/null)
  check_demo_results "$demo/out"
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
  for file in zorpcot.exe COTARBA.JPG COTAGIP.JPG COTMENDOZA.JPG README.txt uninstall.exe \
    locale/es/LC_MESSAGES/zorpcot.mo; do
    [ -f "$program/$file" ] || fail "the installer did not install $file"
  done
  cmp -s "$settings" "$program/zorpcot.conf.example" || fail "no settings from the example"
  wine reg query "$key" /v UninstallString </dev/null | grep -q 'uninstall.exe' ||
    fail "no uninstaller registered"
  verify_signature "$program/uninstall.exe" || fail "the installed uninstaller is not signed"

  # The administrator points the settings at the service; an upgrade keeps them.
  sed -i "s/^test_host .*/test_host = 127.0.0.1:$port/" "$settings"
  cp "$settings" "$work/settings.changed"
  wine "$setup" /S </dev/null
  cmp -s "$settings" "$work/settings.changed" || fail "a second installation replaced the settings"

  echo "== the installed zorpcot.exe on the demo batch; its help in Spanish and in English"
  windows_demo windows-demo
  check_help windows-1252 wine 'C:\Program Files\zorpcot\zorpcot.exe'

  echo "== the uninstaller, silently"
  wine 'C:\Program Files\zorpcot\uninstall.exe' /S </dev/null
  wait_gone "$program/uninstall.exe" || fail "the uninstaller did not end"
  [ ! -e "$program" ] || fail "left after uninstalling: $(ls -A "$program")"
  cmp -s "$settings" "$work/settings.changed" || fail "the uninstaller did not keep the settings"
  if wine reg query "$key" </dev/null >/dev/null 2>&1; then fail "the uninstaller is still registered"; fi
}

# The value of the key $2 in the settings file $1 is $3.
expect_setting() {
  local value
  value=$(sed -n "s/^$2 *= //p" "$1")
  [ "$value" = "$3" ] || fail "$2 is \"$value\" in $1, not \"$3\""
}

# msiexec under Wine: $1 (/i or /x), the MSI $2, then properties.
msiexec() {
  local action=$1 msi
  msi=$(winepath -w "$2")
  shift 2
  wine msiexec "$action" "$msi" /qn "$@" </dev/null || fail "msiexec $action $msi failed"
}

# The product code of the MSI $1.
product_code() {
  msiinfo export "$1" Property | sed -n 's/^ProductCode\t//p' | tr -d '\r'
}

# The MSI under Wine, in the prefix the NSIS checks leave, its settings file taken away.
msi_checks() {
  local msi="$windows/zorpcot-$version-x64.msi" program settings
  local uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
  program=$(winepath -u 'C:\Program Files\zorpcot')
  settings=$(winepath -u 'C:\ProgramData\zorpcot\zorpcot.conf')
  rm "$settings"
  # A sandbox of its own, whose password only the property gives.
  local password proxy_password
  password="msi-$(openssl rand -hex 8)"
  proxy_password="proxy-$(openssl rand -hex 8)"
  start_sandbox "$password" msi-sandbox
  msi_sandbox=$started

  echo "== the MSI refuses a value that would add a line to the settings"
  local two_lines
  two_lines=$(printf 'clerk\nproxy = 127.0.0.1:1')
  if wine msiexec /i "$(winepath -w "$msi")" /qn "PROXY_USER=$two_lines" </dev/null; then
    fail "the MSI took a value holding a line break"
  fi
  [ ! -e "$settings" ] && [ ! -e "$program" ] || fail "the stopped installation left files behind"

  echo "== the MSI with /qn and properties"
  msiexec /i "$msi" TEST_HOST="127.0.0.1:$port" \
    PRODUCTION_HOST="127.0.0.1:$port" DEFAULT_PASSWORD="$password" PROXY_USER=clerk \
    PROXY_PASSWORD="$proxy_password"
  for file in zorpcot.exe COTARBA.JPG COTAGIP.JPG COTMENDOZA.JPG zorpcot.conf.example README.txt; do
    [ -f "$program/$file" ] || fail "the MSI did not install $file"
  done
  expect_setting "$settings" test_host "127.0.0.1:$port"
  expect_setting "$settings" production_host "127.0.0.1:$port"
  expect_setting "$settings" default_password "$password"
  expect_setting "$settings" proxy_user clerk
  expect_setting "$settings" proxy_password "$proxy_password"
  expect_setting "$settings" company_cuit 20111111112  # not given: the example's
  [ -f "$program/locale/es/LC_MESSAGES/zorpcot.mo" ] || fail "the MSI did not install the catalogue"
  # Windows Installer writes hidden properties to its log as stars (Wine's writes them as they are).
  msiinfo export "$msi" Property |
    grep -qx $'MsiHiddenProperties\tDEFAULT_PASSWORD;PROXY_PASSWORD;.*' ||
    fail "the MSI does not hide the passwords from its log"
  windows_demo msi-demo
  check_help windows-1252 wine 'C:\Program Files\zorpcot\zorpcot.exe'

  echo "== msiexec /x"
  msiexec /x "$msi"
  [ ! -e "$program" ] || fail "left after /x: $(ls -A "$program")"
  [ -f "$settings" ] || fail "/x removed the settings"
  if wine reg query "$uninstall\\$(product_code "$msi")" </dev/null >/dev/null 2>&1; then
    fail "the MSI is still registered after /x"
  fi

  echo "== an older MSI, its settings changed, upgraded by this one"
  local older="$work/zorpcot-0.9-x64.msi"
  msiinfo extract "$msi" Binary.SettingsAction >"$work/settings-action.dll"
  SOURCE_DATE_EPOCH=$(date +%s) "$root/scripts/windows-msi.sh" 0.9 "$windows/zorpcot-$version" \
    "$work/settings-action.dll" "$older"
  cp "$settings" "$work/msi-settings"
  msiexec /i "$older" TEST_HOST=older.invalid
  cmp -s "$settings" "$work/msi-settings" || fail "installing the older MSI replaced the settings"
  sed -i 's/^max_reply_mib .*/max_reply_mib = 32/' "$settings"
  cp "$settings" "$work/msi-settings.changed"
  msiexec /i "$msi" TEST_HOST=newer.invalid
  cmp -s "$settings" "$work/msi-settings.changed" || fail "the upgrade replaced the settings"
  if wine reg query "$uninstall\\$(product_code "$older")" </dev/null >/dev/null 2>&1; then
    fail "the older MSI is still installed after the upgrade"
  fi
  wine reg query "$uninstall\\$(product_code "$msi")" </dev/null >/dev/null 2>&1 ||
    fail "the upgrade is not registered"
  windows_demo msi-upgraded-demo
  msiexec /x "$msi"
  [ ! -e "$program" ] || fail "left after /x of the upgrade: $(ls -A "$program")"
  cmp -s "$settings" "$work/msi-settings.changed" || fail "/x did not keep the settings"
}

# The checksum lists, and the signatures a Windows administrator meets: zorpcot.exe as the zip
# holds it, the NSIS installer, the MSI and its settings action (the installed uninstaller is
# checked by windows_checks).
release_checks() {
  echo "== SHA256SUMS"
  (cd "$debs" && sha256sum --check --strict SHA256SUMS)
  (cd "$windows" && sha256sum --check --strict SHA256SUMS)
  [ "$(wc -l <"$windows/SHA256SUMS")" = 3 ] || fail "SHA256SUMS does not list the 3 Windows files"

  echo "== Authenticode signatures against the test CA"
  local signed="$work/signed"
  mkdir -p "$signed"
  unzip -q -j -d "$signed" "$windows/zorpcot-$version-windows-x64.zip" \
    "zorpcot-$version/zorpcot.exe"
  msiinfo extract "$windows/zorpcot-$version-x64.msi" Binary.SettingsAction \
    >"$signed/settings-action.dll"
  for file in "$signed/zorpcot.exe" "$windows/zorpcot-$version-setup-x64.exe" \
    "$windows/zorpcot-$version-x64.msi" "$signed/settings-action.dll"; do
    verify_signature "$file" || fail "the signature of $file does not verify"
  done
  # One byte of the program changed after signing.
  cp "$signed/zorpcot.exe" "$signed/tampered.exe"
  printf 'X' | dd of="$signed/tampered.exe" bs=1 seek=4096 conv=notrunc status=none
  if verify_signature "$signed/tampered.exe"; then fail "a changed zorpcot.exe verifies"; fi
}

# Whether the file $1 carries a valid signature by a certificate of the test CA.
verify_signature() {
  osslsigncode verify -CAfile "$signing_ca" -in "$1" >"$work/verify.log" 2>&1
}

release_checks
start_sandbox 123456 sandbox
sandbox=$started
debian_checks
windows_checks
msi_checks
echo "package checks passed"
