#!/usr/bin/env bash
# Builds what the browser build needs and Debian's emscripten lacks (Bullet, SQLite, SDL2) from
# Debian's own source packages, with emscripten, into a cache outside the work tree that later runs
# reuse. The machine's apt configuration is left alone: the sources list, package lists and downloads
# live in the cache, passed to apt-get through -o options.
#
#   scripts/web_deps.sh            prints the prefix the libraries are installed under
#   PARVELLO_WEB_CACHE=DIR         cache folder (default ${XDG_CACHE_HOME:-~/.cache}/parvello-web)
set -euo pipefail

CACHE="${PARVELLO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/parvello-web}"
PREFIX="$CACHE/prefix"
SUITE="${PARVELLO_WEB_SUITE:-bookworm}"
SOURCES=(bullet sqlite3 libsdl2)
JOBS="${PARVELLO_WEB_JOBS:-$(nproc)}"

# Emscripten's tools run on Debian's python and the node modules Debian installs.
export PATH="/usr/bin:/bin:$PATH"
export NODE_PATH=/usr/share/nodejs

log() { echo "web deps: $*" >&2; }

apt_private() {
  apt-get -q \
    -o Dir::Etc::sourcelist="$CACHE/apt/sources.list" -o Dir::Etc::sourceparts=- \
    -o Dir::State="$CACHE/apt/state" -o Dir::State::status=/var/lib/dpkg/status \
    -o Dir::Cache="$CACHE/apt/cache" -o APT::Sandbox::User="$(id -un)" \
    -o Debug::NoLocking=1 "$@"
}

fetch_sources() {
  local need=()
  for s in "${SOURCES[@]}"; do
    compgen -G "$CACHE/src/$s-*/" >/dev/null || need+=("$s")
  done
  [[ ${#need[@]} -eq 0 ]] && return 0
  mkdir -p "$CACHE/apt/state/lists/partial" "$CACHE/apt/cache/archives/partial" "$CACHE/src"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg mirror
  # The sources come from the mirror the machine's own packages come from, so they match them.
  mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(CREATED_BY) $(COMPONENT)' 2>/dev/null |
    awk -v s="$SUITE" '$2 == s && $3 == "Packages" && $4 == "main" { print $1; exit }')
  [[ -n "$mirror" ]] || { log "no Debian mirror for $SUITE main in the machine's apt sources"; exit 1; }
  echo "deb-src [signed-by=$keyring] $mirror $SUITE main" > "$CACHE/apt/sources.list"
  log "fetching Debian sources: ${need[*]}"
  apt_private update >&2
  (cd "$CACHE/src" && apt_private source "${need[@]}" >&2)
}

src_dir() { compgen -G "$CACHE/src/$1-*/" | head -n1; }

emcmake_build() {  # name source-dir cmake-args...
  local name=$1 src=$2; shift 2
  local build="$CACHE/build/$name"
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@" >&2
  cmake --build "$build" -j "$JOBS" >&2
  cmake --install "$build" >&2
}

build_bullet() {
  [[ -f "$PREFIX/lib/libBulletDynamics.a" ]] && return 0
  log "building Bullet"
  local src build="$CACHE/build/bullet" libs=(LinearMath BulletCollision BulletDynamics)
  src=$(src_dir bullet)
  # Only the three libraries the game links; their headers are the source tree's own.
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-O2" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DUSE_GLUT=OFF \
    -DUSE_DOUBLE_PRECISION=OFF >&2
  cmake --build "$build" -j "$JOBS" --target "${libs[@]}" >&2
  mkdir -p "$PREFIX/lib" "$PREFIX/include"
  for lib in "${libs[@]}"; do cp "$build/src/$lib/lib$lib.a" "$PREFIX/lib/"; done
  ln -sfn "$src/src" "$PREFIX/include/bullet"
}

build_sqlite() {
  [[ -f "$PREFIX/lib/libsqlite3.a" ]] && return 0
  log "building SQLite"
  local src build="$CACHE/build/sqlite3"
  src=$(src_dir sqlite3)
  mkdir -p "$build" "$PREFIX/lib" "$PREFIX/include"
  # The amalgamation is generated from the source tree (needs tclsh), then compiled as one file.
  if [[ ! -f "$build/sqlite3.c" ]]; then
    (cd "$build" && "$src/configure" --disable-tcl --disable-readline >&2 && make sqlite3.c >&2)
  fi
  # One thread and one connection in the browser: the exclusive locking mode keeps the write-ahead
  # log's index in memory, so no shared-memory file is needed.
  emcc -O2 -c "$build/sqlite3.c" -o "$build/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
  emar rcs "$PREFIX/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$build/sqlite3ext.h" "$PREFIX/include/"
}

build_sdl2() {
  [[ -f "$PREFIX/lib/libSDL2.a" ]] && return 0
  log "building SDL2"
  emcmake_build sdl2 "$(src_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL_ATOMIC=OFF
}

# Header-only libraries the game uses come from the host's Debian packages; only their own folders
# go on the include path, never /usr/include as a whole.
link_headers() {
  mkdir -p "$PREFIX/include"
  for h in nlohmann glm stb; do
    [[ -e "$PREFIX/include/$h" ]] || ln -s "/usr/include/$h" "$PREFIX/include/$h"
  done
}

fetch_sources
build_bullet
build_sqlite
build_sdl2
link_headers
echo "$PREFIX"
