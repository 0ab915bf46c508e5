#!/bin/sh
# Stand-in engine that ends with the exit status written in the file "status" of its working
# directory, after two lines on standard error (one without its line end) and a report line.
printf 'the report text\n' > OUTPUT.OUT
printf 'console line\n'
printf 'first error line\nlast error line without line end' >&2
exit "$(cat status)"
