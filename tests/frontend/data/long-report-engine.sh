#!/bin/sh
# Stand-in engine that leaves a report of 150000 lines, as a long range does.
[ -f INPUT.IN ] || exit 1
seq -f 'report line %g of a long range, padded to the width of a real report line' 1 150000 > OUTPUT.OUT
printf 'done\n'
