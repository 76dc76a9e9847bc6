#!/usr/bin/env bash
# Screenshots of zorpcot.exe under Wine on a private Xvfb display, for docs/: the warning notice
# (the system-modal message box of a run without jurisdiction).
# Usage: scripts/windows-screenshots.sh WINDOWS_BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh wine wine64 xvfb xdotool x11-apps netpbm
windows=$(realpath "$1")
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

display_file="$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'wineserver -k >/dev/null 2>&1 || true; kill $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$display_file")"

mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i </dev/null >/dev/null 2>&1
# No window manager runs here: Wine draws the title bars itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1

# Waits for the window titled $1 and writes it to docs/$2.png.
shoot() {
  local window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window titled $1" >&2; return 1; }
  sleep 1  # let it paint
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng > "docs/$2.png"
  xdotool key --window "$window" Return
}

(cd "$work" && wine "$windows/zorpcot.exe" "/?" </dev/null >/dev/null 2>&1) &
shoot "ZORPCOT 4.0" windows-warning-notice
wait
echo "docs/windows-warning-notice.png"
