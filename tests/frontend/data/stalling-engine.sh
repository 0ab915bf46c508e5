#!/bin/sh
# Stand-in engine that writes its process id to the file pid and a line, then waits (at most
# 60 s) until it is stopped.
echo $$ > pid
printf 'started\n'
n=0
while [ "$n" -lt 600 ]; do
  sleep 0.1
  n=$((n + 1))
done
