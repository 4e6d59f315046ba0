#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite in a
# normal build and under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzz target for FUZZ_SECONDS (default 20) seconds.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc)
"$top/scripts/install-dependencies.sh"

echo "== normal build"
"$top/scripts/build.sh" normal
ctest --test-dir "$top/build" --output-on-failure -j "$jobs"

echo "== sanitizer build"
"$top/scripts/build.sh" asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$top/build-asan" --output-on-failure -j "$jobs"

echo "== fuzz targets"
"$top/scripts/build.sh" fuzz
"$top/fuzz/run-all.sh" "$top/build-fuzz/bin" "${FUZZ_SECONDS:-20}"
