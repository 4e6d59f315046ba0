#!/usr/bin/env bash
# build.sh KIND: configures and builds one flavour of the tree.
#   normal  build/        RelWithDebInfo with GCC
#   asan    build-asan/   AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz    build-fuzz/   Clang with libFuzzer targets
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-normal}
case "$kind" in
    normal) dir=build; options=() ;;
    asan) dir=build-asan; options=(-DCHAFFWICK_SANITIZE=ON -DCHAFFWICK_BENCH=OFF) ;;
    fuzz) dir=build-fuzz; options=(-DCHAFFWICK_FUZZ=ON -DCHAFFWICK_TESTS=OFF -DCHAFFWICK_BENCH=OFF
              -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
    *) echo "usage: $0 normal|asan|fuzz" >&2; exit 2 ;;
esac
cmake -S "$top" -B "$top/$dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$top/$dir"
