#!/bin/sh
# Stand-in engine for the tests of the form: it knows no option (no record check, no progress)
# and reads nothing, so a run only writes INPUT.IN and ends with the status of a file failure.
[ $# -eq 0 ] || exit 64
exit 1
