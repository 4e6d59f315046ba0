#!/usr/bin/env bash
# Training and scoring many messages with chaffwick-script's own verbs
# against a running ChaffwickServer, beside the server's command line handed
# to the same server and bogofilter's bulk modes, in the same run:
#
#   files  chaffwick-script train spam DIR / train genuine DIR / score DIR
#          ChaffwickServer set Spam FILES... (handed to the running server)
#          bogofilter -s -B / -n -B / -v -B FILES...
#   mbox   chaffwick-script --mbox train spam BOX / ... / --mbox score BOX
#          bogofilter -s -M / -n -M / -v -M -I BOX
#
# Each figure is the whole step, started from the corpus folder, into an
# empty database (a fresh server per run). Prints the best of RUNS runs and
# each time as a ratio to bogofilter's.
#
#   bench/BulkTraining.sh [BUILD_DIRECTORY [MESSAGES [RUNS]]]
#
# BUILD_DIRECTORY defaults to build (ChaffwickServer, chaffwick-script and
# bench_write_mail), MESSAGES to 3000, RUNS to 3.
set -euo pipefail
# shellcheck source=bench/BenchSupport.sh
. "$(dirname "$0")/BenchSupport.sh"

use_build "${1:-}"
count=${2:-3000}
runs=${3:-3}
require_programs "$server" "$client" "$writer"
require_commands bogofilter

work=$(mktemp -d "${TMPDIR:-/tmp}/bench-bulk-training-XXXXXX")
server_pid=
trap 'stop_server; rm -rf "$work"' EXIT

# A fresh home with the corpus split into spam/ and genuine/, and the same
# messages as two mbox files.
prepare() {
    fresh_run
    mkdir "$files/spam" "$files/genuine"
    mv "$files"/*-spam.eml "$files/spam"
    mv "$files"/*-genuine.eml "$files/genuine"
    export XDG_STATE_HOME=$home/state
}

start_server() {
    QT_QPA_PLATFORM=offscreen "$server" >"$work/server.out" 2>"$work/server.err" &
    server_pid=$!
    wait_until_serving
    "$client" create DatabaseFile >/dev/null
}

# Runs a step in $files and prints its seconds.
step() {
    local start
    start=$(now)
    (cd "$files" && "$@" >"$work/out" 2>"$work/err")
    elapsed "$start" "$(now)"
}

# A command line handed to the running server returns at once: the step
# runs until the server has printed the line of its last file.
handed_step() {
    local start expected
    expected=$(($(grep -c '^Result of command' "$work/server.out") + $# - 2))
    start=$(now)
    (cd "$files" && "$server" "$@" >/dev/null 2>>"$work/err")
    until [ "$(grep -c '^Result of command' "$work/server.out")" -ge "$expected" ]; do
        sleep 0.005
    done
    elapsed "$start" "$(now)"
}

# The step's seconds, and a check that its output has one line per message.
lines_step() {
    local seconds
    seconds=$(step "$@")
    if [ "$(wc -l <"$work/out")" -ne "$((count / 2))" ] && [ "$(wc -l <"$work/out")" -ne "$count" ]; then
        echo "$* gave $(wc -l <"$work/out") lines" >&2
        head -3 "$work/out" "$work/err" >&2
        exit 1
    fi
    echo "$seconds"
}

sum() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a + b }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

mkdir "$work/corpus"
"$writer" "$work/corpus" "$count"
mbox_of() { for file in "$@"; do printf 'From bench@example.org Mon Dec 21 10:00:00 2026\n'; \
    sed 's/^\(>*From \)/>\1/' "$file"; printf '\n'; done; }
echo "$count messages ($(du -sb "$work/corpus" | cut -f1) bytes), half of them spam;" \
    "best of $runs runs; $(bogofilter -V 2>&1 | head -1)"

declare -A best
keep() { best[$1]=$(best "${best[$1]:-}" "$2"); }
for _ in $(seq "$runs"); do
    prepare
    start_server
    keep client_train "$(sum "$(lines_step "$client" train spam spam)" \
        "$(lines_step "$client" train genuine genuine)")"
    keep client_score "$(lines_step "$client" score spam genuine)"
    stop_server
    prepare
    start_server
    keep handed_train "$(sum "$(handed_step set Spam "$files"/spam/*)" \
        "$(handed_step set Genuine "$files"/genuine/*)")"
    keep handed_score "$(handed_step set Evaluate "$files"/spam/* "$files"/genuine/*)"
    stop_server
    prepare
    mbox_of "$files"/spam/* >"$files/spam.mbox"
    mbox_of "$files"/genuine/* >"$files/genuine.mbox"
    cat "$files/spam.mbox" "$files/genuine.mbox" >"$files/all.mbox"
    start_server
    keep mbox_train "$(sum "$(lines_step "$client" --mbox train spam spam.mbox)" \
        "$(lines_step "$client" --mbox train genuine genuine.mbox)")"
    keep mbox_score "$(lines_step "$client" --mbox score all.mbox)"
    stop_server

    mkdir -p "$home/bogofilter"
    keep bogo_train "$(sum "$(step bogofilter -C -d "$home/bogofilter" -s -B "$files"/spam/*)" \
        "$(step bogofilter -C -d "$home/bogofilter" -n -B "$files"/genuine/*)")"
    keep bogo_score "$(step bogofilter -C -d "$home/bogofilter" -v -B "$files"/spam/* "$files"/genuine/*)"
    rm -rf "$home/bogofilter" && mkdir "$home/bogofilter"
    keep bogo_mbox_train "$(sum "$(step bogofilter -C -d "$home/bogofilter" -s -M -I spam.mbox)" \
        "$(step bogofilter -C -d "$home/bogofilter" -n -M -I genuine.mbox)")"
    keep bogo_mbox_score "$(step bogofilter -C -d "$home/bogofilter" -v -M -I all.mbox)"
done

printf '%-44s %9s %9s\n' "step" seconds "to bogo"
row() { printf '%-44s %9s %9s\n' "$1" "${best[$2]}" "$(ratio "${best[$2]}" "${best[$3]}")"; }
row "files: chaffwick-script train (both)" client_train bogo_train
row "files: ChaffwickServer set Spam/Genuine, handed" handed_train bogo_train
row "files: bogofilter -s -B / -n -B" bogo_train bogo_train
row "files: chaffwick-script score" client_score bogo_score
row "files: ChaffwickServer set Evaluate, handed" handed_score bogo_score
row "files: bogofilter -v -B" bogo_score bogo_score
row "mbox: chaffwick-script --mbox train (both)" mbox_train bogo_mbox_train
row "mbox: bogofilter -s -M / -n -M" bogo_mbox_train bogo_mbox_train
row "mbox: chaffwick-script --mbox score" mbox_score bogo_mbox_score
row "mbox: bogofilter -v -M" bogo_mbox_score bogo_mbox_score
