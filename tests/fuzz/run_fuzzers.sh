#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-fuzz, made when missing) and fuzzes each for SECONDS (default 60).
#   tests/fuzz/run_fuzzers.sh [-j JOBS] [-o FOLDER] [-c PATTERN] [SECONDS] [TARGET ...]
# No target named: every fuzz_*.cpp here. Targets run side by side, JOBS at a time
# (default one per core; FUZZ_JOBS sets it too; the build uses as many), each on a
# scratch copy of its seed corpus, so the corpora in the tree stay as they are.
# A crash, leak, input over 30 s or memory overrun is a finding: it is minimised
# and kept, with the target's log and grown corpus, under FOLDER (default
# build-fuzz/runs/<date and time>). At the end a table gives per target the
# executions, the coverage (edges) at the end and the result; the exit code is
# non-zero when any target found something or failed to run.
# -c PATTERN: after the table, the functions whose names match PATTERN (an
# extended regular expression) for each target, covered or not, with the edges
# reached of the function's edges (edges of the sanitizers' checks count too).
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-fuzz"
jobs=${FUZZ_JOBS:-$(nproc)}
folder=""
pattern=""
while getopts "j:o:c:" option; do
  case $option in
    j) jobs=$OPTARG ;;
    o) folder=$OPTARG ;;
    c) pattern=$OPTARG ;;
    *) sed -n '2,15s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
seconds=60
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
folder=${folder:-$build/runs/$(date +%Y%m%d-%H%M%S)}

# The libFuzzer settings each target's input needs beyond the defaults. Slow targets
# would otherwise stay at the short inputs libFuzzer's length control starts with:
# they start at full length, long enough for a whole file of their kind.
target_options() {
  case $1 in
    fuzz_physics_block) echo "-max_len=4096 -len_control=0" ;;
    fuzz_client_restore) echo "-max_len=4096 -len_control=0" ;;
    fuzz_eventaction) echo "-max_len=1400 -len_control=0" ;;
    fuzz_clientcommand) echo "-max_len=4096 -len_control=0" ;;
    fuzz_usercmds) echo "-max_len=2048 -len_control=0" ;;
    fuzz_textcontrols) echo "-max_len=4096 -len_control=0" ;;
    fuzz_html_url) echo "-max_len=4096 -len_control=0" ;;
    fuzz_hudscripts) echo "-max_len=4096 -len_control=0" ;;
    fuzz_hudmessages) echo "-max_len=2048 -len_control=0" ;;
    fuzz_textmessages) echo "-max_len=4096 -len_control=0" ;;
    fuzz_captions) echo "-max_len=4096 -len_control=0" ;;
    fuzz_voiceban) echo "-max_len=2048 -len_control=0" ;;
    *) echo "" ;;
  esac
}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVANTIRA_FUZZ=ON -DVANTIRA_TESTS=OFF -DVANTIRA_BENCH=OFF >/dev/null || exit 1
targets=${*:-$(cd "$root/tests/fuzz" && for source in fuzz_*.cpp; do echo "${source%.cpp}"; done)}
# shellcheck disable=SC2086 # one word per target
cmake --build "$build" --parallel "$jobs" --target $targets || exit 1

# Fuzzes one target in FOLDER/TARGET: its log, scratch corpus, findings (each
# with a minimised copy, min-*) and its result.
fuzz_target() {
  local target=$1 work="$folder/$1"
  mkdir -p "$work/corpus"
  cp -R "$root/tests/fuzz/corpus/${target#fuzz_}/." "$work/corpus/"
  local coverage=""
  [ -n "$pattern" ] && coverage="-print_coverage=1"
  # shellcheck disable=SC2046,SC2086 # the options are words
  "$build/bin/$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$work/" $coverage $(target_options "$target") "$work/corpus" >"$work/log" 2>&1
  local status=$?
  local findings
  findings=$(cd "$work" && ls -- crash-* leak-* timeout-* oom-* 2>/dev/null)
  for finding in $findings; do
    "$build/bin/$target" -minimize_crash=1 -max_total_time=60 -timeout=30 \
      -exact_artifact_path="$work/min-$finding" "$work/$finding" >"$work/min-$finding.log" 2>&1
  done
  if [ -n "$findings" ]; then
    echo "FOUND: ${findings//$'\n'/ }" >"$work/result"
  elif [ $status -ne 0 ]; then
    echo "FAILED (exit $status)" >"$work/result"
  else
    echo "clean" >"$work/result"
  fi
}

mkdir -p "$folder" || exit 1
echo "== fuzzing $(echo "$targets" | wc -w) targets for ${seconds}s each, $jobs at a time, in $folder"
running=0
for target in $targets; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  fuzz_target "$target" &
  running=$((running + 1))
done
wait

failed=0
printf '%-28s %12s %8s  %s\n' target executions coverage result
for target in $targets; do
  log="$folder/$target/log"
  executions=$(grep -a '^stat::number_of_executed_units:' "$log" | tail -n 1 | tr -dc '0-9')
  coverage=$(grep -a -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  result=$(cat "$folder/$target/result")
  [ "$result" = clean ] || failed=1
  printf '%-28s %12s %8s  %s\n' "$target" "${executions:--}" "${coverage:--}" "$result"
done
if [ -n "$pattern" ]; then
  for target in $targets; do
    echo "== functions of $target matching '$pattern' (edges reached/edges)"
    grep -a -E '^(UN)?COVERED_FUNC' "$folder/$target/log" | grep -E -- "$pattern" | \
      sed -E 's/^COVERED_FUNC: hits: [0-9]+ edges: ([0-9]+\/[0-9]+) /  covered    \1  /;
              s/^UNCOVERED_FUNC: hits: [0-9]+ edges: ([0-9]+\/[0-9]+) /  uncovered  \1  /'
  done
fi
echo "== findings, logs and corpora in $folder"
exit $failed
