#!/bin/sh
# Screenshots of letter skins as a player sees them, drawn by the real client into a hidden
# window on the virtual clock: for each skin, the racer wearing it in the first level, and the
# surprise panel offering it after level 3 is won.
#
#   tools/content/skin_screenshots.sh OUT_DIR [SKIN ...]     (default skins: 4 7)
#
# MARROWFEN names the executable (default: build/marrowfen). Writes OUT_DIR/skin-N-race.png and
# OUT_DIR/skin-N-panel.png, and each run's output beside them as skin-N-*.log.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 OUT_DIR [SKIN ...]" >&2
    exit 2
fi
out=$1
shift
[ $# -gt 0 ] || set -- 4 7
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

# The race frame: the racer well down the course with letters swapped by the autoplayer. The
# panel frame: level 3 won at frame 120 through the debug menu, the panel up three seconds later
# and its turning stage showing the face of the letter A a second after that.
RACE_FRAME=600
PANEL_FRAME=360

# Opens the debug menu with the tap code on the 540 x 960 screen, wins the running level and closes the menu again.
cat >"$work/win.txt" <<'SCRIPT'
110 tap 90 160
111 tap 450 160
112 tap 450 800
113 tap 90 800
120 click GameManager/Core/Canvas/DebugMenu/Visible/LevelCompleteButton
121 click GameManager/Core/Canvas/DebugMenu/Visible/CloseButton
SCRIPT

# run NAME SAVE_JSON FRAME ARGS...: one client run from a fresh data folder holding SAVE_JSON.
run() {
    name=$1 save=$2 frame=$3
    shift 3
    rm -rf "$work/data"
    mkdir -p "$work/data"
    printf '%s\n' "$save" >"$work/data/saveData.json"
    if ! "$exe" --headless --screen 540x960 --seed 1 --data-dir "$work/data" --frames "$frame" \
        --screenshot "$out/$name.png" --screenshot-frame "$frame" "$@" >"$out/$name.log" 2>&1; then
        echo "$0: the client failed for $name; see $out/$name.log" >&2
        exit 1
    fi
    echo "$out/$name.png"
}

for skin in "$@"; do
    case $skin in
        '' | *[!0-9]*) echo "$0: a skin is a number, not '$skin'" >&2; exit 2 ;;
    esac
    if [ ! -f "$root/assets/Prefabs/Skins/Skin-$skin.json" ]; then
        echo "$0: there is no skin $skin" >&2
        exit 2
    fi
    run "skin-$skin-race" "{\"currentSkinIndex\":$skin}" $RACE_FRAME --autoplay
    run "skin-$skin-panel" "{\"levelIndex\":3,\"surpriseSkinIndex\":$((skin - 1))}" $PANEL_FRAME \
        --ad-duration 1 --input "$work/win.txt"
done
