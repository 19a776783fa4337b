#!/bin/bash
# The Check window (F7) and the preview (F5) as a window manager places them:
# the editor runs under a virtual X server with openbox, once where openbox
# puts it and once moved to the screen's top. Each side window's frame, title
# bar included, must stand on the screen, and level with the main window's
# frame where that one stands on the screen. Skipped (77) when a tool is
# missing, except in CI (the variable CI set), where a missing tool fails.
set -u
. "$(dirname "$0")/on_x.sh"
editor=$1
example=$2
if [ "${3:-}" != --inside ]; then
    need_x_tools xvfb-run openbox xdotool xprop xwininfo
    exec xvfb-run -a -s "-screen 0 1600x900x24" bash "$0" "$editor" "$example" --inside
fi

start_openbox

window() {  # the first visible window whose name matches $1
    local id=
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
        [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}
frame() {  # the window's frame on the screen: "left top right bottom"
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
    read -r l r t b <<<"${extents:-0 0 0 0}"
    xwininfo -id "$1" | awk -v l="$l" -v r="$r" -v t="$t" -v b="$b" '
        /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
        END {print x - l, y - t, x + w - 1 + r, y + h - 1 + b}'
}

status=0
for placing in openbox top; do
    "$editor" "$example" >/dev/null 2>&1 &
    editorPid=$!
    main=$(window ' - Corvane Episode Editor$')
    [ -n "$main" ] || { echo "FAIL: no main window"; exit 1; }
    sleep 0.5
    if [ $placing = top ]; then
        xdotool windowmove --sync "$main" 0 0
        sleep 0.5
    fi
    read -r ml mt mr mb < <(frame "$main")
    for key in F7 F5; do
        xdotool windowactivate --sync "$main" >/dev/null 2>&1
        xdotool key $key
        name='^Check'
        [ $key = F5 ] && name='^Preview'
        side=$(window "$name")
        [ -n "$side" ] || { echo "FAIL: $key opened no window"; status=1; continue; }
        sleep 0.5
        read -r l t r b < <(frame "$side")
        what="$key with the main window placed by $placing (frame $ml,$mt..$mr,$mb): frame $l,$t..$r,$b"
        if [ "$l" -lt 0 ] || [ "$t" -lt 0 ] || [ "$r" -ge 1600 ] || [ "$b" -ge 900 ]; then
            echo "FAIL: $what is not all on the 1600 x 900 screen"
            status=1
        elif [ "$mt" -ge 0 ] && [ "$t" -ne "$mt" ]; then
            echo "FAIL: $what: its top is not level with the main window's"
            status=1
        else
            echo "ok: $what"
        fi
    done
    kill "$editorPid"
    wait "$editorPid" 2>/dev/null
    editorPid=
done
exit $status
