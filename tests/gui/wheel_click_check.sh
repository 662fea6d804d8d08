#!/usr/bin/env bash
# A wheel step must not overtake the click sent before it. Starts
# build/varnokt under Xvfb in a folder of its own, and ROUNDS times: selects
# the first device, opens the Session tab, empties its Path field, rests the
# pointer on the "USB Printing Support" row and sends, with no pause, a
# 25-character file name typed with no delay, a click and a wheel step down
# (xdotool: type --delay 0, then click 1 click 5). The click must select the
# printer, the row under the pointer when it came, not the row the wheel
# then scrolled under it; and the Path must hold the whole name, which a
# Save Session then saves under. The row is read after a wheel step back up.
#   tests/gui/wheel_click_check.sh OUT_DIR [ROUNDS] [build folder]
# Writes OUT_DIR/wheel-click.png (the last round, scrolled back), prints one
# line per failed round on stderr and exits 1 when any failed. Coordinates
# are from the window's top left at 1280x800.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUT_DIR [ROUNDS] [build]" >&2; exit 2; }
source "$(dirname "$0")/native_check.sh"
rounds=${2:-5}
native_check_begin "wheel click" "$1" "${3:-build}"
printer=3
session_names "wheel click" wheel_click_
rm -f "$out"/wheel-click*.png
timeout --kill-after=10 $((60 + 20 * rounds)) xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -e
  program=$1 tool=$2 work=$3 shot=$4 waits=$5 printer=$6
  source "$waits"
  start_varnokt "$program" "$work/saves"
  # The list'"'"'s scroll bar at its top: the thumb, or the lane when scrolled.
  thumb=79,79,79 lane=13,20,30
  hold() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; sleep 0.1; }
  round=0
  while read -r name; do
    round=$((round + 1))
    # The first device, selected with a held click, and its Session tab.
    "$tool" click Varnokt 130 "$(row_y 0)" 100
    "$tool" until-pixel Varnokt 11 "$(row_y 0)" "$selected_fill" 2 5 >/dev/null || true
    "$tool" click Varnokt 950 123 100
    # Into the Path field, emptied with held keys.
    "$tool" click Varnokt 410 163 100; "$tool" quiet Varnokt 100 5 600x30+150+148
    xdotool keydown ctrl; sleep 0.1; hold a; xdotool keyup ctrl; sleep 0.1
    hold BackSpace
    # The pointer rests on the printer row before the typing starts.
    "$tool" move Varnokt 130 "$(row_y "$printer")"; "$tool" quiet Varnokt 100 5 250x700+0+79
    xdotool type --delay 0 "$name"
    xdotool click 1 click 5
    # The list scrolled down (its scroll bar off the top), then back up;
    # the row is read once the printer shows selected, or 2 s on.
    "$tool" until-pixel Varnokt 253 83 "$lane" 2 3 >/dev/null || true
    xdotool click 4
    "$tool" until-pixel Varnokt 253 83 "$thumb" 2 3 >/dev/null || true
    "$tool" until-pixel Varnokt 11 "$(row_y "$printer")" "$selected_fill" 2 2 >/dev/null || true
    rows=$(selected_rows "$tool")
    "$tool" shot Varnokt "$work/round-$round.ppm"
    # A new device shows its first tab: back to Session, and Save Session.
    "$tool" click Varnokt 950 123 100
    "$tool" click Varnokt 311 199 100
    wait_until 10 "saved session file" saved_file "$work/saves" || true
    "$tool" quiet Varnokt 200 5
    echo "$round $name ${rows:--} $(cd "$work/saves" && find . -maxdepth 1 -type f -printf "%f/" | sed "s,/$,,")" >>"$work/result"
    find "$work/saves" -maxdepth 1 -type f -delete
  done <"$work/names"
  convert "$work/round-$round.ppm" "$shot"
  "$tool" close Varnokt
  wait $pid || true
' _ "$program" "$tool" "$work" "$out/wheel-click.png" "$waits" "$printer" || true

touch "$work/result"
failed=0 checked=0
while read -r round name rows found; do
  checked=$((checked + 1))
  kept=$out/wheel-click-$round.png
  if [ "$rows" != "$printer" ]; then
    failed=$((failed + 1))
    echo "wheel click: round $round: clicked \"$(row_name "$printer")\" then a wheel step down; selected: $(rows_named "$rows") ($kept)" >&2
  fi
  if [ "$found" != "$name" ]; then
    failed=$((failed + 1))
    echo "wheel click: round $round: typed \"$name\" before the click; Save Session left $(files_named "$found") ($kept)" >&2
  fi
  if [ "$rows" != "$printer" ] || [ "$found" != "$name" ]; then convert "$work/round-$round.ppm" "$kept"; fi
done <"$work/result"
rounds_verdict "wheel click" "$checked" "$rounds" "$failed" "$failed failures in $rounds rounds ($out/wheel-click.png)"
echo "wheel click: $rounds of $rounds clicks sent with a wheel step right after selected \"$(row_name "$printer")\", the row under the pointer, and the 25-character Path typed before them was saved whole ($out/wheel-click.png)"
