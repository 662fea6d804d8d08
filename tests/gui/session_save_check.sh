#!/usr/bin/env bash
# A click must not overtake the characters typed just before it. Starts
# build/varnokt under Xvfb in a folder of its own (the Session path is
# relative to the working folder), selects the first device, opens the
# Session tab, and ROUNDS times: clears the Path field, types a 25-character
# file name with no delay between the keys (xdotool type --delay 0, as a
# paste tool or a remote desktop session sends it) and clicks Save Session
# straight after, with no pause. The folder must then hold that file under
# the whole name and nothing else: a click taken ahead of the typing saves
# under the part typed so far.
#   tests/gui/session_save_check.sh OUT_DIR [ROUNDS] [build folder]
# Writes OUT_DIR/session-save.png (the last round's saved line), prints one
# line per failed round on stderr and exits 1 when any failed. Coordinates
# are from the window's top left at 1280x800.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUT_DIR [ROUNDS] [build]" >&2; exit 2; }
source "$(dirname "$0")/native_check.sh"
rounds=${2:-5}
native_check_begin "session save" "$1" "${3:-build}"
session_names "session save" session_round_
rm -f "$out/session-save.png"
timeout --kill-after=10 $((120 + 30 * rounds)) xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -e
  program=$1 tool=$2 work=$3 shot=$4 waits=$5
  source "$waits"
  start_varnokt "$program" "$work/saves"
  geometry=$("$tool" geometry Varnokt)
  hold() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; sleep 0.1; }
  "$tool" click Varnokt 130 "$(row_y 0)" 100   # the first device row
  "$tool" until-pixel Varnokt 11 "$(row_y 0)" "$selected_fill" 2 5 >/dev/null
  "$tool" click Varnokt 950 123 100            # the Session tab
  field=600x30+150+148
  round=0
  while read -r name; do
    round=$((round + 1))
    # Into the Path field, emptied with held keys: only the typing and the
    # click below are quick.
    "$tool" click Varnokt 410 163 100; "$tool" quiet Varnokt 100 5 $field
    xdotool keydown ctrl; sleep 0.1; hold a; xdotool keyup ctrl; sleep 0.1
    hold BackSpace; "$tool" quiet Varnokt 100 5 $field
    # The pointer rests on Save Session before the typing starts.
    "$tool" move Varnokt 311 199; "$tool" quiet Varnokt 100 5 150x30+260+185
    xdotool type --delay 0 "$name"
    xdotool click 1
    # The save is done once a file other than the temporary one is there;
    # then the window shows its end, and no second file may come.
    wait_until 10 "saved session file" saved_file "$work/saves" || true
    "$tool" quiet Varnokt 300 10
    echo "$round $name $(cd "$work/saves" && find . -maxdepth 1 -type f -printf "%f/" | sed "s,/$,,")" >>"$work/result"
    find "$work/saves" -maxdepth 1 -type f -delete
  done <"$work/names"
  import -window root -crop "$geometry" +repage "$shot"
  "$tool" close Varnokt
  wait $pid || true
' _ "$program" "$tool" "$work" "$out/session-save.png" "$waits" || true

touch "$work/result"
failed=0 checked=0
while read -r round name found; do
  checked=$((checked + 1))
  if [ "$found" != "$name" ]; then
    failed=$((failed + 1))
    echo "session save: round $round: typed \"$name\" and clicked Save Session; the folder holds $(files_named "$found")" >&2
  fi
done <"$work/result"
rounds_verdict "session save" "$checked" "$rounds" "$failed" \
  "$failed of $rounds rounds saved under another name ($out/session-save.png)"
echo "session save: $rounds of $rounds Save Session clicks right after typing with no delay saved under the whole 25-character name, no other file ($out/session-save.png)"
