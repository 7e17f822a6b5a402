# Sourced by the scripts that run Windows programs: a fresh Wine prefix, a private
# Xvfb display (SETUP_XVFB_SCREEN, default 1280x1024x24) and a wineserver of that
# prefix, all ended when the script exits.
# Every wineserver started here is ended with `wineserver -k` on its own prefix.

wine_session_stop() {
  if [ -n "${SETUP_WINEPREFIX:-}" ]; then
    WINEPREFIX="$SETUP_WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -n "${WINE_SESSION_XVFB_PID:-}" ]; then
    kill "$WINE_SESSION_XVFB_PID" >/dev/null 2>&1 || true
    wait "$WINE_SESSION_XVFB_PID" 2>/dev/null || true
  fi
}

# wine_session_start PREFIX_DIR [keep-display]
wine_session_start() {
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  export SETUP_WINEPREFIX
  SETUP_WINEPREFIX=$("$root/tools/wine-prefix.sh" "$1")
  export WINEPREFIX="$SETUP_WINEPREFIX" WINEDEBUG=-all
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
  trap wine_session_stop EXIT
  if [ "${2:-}" != keep-display ] || [ -z "${DISPLAY:-}" ]; then
    local display=99
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 "${SETUP_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp >/dev/null 2>&1 &
    WINE_SESSION_XVFB_PID=$!
    export DISPLAY=":$display"
    for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  fi
  # One wineserver for the whole session keeps program starts fast. Its helper
  # processes (services, explorer) are started here, with no output attached: started
  # by a test, they would inherit the test runner's output pipe and hold it open.
  wineserver -p >/dev/null 2>&1 || true
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}
