#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, only when one is missing.
# Silent when everything is there. Uses sudo when not root. `deps.sh web`: the browser build's too.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libgles-dev libegl-dev libbullet-dev libopenal-dev libsqlite3-dev
  nlohmann-json3-dev libglm-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libegl1 libgles2
  sqlite3 glslang-tools
)

# `deps.sh web` adds what the browser build and its tests need.
if [[ "${1:-}" == "web" ]]; then
  PACKAGES+=(emscripten dpkg-dev tcl chromium python3-websockets)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "error: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
