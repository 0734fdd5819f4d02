#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite twice:
# a normal build, then a build under AddressSanitizer and
# UndefinedBehaviorSanitizer with leak checking. Every part runs even when
# an earlier one failed; a summary of all of them closes the output, and the
# exit status is 1 when any failed.
# A run that leaves System V shared memory behind fails too: a program killed
# or crashed while its window was open (Allegro draws an X11 window through
# a segment) may leave one until the machine restarts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc)"
logs="$(mktemp -d)"
trap 'rm -rf -- "$logs"' EXIT

parts=()     # each part's name, in order
results=()   # and what it came to: ctest's summary line, or why it has none
failed=()    # the parts that failed
totals=(0 0) # tests run, tests failed

# The shared memory segments this user made, as the kernel lists them: id,
# creator's pid and the number of processes attached, one segment a line, by
# id.
segments() {
   if [ -r /proc/sysvipc/shm ]; then
      awk -v user="$(id -u)" 'NR > 1 && $10 == user { print $2, $5, $7 }' /proc/sysvipc/shm | sort -n
   fi
}

# The segments that were not there at the start (ids in $segments_before),
# whose creator has ended and that nobody holds: nothing will remove them.
# An X server lets go of a dead client's segment a moment after the client
# has gone, so one still held by a departed creator is waited for briefly.
segments_left_behind() {
   local tries=0 id creator attached left held
   while :; do
      left=() held=0
      while read -r id creator attached; do
         [[ " $segments_before " == *" $id "* ]] && continue
         [ -d "/proc/$creator" ] && continue
         if [ "$attached" -eq 0 ]; then left+=("$id"); else held=1; fi
      done < <(segments)
      if [ "$held" -eq 0 ] || [ "$tries" -ge 20 ]; then break; fi
      tries=$((tries + 1))
      sleep 0.5
   done
   echo "${left[*]}"
}
segments_before=" $(segments | awk '{ print $1 }' | tr '\n' ' ')"

# Runs ctest on the tree dir with the arguments that follow the part's name,
# and keeps its summary.
run_part() {
   local name=$1 dir=$2; shift 2
   local log="$logs/${#parts[@]}.log" status=0
   parts+=("$name")
   ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@" 2>&1 | tee "$log" || status=$?
   local summary
   summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)"
   if [ -n "$summary" ]; then
      results+=("$summary")
      if [[ $summary =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
         totals=($((totals[0] + BASH_REMATCH[2])) $((totals[1] + BASH_REMATCH[1])))
      fi
   else
      results+=("ctest ended with status $status and no summary")
   fi
   # The failed tests' lines, as ctest lists them, marked with the part.
   sed -n '/^The following tests FAILED:/,/^$/{/^[[:space:]]\+[0-9]/p}' "$log" |
      sed "s/\$/   [$name]/" >>"$logs/failed-tests"
   if [ "$status" -ne 0 ]; then
      failed+=("$name")
   fi
}

# Builds the tree dir with the cmake options that follow, then runs its tests.
# Every test runs once and must pass. Only the tests that drive a real window
# (label "window": Xvfb with xdotool) depend on frame timing, where a loaded
# machine can miss a frame; one of those passes when one of three runs
# passes, and a real fault fails all three.
build_and_test() {
   local name=$1 dir=$2 timeout=$3; shift 3
   echo "== $name"
   if ! "$root/scripts/build.sh" "$dir" "$@"; then
      parts+=("$name")
      results+=("the build failed; no test ran")
      failed+=("$name")
      return
   fi
   run_part "$name, tests without a window" "$dir" --timeout "$timeout" -LE window
   run_part "$name, window tests" "$dir" --timeout "$timeout" -L window --repeat until-pass:3
}

# The tree run.sh builds the evaluator in, with the same options: what it
# built is up to date here and is not compiled again.
build_and_test "normal build" "$root/build/normal" 300 -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The programs carry their own leak suppressions (tests/lsan.supp, compiled
# in), so no file is named here.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
build_and_test "sanitizer build" "$root/build/asan" 600 -DCMAKE_BUILD_TYPE=Debug -DEVALUATOR_SANITIZE=ON

# Counted as a part of its own, so that the tests' count below stays theirs.
left_behind="$(segments_left_behind)"
parts+=("shared memory")
if [ -n "$left_behind" ]; then
   results+=("the run left segments behind: $left_behind (ipcrm -m ID removes one)")
   failed+=("shared memory")
else
   results+=("no segment left behind")
fi

echo
echo "== summary of every part"
for i in "${!parts[@]}"; do
   echo "${parts[$i]}: ${results[$i]}"
done
if [ -s "$logs/failed-tests" ]; then
   echo
   echo "The following tests FAILED:"
   cat "$logs/failed-tests"
fi
echo
run=${totals[0]} failures=${totals[1]}
percent=100
if [ "$run" -gt 0 ]; then
   percent=$(((run - failures) * 100 / run))
fi
echo "$percent% tests passed, $failures tests failed out of $run (all parts)"
if [ ${#failed[@]} -gt 0 ]; then
   printf 'Failed parts:'
   printf ' [%s]' "${failed[@]}"
   echo
   exit 1
fi
