#!/usr/bin/env bash
# Installs the Debian packages Chromashot builds and tests with. Safe to run again:
# apt-get skips what is already there, and the package lists are refreshed only when
# a package is missing. With --web, also what the browser build needs (emscripten,
# node, the tools that unpack Debian source packages); with --browser, also the
# browser the page's test runs in.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  libbullet-dev librecast-dev libsdl2-dev libglm-dev nlohmann-json3-dev libstb-dev
  libepoxy-dev libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0 libgles-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
)
# Node.js and npm from Debian unless the machine has them from elsewhere already.
web_pkgs=(emscripten dpkg-dev xz-utils python3 python3-fonttools)
command -v node >/dev/null || web_pkgs+=(nodejs)
command -v npm >/dev/null || web_pkgs+=(npm)
for a in "$@"; do
  case "$a" in
    --web) pkgs+=("${web_pkgs[@]}") ;;
    --browser) pkgs+=("${web_pkgs[@]}" chromium) ;;
    *) echo "install-deps: unknown argument '$a' (expected --web or --browser)" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
