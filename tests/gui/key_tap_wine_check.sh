#!/usr/bin/env bash
# The Windows build's key path under wine and Xvfb: keys tapped with no hold
# (xdotool --delay 0) must each count there too. Wine shows no devices, so
# the check reads the filter field itself: the field after ROUNDS times
#   Ctrl+A, "mouse", Ctrl+A, "keyb"              must look as "keyb" typed alone,
#   Ctrl+A, "usb", Left, Left, "X"               must look as "uXsb" typed alone
#                                                and the caret moved back by two,
# where the references are made with keys held 100 ms.
#   tests/gui/key_tap_wine_check.sh OUT_DIR [ROUNDS] [EXE]
# Writes OUT_DIR/key-taps-wine.png (the field after the last round) and
# exits 1 when a round's field differs from its reference. Needs WINEPREFIX
# set up (scripts/check-gui does).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUT_DIR [ROUNDS] [EXE]" >&2; exit 2; }
out=$(realpath -m "$1") rounds=${2:-5} exe=$(realpath "${3:-dist/windows/varnokt.exe}")
command -v xdotool >/dev/null || { echo "key taps under wine: xdotool is missing (scripts/setup installs it)" >&2; exit 1; }
tool=$(realpath build/varnokt_x11_window)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
timeout --kill-after=10 300 xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -e
  exe=$1 tool=$2 work=$3 rounds=$4
  wine "$exe" 2>/dev/null &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  "$tool" wait Varnokt 120
  sleep 2
  geometry=$("$tool" geometry Varnokt)
  IFS="x+" read -r _ _ left top <<<"$geometry"
  # The filter field, from the window top left: its text and the caret.
  field() { sleep 0.3; import -window root -crop "240x20+$((left + 10))+$((top + 46))" +repage "$work/$1.png"; }
  # Keys held, which counted before any fix.
  hold() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; sleep 0.1; }
  held_select_all() { xdotool keydown ctrl; sleep 0.1; hold a; xdotool keyup ctrl; sleep 0.1; }
  tap() { xdotool key --delay 0 "$@"; sleep 0.15; }
  type_fast() { xdotool type --delay 0 "$1"; sleep 0.15; }
  # Into the field with a held click: quick clicks have a check of their own
  # (click_tap_wine_check.sh).
  xdotool mousemove $((left + 130)) $((top + 56)); sleep 0.2
  xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; sleep 0.3
  type_fast keyb; field ref-keyb
  held_select_all; type_fast uXsb; hold Left; hold Left; field ref-uxsb
  for round in $(seq 1 "$rounds"); do
    tap ctrl+a; type_fast mouse; tap ctrl+a; type_fast keyb; field "keyb-$round"
    tap ctrl+a; type_fast usb; tap Left Left; type_fast X; field "uxsb-$round"
  done
  "$tool" close Varnokt
  wait $pid || true
' _ "$exe" "$tool" "$work" "$rounds"

lost=0
for round in $(seq 1 "$rounds"); do
  for text in keyb uxsb; do
    differing=$(compare -metric AE "$work/ref-$text.png" "$work/$text-$round.png" null: 2>&1 || true)
    if [ "$differing" != 0 ]; then
      lost=$((lost + 1))
      cp "$work/$text-$round.png" "$out/key-taps-wine-$text-$round.png"
      echo "key taps under wine: round $round: the field differs from \"$text\" typed alone in $differing pixels ($out/key-taps-wine-$text-$round.png)" >&2
    fi
  done
done
convert "$work/ref-keyb.png" "$work/keyb-$rounds.png" "$work/ref-uxsb.png" "$work/uxsb-$rounds.png" -append \
  "$out/key-taps-wine.png"
if [ "$lost" -gt 0 ]; then
  echo "key taps under wine: $lost of $((2 * rounds)) fields show a lost tap ($out/key-taps-wine.png)" >&2
  exit 1
fi
echo "key taps under wine: $((3 * rounds)) Ctrl+A and $((2 * rounds)) Left in the filter with 0 ms taps, none lost ($out/key-taps-wine.png)"
