#!/bin/sh
# Runs a command of the front end under a virtual X server (Xvfb) of its own, on the xcb
# platform, so that its figures are those of a real window system rather than the offscreen one.
# Usage: sh scripts/with-xvfb.sh <program> [arguments...]
set -eu

work=$(mktemp -d)
# Xvfb chooses a free display and writes its number to descriptor 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
n=0
while [ ! -s "$work/display" ] && [ "$n" -lt 100 ]; do  # at most 10 s
  sleep 0.1
  n=$((n + 1))
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb "$@"
