#!/bin/sh
# Screenshots of the game's screens on window shapes other than the phone's, drawn by the real
# client into a hidden window on the virtual clock: the consent dialog, a race, the interstitial
# card after a won level and the skin panel, each as SCREEN-LANG-WxH.png.
#
#   tools/content/layout_screenshots.sh OUT_DIR [WxH ...]     (default: 1280x720 1536x2048 720x1280 1080x1920)
#
# LANGS lists the languages (default "en ja zh-Hans"); MARROWFEN names the executable (default:
# build/marrowfen). Each run's output is kept beside its picture as a .log file.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 OUT_DIR [WxH ...]" >&2
    exit 2
fi
out=$1
shift
[ $# -gt 0 ] || set -- 1280x720 1536x2048 720x1280 1080x1920
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=${MARROWFEN:-$root/build/marrowfen}
langs=${LANGS:-en ja zh-Hans}
if [ ! -x "$exe" ]; then
    echo "$0: no executable at $exe (set MARROWFEN)" >&2
    exit 2
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tap code of the debug menu (1397) on the keypad of the game's portrait column, which is
# centred on the screen, then its win button, as a tester plays it from frame 110 on.
win_script() {
    echo "$1" | awk -F x '{
        w = $1; h = $2; a = 1080 / 1920
        if (w > a * h) { sw = int(a * h + 0.5); sh = h; x0 = int((w - sw) / 2); y0 = 0 }
        else { sw = w; sh = int(w / a + 0.5); x0 = 0; y0 = int((h - sh) / 2) }
        # input-script taps are screen pixels from the bottom-left corner
        split("0.5 2.5 2.5 0.5", cx, " "); split("0.5 0.5 2.5 2.5", cy, " ")
        for (i = 1; i <= 4; i++)
            printf "%d tap %d %d\n", 109 + i, x0 + sw * cx[i] / 3, y0 + sh * cy[i] / 3
        print "120 click GameManager/Core/Canvas/DebugMenu/Visible/LevelCompleteButton"
        print "121 click GameManager/Core/Canvas/DebugMenu/Visible/CloseButton"
    }'
}

# shot NAME SIZE LANG SAVE_JSON FRAME ARGS...: one client run from a fresh data folder.
shot() {
    name=$1 size=$2 lang=$3 save=$4 frame=$5
    shift 5
    dir="$work/$name-$lang-$size"
    mkdir -p "$dir/data"
    [ -z "$save" ] || printf '%s\n' "$save" >"$dir/data/saveData.json"
    if ! "$exe" --headless --seed 1 --data-dir "$dir/data" --language "$lang" --screen "$size" --window "$size" \
        --frames "$frame" --screenshot "$out/$name-$lang-$size.png" --screenshot-frame "$frame" "$@" \
        >"$out/$name-$lang-$size.log" 2>&1; then
        echo "$0: the client failed for $name-$lang-$size; see $out/$name-$lang-$size.log" >&2
        exit 1
    fi
    echo "$out/$name-$lang-$size.png"
}

for size in "$@"; do
    case $size in
        *[!0-9x]* | x* | *x | *x*x*) echo "$0: a window shape is WIDTHxHEIGHT, not '$size'" >&2; exit 2 ;;
    esac
    win_script "$size" >"$work/win-$size.txt"
    for lang in $langs; do
        shot consent "$size" "$lang" "" 100 --ad-consent applies
        shot race "$size" "$lang" '{"gdprAccepted":true}' 600 --autoplay
        # The level is won at frame 120; the interstitial opens three seconds later.
        shot ad-card "$size" "$lang" '{"levelIndex":1,"gdprAccepted":true}' 360 --input "$work/win-$size.txt"
        shot skin-panel "$size" "$lang" '{"levelIndex":3,"gdprAccepted":true,"surpriseSkinIndex":3}' 360 \
            --input "$work/win-$size.txt"
    done
done
