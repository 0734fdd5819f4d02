#!/usr/bin/env bash
# Installs what is missing, builds and starts the evaluator.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
# The evaluator and the libraries it links, nothing else. The tree is
# configured exactly as test.sh configures it, so test.sh later adds the
# tests, examples and benchmarks to it without compiling any of this again.
"$root/scripts/build.sh" "$root/build/normal" --target evaluator -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: starting the evaluator under xvfb-run (its window is not visible)." >&2
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$root/build/normal/evaluator"
fi
exec "$root/build/normal/evaluator"
