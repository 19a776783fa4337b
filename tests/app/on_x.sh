# Sourced by the tests that run the editor under a virtual X server with
# openbox.

# Exits 77 (skipped) when one of the tools is not installed; in CI (the
# variable CI set) a missing tool fails the test instead.
need_x_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null && continue
        [ -n "${CI:-}" ] && { echo "FAIL: $tool is not installed, and CI needs this test to run"; exit 1; }
        echo "skipped: $tool is not installed"
        exit 77
    done
}

# Starts openbox and gives the editor a data folder of its own (no recovery
# copy of another run is offered first); both go when the script ends, with
# the editor whose process id is in editorPid.
start_openbox() {
    openbox >/dev/null 2>&1 &
    wm=$!
    editorPid=
    data=$(mktemp -d)
    # A data folder of its own: no recovery copy of another run is offered
    # first; the window places it keeps go there too, not into the user's settings.
    export XDG_DATA_HOME=$data XDG_CONFIG_HOME=$data/config
    trap 'stop_openbox' EXIT
    sleep 1
    unset QT_QPA_PLATFORM
}
stop_openbox() {
    [ -n "$editorPid" ] && kill "$editorPid" 2>/dev/null
    kill "$wm" 2>/dev/null
    rm -rf "$data"
}
