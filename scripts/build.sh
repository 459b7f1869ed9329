#!/usr/bin/env bash
# Configures (once) and builds a preset. Usage: scripts/build.sh PRESET [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:?preset}
shift
dir="$root/build/$preset"
if [[ ! -f "$dir/build.ninja" ]]; then
  cmake --preset "$preset" -S "$root" -DPARVELLO_WERROR="${PARVELLO_WERROR:-OFF}" >/dev/null
fi
jobs=$(nproc)
if [[ $# -gt 0 ]]; then
  cmake --build "$dir" -j "$jobs" --target "$@"
else
  cmake --build "$dir" -j "$jobs"
fi
