#!/bin/sh
# Stand-in engine that writes 20000 numbered console lines as fast as it can.
seq -f 'line %g' 1 20000
