# Sourced by the checks that drive build/varnokt under Xvfb
# (key_tap_check.sh, session_save_check.sh, wheel_click_check.sh,
# window_move_check.sh).
#   native_check_begin NAME OUT_DIR BUILD   sets out (made), program, tool and
#                                           waits (tests/gui/waits.sh, for the
#                                           scripts run under Xvfb to source)
waits=$(realpath "$(dirname "${BASH_SOURCE[0]}")/waits.sh")
source "$waits"
native_check_begin() {
  command -v xdotool >/dev/null || { echo "$1: xdotool is missing (scripts/setup installs it)" >&2; exit 1; }
  out=$(realpath -m "$2")
  mkdir -p "$out"
  program=$(realpath "$3/varnokt") tool=$(realpath "$3/varnokt_x11_window")
}
