#!/usr/bin/env bash
# Builds Bullet, Recast/Detour and SDL2 as static WebAssembly libraries from Debian's
# source packages, into a prefix the browser build links against. Prints the prefix.
#
# The prefix is kept in a cache outside the clone, keyed by the source package
# versions, the emscripten version and this script's own text, so a fresh clone (or a
# CI run with an empty build/) reuses it; build/web-libs points at it. The source
# packages come from the Debian archive through a deb-src list handed to apt-get for
# this one command only: the machine's apt configuration is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${WEB_JOBS:-4}

cache=${CHROMASHOT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/chromashot/web-libs}
mkdir -p "$cache" build
# One build of the cache at a time (worktrees and CI jobs on one machine share it).
exec 8>"$cache/lock"
flock 8

# ---- the source packages ------------------------------------------------------
apt_dir=$cache/apt
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial"
cat >"$apt_dir/parts/debian-src.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists" -o Debug::NoLocking=1)
src_pkgs=(bullet recastnavigation libsdl2)

# The versions the archive offers; a cached list is used when the archive cannot be
# reached, so a built cache still works offline.
if ! apt-get "${apt_opts[@]}" update -qq >/dev/null 2>&1; then
  ls "$apt_dir/lists/"*Sources* >/dev/null 2>&1 || { echo "web-libs: cannot reach the Debian archive" >&2; exit 1; }
  echo "web-libs: the Debian archive is out of reach; using the package lists cached before" >&2
fi
version_of() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}
em_version=$(emcc --version 2>/dev/null | head -1 | sed 's/.* \([0-9][0-9.]*\) .*/\1/')
# Raise when the way the libraries are built below changes: the cache then rebuilds.
recipe=1
key=""
for p in "${src_pkgs[@]}"; do
  v=$(version_of "$p")
  [ -n "$v" ] || { echo "web-libs: the Debian archive lists no source package '$p'" >&2; exit 1; }
  key+="$p-$v-"
done
key=$(echo "${key}em$em_version-r$recipe" | tr ':+~' '___')
prefix=$cache/$key/prefix
if [ -f "$cache/$key/done" ]; then
  ln -sfn "$prefix" build/web-libs
  echo "$prefix"
  exit 0
fi

work=$cache/$key/work
rm -rf "$work" "$prefix"
mkdir -p "$work/dl" "$prefix"
(cd "$work/dl" && apt-get "${apt_opts[@]}" source --download-only "${src_pkgs[@]}" >&2)
# Unpacks each package with Debian's patches applied (the desktop build links the same).
for dsc in "$work/dl"/*.dsc; do
  name=$(basename "$dsc" .dsc)
  name=${name%%_*}
  dpkg-source --no-check -x "$dsc" "$work/$name" >/dev/null
done

emcmake_build() {  # NAME SOURCE_DIR CMAKE_ARGS...
  local name=$1 src=$2
  shift 2
  echo "web-libs: building $name" >&2
  emcmake cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name-configure.log" 2>&1 ||
    { tail -30 "$work/$name-configure.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" >"$work/$name-build.log" 2>&1 ||
    { tail -30 "$work/$name-build.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >/dev/null
}

emcmake_build bullet "$work/bullet" -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
  -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
emcmake_build recastnavigation "$work/recastnavigation" -DRECASTNAVIGATION_DEMO=OFF \
  -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
emcmake_build libsdl2 "$work/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF

rm -rf "$work"
touch "$cache/$key/done"
ln -sfn "$prefix" build/web-libs
echo "$prefix"
