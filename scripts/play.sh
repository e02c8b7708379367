#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and starts it. Extra arguments
# go to the game (for example: --headless --seconds 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
exec ./build/release/chromashot "$@"
