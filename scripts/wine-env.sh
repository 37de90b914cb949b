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

# Starts Xvfb on a free display and checks that it is ours: two sessions may pick the
# same number at once, and then the loser's windows would land on the winner's screen.
start_xvfb() {
  local n _
  for _ in 1 2 3 4 5; do
    n=$(free_display) || return 1
    Xvfb ":$n" -screen 0 "${GRINLET_DESKTOP_SIZE}x24" -nolisten tcp </dev/null >"$ROOT/build/xvfb-$n.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null)" = "$XVFB_PID" ] && break
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$XVFB_PID" 2>/dev/null && [ "$(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null)" = "$XVFB_PID" ]; then
      export DISPLAY=":$n"
      return 0
    fi
    kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; XVFB_PID=""
  done
  return 1
}

wine_up() {
  mkdir -p "$ROOT/build"
  if [ "${GRINLET_DISPLAY:-}" = host ] && [ -n "${DISPLAY:-}" ]; then
    :
  else
    start_xvfb || { echo "wine_up: could not start Xvfb" >&2; return 1; }
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    say "creating the Wine prefix $WINEPREFIX (once, about 10 s)"
    wineboot -i </dev/null >/dev/null 2>&1
  fi
  # Wine draws caption buttons with Marlett; without it in the prefix they show as letters.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -f /usr/share/wine/fonts/marlett.ttf ] && [ ! -f "$fonts/marlett.ttf" ]; then
    mkdir -p "$fonts" && cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
  fi
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  # A persistent server makes each Wine start take a few ms instead of seconds.
  wineserver -p </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d shell /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /d "$GRINLET_DESKTOP_SIZE" /f >/dev/null 2>&1
  wine explorer "/desktop=shell,$GRINLET_DESKTOP_SIZE" </dev/null >/dev/null 2>&1 &
  local _
  for _ in $(seq 200); do
    xdotool search --name '^shell - Wine desktop$' >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "wine_up: the Wine desktop did not appear on $DISPLAY" >&2
  return 1
}

wine_down() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
}
