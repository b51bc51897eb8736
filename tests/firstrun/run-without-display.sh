#!/usr/bin/env bash
# scripts/run on a machine without a display: it must say so at once, point
# at scripts/screenshots, and neither install nor build anything first.
set -uo pipefail
top="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

start=$(date +%s%N)
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM QUORVANEL_BUILD_DIR="$scratch/build" \
    timeout 20 "$top/scripts/run" >"$scratch/out" 2>"$scratch/err"
code=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))

fail() { echo "FAIL: $*"; echo "--- stderr:"; cat "$scratch/err"; exit 1; }
[ "$code" -eq 1 ] || fail "exit code $code, expected 1"
[ "$elapsed_ms" -lt 3000 ] || fail "took ${elapsed_ms} ms"
grep -q "no display" "$scratch/err" || fail "does not say that there is no display"
grep -q "scripts/screenshots" "$scratch/err" || fail "does not name scripts/screenshots"
[ ! -e "$scratch/build" ] || fail "built or configured before telling"
[ ! -s "$scratch/out" ] || fail "printed on standard output"
echo "PASS: told in ${elapsed_ms} ms"
