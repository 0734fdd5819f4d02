#!/usr/bin/env bash
# What an idle window costs: starts the program on a private Xvfb, waits at
# the console prompt, then opens the plot of sin(x) and leaves it alone, and
# prints the processor share of the program and of the X server over the
# same stretch of idle time in both places. Run by hand:
#   bench/idle_window_cpu.sh [program] [seconds]
# The program defaults to build/normal/evaluator, the stretch to 10 s.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$here/build/normal/evaluator}")
seconds=${2:-10}
settle=2

for tool in Xvfb xdotool; do
   command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

work=$(mktemp -d /tmp/idle-window-cpu.XXXXXX)
xvfb_pid=""
program_pid=""
cleanup() {
   exec 3>&- 2>/dev/null || true
   # Only what this script started, by its process id.
   [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
   [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
   wait 2>/dev/null || true
   rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it listens.
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$work/display" \
   >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
   [ -s "$work/display" ] && break
   sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# The program reads its commands from a pipe held open here, so it waits at
# its prompt between lines as it would for a person.
mkfifo "$work/input"
(cd "$work" && exec "$program" <"$work/input" >"$work/output" 2>&1) &
program_pid=$!
exec 3>"$work/input"

name=$(basename "$program")
timeout 30 xdotool search --sync --name "^$name\$" >/dev/null ||
   { echo "the program's window did not appear" >&2; exit 1; }

ticks=$(getconf CLK_TCK)

# Processor time (user + system, all threads) of pid in clock ticks; the
# fields after the command name, which may hold blanks, are read past ')'.
cpu_ticks() {
   local rest
   rest=$(sed 's/.*) //' "/proc/$1/stat")
   # shellcheck disable=SC2086
   set -- $rest
   echo $((${12} + ${13}))
}

# Prints "<label> program X% server Y%" over the idle stretch.
measure() {
   local label=$1 p0 x0 t0 p1 x1 t1
   sleep "$settle"
   p0=$(cpu_ticks "$program_pid")
   x0=$(cpu_ticks "$xvfb_pid")
   t0=$(date +%s.%N)
   sleep "$seconds"
   p1=$(cpu_ticks "$program_pid")
   x1=$(cpu_ticks "$xvfb_pid")
   t1=$(date +%s.%N)
   awk -v l="$label" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
      'BEGIN { w = t1 - t0; printf "%-16s program %5.1f %%   X server %5.1f %%   (%.1f s)\n", l, 100 * p / hz / w, 100 * x / hz / w, w }'
}

measure "console prompt"
printf 'f(x) = sin(x)\nplot f\n' >&3
measure "idle plot window"

# Escape closes the plot window (the keyboard follows the pointer), then the
# program ends by itself.
xdotool search --name "^$name\$" mousemove --window %1 400 300 >/dev/null 2>&1 || true
sleep 0.3
xdotool keydown Escape >/dev/null 2>&1 || true
sleep 0.1
xdotool keyup Escape >/dev/null 2>&1 || true
printf 'exit\n' >&3
for _ in $(seq 50); do
   kill -0 "$program_pid" 2>/dev/null || break
   sleep 0.1
done
