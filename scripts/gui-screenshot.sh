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

sh "$(dirname "$0")/with-xvfb.sh" "$tool" "$out/run" "$engine" "$out"
echo "Pictures of the front end in $out"
