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
source "$(dirname "$0")/wine_field.sh"
rounds=${2:-5}
wine_check_begin "key taps under wine" "$1" "${3:-dist/windows/varnokt.exe}"

tap_rounds() {
  tap() { xdotool key --delay 0 "$@"; sleep 0.15; }
  type_fast() { xdotool type --delay 0 "$1"; sleep 0.15; }
  # Into the field with a held click: quick clicks have a check of their own
  # (click_tap_wine_check.sh).
  into_field; held_click
  type_fast keyb; field ref-keyb
  held_select_all; type_fast uXsb; hold Left; hold Left; field ref-uxsb
  for round in $(seq 1 "$rounds"); do
    tap ctrl+a; type_fast mouse; tap ctrl+a; type_fast keyb; field "keyb-$round" ref-keyb
    tap ctrl+a; type_fast usb; tap Left Left; type_fast X; field "uxsb-$round" ref-uxsb
  done
}
under_wine "$rounds" tap_rounds

lost=0
for round in $(seq 1 "$rounds"); do
  for text in keyb uxsb; do
    field_as_reference "$work/ref-$text.ppm" "$work/$text-$round.ppm" "$out/key-taps-wine-$text-$round.png" \
      "key taps under wine: round $round: the field differs from \"$text\" typed alone" || lost=$((lost + 1))
  done
done
convert "$work/ref-keyb.ppm" "$work/keyb-$rounds.ppm" "$work/ref-uxsb.ppm" "$work/uxsb-$rounds.ppm" -append \
  "$out/key-taps-wine.png"
if [ "$lost" -gt 0 ]; then
  echo "key taps under wine: $lost of $((2 * rounds)) fields show a lost tap ($out/key-taps-wine.png)" >&2
  exit 1
fi
echo "key taps under wine: $((3 * rounds)) Ctrl+A and $((2 * rounds)) Left in the filter with 0 ms taps, none lost ($out/key-taps-wine.png)"
