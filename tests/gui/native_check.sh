# Sourced by the checks that drive build/varnokt under Xvfb
# (key_tap_check.sh, session_save_check.sh, wheel_click_check.sh,
# window_move_check.sh).
#   native_check_begin NAME OUT_DIR BUILD   sets out (made), program, tool,
#                                           work (a folder removed at exit) and
#                                           waits (tests/gui/waits.sh, for the
#                                           scripts run under Xvfb to source)
waits=$(realpath "$(dirname "${BASH_SOURCE[0]}")/waits.sh")
source "$waits"
native_check_begin() {
  command -v xdotool >/dev/null || { echo "$1: xdotool is missing (scripts/setup installs it)" >&2; exit 1; }
  out=$(realpath -m "$2")
  mkdir -p "$out"
  program=$(realpath "$3/varnokt") tool=$(realpath "$3/varnokt_x11_window")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  : >"$work/result"
}

# session_names NAME PREFIX: $work/names, one Session file name per round
# ($rounds), 25 characters each and distinct: PREFIX, the round, random
# letters, ".json"; and $work/saves, the folder to save them in.
session_names() {
  local round letters=$((25 - ${#2} - 8))
  for round in $(seq 1 "$rounds"); do
    printf '%s%02d_%s.json\n' "$2" "$round" "$(tr -dc a-z </dev/urandom | head -c "$letters")"
  done >"$work/names"
  [ "$(awk 'length != 25' "$work/names")" = "" ] || { echo "$1: at most 99 rounds, 25-character names" >&2; exit 2; }
  mkdir "$work/saves"
}

# rows_named ROW,ROW... (or -): the devices shown in those rows, quoted;
# "no row".
rows_named() {
  local r names=""
  for r in ${1//[,-]/ }; do names+="\"$(row_name "$r")\" "; done
  echo "${names:-no row }" | sed 's/ $//'
}
# files_named NAME/NAME...: the files, quoted; "no file".
files_named() { if [ -z "$1" ]; then echo "no file"; else echo "\"${1//\//\", \"}\""; fi; }
# rounds_verdict NAME CHECKED ROUNDS FAILED TEXT: exits 1 saying so when not
# every round ran, or saying "NAME: TEXT" when any failed.
rounds_verdict() {
  if [ "$2" -ne "$3" ]; then
    echo "$1: $2 of $3 rounds ran" >&2
    exit 1
  fi
  if [ "$4" -gt 0 ]; then
    echo "$1: $5" >&2
    exit 1
  fi
}
