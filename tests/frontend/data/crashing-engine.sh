#!/bin/sh
# Stand-in engine that writes a line and then dies from a signal.
printf 'partial output\n'
kill -9 $$
