#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite twice:
# a normal build, then a build under AddressSanitizer and
# UndefinedBehaviorSanitizer with leak checking.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc)"
# Every test runs once and must pass. Only the tests that drive a real window
# (label "window": Xvfb with xdotool) depend on frame timing, where a loaded
# machine can miss a frame; one of those passes when one of three runs
# passes, and a real fault fails all three.
run_tests() {
   local dir=$1 timeout=$2
   ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout "$timeout" -LE window
   ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout "$timeout" -L window --repeat until-pass:3
}

echo "== normal build"
# The tree run.sh builds the evaluator in, with the same options: what it
# built is up to date here and is not compiled again.
"$root/scripts/build.sh" "$root/build/normal" -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_tests "$root/build/normal" 300

echo "== sanitizer build"
"$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DEVALUATOR_SANITIZE=ON
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_tests "$root/build/asan" 600
