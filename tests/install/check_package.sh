#!/usr/bin/env bash
# Makes the Debian package from the build (as the "package" target does) and
# checks it: its name, its fields and its dependencies (from Debian's
# libraries), the files it installs with their owners and modes, the
# copyright file, the changelog compressed as Debian wants it, the manual
# pages, that both programs run from it, and lintian's verdict when lintian is
# installed (no errors; its warnings are printed).
# Usage: check_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb=$work/corvane-editor_${version}_$arch.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(cd "$work" && ls -- *.deb 2>/dev/null)"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = corvane-editor ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
names=" $(echo "$depends" | tr ',' '\n' | awk '{print $1}' | tr '\n' ' ')"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 liblzo2-2; do
    [[ $names == *" $library "* ]] || fail "Depends lacks $library: $depends"
done
[ -n "$(field Description | sed -n 2p)" ] || fail "no long description"

# "mode owner path" of every file in the package.
dpkg-deb -c "$deb" | awk '{print $1, $2, $6}' >"$work/contents"
expect() {  # expect MODE PATH
    grep -qxF -e "$1 root/root ./$2" "$work/contents" || fail "not in the package as $1 root/root: $2"
}
expect -rwxr-xr-x usr/bin/corvane-editor
expect -rwxr-xr-x usr/bin/corvane-ep
for file in usr/share/applications/corvane-editor.desktop usr/share/mime/packages/corvane-episode.xml \
            usr/share/icons/hicolor/scalable/apps/corvane-editor.svg \
            usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/corvane-editor.png \
            usr/share/doc/corvane-editor/copyright usr/share/doc/corvane-editor/changelog.gz \
            usr/share/man/man1/corvane-editor.1.gz usr/share/man/man1/corvane-ep.1.gz; do
    expect -rw-r--r-- "$file"
done
if awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" || $2 != "root/root"' "$work/contents" | grep -q .; then
    fail "entries of another mode or owner: $(awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" || $2 != "root/root"' "$work/contents")"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
doc=$root/usr/share/doc/corvane-editor
head -n1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
    fail "the copyright file is not in the machine-readable format"
for text in "$doc/changelog.gz" "$root"/usr/share/man/man1/*.gz; do
    gzip -t "$text" || fail "$text is not gzip"
    # gzip -n: no file name flag and no time in the header.
    read -r _ _ _ flags m1 m2 m3 m4 _ < <(od -An -tx1 -N10 "$text")
    [ "$flags$m1$m2$m3$m4" = 0000000000 ] || fail "$(basename "$text") carries a name or a time (gzip -9n)"
done
first=$(zcat "$doc/changelog.gz" | head -n1)
[[ $first == "corvane-editor ($version) "* ]] || fail "the changelog's first entry is not of $version: $first"

"$root/usr/bin/corvane-ep" --version | grep -qxF "corvane-ep $version" || fail "corvane-ep --version from the package"
env -u DISPLAY "$root/usr/bin/corvane-editor" --version | grep -qxF "corvane-editor $version" ||
    fail "corvane-editor --version from the package"

if command -v lintian >/dev/null; then
    lintian --pedantic -I "$deb" >"$work/lintian" 2>&1 || true
    grep -v '^running with root privileges' "$work/lintian" || true
    if grep -q '^E: ' "$work/lintian"; then fail "lintian reports errors"; fi
else
    echo "lintian is not installed: not run"
fi
echo "ok: $(basename "$deb")"
