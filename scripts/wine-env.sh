# Wine session helpers: source it, then `wine_up` and `wine_down`.
# wine_up gives every Wine program one virtual desktop (with taskbar and tray) on a
# display: the caller's own when GRINLET_DISPLAY=host and DISPLAY is set, else a private
# Xvfb on a free display number. It exports WINEPREFIX, DISPLAY and WINEDEBUG.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

: "${WINEPREFIX:=$ROOT/build/wineprefix}"
export WINEPREFIX WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
GRINLET_DESKTOP_SIZE="${GRINLET_DESKTOP_SIZE:-1024x768}"
XVFB_PID=""

free_display() {
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; return; }
  done
  return 1
}

wine_up() {
  mkdir -p "$ROOT/build"
  if [ "${GRINLET_DISPLAY:-}" = host ] && [ -n "${DISPLAY:-}" ]; then
    :
  else
    local n; n=$(free_display)
    Xvfb ":$n" -screen 0 "${GRINLET_DESKTOP_SIZE}x24" -nolisten tcp </dev/null >"$ROOT/build/xvfb.log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    say "creating the Wine prefix $WINEPREFIX (once, about 10 s)"
    wineboot -i </dev/null >/dev/null 2>&1
  fi
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  # A persistent server makes each Wine start take a few ms instead of seconds.
  wineserver -p </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d shell /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /d "$GRINLET_DESKTOP_SIZE" /f >/dev/null 2>&1
  wine explorer "/desktop=shell,$GRINLET_DESKTOP_SIZE" </dev/null >/dev/null 2>&1 &
  for _ in $(seq 100); do
    xdotool search --name '^shell - Wine desktop$' >/dev/null 2>&1 && break
    sleep 0.1
  done
}

wine_down() {
  wineserver -k 2>/dev/null || true
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
}
