#!/usr/bin/env bash
# Keys tapped with no hold at all (xdotool --delay 0: the press and its
# release back to back, as a remote desktop session sends them) must each
# count. Starts build/varnokt under Xvfb and
#  - ROUNDS times: clicks the first device row, taps Down 1 to 3 times and
#    then Space; the row that many below must show the selected fill;
#  - ROUNDS times: in the filter field, taps Ctrl+A and types "mouse", then
#    Ctrl+A and "keyb": each time the typing must have replaced the whole
#    field, so that the list shows a device (left over, "keybmouse" or
#    "mousekeyb" would match none).
#   tests/gui/key_tap_check.sh OUT_DIR [ROUNDS] [build folder]
# Writes OUT_DIR/key-taps-filter.png (the list filtered by "keyb") and
# OUT_DIR/key-taps-list.png (the last Space), prints one line per check, and
# exits 1 when any failed. Coordinates are from the window's top left.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUT_DIR [ROUNDS] [build]" >&2; exit 2; }
source "$(dirname "$0")/native_check.sh"
rounds=${2:-15}
native_check_begin "key taps" "$1" "${3:-build}"
result=$work/result
timeout --kill-after=10 300 xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -e
  program=$1 tool=$2 out=$3 rounds=$4 result=$5 waits=$6
  source "$waits"
  start_varnokt "$program"
  geometry=$("$tool" geometry Varnokt)
  tap() { xdotool key --delay 0 "$1"; sleep 0.15; }
  list=250x700+0+79
  # The distinct colours of the first row: 1 where nothing is drawn.
  colours() {
    "$tool" shot Varnokt "$out/key-taps-now.ppm" 240x52+8+79
    convert "$out/key-taps-now.ppm" -format %k info:
  }
  for round in $(seq 1 "$rounds"); do
    downs=$((1 + round % 3)) y=$(row_y $((1 + round % 3)))
    "$tool" click Varnokt 130 "$(row_y 0)"
    "$tool" until-pixel Varnokt 11 "$(row_y 0)" "$selected_fill" 2 3 >/dev/null || true
    for _ in $(seq 1 $downs); do tap Down; done
    tap space
    # A lost tap leaves another row selected: then this waits its 2 s out.
    shown=$("$tool" until-pixel Varnokt 11 $y "$selected_fill" 2 2) || true
    echo "list $round $downs $shown $("$tool" pixel Varnokt 11 "$(row_y 0)" | tr " " ,)" >>"$result"
  done
  import -window root -crop "$geometry" +repage "$out/key-taps-list.png"
  "$tool" click Varnokt 130 56
  "$tool" quiet Varnokt 100 5 $list
  for round in $(seq 1 "$rounds"); do
    for text in mouse keyb; do
      # Each text lists other devices than the one before: the list changes,
      # then stays.
      "$tool" shot Varnokt "$out/key-taps-before.ppm" $list
      tap ctrl+a
      xdotool type --delay 0 "$text"
      "$tool" changed Varnokt "$out/key-taps-before.ppm" 2 $list || true
      "$tool" quiet Varnokt 300 5 $list || true
      echo "filter $round $text $(colours)" >>"$result"
    done
  done
  import -window root -crop "$geometry" +repage "$out/key-taps-filter.png"
  rm -f "$out/key-taps-now.ppm" "$out/key-taps-before.ppm"
  "$tool" close Varnokt
  wait $pid || true
' _ "$program" "$tool" "$out" "$rounds" "$result" "$waits"

lost=0 checks=0
while read -r kind round what a b; do
  checks=$((checks + 1))
  case $kind in
    list)
      if ! is_selected_fill "$a" || is_selected_fill "$b"; then
        lost=$((lost + 1))
        echo "key taps: round $round: $what x Down, Space: row $what shows rgb($a), the first row rgb($b)" >&2
      fi ;;
    filter)
      if [ "$a" -le 1 ]; then
        lost=$((lost + 1))
        echo "key taps: round $round: Ctrl+A, \"$what\": no device listed, the field was not replaced" >&2
      fi ;;
  esac
done <"$result"
if [ "$checks" -ne $((3 * rounds)) ]; then
  echo "key taps: $checks of $((3 * rounds)) checks ran" >&2
  exit 1
fi
if [ "$lost" -gt 0 ]; then
  echo "key taps: $lost of $checks checks lost a tap ($out/key-taps-list.png, $out/key-taps-filter.png)" >&2
  exit 1
fi
echo "key taps: $rounds rounds of Down x1-3 then Space in the device list, and $((2 * rounds)) Ctrl+A in the filter, all with 0 ms taps, none lost ($out/key-taps-list.png, $out/key-taps-filter.png)"
