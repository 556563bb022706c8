#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the windowed client need.
# Skips what is already present; works as root or through sudo.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build make pkg-config git
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3-numpy
  # engine libraries
  libsdl2-dev libbullet-dev nlohmann-json3-dev libstb-dev libsqlite3-dev
  # the number conversions the browser build uses where its library lacks them (tested natively)
  libfast-float-dev libfmt-dev
  # OpenGL, EGL and a software renderer for machines without a GPU
  libgl-dev libegl-dev libgles-dev libgl1-mesa-dri mesa-utils xvfb xauth
  # fonts for English, Japanese and Chinese texts; ISO 3166 tables
  fonts-dejavu-core fonts-wqy-microhei iso-codes
  # the Ogg Vorbis encoder that tools/make_audio_clips.py uses for the music loop
  vorbis-tools
  # the SVG-to-PNG converter that tools/ab uses for its charts, when present
  librsvg2-bin
  # fuzzing and sanitizer runtimes
  clang libclang-rt-14-dev
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
