#!/usr/bin/env bash
# Every configure a script makes states VARNOKT_WERROR, so that a tree one
# script left with warnings as errors does not fail another on a warning:
# scripts/run and scripts/build-windows build with warnings as warnings,
# scripts/test-windows and scripts/test with warnings as errors. The scripts
# run from a copy with a cmake that only records its arguments.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/scripts" "$tmp/bin"
cp "$repo"/scripts/{run,build-windows,test-windows} "$tmp/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$tmp/scripts/setup"
cat >"$tmp/bin/cmake" <<'SHIM'
#!/bin/sh
[ "$1" = --build ] || echo "$*" >>"$CMAKE_LOG"
SHIM
chmod +x "$tmp/scripts/setup" "$tmp/bin/cmake"
export PATH="$tmp/bin:$PATH"

failures=0
# expect SCRIPT VALUE [ARGS...]: each configure the script makes ends up with
# VARNOKT_WERROR=VALUE (the last -D given wins in the cache).
expect() {
  local script=$1 want=$2
  shift 2
  export CMAKE_LOG="$tmp/$script.log"
  : >"$CMAKE_LOG"
  (cd "$tmp" && "scripts/$script" "$@" >/dev/null 2>&1) || true
  if [ ! -s "$CMAKE_LOG" ]; then
    echo "FAILED: scripts/$script $*: configured nothing"
    failures=$((failures + 1))
    return
  fi
  local line got
  while read -r line; do
    got=$(grep -oE -- '-DVARNOKT_WERROR=[A-Z]+' <<<"$line" | tail -1 | cut -d= -f2 || true)
    if [ "$got" != "$want" ]; then
      echo "FAILED: scripts/$script $*: VARNOKT_WERROR=${got:-unset}, expected $want, in: cmake $line"
      failures=$((failures + 1))
    fi
  done <"$CMAKE_LOG"
}
expect run OFF
expect build-windows OFF
expect build-windows ON -DVARNOKT_WERROR=ON
expect test-windows ON --build-only

# scripts/test runs the whole suite, so its configures are read from it: each
# cmake -S line (with its continuation) and each scripts/build-windows call.
while read -r line; do
  if ! grep -q -- '-DVARNOKT_WERROR=ON' <<<"$line"; then
    echo "FAILED: scripts/test configures without -DVARNOKT_WERROR=ON: $line"
    failures=$((failures + 1))
  fi
done < <(sed -e ':a' -e '/\\$/N; s/\\\n//; ta' "$repo/scripts/test" | grep -E '^\s*(cmake -S|scripts/build-windows)')

[ "$failures" -eq 0 ] && echo "every configure states VARNOKT_WERROR"
exit $((failures > 0))
