#!/usr/bin/env bash
# configure_and_build (scripts/lib/setup.sh) on a small project of its own: an option changed
# on the second call is taken, the build's progress is shown (a line at each tenth in a log,
# one line counting up in place on a terminal), a build with nothing to do says nothing, and a
# failing build fails with its error shown.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/setup.sh"

fail() {
    echo "configure_and_build_test: $*" >&2
    exit 1
}

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The project: twenty steps that each write a file, and a file that names the option's value.
ROOT=$WORK/project
mkdir -p "$ROOT"
cat >"$ROOT/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(probe NONE)
set(FLAVOUR plain CACHE STRING "")
file(WRITE ${PROJECT_BINARY_DIR}/flavour "${FLAVOUR}\n")
set(outputs)
foreach(i RANGE 1 20)
  add_custom_command(OUTPUT step${i} COMMAND ${CMAKE_COMMAND} -E touch step${i})
  list(APPEND outputs step${i})
endforeach()
add_custom_target(steps ALL DEPENDS ${outputs})
if(FLAVOUR STREQUAL "broken")
  add_custom_target(broken ALL COMMAND ${CMAKE_COMMAND} -E false)
endif()
CMAKE
build=$WORK/build

configure_and_build "$build" -DFLAVOUR=first >"$WORK/first.log"
grep -qx first "$build/flavour" || fail "the first option was not taken"
lines=$(grep -c "^building: [0-9]* of [0-9]* steps$" "$WORK/first.log" || true)
[ "$lines" -ge 5 ] && [ "$lines" -le 11 ] || fail "a build of 20 steps showed $lines lines of progress: $(cat "$WORK/first.log")"
grep -q '^building: \([0-9]*\) of \1 steps$' "$WORK/first.log" || fail "the last step was not shown"
[ "$(grep -vc '^building: ' "$WORK/first.log")" -eq 0 ] || fail "more than the progress was shown: $(cat "$WORK/first.log")"

configure_and_build "$build" -DFLAVOUR=second >"$WORK/second.log"
grep -qx second "$build/flavour" || fail "an option changed on an existing build tree was ignored"
[ ! -s "$WORK/second.log" ] || fail "a build with nothing to do said: $(cat "$WORK/second.log")"

# On a terminal: one line, rewritten in place.
rm -rf "$build"
script -qec "bash -c 'source \"$(dirname "$0")/../../scripts/lib/setup.sh\"; ROOT=\"$ROOT\"; configure_and_build \"$build\"'" \
    "$WORK/terminal.log" >/dev/null
tr -d '\r' <"$WORK/terminal.log" | grep -q 'building: [0-9]* of [0-9]* steps' || fail "no progress on a terminal"
[ "$(grep -c 'building: ' "$WORK/terminal.log")" -eq 1 ] || fail "the progress on a terminal took more than one line"

if configure_and_build "$build" -DFLAVOUR=broken >"$WORK/broken.log" 2>&1; then
    fail "a failing build succeeded"
fi
grep -q 'FAILED' "$WORK/broken.log" || fail "the failure was not shown: $(cat "$WORK/broken.log")"
echo "configure_and_build_test: passed"
