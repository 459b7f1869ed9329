#!/usr/bin/env bash
# The game's window carries its 64 px icon (_NET_WM_ICON), so a desktop
# shows it in the title bar and the task switcher. Skips (77) without Xvfb or xprop.
# Usage: window_icon_test.sh PARVELLO
set -uo pipefail
game=${1:?parvello}
command -v xvfb-run >/dev/null && command -v xprop >/dev/null || { echo "needs xvfb-run and xprop"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/parvello-icon-XXXXXX")
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 GAME="$game" WORK="$work"
unset WAYLAND_DISPLAY
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  "$GAME" --data-dir "$WORK" --skip-splash --run-for 4 >/dev/null 2>&1 &
  for _ in $(seq 60); do
    xprop -name Parvello _NET_WM_ICON >"$WORK/icon" 2>/dev/null && grep -q "=" "$WORK/icon" && break
    sleep 0.2
  done
  wait'
head -c 120 "$work/icon"; echo
grep -q "Icon (64 x 64)" "$work/icon" || { echo "the window has no 64 px icon"; exit 1; }
