#!/usr/bin/env bash
# Under a window manager that draws a title bar, a window reopens where it was closed: three starts
# in a row keep the same place in window.json (it used to creep down by the title bar every start).
# Runs on a virtual display of its own with openbox; skips (77) without them.
# Usage: window_reopens_in_place_test.sh PARVELLO
set -uo pipefail
game=${1:?parvello}
command -v Xvfb >/dev/null && command -v openbox >/dev/null || { echo "needs Xvfb and openbox"; exit 77; }
export ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY
work=$(mktemp -d "${TMPDIR:-/tmp}/parvello-place-XXXXXX")
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
display=""
for n in $(seq 90 120); do
  [[ -e /tmp/.X$n-lock ]] && continue
  Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
  if kill -0 "${pids[-1]}" 2>/dev/null; then display=":$n"; break; fi
done
[[ -n "$display" ]] || { echo "no free display"; exit 77; }
export DISPLAY=$display
openbox --config-file /dev/null >/dev/null 2>&1 &
pids+=($!)
sleep 1
printf '{"width": 800, "height": 450, "x": 100, "y": 100, "fullscreen": false}\n' >"$work/window.json"
places=()
for start in 1 2 3; do
  timeout 120 "$game" --data-dir "$work" --skip-splash --run-for 2 >/dev/null 2>&1 || { echo "start $start failed"; exit 1; }
  places+=("$(tr -d '\n' <"$work/window.json")")
  echo "after start $start: ${places[-1]}"
done
for p in "${places[@]}"; do
  [[ "$p" == *'"x":100,"y":100'* ]] || { echo "the window moved from 100,100"; exit 1; }
done
