#!/bin/sh
# Runs one Windows test program under Wine without its debug chatter.
export WINEDEBUG=-all
exec wine "$@"
