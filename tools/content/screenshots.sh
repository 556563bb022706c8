#!/bin/sh
# Screenshots of the game as a player sees it, drawn by the real client into a hidden window on
# the virtual clock at 540 x 960, with the autoplay bot racing: course mechanics (the steps of
# B/Level-02, the tunnel of B/Level-03, the sweeping bar of B/Level-05, the bouncer humps of
# B/Level-07), both racers in the tunnel and in a pool of B/Level-16, the jump goal of B/Level-05
# over its labelled cups and its payout, the house network's ad in Japanese, and the consent
# dialog in a 1280 x 720 window.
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

# shot NAME LEVEL_NUMBER FRAME [SCREEN [FLAGS...]]: one client run from a fresh data folder at
# that level number (level number n plays entry n of the list, B/Level-(n+1)), at SCREEN (default
# 540x960), with any further flags.
shot() {
    name=$1 level=$2 frame=$3 screen=${4:-540x960}
    shift 3
    [ $# -gt 0 ] && shift
    rm -rf "$work/data"
    mkdir -p "$work/data"
    printf '{"levelIndex":%d}\n' "$level" >"$work/data/saveData.json"
    if ! SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$exe" --headless --screen "$screen" --seed 1 --data-dir "$work/data" \
        --remote-config "$work/server.json" --autoplay --frames "$frame" \
        --screenshot "$out/$name.png" --screenshot-frame "$frame" "$@" >"$out/$name.log" 2>&1; then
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
shot race-both 15 1780
shot water 15 380
shot jump-cups 4 1610
shot jump-payout 4 1725
shot ad-ja 0 1850 540x960 --language ja
shot consent-1280x720 0 40 1280x720 --ad-consent applies
