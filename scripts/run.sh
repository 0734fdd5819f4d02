#!/usr/bin/env bash
# Installs what is missing, builds and starts the evaluator.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/normal" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: starting the evaluator under xvfb-run (its window is not visible)." >&2
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$root/build/normal/evaluator"
fi
exec "$root/build/normal/evaluator"
