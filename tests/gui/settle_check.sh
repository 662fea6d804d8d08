#!/usr/bin/env bash
# After a job ends the window must show its last state without any input.
# Starts build/varnokt under Xvfb, selects a device, opens a tab, clicks its
# job button and leaves the pointer still; once the job has ended (the
# picture, with its busy spinner gone, stays unchanged for 1.5 s; at most
# WAIT_S) it takes a screenshot, moves the pointer by one pixel, waits until
# the picture is quiet again and takes another. The two must be identical: a
# frame that a pointer move still changes was owed before it.
#   tests/gui/settle_check.sh OUT_DIR NAME ROW_Y TAB_X BUTTON_X BUTTON_Y WAIT_S [build folder]
# writes OUT_DIR/NAME-still.png and OUT_DIR/NAME-moved.png and exits 1 when
# they differ. Coordinates are from the window's top left at 1280x800.
set -euo pipefail
[ $# -ge 7 ] || { echo "usage: $0 OUT_DIR NAME ROW_Y TAB_X BUTTON_X BUTTON_Y WAIT_S [build]" >&2; exit 2; }
out=$(realpath -m "$1") name=$2 row_y=$3 tab_x=$4 button_x=$5 button_y=$6 wait_s=$7 build=${8:-build}
mkdir -p "$out"
program=$(realpath "$build/varnokt") tool=$(realpath "$build/varnokt_x11_window")
waits=$(realpath "$(dirname "$0")/waits.sh")
still="$out/$name-still.png" moved="$out/$name-moved.png"
rm -f "$still" "$moved"
timeout --kill-after=10 300 xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -e
  program=$1 tool=$2 still=$3 moved=$4 row_y=$5 tab_x=$6 button_x=$7 button_y=$8 wait_s=$9 waits=${10}
  source "$waits"
  start_varnokt "$program"
  "$tool" click Varnokt 130 "$row_y"
  "$tool" until-pixel Varnokt 11 "$row_y" "$selected_fill" 2 5 >/dev/null
  "$tool" click Varnokt "$tab_x" 123
  "$tool" quiet Varnokt 300 10
  "$tool" click Varnokt "$button_x" "$button_y"
  "$tool" quiet Varnokt 1500 "$wait_s" || { echo "the job did not end, or the window kept changing, within $wait_s s" >&2; exit 1; }
  import -window root -crop 1280x800+0+0 +repage "$still"
  "$tool" move Varnokt "$((button_x + 1))" "$button_y"
  "$tool" quiet Varnokt 500 10
  import -window root -crop 1280x800+0+0 +repage "$moved"
  "$tool" close Varnokt
  wait $pid || true
' _ "$program" "$tool" "$still" "$moved" "$row_y" "$tab_x" "$button_x" "$button_y" "$wait_s" "$waits"
differing=$(compare -metric AE "$still" "$moved" null: 2>&1 || true)
if [ "$differing" = 0 ]; then
  echo "$name: identical before and after a 1-pixel pointer move ($still)"
else
  echo "$name: $differing pixels change when the pointer moves 1 pixel ($still, $moved)" >&2
  exit 1
fi
