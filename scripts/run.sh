#!/usr/bin/env bash
# Starts the game: in a window when a display is present, otherwise on the headless host. Without
# a display and without flags it lets the bot play a short bounded run, so that a newcomer sees
# the game play: one line per level, a summary, and the log in the data folder.
set -euo pipefail
exe=$1; shift
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi
if [ $# -gt 0 ]; then
  echo "run: no display found (DISPLAY and WAYLAND_DISPLAY are unset); starting the headless host with your flags" >&2
  exec "$exe" --headless "$@"
fi
levels=10
data=${XDG_DATA_HOME:-$HOME/.local/share}/marrowfen
mkdir -p "$data"
log=$data/marrowfen.log
echo "run: no display found (DISPLAY and WAYLAND_DISPLAY are unset), so the bot plays $levels levels headless;" \
  "give flags with make run ARGS=\"...\" (marrowfen --help lists them); the log goes to $log"
# Half an hour of game time bounds the run even when levels stop ending (ten take about six minutes).
exec "$exe" --headless --autoplay --autoplay-levels "$levels" --seconds 1800 --data-dir "$data" --quiet --log-file "$log"
