#!/usr/bin/env bash
# Training on a few thousand message files with one command line: a fresh
# ChaffwickServer runs "set Spam FILES..." and then "set Genuine FILES..."
# and quits, side by side with bogofilter's bulk mode ("-s -B FILES...",
# "-n -B FILES...") on the same files. Each run starts from an empty
# database and fresh copies of the files (training marks them). Times are
# wall-clock, start-up and the final save included.
#
#   bench/CommandLineTraining.sh [BUILD_DIRECTORY [MESSAGES [RUNS]]]
#
# BUILD_DIRECTORY defaults to build; it needs ChaffwickServer and
# bench_write_mail. Runs in a private temporary home.
set -euo pipefail
. "$(dirname "$0")/BenchSupport.sh"

build=$(realpath "${1:-build}")
count=${2:-3000}
runs=${3:-3}
server=$build/bin/ChaffwickServer
writer=$build/bin/bench_write_mail
require_programs "$server" "$writer"

work=$(mktemp -d "${TMPDIR:-/tmp}/bench-command-line-XXXXXX")
trap 'rm -rf "$work"' EXIT
write_corpus

best_chaffwick=
best_bogofilter=
for _ in $(seq "$runs"); do
    fresh_run
    "$server" create DatabaseFile >/dev/null 2>>"$work/server.err"
    start=$(now)
    "$server" set Spam "$files"/*-spam.eml >"$work/spam.out" 2>>"$work/server.err"
    "$server" set Genuine "$files"/*-genuine.eml >"$work/genuine.out" 2>>"$work/server.err"
    seconds=$(elapsed "$start" "$(now)")
    check_training_output
    best_chaffwick=$(best "$best_chaffwick" "$seconds")

    if command -v bogofilter >/dev/null; then
        best_bogofilter=$(best "$best_bogofilter" "$(bogofilter_training)")
    fi
done

printf '%-56s %8s %12s\n' "tool" "seconds" "messages/s"
printf '%-56s %8s %12s\n' "ChaffwickServer set Spam FILES..., set Genuine FILES..." \
    "$best_chaffwick" "$(rate "$count" "$best_chaffwick")"
if [ -n "$best_bogofilter" ]; then
    printf '%-56s %8s %12s\n' "bogofilter -s -B FILES..., -n -B FILES..." \
        "$best_bogofilter" "$(rate "$count" "$best_bogofilter")"
else
    echo "bogofilter is not installed: measured ChaffwickServer alone"
fi
