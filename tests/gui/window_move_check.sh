#!/usr/bin/env bash
# A click must land where the pointer is after the window moved under it.
# Starts build/varnokt under Xvfb (no window manager: xdotool windowmove
# moves the X window itself), and ROUNDS times: selects a row away from the
# rest, rests the pointer on the third device row, moves the window one row
# (56 px) down, or back up in the even rounds, with the pointer left still,
# and clicks there with no pointer move. The row now under the pointer must
# be the one selected, not the one that was under it before the move. Then
# the pointer moves as far as the window did, back to the point in the
# window where it last moved (GLFW reports no move there), and a click must
# select the third row again.
#   tests/gui/window_move_check.sh OUT_DIR [ROUNDS] [build folder]
# Writes OUT_DIR/window-move.png (the last round), prints one line per
# failed round on stderr and exits 1 when any failed. Coordinates are from
# the window's top left at 1280x800.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUT_DIR [ROUNDS] [build]" >&2; exit 2; }
source "$(dirname "$0")/native_check.sh"
rounds=${2:-2}
native_check_begin "window move" "$1" "${3:-build}"
result=$work/result
rm -f "$out/window-move.png"
timeout --kill-after=10 $((60 + 20 * rounds)) xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -e
  program=$1 tool=$2 shot=$3 waits=$4 rounds=$5 result=$6
  source "$waits"
  start_varnokt "$program"
  window=$(xdotool search --name "^Varnokt\$" | head -n 1)
  at() { [ "$("$tool" geometry Varnokt)" = "$1" ]; }
  for round in $(seq 1 "$rounds"); do
    # Row 6 selected, so that neither row the check looks at is before.
    "$tool" click Varnokt 130 "$(row_y 6)" 100
    "$tool" until-pixel Varnokt 11 "$(row_y 6)" "$selected_fill" 2 5 >/dev/null || true
    "$tool" move Varnokt 130 "$(row_y 2)"
    "$tool" quiet Varnokt 200 5 250x700+0+79
    IFS="x+" read -r width height left top <<<"$("$tool" geometry Varnokt)"
    if [ $((round % 2)) -eq 1 ]; then shift_y=56 now=1; else shift_y=-56 now=3; fi
    xdotool windowmove "$window" "$left" $((top + shift_y))
    wait_until 5 "window moved to +$left+$((top + shift_y))" at "${width}x${height}+$left+$((top + shift_y))"
    "$tool" quiet Varnokt 200 5
    xdotool click 1
    # Read once the row now under the pointer shows selected, or 2 s on.
    "$tool" until-pixel Varnokt 11 "$(row_y $now)" "$selected_fill" 2 2 >/dev/null || true
    rows=$(selected_rows "$tool")
    echo "$round $now ${rows:--} still" >>"$result"
    xdotool mousemove_relative -- 0 "$shift_y"
    "$tool" quiet Varnokt 200 5
    xdotool click 1
    "$tool" until-pixel Varnokt 11 "$(row_y 2)" "$selected_fill" 2 2 >/dev/null || true
    rows=$(selected_rows "$tool")
    echo "$round 2 ${rows:--} back" >>"$result"
  done
  import -window root -crop "$("$tool" geometry Varnokt)" +repage "$shot"
  "$tool" close Varnokt
  wait $pid || true
' _ "$program" "$tool" "$out/window-move.png" "$waits" "$rounds" "$result" || true

failed=0 checked=0
while read -r round now rows how; do
  [ "$how" = back ] || checked=$((checked + 1))
  [ "$rows" = "$now" ] && continue
  failed=$((failed + 1))
  if [ "$how" = back ]; then
    echo "window move: round $round: the pointer went back onto \"$(row_name 2)\", where it was in the window before the window moved; a click there selected $(rows_named "$rows")" >&2
  else
    echo "window move: round $round: the window moved so that \"$(row_name "$now")\" came under the still pointer, from \"$(row_name 2)\"; a click there selected $(rows_named "$rows")" >&2
  fi
done <"$result"
rounds_verdict "window move" "$checked" "$rounds" "$failed" \
  "$failed of $((2 * rounds)) clicks after a window move selected another row than the one under the pointer ($out/window-move.png)"
echo "window move: $rounds of $rounds clicks with the pointer still after the window moved under it, and $rounds after the pointer went back to where it was in the window, selected the row under the pointer ($out/window-move.png)"
