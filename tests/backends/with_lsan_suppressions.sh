#!/bin/sh
# Runs a backend test with the LSan suppressions for the GL driver and X11.
# --without-leak-check turns leak checking off altogether (the clang build: see tests/CMakeLists.txt).
here=$(dirname "$0")
if [ "$1" = "--without-leak-check" ]; then
  shift
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  export ASAN_OPTIONS
fi
LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
exec "$@"
