#!/bin/sh
# Builds the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs each for the given number of seconds (default 60) on its corpus.
#   tests/fuzz/run_fuzzers.sh [seconds] [target ...]
# Every target runs even when an earlier one finds something; the result of each
# is listed at the end, and the exit code is non-zero when any target failed.
# FUZZ_JOBS sets the build's parallel jobs (default 4: the machine is shared).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
build="$root/build-fuzz"
jobs=${FUZZ_JOBS:-4}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVANTIRA_FUZZ=ON -DVANTIRA_TESTS=OFF -DVANTIRA_BENCH=OFF >/dev/null || exit 1
targets=${*:-$(cd "$root/tests/fuzz" && ls fuzz_*.cpp | sed "s/\.cpp$//")}
# shellcheck disable=SC2086 # one word per target
cmake --build "$build" --parallel "$jobs" --target $targets || exit 1

summary=""
failed=0
for target in $targets; do
  corpus="$root/tests/fuzz/corpus/${target#fuzz_}"
  work="$build/corpus/${target#fuzz_}"
  mkdir -p "$work"
  echo "== $target for ${seconds}s"
  if "$build/bin/$target" -max_total_time="$seconds" -print_final_stats=1 "$work" "$corpus"; then
    summary="$summary
  clean   $target"
  else
    summary="$summary
  FAILED  $target (exit $?)"
    failed=1
  fi
done

echo "== results${summary}"
exit $failed
