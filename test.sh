#!/usr/bin/env bash
# Installs what is missing, checks the formatting of the tracked C++ files,
# builds with compiler warnings as errors, and runs every test: the suite in a
# normal build, under AddressSanitizer and UndefinedBehaviorSanitizer, and
# under ThreadSanitizer, then each fuzz target for FUZZ_SECONDS (default 20)
# seconds. Prints how long each stage took.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc)
"$top/scripts/install-dependencies.sh"

stage_start=$SECONDS
stage_name=
stage() {
    finish_stage
    stage_name=$1
    stage_start=$SECONDS
    echo "== $stage_name"
}
finish_stage() {
    if [ -n "$stage_name" ]; then
        echo "== $stage_name took $((SECONDS - stage_start)) s"
    fi
}

stage "format check"
git -C "$top" ls-files -z '*.cpp' '*.h' | (cd "$top" && xargs -0 -r clang-format --dry-run --Werror)

stage "normal build"
"$top/scripts/build.sh" normal
ctest --test-dir "$top/build" --output-on-failure -j "$jobs"

stage "address sanitizer build"
"$top/scripts/build.sh" asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$top/build-asan" --output-on-failure -j "$jobs"

stage "thread sanitizer build"
"$top/scripts/build.sh" tsan
# No second of sleep at each program's exit: the end-to-end tests start
# hundreds of programs, and a second each outlasts their time limits.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 atexit_sleep_ms=0" \
    ctest --test-dir "$top/build-tsan" --output-on-failure -j "$jobs"

stage "fuzz targets"
"$top/scripts/build.sh" fuzz
"$top/fuzz/run-all.sh" "$top/build-fuzz/bin" "${FUZZ_SECONDS:-20}"
finish_stage
echo "== all stages took $SECONDS s"
