#!/usr/bin/env bash
# The Windows build's mouse buttons under wine and Xvfb: a click with no hold
# (xdotool click: the press and its release back to back, as a tap on a
# touchpad or a remote desktop session sends them) must count every time.
# Wine shows no devices, so the check reads the filter field: each round
# clicks into the field, selects all and types a word ("keyb" and "mouse" in
# turn), then clicks outside it and types "z". The field must then look as
# the word typed alone, with no focus: a lost click into the field leaves the
# word before (none in the first round), a lost click outside lets the "z"
# in. The references are made with clicks held 100 ms.
#   tests/gui/click_tap_wine_check.sh OUT_DIR [ROUNDS] [EXE]
# Writes OUT_DIR/click-taps-wine.png (the references above the last two
# rounds' fields) and exits 1 when a round's field differs from its
# reference. Needs WINEPREFIX set up (scripts/check-gui does).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUT_DIR [ROUNDS] [EXE]" >&2; exit 2; }
source "$(dirname "$0")/wine_field.sh"
rounds=${2:-6}
[ "$rounds" -ge 2 ] || { echo "click taps under wine: at least 2 rounds, one per word" >&2; exit 2; }
wine_check_begin "click taps under wine" "$1" "${3:-dist/windows/varnokt.exe}"
word() { if [ $(($1 % 2)) -eq 1 ]; then echo keyb; else echo mouse; fi; }

click_rounds() {
  tap_click() { xdotool click 1; sleep 0.3; }
  for text in keyb mouse; do
    into_field; held_click; held_select_all; held_type "$text"; outside; held_click; hold z; field "ref-$text"
  done
  # Emptied, so that a round whose clicks were all lost shows no word.
  into_field; held_click; held_select_all; hold Delete; outside; held_click; field emptied
  for round in $(seq 1 "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then text=keyb; else text=mouse; fi
    into_field; tap_click; held_select_all; held_type "$text"; outside; tap_click; hold z; field "round-$round" "ref-$text"
  done
}
under_wine "$rounds" click_rounds

lost=0
for round in $(seq 1 "$rounds"); do
  text=$(word "$round")
  field_as_reference "$work/ref-$text.ppm" "$work/round-$round.ppm" "$out/click-taps-wine-$round.png" \
    "click taps under wine: round $round: the field differs from \"$text\" typed after held clicks" || lost=$((lost + 1))
done
convert "$work/ref-keyb.ppm" "$work/ref-mouse.ppm" "$work/round-$((rounds - 1)).ppm" "$work/round-$rounds.ppm" \
  -append "$out/click-taps-wine.png"
if [ "$lost" -gt 0 ]; then
  echo "click taps under wine: $lost of $rounds rounds show a lost click ($out/click-taps-wine.png)" >&2
  exit 1
fi
echo "click taps under wine: $((2 * rounds)) clicks with no hold into and out of the filter, none lost ($out/click-taps-wine.png)"
