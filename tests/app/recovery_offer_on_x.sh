#!/bin/bash
# The recovery offer of the real editor, as a user meets it, under a virtual X
# server with openbox: a data folder with 10,000 copies left by editors that
# ended and 100 sparse ones of 64 MiB (a whole header and a hole). The main
# window and then the offer come up, the offer stands on the screen, the
# editor has read far less than one copy's body by then, and Ctrl+A, Delete
# and Yes remove every copy. Skipped (77) when a tool is missing, except in CI
# (the variable CI set), where a missing tool fails the test.
set -u
editor=$1
if [ "${2:-}" != --inside ]; then
    for tool in xvfb-run openbox xdotool xwininfo truncate; do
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
data=$(mktemp -d)
export XDG_DATA_HOME=$data
cleanup() {
    [ -n "$editorPid" ] && kill "$editorPid" 2>/dev/null
    kill "$wm" 2>/dev/null
    rm -rf "$data"
}
trap cleanup EXIT
unset QT_QPA_PLATFORM
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Little-endian bytes of a number as printf escapes: le VALUE COUNT
le() {
    local value=$1 i out=
    for ((i = 0; i < $2; i++)); do out+=$(printf '\\x%02x' $(((value >> (8 * i)) & 255))); done
    printf '%s' "$out"
}
# A copy's header: no path, written on 1 Jan 2026, DOCUMENT bytes of document.
header() { printf '%s' "CRVNCOPY$(le 1 4)$(le 0 4)$(le 1767225600000 8)$(le "$1" 8)$(le 0 8)"; }

# Waits for a visible window whose name matches; prints its id.
wait_window() {
    local id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

sleep 1
# Without copies first, for the time the first window takes on this machine.
start=$(now_ms)
"$editor" >/dev/null 2>&1 &
editorPid=$!
wait_window ' - Corvane Episode Editor$' >/dev/null || { echo "FAIL: no main window without copies"; exit 1; }
plain=$(($(now_ms) - start))
kill "$editorPid"
wait "$editorPid" 2>/dev/null
editorPid=

folder="$data/Corvane Episode Editor/recovery"
mkdir -p "$folder"
small=$(header 8)"CRVN$(le 0 4)"
for i in $(seq 10000); do printf "$small" >"$folder/editor-$i.rcopy"; done
for i in $(seq 100); do
    printf "$(header $((64 * 1024 * 1024 - 40)))" >"$folder/editor-sparse-$i.rcopy"
    truncate -s 64M "$folder/editor-sparse-$i.rcopy"
done

start=$(now_ms)
"$editor" >/dev/null 2>&1 &
editorPid=$!
main=$(wait_window ' - Corvane Episode Editor$') || { echo "FAIL: no main window"; exit 1; }
first=$(($(now_ms) - start))
offer=$(wait_window '^Recover unsaved changes$') || { echo "FAIL: no recovery offer"; exit 1; }
offered=$(($(now_ms) - start))
read=$(awk '/^rchar:/ {print $2}' "/proc/$editorPid/io")
echo "first window after $first ms (without copies: $plain ms), the offer after $offered ms;" \
     "the editor had read $read bytes"

status=0
if [ "$read" -gt $((64 * 1024 * 1024)) ]; then
    echo "FAIL: the editor read $read bytes before the offer: more than one copy's body"
    status=1
fi
sleep 0.5  # let the window manager settle the offer's place
eval "$(xwininfo -id "$offer" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4}
                                     /Width:/ {print "w=" $2} /Height:/ {print "h=" $2}')"
if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt 1280 ] || [ $((y + h)) -gt 800 ]; then
    echo "FAIL: the offer (${w}x$h at $x,$y) does not stand on the 1280x800 screen"
    status=1
fi

xdotool windowactivate --sync "$offer" 2>/dev/null
xdotool key --window "$offer" ctrl+a Delete
box=$(wait_window '^Delete recovery copies$') || { echo "FAIL: Delete asked nothing"; exit 1; }
xdotool windowactivate --sync "$box" 2>/dev/null
xdotool key --window "$box" alt+y
yes_at=$(now_ms)
# Removing 10,100 files takes a fraction of a second on an idle machine; a
# minute allows for a disk that other work keeps busy. (A search can fail
# while a window goes away: only what it finds counts.)
offer_open() { [ -n "$(xdotool search --onlyvisible --name '^Recover unsaved changes$' 2>/dev/null)" ]; }
copies_left() { find "$folder" -name '*.rcopy' | wc -l; }
while [ $(($(now_ms) - yes_at)) -lt 60000 ]; do
    [ "$(copies_left)" -eq 0 ] && ! offer_open && break
    sleep 0.1
done
echo "done $(($(now_ms) - yes_at)) ms after Yes"
sleep 0.3
if offer_open; then
    echo "FAIL: the offer is still open after every copy was deleted"
    status=1
fi
left=$(copies_left)
if [ "$left" -ne 0 ]; then
    echo "FAIL: $left copies are left after Ctrl+A, Delete, Yes"
    status=1
fi
[ $status -eq 0 ] && echo "ok: the offer (${w}x$h at $x,$y) listed 10100 copies and deleted them all"
exit $status
