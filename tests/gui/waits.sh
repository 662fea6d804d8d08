# Sourced by the GUI checks (and by the scripts they run under Xvfb): waits
# that end as soon as what they wait for is there, each with a deadline, and
# what the device list's rows look like.
#   wait_until SECONDS WHAT COMMAND [ARGS...]
#       runs COMMAND every 50 ms until it succeeds; fails saying
#       "no WHAT within SECONDS s" when the time is up first
#   saved_file DIR      true when DIR holds a file other than a ~varnokt-* one
#   is_selected_fill R,G,B
#                       true for the selected row's fill
#   row_y ROW           the middle of a device row from the window's top
#   selected_rows TOOL  the rows (0..12) that show the selected fill now, as
#                       ROW,ROW...; "-" for none
#   row_name ROW        the built-in bench's device shown in that row

wait_until() {
  local seconds=$1 what=$2
  shift 2
  local until=$(($(date +%s%N) + ${seconds%.*} * 1000000000))
  until "$@"; do
    if [ "$(date +%s%N)" -ge "$until" ]; then
      echo "no $what within $seconds s" >&2
      return 1
    fi
    sleep 0.05
  done
}

saved_file() { [ -n "$(find "$1" -maxdepth 1 -type f ! -name "~varnokt-*" -print -quit)" ]; }

# The accent blue at alpha 64 over the panel fill rgb(24,34,46) is
# rgb(26,60,92); within 2.
selected_fill=26,60,92
is_selected_fill() {
  local r g b
  IFS=, read -r r g b <<<"$1"
  [ -n "$b" ] && [ $((r > 26 ? r - 26 : 26 - r)) -le 2 ] && [ $((g > 60 ? g - 60 : 60 - g)) -le 2 ] &&
    [ $((b > 92 ? b - 92 : 92 - b)) -le 2 ]
}

# The rows of the layout at 1280x800: 52 high, 4 apart, the first 79 below
# the window top; the fill is read 11 from the left edge.
row_y() { echo $((105 + 56 * $1)); }
selected_rows() {
  local row rows=()
  for row in $(seq 0 12); do
    if is_selected_fill "$("$1" pixel Varnokt 11 "$(row_y "$row")" | tr " " ,)"; then rows+=("$row"); fi
  done
  local IFS=,
  echo "${rows[*]:--}"
}
row_names=("USB Optical Mouse" "USB Keyboard" "Generic USB Hub 05E3:0610" "USB Printing Support"
           "Generic USB Hub 1A40:0101" "ACR38U-CCID Smart Card Reader" "Arduino Uno (COM3)"
           "USB Mass Storage Device" "USB Video Device" "USB Audio Device" "STM32  BOOTLOADER"
           "Canon EOS 600D" "1234:5678")
row_name() { echo "${row_names[$1]:-row $1}"; }

# Under Xvfb, start_varnokt PROGRAM [FOLDER]: starts the program (in FOLDER,
# for the files it saves), to be killed when the script ends, and returns
# once its window is drawn and has stopped changing; sets pid.
start_varnokt() {
  (cd "${2:-.}" && exec "$1" 2>/dev/null) &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  "$tool" wait Varnokt 120
  "$tool" quiet Varnokt 300 30
}
