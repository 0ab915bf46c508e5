#!/bin/sh
# Stand-in engine for --check: keeps its standard input in the file "checked" beside this script,
# prints the verdict of the file "verdict" beside it and exits with the status in "verdict-status"
# (0 when there is none).
here=$(dirname "$0")
[ "$1" = "--check" ] || { echo "only --check" >&2; exit 64; }
cat > "$here/checked"
cat "$here/verdict"
[ -f "$here/verdict-status" ] && exit "$(cat "$here/verdict-status")"
exit 0
