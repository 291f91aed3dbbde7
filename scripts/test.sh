#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs every test through CTest.
# With CI=true it also builds and runs the whole suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the tests of the background calls, the list tabs and the
# program's end under ThreadSanitizer, and then runs the fuzz targets (scripts/fuzz.sh) for
# 30 seconds each.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Each stage's time, for the log.
stage() { echo "== $1: $((SECONDS - stage_start)) s"; stage_start=$SECONDS; }
stage_start=$SECONDS

"$root/scripts/install-deps.sh"
stage "packages"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# The tests spend much of their time waiting on their servers' answers and on timers: two of
# them per core keep the cores busy (on two cores 145 s for the Release suite in place of 186).
test_jobs=$((jobs * 2))
# The checked builds compile at -Og with line tables only: the sanitizers' code takes two to
# five times as long to compile at -O2 -g and about 1.6 times as long at -O1, and the reports
# still name file and line.
checked_flags="-Og -g1 -DNDEBUG"

"$root/scripts/build.sh" "$root/build"
stage "Release build"
ctest --test-dir "$root/build" -j "$test_jobs" --output-on-failure
stage "Release tests"

if [[ "${CI:-}" == "true" || "${KV_SANITIZE:-}" == "1" ]]; then
  "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$checked_flags" -DKV_SANITIZE=ON -DKV_BUILD_BENCH=OFF
  stage "ASan/UBSan build"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
  export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir "$root/build-asan" -j "$test_jobs" --output-on-failure
  stage "ASan/UBSan tests"
fi

if [[ "${CI:-}" == "true" || "${KV_TSAN:-}" == "1" ]]; then
  tsan_tests=(common_callpatterns_test catalogue_stocklist_test app_mainwindow_test app_exit_test
    remote_session_test app_login_test remote_keepalive_test service_records_test)
  # The server under test is the Release build's; the checker watches the client's threads.
  cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$checked_flags" -DKV_TSAN=ON \
    -DKV_BUILD_BENCH=OFF -DKV_TEST_SERVER="$root/build/bin/kaveltrim-server" >/dev/null
  cmake --build "$root/build-tsan" -j "$jobs" --target "${tsan_tests[@]}"
  stage "TSan build"
  export TSAN_OPTIONS="halt_on_error=1:die_after_fork=0:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
  ctest --test-dir "$root/build-tsan" -j "$test_jobs" --output-on-failure \
    -R '^(common\.(BackgroundCall|CallPatterns)|catalogue\.StockList|app\.(MainWindow|ProgramEnd|Login)|remote\.(Session[A-Za-z]*|KeptConnection)|service\.(Records|RecordColumns))\.'
  stage "TSan tests"
fi

if [[ "${CI:-}" == "true" || "${KV_FUZZ:-}" == "1" ]]; then
  "$root/scripts/fuzz.sh"
  stage "fuzzing"
fi
