#!/bin/sh
# Takes pictures of the front end under Xvfb: the form, then, after a run, the report, the
# twin-law table, the plot with the stereogram, and the stereogram alone. The window works in a fresh scratch directory that holds the
# example given (default: aragonite-planes, a range of planes with several located pairs).
# Usage: sh scripts/gui-screenshot.sh [build dir] [example name]
# Result: <build dir>/screenshot/{form,report,twin-laws,plot,stereogram}.png
set -eu

build=${1:-build}
example=${2:-aragonite-planes}
tool="$build/frontend/dravolimetryGUI_screenshot"
if [ ! -x "$tool" ] || [ ! -x "$build/engine/dravolimetry" ]; then
  echo "Build first (make build): $tool and $build/engine/dravolimetry are needed." >&2
  exit 1
fi
# The engine is started from the scratch directory: give it an absolute path.
engine="$(cd "$build/engine" && pwd)/dravolimetry"
out="$build/screenshot"
rm -rf "$out"
mkdir -p "$out/run"
cp "examples/$example/INPUT.IN" "$out/run/INPUT.IN"

# Xvfb chooses a free display and writes its number to descriptor 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT INT TERM
n=0
while [ ! -s "$out/display" ] && [ "$n" -lt 100 ]; do  # at most 10 s
  sleep 0.1
  n=$((n + 1))
done
if [ ! -s "$out/display" ]; then
  echo "Xvfb did not start, see $out/xvfb.log" >&2
  exit 1
fi

display=":$(cat "$out/display")"
rm -f "$out/display"
DISPLAY="$display" QT_QPA_PLATFORM=xcb \
  "$tool" "$out/run" "$engine" "$out"
echo "Pictures of the front end in $out"
