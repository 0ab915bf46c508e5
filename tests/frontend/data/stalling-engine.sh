#!/bin/sh
# Stand-in engine that writes a line and then waits (at most 60 s) until it is stopped.
printf 'started\n'
n=0
while [ "$n" -lt 600 ]; do
  sleep 0.1
  n=$((n + 1))
done
