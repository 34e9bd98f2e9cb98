#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each of them from a copy of its
# seed corpus; fails on any crash, sanitizer report, leak, timeout or abort.
#
# Usage: fuzz/run_fuzzers.sh BUILD_DIR [SECONDS_PER_TARGET] [WORKERS_PER_TARGET] [TARGET...]
#   BUILD_DIR            where the clang build goes (created if needed)
#   SECONDS_PER_TARGET   wall-clock seconds each target runs (default 30)
#   WORKERS_PER_TARGET   parallel fuzzing processes per target (default 1)
#   TARGET...            the targets to run (default: all six)
# The targets run one after the other; a target with a dictionary
# fuzz/<name>.dict (name without the fuzz_ prefix) gets it. Findings (crash-*, timeout-*, leak-*,
# oom-*) and each target's log are left in BUILD_DIR/fuzz-runs/<target>/;
# the grown corpora in BUILD_DIR/fuzz-runs/<target>/corpus.
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 BUILD_DIR [SECONDS_PER_TARGET] [WORKERS_PER_TARGET] [TARGET...]" >&2
  exit 2
fi
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$(mkdir -p "$1" && cd "$1" && pwd)"
seconds="${2:-30}"
workers="${3:-1}"
shift $(( $# < 3 ? $# : 3 ))

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAMBORIX_FUZZ=ON -DZAMBORIX_BENCHMARKS=OFF >/dev/null
targets=(fuzz_f_input fuzz_renderers fuzz_numeric_entry fuzz_program fuzz_command_line fuzz_station_list fuzz_terrain_file)
if [[ $# -gt 0 ]]; then targets=("$@"); fi
cmake --build "$build_dir" --target "${targets[@]}"

# Any sanitizer finding is fatal; leaks count as findings.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:symbolize=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"

failed=0
for target in "${targets[@]}"; do
  run_dir="$build_dir/fuzz-runs/$target"
  rm -rf "$run_dir"
  mkdir -p "$run_dir/corpus"
  cp "$source_dir/fuzz/corpus/${target#fuzz_}/"* "$run_dir/corpus/"
  log="$run_dir/fuzz.log"
  options=(-timeout=10 -rss_limit_mb=2048 -max_total_time="$seconds" -print_final_stats=1)
  dictionary="$source_dir/fuzz/${target#fuzz_}.dict"
  if [[ -f "$dictionary" ]]; then options+=(-dict="$dictionary"); fi
  echo "== $target: $seconds s, $workers worker(s)"
  status=0
  # -timeout: one input taking longer than 10 s is a search that does not end.
  # -max_total_time bounds each worker; fork mode is not used, so a finding
  # stops the run at once and is written as a file.
  # With workers, libFuzzer writes each job's output to fuzz-<job>.log and
  # copies it into its own output when the job ends, so the main log already
  # holds every job's final stats once: summing over it counts each input once.
  if [[ "$workers" -gt 1 ]]; then
    ( cd "$run_dir" && "$build_dir/fuzz/$target" "${options[@]}" \
        -jobs="$workers" -workers="$workers" corpus >"$log" 2>&1 ) || status=$?
  else
    ( cd "$run_dir" && "$build_dir/fuzz/$target" "${options[@]}" corpus >"$log" 2>&1 ) || status=$?
  fi
  findings=$(find "$run_dir" -maxdepth 1 \( -name 'crash-*' -o -name 'timeout-*' \
               -o -name 'leak-*' -o -name 'oom-*' -o -name 'slow-unit-*' \) | wc -l)
  runs=$(grep -h '^stat::number_of_executed_units' "$log" | awk '{s += $2} END {print s + 0}')
  echo "   $runs inputs run, exit status $status, $findings finding(s)"
  if [[ "$status" -ne 0 || "$findings" -ne 0 ]] || grep -q -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log"; then
    echo "   FAILED: see $log" >&2
    grep -E 'ERROR:|runtime error:|SUMMARY:' "$log" | head -5 >&2 || true
    failed=1
  fi
done
exit "$failed"
