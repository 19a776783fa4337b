#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs:
# the two programs, the icon files, a valid desktop entry, and a MIME type
# that the shared MIME database gives an episode file by its extension and by
# its CRVN signature alone.
# Usage: check_install.sh BUILD_DIR EPISODE_FILE
set -euo pipefail
build=$1
episode=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/corvane-editor bin/corvane-ep \
            share/applications/corvane-editor.desktop \
            share/mime/packages/corvane-episode.xml \
            share/icons/hicolor/scalable/apps/corvane-editor.svg \
            share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/corvane-editor.png; do
    [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
"$prefix/bin/corvane-ep" --help >/dev/null

desktop-file-validate "$prefix/share/applications/corvane-editor.desktop"

update-mime-database "$prefix/share/mime"
content_type() {  # the type the shared MIME database of the prefix gives a file
    XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$work/no-user-data" \
        gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
expect() {  # expect FILE TYPE
    local found
    found=$(content_type "$1")
    if [ "$found" != "$2" ]; then
        echo "$(basename "$1"): expected $2, found '$found'"
        exit 1
    fi
    echo "$(basename "$1"): $found"
}

cp "$episode" "$work/episode-without-extension"
printf 'CRVN' >"$work/signature-only"
printf 'plain words, not an episode\n' >"$work/notes"
printf 'plain words, not an episode\n' >"$work/named.ep"
expect "$work/episode-without-extension" application/x-corvane-episode
expect "$work/signature-only" application/x-corvane-episode
expect "$work/named.ep" application/x-corvane-episode
expect "$work/notes" text/plain
