#!/usr/bin/env bash
# Configures and builds a preset. Usage: scripts/build.sh PRESET [TARGET...]
# PRESET (CMakePresets.json): debug, release, package, asan (AddressSanitizer and UBSan), tsan
# (ThreadSanitizer), web.
# Options from the environment: PARVELLO_WERROR (ON/OFF, default OFF), PARVELLO_JOBS (parallel
# compiles; default: the cores, fewer when free memory is short). The folder is configured
# again whenever those options differ from the ones it was last configured with.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:?preset}
shift
case "$preset" in
  debug|release|package|asan|tsan|web) ;;
  *) echo "unknown preset: $preset (debug, release, package, asan, tsan or web)" >&2; exit 2 ;;
esac
dir="$root/build/$preset"
options=(-DPARVELLO_WERROR="${PARVELLO_WERROR:-OFF}")
stamp="$dir/.parvello_options"
if [[ ! -f "$dir/build.ninja" || "$(cat "$stamp" 2>/dev/null)" != "${options[*]}" ]]; then
  cmake --preset "$preset" -S "$root" "${options[@]}" >/dev/null
  printf '%s' "${options[*]}" >"$stamp"
fi
# One compile of the larger sources takes about 400 MB: more jobs than the free memory holds get
# killed by the kernel half-way through, on a small machine or one shared with other builds.
jobs=$(nproc)
available_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo 2>/dev/null || echo 0)
if [[ "$available_mb" -gt 0 ]]; then
  fit=$((available_mb / 450))
  [[ "$fit" -lt 1 ]] && fit=1
  [[ "$fit" -lt "$jobs" ]] && jobs=$fit
fi
jobs=${PARVELLO_JOBS:-$jobs}
if [[ $# -gt 0 ]]; then
  cmake --build "$dir" -j "$jobs" --target "$@"
else
  cmake --build "$dir" -j "$jobs"
fi
