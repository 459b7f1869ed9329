#!/usr/bin/env bash
# Configures and builds a preset. Usage: scripts/build.sh PRESET [TARGET...]
# Options from the environment: PARVELLO_WERROR (ON/OFF, default OFF). The folder is configured
# again whenever those options differ from the ones it was last configured with.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:?preset}
shift
dir="$root/build/$preset"
options=(-DPARVELLO_WERROR="${PARVELLO_WERROR:-OFF}")
stamp="$dir/.parvello_options"
if [[ ! -f "$dir/build.ninja" || "$(cat "$stamp" 2>/dev/null)" != "${options[*]}" ]]; then
  cmake --preset "$preset" -S "$root" "${options[@]}" >/dev/null
  printf '%s' "${options[*]}" >"$stamp"
fi
jobs=$(nproc)
if [[ $# -gt 0 ]]; then
  cmake --build "$dir" -j "$jobs" --target "$@"
else
  cmake --build "$dir" -j "$jobs"
fi
