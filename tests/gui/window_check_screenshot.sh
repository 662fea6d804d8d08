#!/usr/bin/env bash
# Takes a screenshot of the window check under Xvfb, to look at the fonts:
#   tests/gui/window_check_screenshot.sh [out.png] [build folder]
set -euo pipefail
out=${1:-window_check.png}
build=${2:-build}
program="$build/varnokt_window_check"
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
out=$(realpath -m "$out")
program=$(realpath "$program")
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c "
  '$program' --hold 4 &
  sleep 2
  import -window root -crop 1280x800+0+0 '$out'
  wait
"
echo "$out"
