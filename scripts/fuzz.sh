#!/usr/bin/env bash
# Fuzzes one picture file reader, or the datafile reader, with libFuzzer:
#   scripts/fuzz.sh FORMAT [SECONDS] [libFuzzer options...]
# FORMAT is bmp, lbm, pcx, png, tga or datafile; SECONDS (default 600) how
# long to run.
# It builds build/fuzz with clang (nothing but the fuzzers), starts from the
# seeds in tests/fuzz/seeds/FORMAT and the inputs found before in
# tests/fuzz/found/FORMAT, and keeps what it learns in build/fuzz/corpus/FORMAT.
# An input that crashes, hangs (10 s), leaks or takes over 2 GB is written to
# build/fuzz/artifacts/FORMAT/, and the run stops there with status 1. The
# logs of -jobs runs (fuzz-N.log) go there too.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
format=${1:?"usage: fuzz.sh FORMAT [SECONDS] [libFuzzer options...]"}
seconds=${2:-600}
shift $(( $# >= 2 ? 2 : 1 ))
case "$format" in
  bmp|lbm|pcx|png|tga|datafile) ;;
  *) echo "fuzz.sh: unknown format $format (bmp, lbm, pcx, png, tga or datafile)" >&2; exit 2 ;;
esac
"$root/scripts/setup.sh" --fuzz
CC=clang CXX=clang++ "$root/scripts/build.sh" "$root/build/fuzz" --target "${format}_fuzz" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEVALUATOR_BUILD_FUZZERS=ON -DEVALUATOR_BUILD_TESTS=OFF \
  -DEVALUATOR_BUILD_PROGRAM=OFF -DEVALUATOR_BUILD_EXAMPLES=OFF -DEVALUATOR_BUILD_BENCHMARKS=OFF \
  -DEVALUATOR_CHECK_LAYERS=OFF
corpus="$root/build/fuzz/corpus/$format"
artifacts="$root/build/fuzz/artifacts/$format"
mkdir -p "$corpus" "$artifacts"
inputs=("$corpus")
for dir in "$root/tests/fuzz/seeds/$format" "$root/tests/fuzz/found/$format"; do
  [ -d "$dir" ] && inputs+=("$dir")
done
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# With -jobs libFuzzer writes a log a job into its working folder.
cd "$artifacts"
exec "$root/build/fuzz/tests/fuzz/${format}_fuzz" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$artifacts/" "$@" "${inputs[@]}"
