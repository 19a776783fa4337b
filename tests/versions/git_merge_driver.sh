#!/usr/bin/env bash
# Episode files in a real git repository, set up as docs/version-control.md
# says: two branches that change different levels merge into a file holding
# both changes; two branches that change the same edge differently give a
# conflict that git reports, the file holds our side and the report lists the
# conflict; `git diff` shows a changed edge as a readable line.
# Usage: git_merge_driver.sh CORVANE_EP EPISODE_FILE   (exit 77: git is missing)
set -euo pipefail
ep=$1
example=$2
command -v git >/dev/null || { echo "git is missing"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A clean git: no settings of the user or the system, no variables of a git
# that runs this test.
for variable in $(env | sed -n 's/^\(GIT_[A-Za-z_]*\)=.*/\1/p'); do unset "$variable"; done
export HOME=$work/home GIT_CONFIG_NOSYSTEM=1 LC_ALL=C
mkdir -p "$HOME"

fail() { echo "FAILED: $*"; exit 1; }

repo=$work/repo
git init -q -b main "$repo"
cd "$repo"
git config user.name "Test Designer"
git config user.email "designer@example.invalid"
git config diff.corvane.textconv "'$ep' diff --text"
git config merge.corvane.name "Corvane episode files"
git config merge.corvane.driver "'$ep' merge %O %A %B -o %A --report %P.conflicts"
echo '*.ep diff=corvane merge=corvane' > .gitattributes
echo '*.conflicts' > .gitignore
cp "$example" castle.ep
git add .gitattributes .gitignore castle.ep
git commit -q -m "The castle"

# Parts to paste: a corner of level 1 and a block of level 2.
"$ep" extract castle.ep --episode 0 --level 1 --region 0,0,4,4 -o "$work/corner.json"
"$ep" extract castle.ep --episode 0 --level 2 --region 5,5,4,4 -o "$work/block.json"
paste() {  # paste PART LEVEL X,Y: the part pasted into castle.ep, committed
    "$ep" insert castle.ep --episode 0 "$work/$1" --level "$2" --at "$3" -o "$work/pasted.ep"
    cp "$work/pasted.ep" castle.ep
    git commit -q -am "$1 into level $2 at $3"
}

# git diff of an edit: the changed edge as a line of its own.
git checkout -q -b readable
"$ep" insert castle.ep --episode 0 "$work/block.json" --level 1 --at 1,1 -o "$work/pasted.ep"
cp "$work/pasted.ep" castle.ep
git diff > "$work/diff.txt"
grep -q '^+episode 0 "Castle Corvane", level 1 "Gatehouse": edge 1,4 left: wall 2$' "$work/diff.txt" ||
    { cat "$work/diff.txt"; fail "git diff shows no readable edge line"; }
grep -q 'Binary files' "$work/diff.txt" && fail "git diff calls the file binary"
git checkout -q -- castle.ep
git checkout -q main

# Different levels on two branches: both changes in the merged file.
git checkout -q -b hall
paste corner.json 2 8,6
cp castle.ep "$work/hall.ep"
git checkout -q main
git checkout -q -b gate
paste block.json 1 8,6
cp castle.ep "$work/gate.ep"
git merge -q --no-edit hall > "$work/merge.txt" 2>&1 || { cat "$work/merge.txt"; fail "the merge of different levels failed"; }
"$ep" check castle.ep || fail "check refuses the merged file"
"$ep" diff "$work/gate.ep" castle.ep > "$work/theirs.txt" && fail "the merge lacks the change of level 2"
grep -q 'level 1' "$work/theirs.txt" && fail "the merge changed level 1 beyond gate's change"
"$ep" diff "$work/hall.ep" castle.ep > "$work/ours.txt" && fail "the merge lacks the change of level 1"
grep -q 'level 2' "$work/ours.txt" && fail "the merge changed level 2 beyond hall's change"
[ ! -e castle.ep.conflicts ] || fail "a clean merge left a report"

# The same edges changed differently on two branches: a conflict.
git checkout -q main
git checkout -q -b left
paste block.json 1 1,1
cp castle.ep "$work/left.ep"
git checkout -q main
git checkout -q -b right
paste corner.json 1 1,1
cp castle.ep "$work/right.ep"
if git merge --no-edit left > "$work/conflict.txt" 2>&1; then
    cat "$work/conflict.txt"
    fail "git took a conflicting merge as clean"
fi
grep -q 'CONFLICT' "$work/conflict.txt" || { cat "$work/conflict.txt"; fail "git reports no conflict"; }
# Our side at the conflicting edges, their changes elsewhere.
"$ep" diff --text castle.ep > "$work/merged.txt"
grep -q '^episode 0 "Castle Corvane", level 1 "Gatehouse": edge 1,4 left: wall 0$' "$work/merged.txt" ||
    fail "the file does not hold our side of edge 1,4 left"
grep -q '^episode 0 "Castle Corvane", level 1 "Gatehouse": edge 1,1 top:' "$work/merged.txt" &&
    fail "the file does not hold our side of edge 1,1 top (empty)"
grep -q '^episode 0 "Castle Corvane", level 1 "Gatehouse": edge 2,4 left: wall 2$' "$work/merged.txt" ||
    fail "the file lacks their change of edge 2,4 left"
"$ep" check castle.ep || fail "check refuses the conflicted file"
grep -q '^episode 0 "Castle Corvane", level 1 "Gatehouse", edge 1,1 top: base wall 6, ours empty, theirs wall 2; ours kept$' castle.ep.conflicts ||
    { cat castle.ep.conflicts; fail "the report does not list the conflicting edge"; }
grep -q 'edge 1,1 top: base wall 6' "$work/conflict.txt" || fail "the merge's output does not list the conflict"
echo "git merge driver and textconv: OK"
