#!/bin/sh
# Installs the build tree into a temporary prefix and checks what a user gets: both programs
# side by side in bin/ (the front end starts the engine of its own directory), the desktop entry,
# every example input, and an installed engine that runs an installed example in a working
# directory of its own, as the README says, writing what the build-tree engine writes.
# Usage: install_test.sh <cmake> <build dir> <source dir> <build-tree engine> <GUI built: ON/OFF>
set -eu
cmake=$1 build=$2 source=$3 gui=$5
engine="$(cd "$(dirname "$4")" && pwd)/$(basename "$4")"  # it is run from another directory

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "FAILED: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" > "$tmp/install.log" ||
  { cat "$tmp/install.log" >&2; fail "cmake --install"; }

[ -x "$prefix/bin/dravolimetry" ] || fail "no engine in $prefix/bin"
case "$gui" in
  ON | on | TRUE | true | 1)
    [ -x "$prefix/bin/dravolimetryGUI" ] || fail "no front end beside the engine in $prefix/bin"
    entry=$prefix/share/applications/dravolimetryGUI.desktop
    [ -f "$entry" ] || fail "no desktop entry $entry"
    grep -qx 'Exec=dravolimetryGUI' "$entry" || fail "the desktop entry does not start dravolimetryGUI"
    grep -qx 'Type=Application' "$entry" || fail "the desktop entry is no application"
    ;;
esac

# Every example of the source tree, unchanged.
examples=$prefix/share/dravolimetry/examples
count=0
for input in "$source"/examples/*/INPUT.IN; do
  name=$(basename "$(dirname "$input")")
  cmp -s "$input" "$examples/$name/INPUT.IN" || fail "example $name not installed as it is"
  count=$((count + 1))
done
[ "$count" -gt 0 ] || fail "no example in $source/examples"

# The README's run of an installed copy, by its name on the PATH, in a directory of one's own;
# and the same run with the build-tree engine.
for who in installed build; do
  mkdir "$tmp/$who"
  cp "$examples/chrysoberyl/INPUT.IN" "$tmp/$who/"
done
(cd "$tmp/installed" && PATH="$prefix/bin:$PATH" dravolimetry > CONSOLE.TXT) ||
  fail "the installed engine ended with status $?"
(cd "$tmp/build" && "$engine" > CONSOLE.TXT) || fail "the build-tree engine ended with status $?"
grep -q 'CALCULATION TERMINATED - THE RESULTS ARE IN THE FILE "OUTPUT.OUT"' \
  "$tmp/installed/CONSOLE.TXT" || fail "the installed engine did not end normally"
for f in OUTPUT.OUT LAMBDA.OUT CONSOLE.TXT; do
  cmp -s "$tmp/installed/$f" "$tmp/build/$f" || fail "$f of the installed engine differs"
done
echo "installed into $prefix: engine, $count examples${gui:+ (GUI $gui)}; the installed run agrees"
