#!/bin/sh
# Stand-in engine that writes numbered console lines as fast as it can: as many as the file count
# of its working directory says, 20000 without it.
n=20000
[ -f count ] && n=$(cat count)
seq -f 'line %g' 1 "$n"
