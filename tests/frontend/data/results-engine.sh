#!/bin/sh
# Stand-in engine for a run with results: takes --progress and --twin-cif NAME as the engine does
# (64 for another option, 1 without INPUT.IN), writes a console line, progress lines and one note
# on standard error, then the report, OUTPUT.json and the twin-law CIF of results/ (copied beside
# this script by the test).
here=$(dirname "$0")
cif=""
while [ $# -gt 0 ]; do
  case "$1" in
    --progress) shift ;;
    --twin-cif) cif=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 64 ;;
  esac
done
[ -f INPUT.IN ] || { echo "error 1: cannot open INPUT.IN" >&2; exit 1; }
printf 'exploring\n'
printf '@progress {"record": 1, "done": 0, "total": 2, "element": [0, 2, 1], "region": null}\n' >&2
printf '@progress {"record": 1, "done": 0, "total": 2, "element": [0, 2, 1], "region": 4}\n' >&2
printf 'a note from the engine\n' >&2
printf '@progress {"record": 1, "done": 1, "total": 2, "element": [0, 2, 1], "region": null}\n' >&2
cp "$here/results/OUTPUT.OUT" OUTPUT.OUT
cp "$here/results/OUTPUT.json" OUTPUT.json
[ -z "$cif" ] || cp "$here/results/twin-laws.cif" "$cif"
printf 'done\n'
