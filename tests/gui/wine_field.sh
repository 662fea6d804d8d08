# Sourced by the wine checks that read the filter field (key_tap_wine_check.sh,
# click_tap_wine_check.sh): the Windows build started in wine under Xvfb, the
# field's crop and the held keys their references are made with.
#   wine_check_begin NAME OUT_DIR EXE   sets out, exe, tool and work (removed at exit)
#   under_wine ROUNDS FUNCTION          runs FUNCTION with the window up; FUNCTION
#                                       sees exe, tool, work, rounds, left, top and
#                                       the helpers below
#   field_as_reference REF SHOT KEPT WHAT
#                                       true when crop SHOT looks as REF; else keeps
#                                       SHOT as KEPT and says "WHAT in N pixels (KEPT)"
# Inside the window's run, field NAME [REF] writes the field's crop to
# $work/NAME.ppm: once it has stayed unchanged for 200 ms, or, given the
# reference $work/REF.ppm, as soon as it looks as that (the crop 3 s on if
# it never does).

wine_field_lib=$(realpath "${BASH_SOURCE[0]}")

wine_check_begin() {
  local name=$1
  out=$(realpath -m "$2") exe=$(realpath "$3")
  command -v xdotool >/dev/null || { echo "$name: xdotool is missing (scripts/setup installs it)" >&2; exit 1; }
  tool=$(realpath build/varnokt_x11_window)
  mkdir -p "$out"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

under_wine() {
  timeout --kill-after=10 300 xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    set -e
    source "$1"
    exe=$2 tool=$3 work=$4 rounds=$5
    eval "$6"
    wine "$exe" 2>/dev/null &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    "$tool" wait Varnokt 120
    "$tool" quiet Varnokt 300 30
    IFS="x+" read -r _ _ left top <<<"$("$tool" geometry Varnokt)"
    '"$2"'
    "$tool" close Varnokt
    wait $pid || true
  ' _ "$wine_field_lib" "$exe" "$tool" "$work" "$1" "$(declare -f "$2")"
}

field_as_reference() {
  local differing
  differing=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  [ "$differing" = 0 ] && return 0
  convert "$2" "$3"
  echo "$4 in $differing pixels ($3)" >&2
  return 1
}

# Inside the window's run. The filter field, from the window's top left: its
# text, caret and frame.
field() {
  local area=240x20+10+46
  if [ $# -eq 1 ]; then
    "$tool" quiet Varnokt 200 5 $area || true
    "$tool" shot Varnokt "$work/$1.ppm" $area
  elif "$tool" until-shot Varnokt "$work/$2.ppm" 3 $area "$work/$1.ppm"; then
    cp "$work/$2.ppm" "$work/$1.ppm"
  fi
}
into_field() { xdotool mousemove $((left + 130)) $((top + 56)); sleep 0.2; }
# Away from the field, over the empty central area.
outside() { xdotool mousemove $((left + 700)) $((top + 450)); sleep 0.2; }
held_click() { xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; sleep 0.3; }
# Keys held 100 ms, which counted before any fix.
hold() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; sleep 0.1; }
held_select_all() { xdotool keydown ctrl; sleep 0.1; hold a; xdotool keyup ctrl; sleep 0.1; }
# Each character's key held 100 ms, so that nothing quick is counted on; one
# xdotool for them all, which spares a start per key.
held_type() {
  local c steps=()
  for c in $(echo "$1" | fold -w1); do steps+=(keydown "$c" sleep 0.1 keyup "$c" sleep 0.05); done
  xdotool "${steps[@]}"
  sleep 0.05
}
