#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs each for
# KV_FUZZ_SECONDS seconds (30 by default) on a copy of its seed corpus (fuzz/corpus/<target>),
# so the repository's corpus stays as it is. Prints each target's run time and number of runs;
# on a finding it names the input that caused it and exits non-zero.
#   scripts/fuzz.sh [TARGET...]   (all targets when none is named)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

KV_FUZZ=1 "$root/scripts/install-deps.sh"

seconds=${KV_FUZZ_SECONDS:-30}
build=$root/build-fuzz
# The longest input each target is given: room for its largest real input, small enough that
# the runs stay many.
declare -A max_len=(
  [table]=16384 [call]=8192 [http]=12288 [settings]=4096
  [commatext]=4096 [picture]=4096 [amount]=256 [xls]=4096
)
targets=("$@")
if ((${#targets[@]} == 0)); then targets=(table call http settings commatext picture amount xls); fi
for t in "${targets[@]}"; do
  [[ -n ${max_len[$t]:-} ]] || { echo "Bilinmeyen hedef: $t" >&2; exit 2; }
done

# -O1 with line tables: the usual trade between runs per second and readable reports.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DKV_FUZZ=ON \
  -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# The sanitizers' settings of scripts/test.sh are for the test programs, not for these.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
unset LSAN_OPTIONS
export QT_QPA_PLATFORM=offscreen

passed=0
failed=0
for t in "${targets[@]}"; do
  work=$build/fuzz-runs/$t
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/findings"
  cp -R "$root/fuzz/corpus/$t/." "$work/corpus/"
  start=$SECONDS
  status=0
  "$build/bin/fuzz_$t" "$work/corpus" -max_total_time="$seconds" -max_len="${max_len[$t]}" \
    -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$work/findings/" >"$work/log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
  finding=$(find "$work/findings" -type f | head -n 1)
  if ((status != 0)) || [[ -n $finding ]]; then
    failed=$((failed + 1))
    echo "fuzz_$t: BULGU, $((SECONDS - start)) s, ${runs:-?} çalıştırma"
    grep -E 'ERROR|beklenen|SUMMARY|==[0-9]+==' "$work/log" | head -n 20 || true
    echo "  girdi: ${finding:-(kaydedilmedi)}"
    echo "  günlük: $work/log"
  else
    passed=$((passed + 1))
    echo "fuzz_$t: $((SECONDS - start)) s, ${runs:-?} çalıştırma, bulgu yok"
  fi
done
echo "fuzzing: $passed passed, $failed failed"
((failed == 0))
