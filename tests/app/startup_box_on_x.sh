#!/bin/bash
# The start-up error box as a window manager sees it: the editor is started on
# a file that cannot be opened, under a virtual X server with openbox. The box
# must carry exactly the title "Open episode" (nothing appended to it) and
# stand centred on the main window. Skipped (77) when a tool is missing, except
# in CI (the variable CI set), where a missing tool fails the test.
set -u
editor=$1
if [ "${2:-}" != --inside ]; then
    for tool in xvfb-run openbox xdotool xprop xwininfo; do
        command -v "$tool" >/dev/null && continue
        [ -n "${CI:-}" ] && { echo "FAIL: $tool is not installed, and CI needs this test to run"; exit 1; }
        echo "skipped: $tool is not installed"
        exit 77
    done
    exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$editor" --inside
fi

openbox >/dev/null 2>&1 &
wm=$!
editorPid=
# A data folder of its own: no recovery copy of another run is offered first;
# the window places it keeps go there too, not into the user's settings.
data=$(mktemp -d)
export XDG_DATA_HOME=$data XDG_CONFIG_HOME=$data/config
cleanup() {
    [ -n "$editorPid" ] && kill "$editorPid" 2>/dev/null
    kill "$wm" 2>/dev/null
    rm -rf "$data"
}
trap cleanup EXIT
sleep 1
unset QT_QPA_PLATFORM
"$editor" /nonexistent-folder/missing.ep >/dev/null 2>&1 &
editorPid=$!

box=
for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --name '^Open episode' 2>/dev/null | head -n1)
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || { echo "FAIL: no error box appeared"; exit 1; }
main=$(xdotool search --onlyvisible --name ' - Corvane Episode Editor$' 2>/dev/null | head -n1)
[ -n "$main" ] || { echo "FAIL: no main window"; exit 1; }
sleep 0.5  # let the window manager settle the box's place

status=0
title=$(xprop -id "$box" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
if [ "$title" != "Open episode" ]; then
    echo "FAIL: the box's title is \"$title\", not \"Open episode\""
    status=1
fi

centre() {  # the window's centre on the screen: "x y"
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                             /Width:/ {w=$2} /Height:/ {h=$2} END {print int(x + w / 2), int(y + h / 2)}'
}
read -r bx by < <(centre "$box")
read -r mx my < <(centre "$main")
dx=$((bx - mx)); dy=$((by - my))
if [ "${dx#-}" -gt 20 ] || [ "${dy#-}" -gt 20 ]; then
    echo "FAIL: the box's centre ($bx, $by) is not on the main window's centre ($mx, $my)"
    status=1
fi
[ $status -eq 0 ] && echo "ok: \"$title\" centred at ($bx, $by) on the main window's ($mx, $my)"
exit $status
