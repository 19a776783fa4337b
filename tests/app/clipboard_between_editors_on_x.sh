#!/bin/bash
# Copy and paste between two running editors through the X clipboard: under a
# virtual X server with openbox, editor A copies level "Great hall" of the
# example's first episode with Ctrl+C on the level list, editor B pastes it
# with Ctrl+V into the level list of the second episode and saves with Ctrl+S.
# B's file must then hold the level as A's has it, with its walls and objects.
# Skipped (77) when a tool is missing, except in CI (the variable CI set).
set -u
. "$(dirname "$0")/on_x.sh"
editor=$1
ep=$2
example=$3
if [ "${4:-}" != --inside ]; then
    need_x_tools xvfb-run openbox xdotool
    exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$editor" "$ep" "$example" --inside
fi

openbox >/dev/null 2>&1 &
wm=$!
work=$(mktemp -d)
export XDG_DATA_HOME=$work/data   # no recovery copy of another run is offered first
export XDG_CONFIG_HOME=$work/config   # the window places and recent files stay in the test folder
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    kill "$wm" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cp "$example" "$work/a.ep"
cp "$example" "$work/b.ep"
sleep 1
unset QT_QPA_PLATFORM

# Starts the editor on a file; prints its window once it shows.
start() {
    "$editor" "$work/$1" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        local window
        window=$(xdotool search --onlyvisible --name "^$1 - Corvane Episode Editor\$" 2>/dev/null | head -n1)
        [ -n "$window" ] && { echo "$window"; return; }
        sleep 0.1
    done
}
# Clicks at (x, y) of the page in the window (the pages start 1 pixel right
# of and 9 pixels below the top-left of the window's client area, below the tabs).
click() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + 1 + $2)) $((Y + 9 + $3)) click 1
    sleep 0.7
}
# Row r of a list at page (8, top): rows are about 12 pixels high.
row() { echo $(($2 + 5 + 12 * $3)); }

a=$(start a.ep)
[ -n "$a" ] || { echo "FAIL: editor A did not show"; exit 1; }
xdotool windowmove "$a" 0 0
b=$(start b.ep)
[ -n "$b" ] || { echo "FAIL: editor B did not show"; exit 1; }
xdotool windowmove "$b" 480 200
sleep 0.5

click "$a" 37 "$(row a 32 0)"     # episode 0
click "$a" 37 "$(row a 264 2)"    # level 2, "Great hall"
xdotool key ctrl+c
sleep 0.5
click "$b" 37 "$(row b 32 1)"     # episode 1
click "$b" 37 "$(row b 264 0)"    # its level list
xdotool key ctrl+v
sleep 1
xdotool key ctrl+s
sleep 1.5

level() {  # the summary line of level $3 of episode $2 in file $1, without its number
    "$ep" info "$1" | awk -v e="episode $2 " -v l="  level $3 " 'index($0, e) == 1 {on = 1; next} /^episode/ {on = 0}
        on && index($0, l) == 1 {sub(/^  level [0-9]+ /, ""); print}'
}
sent=$(level "$work/a.ep" 0 2)
came=$(level "$work/b.ep" 1 2)
if [ -z "$came" ] || [ "$came" != "$sent" ]; then
    echo "FAIL: episode 1 of B's file holds as level 2: \"$came\"; A's level is: \"$sent\""
    "$ep" info "$work/b.ep"
    exit 1
fi
if ! "$ep" lint "$work/b.ep" >/dev/null 2>&1 && "$ep" lint "$work/a.ep" >/dev/null 2>&1; then
    echo "FAIL: the checks find errors in B's file that A's has not"
    "$ep" lint "$work/b.ep"
    exit 1
fi
echo "ok: level $came arrived"
