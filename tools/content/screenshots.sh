#!/bin/sh
# Screenshots of course mechanics as a player sees them, drawn by the real client into a
# hidden window on the virtual clock, with the autoplay bot racing: the steps of B/Level-02,
# the tunnel of B/Level-03, the sweeping bar of B/Level-05 and the bouncer humps of B/Level-07.
#
#   tools/content/screenshots.sh OUT_DIR
#
# MARROWFEN names the executable (default: build/marrowfen). Writes OUT_DIR/<mechanic>.png and
# each run's output beside it as <mechanic>.log. The frames were chosen from the same seeded
# runs: change a level's layout and look again.
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 OUT_DIR" >&2
    exit 2
fi
out=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=${MARROWFEN:-$root/build/marrowfen}
if [ ! -x "$exe" ]; then
    echo "$0: no executable at $exe (set MARROWFEN)" >&2
    exit 2
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every install plays list B, whatever the shipped remote configuration splits.
printf '%s\n' '{"parameters": {"TestGroup3": {"defaultValue": "LvBundle_B"}}}' >"$work/server.json"

# shot NAME LEVEL_NUMBER FRAME: one client run from a fresh data folder at that level number
# (level number n plays entry n of the list, B/Level-(n+1)).
shot() {
    name=$1 level=$2 frame=$3
    rm -rf "$work/data"
    mkdir -p "$work/data"
    printf '{"levelIndex":%d}\n' "$level" >"$work/data/saveData.json"
    if ! SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$exe" --headless --screen 540x960 --seed 1 --data-dir "$work/data" \
        --remote-config "$work/server.json" --autoplay --frames "$frame" \
        --screenshot "$out/$name.png" --screenshot-frame "$frame" >"$out/$name.log" 2>&1; then
        echo "$0: the client failed for $name; see $out/$name.log" >&2
        exit 1
    fi
    # With one frame the client writes the file under the name given.
    for f in "$out/$name.png" "$out/$name-$frame.png"; do
        if [ -f "$f" ]; then
            [ "$f" = "$out/$name.png" ] || mv "$f" "$out/$name.png"
            echo "$out/$name.png"
            return
        fi
    done
    echo "$0: no picture for $name; see $out/$name.log" >&2
    exit 1
}

shot steps 1 950
shot tunnel 2 850
shot sweep-bar 4 950
shot bouncers 6 700
