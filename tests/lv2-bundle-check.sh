#!/usr/bin/env bash
# Reads the built LV2 bundle as hosts do, through lilv's lv2info: the
# description must load without a complaint and name the instrument, its
# maker (whose homepage is a web address, not a file of the bundle, and no
# e-mail address, as there is none), a one-line description of what it is,
# its MIDI input and output, its 320 parameters (control ports) and its 1024
# programs.
# Usage: lv2-bundle-check.sh BUNDLE_FOLDER PLUGIN_URI
set -euo pipefail

bundle="$(cd "$1" && pwd)"
uri="$2"
command -v lv2info >/dev/null 2>&1 || { echo "lv2info (lilv-utils) is not installed"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/lv2"
ln -s "$bundle" "$work/lv2/"
export LV2_PATH="$work/lv2"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

lv2info "$uri" >"$work/info" 2>"$work/errors" || fail "lv2info cannot read $uri"
lv2info -p "$work/description.ttl" "$uri" >/dev/null 2>>"$work/errors" || fail "lv2info cannot describe $uri"
if [ -s "$work/errors" ]; then
  cat "$work/errors" >&2
  fail "lilv complained about the bundle"
fi
if [ "$failures" -gt 0 ]; then exit 1; fi

grep -q $'^\tName: *SNURK-DEMO$' "$work/info" || fail "the plug-in is not named SNURK-DEMO"
grep -q $'^\tBinary: *file://.*/libSNURK-DEMO\\.so$' "$work/info" || fail "no binary"
grep -q $'^\ta lv2:InstrumentPlugin' "$work/description.ttl" || fail "not an instrument"
grep -q $'^\tAuthor: *volthamn$' "$work/info" || fail "the maker is not named volthamn"
grep -q $'^\tAuthor Homepage: *https://volthamn\\.se$' "$work/info" || fail "the maker's homepage is not https://volthamn.se"
if grep -q $'^\tAuthor Email:' "$work/info"; then fail "an e-mail address: $(grep $'^\tAuthor Email:' "$work/info")"; fi
if grep -q 'file://' <(grep -E $'^\t(Author|Name)' "$work/info"); then fail "the maker's addresses point into the bundle"; fi
description="$(sed -n 's/^[[:space:]]*doap:description "\(.*\)" ;$/\1/p' "$work/description.ttl")"
case "$description" in
  *MIDI\ step\ sequencer*) ;;
  *) fail "the description does not say what the instrument is: '$description'" ;;
esac
[ "$description" != "SNURK-DEMO" ] || fail "the description repeats the name"

# the ports, one block each in lilv's own Turtle: MIDI in and MIDI out
midi_ports="$(awk '
  function port() {
    if (block ~ /midi#MidiEvent/ && block ~ /atom#AtomPort/)
      print (block ~ /lv2:InputPort/ ? "in" : block ~ /lv2:OutputPort/ ? "out" : "?")
    block = ""
  }
  /^\tlv2:port \[$/ { inside = 1; next }
  inside && /^\t\] , \[$/ { port(); next }
  inside && /^\t\] [;.]$/ { port(); inside = 0; next }
  inside { block = block $0 "\n" }' "$work/description.ttl" | sort | tr '\n' ' ')"
[ "$midi_ports" = "in out " ] || fail "MIDI ports: '$midi_ports', not one input and one output"

# the parameters a host can set: control input ports beside the designated
# ones (free wheeling, enabled), by identifier
parameters="$(awk '
  function port() { if (block ~ /#InputPort/ && block ~ /#ControlPort/ && block !~ /Designation:/) n++; block = "" }
  /^\tPort [0-9]+:$/ { port(); inside = 1; next }
  /^\t[^\t]/ { port(); inside = 0 }
  inside { block = block $0 "\n" }
  END { port(); print n + 0 }' "$work/info")"
[ "$parameters" = 320 ] || fail "$parameters parameter control ports, not 320"
for id in a1 mode sn2_0 sn2_180; do
  grep -q $'^\t\tSymbol: *'"$id"'$' "$work/info" || fail "no parameter $id"
done

programs="$(awk '/^\tPresets:/ { inside = 1; next } inside && /^\t         [^ ]/ { n++; next } { inside = 0 } END { print n + 0 }' "$work/info")"
[ "$programs" = 1024 ] || fail "$programs presets, not the 1024 programs"
grep -q $'^\t *MINIMAL \xc2\xb7 Dimbig grusan$' "$work/info" || fail "no preset 'MINIMAL · Dimbig grusan'"

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "LV2 bundle $uri: instrument, MIDI in and out, $parameters parameters, $programs programs"
