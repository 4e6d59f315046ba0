#!/usr/bin/env bash
# build.sh KIND: configures and builds one flavour of the tree, with compiler
# warnings as errors.
#   normal  build/        RelWithDebInfo with GCC
#   asan    build-asan/   AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan    build-tsan/   ThreadSanitizer with Clang
#   fuzz    build-fuzz/   Clang with libFuzzer targets
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-normal}
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
case "$kind" in
    normal) dir=build; options=() ;;
    asan) dir=build-asan; options=(-DCHAFFWICK_SANITIZE=ON -DCHAFFWICK_BENCH=OFF) ;;
    tsan) dir=build-tsan; options=(-DCHAFFWICK_TSAN=ON -DCHAFFWICK_BENCH=OFF "${clang[@]}") ;;
    fuzz) dir=build-fuzz; options=(-DCHAFFWICK_FUZZ=ON -DCHAFFWICK_TESTS=OFF -DCHAFFWICK_BENCH=OFF
              "${clang[@]}") ;;
    *) echo "usage: $0 normal|asan|tsan|fuzz" >&2; exit 2 ;;
esac
cmake -S "$top" -B "$top/$dir" -G Ninja -DCHAFFWICK_WERROR=ON "${options[@]}" >/dev/null
cmake --build "$top/$dir"
