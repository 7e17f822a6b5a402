# shellcheck shell=bash disable=SC2034,SC2120
# Sourced by the scripts in tools/: the lines they share.
#   root    the repository;  build   the build folder (SETUP_BUILD_DIR, default build/)
#   jobs    parallel jobs of a build (the machine is shared: 2, as the presets say)
# and functions for the presets' configurations, the Wine environment, a private Xvfb
# display and Windows paths.

# Sourced once: a script's own later choice of $build stands when wine-session.sh
# sources this again.
[ -n "${setup_lib_sourced:-}" ] && return 0
setup_lib_sourced=1

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${SETUP_BUILD_DIR:-$root/build}")
jobs=2
eifpack="$build/native/tools/packer/eifpack"

# configure_native|configure_windows [cmake options ...]: the preset, under $build.
configure_native() {
  (cd "$root" && cmake --preset native -B "$build/native" "$@" >/dev/null)
}
configure_windows() {
  (cd "$root" && cmake --preset windows -B "$build/windows" -DSETUP_PACKER="$eifpack" "$@" >/dev/null)
}

# wine_environment PREFIX: what every Wine program of the project runs with. Quiet, no
# menu entries written to the host, no .NET or Gecko installers offered.
wine_environment() {
  export WINEPREFIX="$1" WINEDEBUG="${WINEDEBUG:--all}"
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
}

# xvfb_start [SCREEN]: a private Xvfb display (default 1280x1024x24), exported as
# DISPLAY; its process id in xvfb_pid. The server picks a free display number itself
# and reports it once it accepts clients (-displayfd), so sessions that start together
# never choose the same one.
xvfb_start() {
  local ready
  ready=$(mktemp "${TMPDIR:-/tmp}/xvfb-display.XXXXXX")
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
  xvfb_pid=$!
  local _
  for _ in $(seq 1 200); do
    grep -q . "$ready" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  local number
  number=$(head -n 1 "$ready")
  rm -f "$ready"
  if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$number"
}

# xvfb_stop PID: ends a display of xvfb_start.
xvfb_stop() {
  [ -n "${1:-}" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# wine_step PROGRAM [ARGUMENTS...]: one program under Wine, then the wait until its
# session has ended (wineserver -w), so that its registry writes are on disk and the next
# program begins a new session: a restart, which carries out the renames scheduled for
# it. Its exit code, of which a shell sees the low 8 bits only (320 reads as 64).
wine_step() {
  local status=0
  wine "$@" </dev/null || status=$?
  wineserver -w
  return "$status"
}

# windows_path PATH: the Unix path (made absolute) as Wine's Z: drive names it.
# shellcheck disable=SC1003
windows_path() { printf 'Z:%s' "$(realpath -m "$1")" | tr / '\\'; }
