#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, only when one is missing.
# Silent when everything is there. Uses sudo when not root. `deps.sh web`: the browser build's too.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libgles-dev libegl-dev libbullet-dev libopenal-dev libsqlite3-dev
  nlohmann-json3-dev libglm-dev libstb-dev fonts-dejavu-core libfontconfig-dev
  libfreetype-dev libharfbuzz-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libegl1 libgles2 openbox
  sqlite3 glslang-tools
  dpkg-dev debhelper lintian appstream desktop-file-utils
  libicu-dev locales
)
# The system locales the culture tests compare against (they skip without them).
LOCALES=(en_US.UTF-8 de_DE.UTF-8 fr_FR.UTF-8)

# `deps.sh web` adds what the browser build and its tests need.
if [[ "${1:-}" == "web" ]]; then
  PACKAGES+=(emscripten dpkg-dev tcl chromium python3-websockets)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
have_locale() { locale -a 2>/dev/null | grep -qix "$(sed 's/UTF-8/utf8/' <<<"$1")"; }
missing_locales=()
for l in "${LOCALES[@]}"; do
  have_locale "$l" || missing_locales+=("$l")
done
[[ ${#missing[@]} -eq 0 && ${#missing_locales[@]} -eq 0 ]] && exit 0

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "error: need root or sudo to install: ${missing[*]} ${missing_locales[*]}" >&2; exit 1; }
  SUDO="sudo"
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
if [[ ${#missing_locales[@]} -gt 0 ]]; then
  echo "Generating missing locales: ${missing_locales[*]}"
  for l in "${missing_locales[@]}"; do
    if grep -qE "^# *$l UTF-8" /etc/locale.gen 2>/dev/null; then
      $SUDO sed -i -E "s/^# *($l UTF-8)/\1/" /etc/locale.gen
    elif ! grep -qE "^$l UTF-8" /etc/locale.gen 2>/dev/null; then
      echo "$l UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
  done
  $SUDO locale-gen >/dev/null
fi
