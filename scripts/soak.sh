#!/usr/bin/env bash
# The long reliability runs, on the build in $1:
#   make soak                          10,000 headless levels in one process, over ten installs
#                                      of 1,000 levels (both level lists played); a level that does
#                                      not end or a panel that stays up fails with its seed; the
#                                      heap in use, sampled every 100 levels, must stay within 5 %
#   make soak ARGS="--levels 2000"     a shorter soak (any flag of marrowfen_soak --help)
#   make soak ARGS="--kills 1000"      1,000 SIGKILLs of a saving game instead, each followed by a
#                                      check of every file it left (see tools/soak/KillRounds.hpp)
# Exits non-zero when any check failed.
set -euo pipefail
build=${1:-build}
shift || true
soak="$build/tools/soak/marrowfen_soak"
if [ ! -x "$soak" ]; then
  echo "soak.sh: $soak is missing; build first (make build)" >&2
  exit 2
fi
args=("$@")
if [ ${#args[@]} -eq 0 ]; then args=(--levels 10000); fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
start=$(date +%s)
status=0
"$soak" "${args[@]}" || status=$?
echo "soak.sh: ${args[*]}: $(( $(date +%s) - start )) s wall, status $status"
exit $status
