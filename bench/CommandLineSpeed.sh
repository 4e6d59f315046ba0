#!/usr/bin/env bash
# Training and then scoring from the command line, as a user meets them,
# beside bogofilter's bulk mode on the same files in the same run, at three
# sizes of the synthetic corpus: 1, 4 and 16 copies of MESSAGES messages,
# each copy in a vocabulary of its own, so that the database grows with the
# copies as it does with real mail.
#
# Chaffwick: "ChaffwickServer set Spam FILES..." and "set Genuine FILES..."
# into an empty database, then "set Evaluate FILES..." on every file.
# bogofilter: "-s -B FILES...", "-n -B FILES...", then "-v -B FILES...".
# Each step is one process, started with relative file names from the
# corpus folder; wall-clock times include start-up and the final save, peak
# memory is the largest resident size of the step's processes (GNU time).
# Prints the best of RUNS runs of each step and Chaffwick's time as a ratio
# to bogofilter's.
#
#   bench/CommandLineSpeed.sh [BUILD_DIRECTORY [MESSAGES [RUNS [COPIES...]]]]
#
# BUILD_DIRECTORY defaults to build (it needs ChaffwickServer and
# bench_write_mail), MESSAGES to 3000, RUNS to 2, COPIES to "1 4 16". Runs
# in a private temporary home, under TMPDIR; 16 copies take about 1 GB.
set -euo pipefail
# shellcheck source=bench/BenchSupport.sh
. "$(dirname "$0")/BenchSupport.sh"

use_build "${1:-}"
messages=${2:-3000}
runs=${3:-2}
shift $(($# < 3 ? $# : 3))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 4 16)
require_programs "$server" "$writer" /usr/bin/time
require_commands bogofilter

work=$(mktemp -d "${TMPDIR:-/tmp}/bench-command-line-speed-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Runs a command in $files with its output into the file $1, adds its wall
# time to $seconds and raises $peak_kb to its peak resident size.
timed() {
    local output=$1 start end kb
    shift
    start=$(now)
    (cd "$files" && /usr/bin/time -f %M -o "$work/peak" "$@" >"$output" 2>>"$work/err")
    end=$(now)
    seconds=$(awk -v s="$seconds" -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", s + b - a }')
    kb=$(tail -1 "$work/peak")
    peak_kb=$((kb > peak_kb ? kb : peak_kb))
}

# Sets $spam, $genuine and $all to the relative names of the corpus's files.
list_files() {
    spam=$(cd "$files" && ls -- *-spam.eml)
    genuine=$(cd "$files" && ls -- *-genuine.eml)
    all=$(cd "$files" && ls -- *.eml)
}

# One run of Chaffwick: sets train_s, train_kb, score_s, score_kb, words.
chaffwick_run() {
    fresh_run
    list_files
    (cd "$files" && "$server" create DatabaseFile >/dev/null 2>>"$work/err")
    seconds=0 peak_kb=0
    # shellcheck disable=SC2086 # one argument per file name
    timed "$work/spam.out" "$server" set Spam $spam
    # shellcheck disable=SC2086
    timed "$work/genuine.out" "$server" set Genuine $genuine
    check_training_output
    train_s=$seconds train_kb=$peak_kb
    words=$("$server" count DatabaseFile 2>/dev/null | awk -F'\t' '{ print $2 }')
    seconds=0 peak_kb=0
    # shellcheck disable=SC2086
    timed "$work/out" "$server" set Evaluate $all
    if [ "$(grep -c 'with top words:' "$work/out")" -ne "$(wc -w <<<"$all")" ]; then
        echo "ChaffwickServer failed to score some files" >&2
        exit 1
    fi
    score_s=$seconds score_kb=$peak_kb
}

# One run of bogofilter: sets train_s, train_kb, score_s, score_kb.
bogofilter_run() {
    fresh_run
    list_files
    local database=$home/bogofilter
    mkdir "$database"
    seconds=0 peak_kb=0
    # shellcheck disable=SC2086
    timed /dev/null bogofilter -C -d "$database" -s -B $spam
    # shellcheck disable=SC2086
    timed /dev/null bogofilter -C -d "$database" -n -B $genuine
    train_s=$seconds train_kb=$peak_kb
    seconds=0 peak_kb=0
    # shellcheck disable=SC2086
    timed "$work/out" bogofilter -C -d "$database" -v -B $all
    score_s=$seconds score_kb=$peak_kb
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
megabytes() { awk -v kb="$1" 'BEGIN { printf "%.0f", kb / 1024 }'; }

echo "best of $runs runs; $(nproc) processors; $(uname -r); $(bogofilter -V 2>&1 | head -1)"
printf '%-6s %8s %8s %-8s %10s %8s %10s %8s %7s\n' copies messages words step \
    "Chaffwick" "MB" "bogofilter" "MB" ratio
for copies in "${sizes[@]}"; do
    rm -rf "$work/corpus"
    mkdir "$work/corpus"
    "$writer" "$work/corpus" "$messages" 1000000 "$copies"
    best_c_train='' best_c_score='' best_b_train='' best_b_score=''
    c_train_kb=0 c_score_kb=0 b_train_kb=0 b_score_kb=0
    for _ in $(seq "$runs"); do
        chaffwick_run
        best_c_train=$(best "$best_c_train" "$train_s")
        best_c_score=$(best "$best_c_score" "$score_s")
        c_train_kb=$train_kb c_score_kb=$score_kb
        bogofilter_run
        best_b_train=$(best "$best_b_train" "$train_s")
        best_b_score=$(best "$best_b_score" "$score_s")
        b_train_kb=$train_kb b_score_kb=$score_kb
    done
    count=$((messages * copies))
    printf '%-6s %8s %8s %-8s %10s %8s %10s %8s %7s\n' "$copies" "$count" "$words" training \
        "$best_c_train" "$(megabytes "$c_train_kb")" "$best_b_train" "$(megabytes "$b_train_kb")" \
        "$(ratio "$best_c_train" "$best_b_train")"
    printf '%-6s %8s %8s %-8s %10s %8s %10s %8s %7s\n' "$copies" "$count" "$words" scoring \
        "$best_c_score" "$(megabytes "$c_score_kb")" "$best_b_score" "$(megabytes "$b_score_kb")" \
        "$(ratio "$best_c_score" "$best_b_score")"
done
