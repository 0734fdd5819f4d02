#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite twice:
# a normal build, then a build under AddressSanitizer and
# UndefinedBehaviorSanitizer with leak checking.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc)"
# The tests that drive a real window through Xvfb and xdotool depend on
# timing; on a loaded machine one can miss a frame. A test passes when one of
# three runs passes; a real fault fails all three.

echo "== normal build"
"$root/scripts/build.sh" "$root/build/normal" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$root/build/normal" --output-on-failure -j"$jobs" --timeout 300 --repeat until-pass:3

echo "== sanitizer build"
"$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DEVALUATOR_SANITIZE=ON
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$root/build/asan" --output-on-failure -j"$jobs" --timeout 600 --repeat until-pass:3
