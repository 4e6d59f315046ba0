#!/usr/bin/env bash
# run-all.sh BINDIR SECONDS: runs every fuzz target in BINDIR for SECONDS
# seconds, starting from its seed corpus in fuzz/corpus/NAME.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bindir=$1
seconds=$2
status=0
for target in "$bindir"/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    work=$(mktemp -d)
    seeds=()
    [ -d "$here/corpus/$name" ] && seeds=("$here/corpus/$name")
    echo "-- $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=0 "$work" "${seeds[@]}" >"$work.log" 2>&1; then
        tail -n 60 "$work.log"
        status=1
    fi
    rm -rf "$work" "$work.log"
done
exit $status
