#!/bin/sh
# Stand-in engine that writes its process id to the file pid and a line, then waits (at most
# 60 s) until it is stopped.
# Like the engine, it ends at once with status 1 where there is no INPUT.IN.
[ -f INPUT.IN ] || exit 1
echo $$ > pid
printf 'started\n'
n=0
while [ "$n" -lt 600 ]; do
  sleep 0.1
  n=$((n + 1))
done
