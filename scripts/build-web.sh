#!/usr/bin/env bash
# Builds the page with Debian's emscripten into the folder given (build-web by default).
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:-build-web}
# Debian's emcc runs its JavaScript tools with the system node, which does not look in Debian's
# node module folder on its own.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ ! -f "$OUT/build.ninja" ]; then
  emcmake cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARROWFEN_TESTS=OFF -DMARROWFEN_BENCH=OFF
fi
cmake --build "$OUT" -j "${JOBS:-$(nproc)}" --target marrowfen
for f in index.html marrowfen.js marrowfen.wasm marrowfen.data; do
  printf 'web: %-16s %8d bytes\n' "$f" "$(stat -c %s "$OUT/$f")"
done
