# shellcheck shell=bash
# Sourced by the scripts that run Windows programs: Wine sessions, each a fresh Wine
# prefix, a private Xvfb display (SETUP_XVFB_SCREEN, default 1280x1024x24) and a
# wineserver of that prefix, all ended when the script exits.
# Every wineserver started here is ended with `wineserver -k` on its own prefix.
#
#   wine_session_start PREFIX_DIR [keep-display]
#       one session for the script itself: SETUP_WINEPREFIX, WINEPREFIX and DISPLAY
#   wine_sessions_start COUNT PREFIX_BASE (or wine_sessions_open, then wine_sessions_ready)
#       COUNT sessions side by side (PREFIX_BASE-1, -2, ...) for CTest to hand out, one
#       test at a time each: their settings go to SETUP_WINE_SESSIONS/<id>.env, and the
#       resource file that CTest reads to SETUP_WINE_SESSIONS.json.
#       tools/wine-run.sh picks the session that CTest gave the test.

# shellcheck source=tools/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wine_session_prefixes=()
wine_session_displays=()

wine_session_stop() {
  local prefix pid
  for prefix in "${wine_session_prefixes[@]}"; do
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  done
  for pid in "${wine_session_displays[@]}"; do xvfb_stop "$pid"; done
  # The displays of sessions started in the background, as they recorded them.
  if [ -n "${wine_session_records:-}" ]; then
    for pid in "$wine_session_records"/*.xvfb; do
      [ -f "$pid" ] && xvfb_stop "$(cat "$pid")"
    done
  fi
}

# _wine_session_open PREFIX_DIR [keep-display] [XVFB_RECORD]: a session in the current
# shell; the display's process id also goes to the file XVFB_RECORD when given.
_wine_session_open() {
  local prefix
  prefix=$("$root/tools/wine-prefix.sh" "$1") || return 1
  wine_environment "$prefix"
  wine_session_prefixes+=("$prefix")
  if [ "${2:-}" != keep-display ] || [ -z "${DISPLAY:-}" ]; then
    xvfb_start "${SETUP_XVFB_SCREEN:-1280x1024x24}" || return 1
    wine_session_displays+=("$xvfb_pid")
    if [ -n "${3:-}" ]; then printf '%s\n' "$xvfb_pid" >"$3"; fi
  fi
  # One wineserver for the whole session keeps program starts fast. Its helper
  # processes (services, explorer) are started here, with no output attached: started
  # by a test, they would inherit the test runner's output pipe and hold it open.
  wineserver -p >/dev/null 2>&1 || true
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_session_start() {
  trap wine_session_stop EXIT
  _wine_session_open "$@" || return 1
  export SETUP_WINEPREFIX="$WINEPREFIX"
}

wine_sessions_start() {
  wine_sessions_open "$@"
  wine_sessions_ready
}

# wine_sessions_open COUNT PREFIX_BASE: starts the sessions in the background (a build
# can go on meanwhile); wine_sessions_ready waits for them.
wine_sessions_open() {
  local count=$1 base=$2 i
  trap wine_session_stop EXIT
  export SETUP_WINE_SESSIONS="$base-sessions"
  rm -rf "$SETUP_WINE_SESSIONS" && mkdir -p "$SETUP_WINE_SESSIONS"
  wine_session_records="$SETUP_WINE_SESSIONS"
  wine_session_starts=()
  for i in $(seq 1 "$count"); do
    wine_session_prefixes+=("$base-$i")
    # Each session in a subshell of its own, all at once: the Wine settings stay apart.
    (
      _wine_session_open "$base-$i" "" "$SETUP_WINE_SESSIONS/s$i.xvfb" || exit 1
      printf 'SETUP_WINEPREFIX=%q\nDISPLAY=%q\n' "$WINEPREFIX" "$DISPLAY" >"$SETUP_WINE_SESSIONS/s$i.env"
    ) &
    wine_session_starts+=($!)
  done
}

wine_sessions_ready() {
  local pid failed=0 groups="" env
  for pid in "${wine_session_starts[@]}"; do wait "$pid" || failed=1; done
  [ "$failed" = 0 ] || { echo "a Wine session did not start" >&2; return 1; }
  for env in "$SETUP_WINE_SESSIONS"/s*.env; do
    env=$(basename "$env" .env)
    groups="$groups${groups:+, }{\"id\": \"$env\", \"slots\": 1}"
  done
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"wine": [%s]}]}\n' "$groups" \
    >"$SETUP_WINE_SESSIONS.json"
  # A program started outside CTest's allocation runs in the first session.
  # shellcheck disable=SC1091
  source "$SETUP_WINE_SESSIONS/s1.env"
  export SETUP_WINEPREFIX DISPLAY
  wine_environment "$SETUP_WINEPREFIX"
}
