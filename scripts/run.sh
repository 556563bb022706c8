#!/usr/bin/env bash
# Starts the game: in a window when a display is present, otherwise on the headless host.
set -euo pipefail
exe=$1; shift
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi
echo "run: no display found (DISPLAY and WAYLAND_DISPLAY are unset); starting the headless host" >&2
exec "$exe" --headless "$@"
