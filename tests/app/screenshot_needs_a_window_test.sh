#!/usr/bin/env bash
# A run that asks for a picture it cannot take fails with exit 1 and one line saying why, writes no
# picture and stores no progress: with no display at all, and on a display whose EGL library is
# missing (the one the window is made with).
# Usage: screenshot_needs_a_window_test.sh PARVELLO
set -uo pipefail
game=${1:?parvello}
export ALSOFT_DRIVERS=null
work=$(mktemp -d "${TMPDIR:-/tmp}/parvello-shot-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME DIR EXPECTED_REASON COMMAND...
check() {
  local name=$1 dir=$2 reason=$3
  shift 3
  mkdir -p "$dir"
  local err rc
  err=$("$@" --data-dir "$dir" --level 2 --screenshot "$dir/shot.png" 2>&1 >/dev/null)
  rc=$?
  local said
  said=$(grep '^parvello:' <<<"$err")
  if [[ $rc -ne 1 ]]; then
    echo "$name: exit $rc, expected 1 ($err)"; failures=$((failures + 1))
  elif [[ $(wc -l <<<"$said") -ne 1 || "$said" != *"--screenshot needs a window: "*"$reason"* ]]; then
    echo "$name: expected one line with '$reason', got: $err"; failures=$((failures + 1))
  elif [[ -e "$dir/shot.png" ]]; then
    echo "$name: a picture was written"; failures=$((failures + 1))
  elif [[ -n $("$game" --data-dir "$dir" prefs list) ]]; then
    echo "$name: progress was stored: $("$game" --data-dir "$dir" prefs list)"; failures=$((failures + 1))
  else
    echo "$name: ok ($said)"
  fi
}

check "no display" "$work/none" "no display" env -u DISPLAY -u WAYLAND_DISPLAY "$game"
if command -v xvfb-run >/dev/null; then
  check "no EGL library" "$work/egl" "EGL" env -u WAYLAND_DISPLAY SDL_VIDEO_EGL_DRIVER="$work/missing/libEGL.so.1" \
    xvfb-run -a -s "-screen 0 1280x720x24" "$game"
fi
echo "$failures failed"
[[ $failures -eq 0 ]]
