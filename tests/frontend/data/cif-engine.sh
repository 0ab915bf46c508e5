#!/bin/sh
# Stand-in engine for --cif FILE: writes the INPUT.IN text of the file "cif-input" beside this
# script, a note and the space-group line on standard error; a FILE named broken.cif ends with a
# message and status 1.
here=$(dirname "$0")
[ "$1" = "--cif" ] || { echo "only --cif" >&2; exit 64; }
case "$2" in
  */broken.cif) echo "$2:3: no cell length a (_cell_length_a)" >&2; exit 1 ;;
esac
cat "$here/cif-input"
echo "note: beta 116.0100(5) read as 116.01" >&2
echo "space group: C 1 2/m 1 (No. 12), unique axis b -> point group 9 (12/m1), lattice 7 (C)" >&2
