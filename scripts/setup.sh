#!/usr/bin/env bash
# Installs what the build, the program and the tests need, when it is missing.
# With --bench it also installs muparser, which only the comparison benchmark
# (bench/MuparserComparisonBench.cpp) uses; with --fuzz, clang and its
# sanitizer runtime, which only scripts/fuzz.sh uses. The program and the
# tests need neither.
set -euo pipefail

packages=(g++ cmake make pkg-config googletest libgtest-dev libbenchmark-dev
          liballegro4-dev libloadpng4-dev libpng-dev libx11-dev
          xvfb xauth xdotool imagemagick)
for argument in "$@"; do
  case "$argument" in
    --bench) packages+=(libmuparser-dev) ;;
    --fuzz) packages+=(clang libclang-rt-dev) ;;
    *) echo "setup.sh: unknown argument $argument (--bench and --fuzz are known)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >&2
fi
