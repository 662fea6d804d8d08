#!/usr/bin/env bash
# The Windows build under wine and Xvfb: a click must not overtake the
# characters typed just before it. Wine shows no devices, so the check reads
# the filter field: each round clicks into the field and selects all (held),
# types a 25-character text with no delay between the keys (xdotool type
# --delay 0) and clicks outside the field straight after, with no pause,
# then types "z". The field must then look as the text typed alone, with no
# focus: a click taken ahead of the typing leaves only the part typed so far
# (the rest has no field to go to), a lost click lets the "z" in. The
# references are made with keys and clicks held 100 ms.
#   tests/gui/type_click_wine_check.sh OUT_DIR [ROUNDS] [EXE]
# Writes OUT_DIR/type-click-wine.png (the last round's reference above its
# field) and exits 1 when a round's field differs from its reference. Needs
# WINEPREFIX set up (scripts/check-gui does).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUT_DIR [ROUNDS] [EXE]" >&2; exit 2; }
source "$(dirname "$0")/wine_field.sh"
rounds=${2:-5}
wine_check_begin "typing then a click under wine" "$1" "${3:-dist/windows/varnokt.exe}"
# 25 characters each, distinct per round: keys held one by one take names,
# so letters and digits only.
for round in $(seq 1 "$rounds"); do
  printf 'typedthenclicked%02d%s\n' "$round" "$(tr -dc a-z </dev/urandom | head -c 7)"
done >"$work/texts"
[ "$(awk 'length != 25' "$work/texts")" = "" ] || { echo "typing then a click under wine: at most 99 rounds" >&2; exit 2; }

type_click_rounds() {
  local round=0 text
  while read -r text; do
    round=$((round + 1))
    into_field; held_click; held_select_all; held_type "$text"; outside; held_click; hold z; field "ref-$round"
  done <"$work/texts"
  round=0
  while read -r text; do
    round=$((round + 1))
    # The pointer waits outside before the typing: only the click is left.
    into_field; held_click; held_select_all; outside
    xdotool type --delay 0 "$text"
    xdotool click 1
    "$tool" quiet Varnokt 300 5 240x20+10+46 || true; hold z; field "round-$round" "ref-$round"
  done <"$work/texts"
}
under_wine "$rounds" type_click_rounds

lost=0 round=0
while read -r text; do
  round=$((round + 1))
  field_as_reference "$work/ref-$round.ppm" "$work/round-$round.ppm" "$out/type-click-wine-$round.png" \
    "typing then a click under wine: round $round: the field differs from \"$text\" typed with held keys" ||
    lost=$((lost + 1))
done <"$work/texts"
if [ -s "$work/round-$rounds.ppm" ]; then
  convert "$work/ref-$rounds.ppm" "$work/round-$rounds.ppm" -append "$out/type-click-wine.png"
fi
if [ "$lost" -gt 0 ]; then
  echo "typing then a click under wine: $lost of $rounds rounds show the click ahead of the typing ($out/type-click-wine.png)" >&2
  exit 1
fi
echo "typing then a click under wine: $rounds clicks outside the filter right after 25 characters typed with no delay, none ahead of the typing ($out/type-click-wine.png)"
