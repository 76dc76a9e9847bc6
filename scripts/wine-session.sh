# Sourced by the scripts that run tests under Wine: wine_session_start WINDOWS_BUILD makes a
# fresh Wine prefix in the build, starts Xvfb as the display for the windows that tests open and
# keeps one wineserver running until the shell exits (a cold start per test would cost about a
# second each, and without the warm-up Wine's helper processes keep ctest's pipes open).
# Sets WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES and DISPLAY; stops both on EXIT.

wine_session_start() {
  export WINEPREFIX="$1/wine-prefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installers
  rm -rf "$WINEPREFIX"

  # A private display whose free number Xvfb chooses itself and writes to a file.
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  wine_session_xvfb=$!
  trap wine_session_stop EXIT
  local deadline=$((SECONDS + 10))
  until [ -s "$display_file" ]; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 "$wine_session_xvfb" 2>/dev/null; then
      echo "Xvfb did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(head -n1 "$display_file")"
  rm -f "$display_file"

  mkdir -p "$WINEPREFIX"
  wineserver -p
  wineboot -i </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

wine_session_stop() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$wine_session_xvfb" 2>/dev/null || true
}
