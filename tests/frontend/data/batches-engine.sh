#!/bin/sh
# Stand-in engine that writes its standard output in four batches. It writes the next batch only
# after the test has created the file go<N> in the working directory, so that no two batches
# reach the front end together. Each wait gives up after 10 s.
# Like the engine, it ends at once with status 1 where there is no INPUT.IN.
[ -f INPUT.IN ] || exit 1
wait_for() {
  n=0
  while [ ! -f "$1" ] && [ "$n" -lt 200 ]; do
    sleep 0.05
    n=$((n + 1))
  done
}
printf '\n\nfirst line\nsecond'
wait_for go1
printf ' half\n'
wait_for go2
printf 'zero\000hidden\nnot shown\n'
wait_for go3
printf 'crlf line\r\nlast\n'
