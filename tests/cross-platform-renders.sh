#!/bin/sh
# The same state plays the same on Linux and on Windows: snurk-render on
# Linux and snurk-render.exe under Wine write byte-identical MIDI files for
# every factory preset and for seeded random, worn patches (at several
# tempos, rates and block sizes), from states either system saved, and both
# save the same bytes for the same patch.
# Usage: cross-platform-renders.sh LINUX_RENDER WINDOWS_RENDER WINE_RUN WORK_FOLDER
set -u
linux="$1"
windows="$2"
wine_run="$3"
work="$4"
[ -x "$linux" ] || { echo "no Linux render tool at $linux (build the Linux build first)" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/linux" "$work/windows" "$work/states"
cd "$work" || exit 1
failed=0

# every factory preset from its own program
"$linux" --presets 0-1023 --bars 2 --out linux/preset.mid >/dev/null || { echo "the Linux render failed" >&2; exit 1; }
"$wine_run" "$windows" --presets 0-1023 --bars 2 --out windows/preset.mid >/dev/null \
  || { echo "the Windows render failed" >&2; exit 1; }

# seeded random, worn patches: the state saved by one system (Linux for even
# seeds, Windows for odd ones), played by both
for seed in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24; do
  case $((seed % 3)) in
    0) play="--rate 48000 --block 512 --tempo 120" ;;
    1) play="--rate 44100 --block 256 --tempo 93.5" ;;
    *) play="--rate 96000 --block 1000 --tempo 171" ;;
  esac
  "$linux" --random "$seed" --bars 1 --save-state "states/linux-$seed.snurk" --out "states/unused.mid" >/dev/null
  "$wine_run" "$windows" --random "$seed" --bars 1 --save-state "states/windows-$seed.snurk" \
    --out "states/unused.mid" >/dev/null
  if ! cmp -s "states/linux-$seed.snurk" "states/windows-$seed.snurk"; then
    echo "seed $seed: the two systems save different states" >&2
    failed=1
  fi
  if [ $((seed % 2)) -eq 0 ]; then state="states/linux-$seed.snurk"; else state="states/windows-$seed.snurk"; fi
  # shellcheck disable=SC2086
  "$linux" --state "$state" --bars 8 $play --out "linux/random-$seed.mid" >/dev/null
  # shellcheck disable=SC2086
  "$wine_run" "$windows" --state "$state" --bars 8 $play --out "windows/random-$seed.mid" >/dev/null
done

compared=0
for file in linux/*.mid; do
  name="${file#linux/}"
  compared=$((compared + 1))
  if [ ! -f "windows/$name" ]; then
    echo "$name: not written on Windows" >&2
    failed=1
  elif ! cmp -s "$file" "windows/$name"; then
    echo "$name: the two systems played differently" >&2
    failed=1
  fi
done
[ "$compared" -eq 1048 ] || { echo "compared $compared clips, not 1048" >&2; failed=1; }
[ $failed -eq 0 ] && echo "$compared clips byte for byte the same on Linux and Windows"
exit $failed
