#!/bin/sh
# Stand-in engine that notes its start (a line in the file starts), writes its process id to the
# file pid and a line, then runs until it is stopped (it gives up after 60 s, so that a test that
# forgets it leaves nothing behind).
# Like the engine, it ends at once with status 1 where there is no INPUT.IN.
[ -f INPUT.IN ] || exit 1
echo $$ >> starts
echo $$ > pid
printf 'started\n'
n=0
while [ "$n" -lt 600 ]; do
  sleep 0.1
  n=$((n + 1))
done
