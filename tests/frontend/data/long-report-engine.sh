#!/bin/sh
# Stand-in engine that leaves a long report, as a long range does: as many lines as the file
# lines of its working directory says, 150000 without it.
[ -f INPUT.IN ] || exit 1
n=150000
[ -f lines ] && n=$(cat lines)
seq -f 'report line %.0f of a long range' 1 "$n" > OUTPUT.OUT
printf 'done\n'
