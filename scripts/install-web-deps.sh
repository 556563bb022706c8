#!/usr/bin/env bash
# Installs what the browser build and its browser test need on top of install-deps.sh: Debian's
# emscripten toolchain, the number parsing/formatting headers its old libc++ lacks, the browser
# the test drives, and the source packages of the libraries built for WebAssembly (into
# build-web-src/, fetched once). Skips what is already present; works as root or through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  # the WebAssembly toolchain (emcc, clang, lld, binaryen, node) and the source-package fetcher
  emscripten dpkg-dev
  # floating-point from_chars / to_chars for the old libc++
  libfast-float-dev libfmt-dev
  # header-only libraries used from their Debian include folders
  nlohmann-json3-dev libstb-dev
  # fonts the game draws with
  fonts-dejavu-core fonts-wqy-microhei
  # SQLite's build makes its one-file amalgamation with Tcl scripts
  tcl gcc make
  # the ISO 3166 table the region lookup reads
  iso-codes
  # the browser the web test runs in
  chromium
)
# The tool that installs the test's pinned driver: Debian's, unless a node that brings its own
# npm is installed (the two conflict).
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
SOURCES=(bullet sqlite3)
SRC_DIR=${WEB_SRC_DIR:-build-web-src}

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  SUDO=(false)
fi
export DEBIAN_FRONTEND=noninteractive

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-web-deps: installing ${missing[*]}"
  "${SUDO[@]}" apt-get update -qq
  updated=1
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Source packages need a deb-src entry for the same archive the machine installs from.
need_src=()
for src in "${SOURCES[@]}"; do
  [ -f "$SRC_DIR/$src.ok" ] || need_src+=("$src")
done
if [ ${#need_src[@]} -gt 0 ]; then
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    base=/etc/apt/sources.list.d/debian.sources
    if [ ! -f "$base" ]; then
      echo "install-web-deps: no $base to derive a deb-src entry from; add one for: ${need_src[*]}" >&2
      exit 1
    fi
    sed 's/^Types:.*/Types: deb-src/' "$base" | "${SUDO[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    updated=0
  fi
  [ "$updated" -eq 1 ] || "${SUDO[@]}" apt-get update -qq
  mkdir -p "$SRC_DIR"
  for src in "${need_src[@]}"; do
    rm -rf "${SRC_DIR:?}/$src"
    mkdir -p "$SRC_DIR/$src.fetch"
    (cd "$SRC_DIR/$src.fetch" && apt-get source -qq "$src" >/dev/null)
    tree=$(find "$SRC_DIR/$src.fetch" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    mv "$tree" "$SRC_DIR/$src"
    rm -rf "$SRC_DIR/$src.fetch"
    touch "$SRC_DIR/$src.ok"
  done
fi
# SQLite's source package is its source tree; its build joins it into sqlite3.c for us.
if [ ! -f "$SRC_DIR/sqlite3-amalg/sqlite3.c" ]; then
  rm -rf "$SRC_DIR/sqlite3-amalg"
  mkdir -p "$SRC_DIR/sqlite3-amalg"
  (cd "$SRC_DIR/sqlite3-amalg" && ../sqlite3/configure --disable-tcl >configure.log 2>&1 &&
     make sqlite3.c >make.log 2>&1) || {
    echo "install-web-deps: making sqlite3.c failed; see $SRC_DIR/sqlite3-amalg/*.log" >&2
    exit 1
  }
fi
echo "install-web-deps: toolchain, browser and sources present"
