#!/usr/bin/env bash
# Screenshots of zorpcot.exe under Wine on a private Xvfb display, for docs/: the warning notice
# (the system-modal message box of a run without jurisdiction) and the print preview of the demo
# receipt (a run of the demo batch against cot-sandbox on loopback, printing to a private test
# printer, whose CUPS queue Wine lists as a Windows printer).
# Usage: scripts/windows-screenshots.sh WINDOWS_BUILD LINUX_BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh wine wine64 xvfb xdotool x11-apps netpbm
windows=$(realpath "$1")
linux=$(realpath "$2")
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

display_file="$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
sandbox=""
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$sandbox" ] && kill "$sandbox" 2>/dev/null || true
  scripts/private-printer.sh stop "$work/printer"
  kill $xvfb_pid 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$display_file")"

mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i </dev/null >/dev/null 2>&1
# No window manager runs here: Wine draws the title bars itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1

# Waits for the window titled $1, writes it to docs/$2.png and closes it with the key $3.
shoot() {
  local window=""
  for _ in $(seq 300); do
    window=$(xdotool search --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window titled $1" >&2; return 1; }
  sleep 1  # let it paint
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng > "docs/$2.png"
  xdotool key --window "$window" "$3"
  echo "docs/$2.png"
}

(cd "$work" && wine "$windows/zorpcot.exe" "/?" </dev/null >/dev/null 2>&1) &
shoot "ZORPCOT 4.0" windows-warning-notice Return
wait $!

demo="$work/demo"
mkdir -p "$demo/in" "$demo/out"
cp examples/zorpcotcabe.csv examples/zorpcotarti.csv "$demo/in/"
cp examples/COTARBA.JPG "$demo/"
COT_SANDBOX_PASSWORD=123456 "$linux/cot-sandbox" --port 0 --port-file "$demo/sandbox.port" \
  >/dev/null 2>&1 &
sandbox=$!
for _ in $(seq 100); do [ -s "$demo/sandbox.port" ] && break; sleep 0.05; done
port=$(cat "$demo/sandbox.port")
printf '[installation]\ncompany_cuit = 20111111112\norigin_cuit = 30000000000\n%s\n%s\n%s\n' \
  "default_password = 123456" "test_host = 127.0.0.1:$port" "production_host = 127.0.0.1:$port" \
  >"$demo/zorpcot.conf"
export "$(scripts/private-printer.sh start "$work/printer" | tail -n 1)"
(cd "$demo" && ZORPCOT_CONFIG=zorpcot.conf ZORPCOT_NOTICES=console \
  wine "$windows/zorpcot.exe" "0,B,,,S,in,out,S,N,S,N,cot" </dev/null >/dev/null 2>&1) &
shoot "Print preview" windows-print-preview Escape
wait $!
