#!/usr/bin/env bash
# The standalone program starts, opens its window and keeps running (it is
# stopped after a few seconds). Needs a display; scripts/test gives it one.
set -u
program="$1"
if [ -z "${DISPLAY:-}" ]; then
  echo "no display: skipped"
  exit 77
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 4 "$program"
status=$?
if [ $status -eq 124 ]; then
  echo "still running after 4 s: fine"
  exit 0
fi
echo "the standalone program ended with status $status"
exit 1
