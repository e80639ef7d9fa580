#!/bin/sh
# Runs a backend test with the LSan suppressions for the GL driver and X11.
here=$(dirname "$0")
LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
exec "$@"
