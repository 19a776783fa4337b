#!/usr/bin/env bash
# Checks who may include whom among the folders of src/ (docs/architecture.md):
#   model     nothing of ours but model
#   widgets   model and widgets
#   a room    its own core and model; its ui/ also its own ui/ and widgets
#   cli, scripting   anything but a ui/ folder and app
#   app       everything
# Prints every include that breaks the rule and exits 1 when there is one.
# Usage: check_includes.sh [SRC_DIR]
set -euo pipefail
src=${1:-"$(dirname "$0")/../../src"}
cd "$src"

allowed() {  # allowed FROM_ROOM FROM_UI TO_ROOM TO_UI
    local from=$1 from_ui=$2 to=$3 to_ui=$4
    case "$from" in
        app) return 0 ;;
        model) [ "$to" = model ] ;;
        widgets) [ "$to" = model ] || [ "$to" = widgets ] ;;
        cli | scripting) [ "$to_ui" = 0 ] && [ "$to" != app ] ;;
        *)
            [ "$to" = model ] && return 0
            [ "$to" = "$from" ] && { [ "$to_ui" = 0 ] || [ "$from_ui" = 1 ]; } && return 0
            [ "$from_ui" = 1 ] && [ "$to" = widgets ] ;;
    esac
}

bad=0
while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    lineno=${rest%%:*}
    target=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"${rest#*:}")
    [ -n "$target" ] || continue
    from=${file%%/*}
    to=${target%%/*}
    [ -d "$to" ] || continue  # an include next to the file, or not one of our folders
    from_ui=0; [[ $file == */ui/* ]] && from_ui=1
    to_ui=0; [[ $target == */ui/* ]] && to_ui=1
    if ! allowed "$from" "$from_ui" "$to" "$to_ui"; then
        echo "src/$file:$lineno: includes \"$target\""
        bad=1
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' . | sed 's|^\./||')

if [ "$bad" -ne 0 ]; then
    echo "These includes cross the include rule of docs/architecture.md." >&2
    exit 1
fi
echo "include rule: every include of $(find . -name '*.h' -o -name '*.cpp' | wc -l) files keeps it"
