#!/bin/sh
# Builds the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs each for the given number of seconds (default 60) on its corpus.
#   tests/fuzz/run_fuzzers.sh [seconds] [target ...]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVANTIRA_FUZZ=ON -DVANTIRA_TESTS=OFF -DVANTIRA_BENCH=OFF >/dev/null
targets=${*:-$(cd "$root/tests/fuzz" && ls fuzz_*.cpp | sed "s/\.cpp$//")}
cmake --build "$build" --target $targets

for target in $targets; do
  corpus="$root/tests/fuzz/corpus/${target#fuzz_}"
  work="$build/corpus/${target#fuzz_}"
  mkdir -p "$work"
  echo "== $target for ${seconds}s"
  "$build/bin/$target" -max_total_time="$seconds" -print_final_stats=1 "$work" "$corpus"
done
