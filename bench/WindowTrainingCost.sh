#!/usr/bin/env bash
# What an open window costs training: a few thousand message files trained
# from the command line ("set Spam FILES...", then "set Genuine FILES...")
# and handed to a running ChaffwickServer whose window is open on an X
# display (server mode off: the controls poll and the words view redraws as
# the totals change), against the same server with its window minimized
# (server mode on), and against a fresh command-line copy without any
# window; bogofilter's bulk mode on the same files as the yardstick. Every
# run starts from an empty database and fresh copies of the files.
#
#   bench/WindowTrainingCost.sh [BUILD_DIRECTORY [MESSAGES [RUNS]]]
#
# BUILD_DIRECTORY defaults to build; it needs ChaffwickServer,
# chaffwick-script and bench_write_mail. The window is shown on a private
# Xvfb display. Runs in a private temporary home.
set -euo pipefail
. "$(dirname "$0")/BenchSupport.sh"

use_build "${1:-}"
count=${2:-3000}
runs=${3:-3}
require_programs "$server" "$client" "$writer"
require_commands Xvfb

work=$(mktemp -d "${TMPDIR:-/tmp}/bench-window-XXXXXX")
xvfb_pid=
server_pid=
cleanup() {
    stop_server
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: the first free number from 90 on.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.05
done

write_corpus

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# Trains the files through the command line and prints the seconds taken.
# A command handed to the running server returns at once, so the time runs
# until that server has trained the last file.
train() {
    local start
    start=$(now)
    "$server" set Spam "$files"/*-spam.eml >"$work/spam.out" 2>>"$work/server.err"
    "$server" set Genuine "$files"/*-genuine.eml >"$work/genuine.out" 2>>"$work/server.err"
    if [ -n "$server_pid" ]; then
        until [ "$("$client" --result count Genuine 2>/dev/null)" = "$((count / 2))" ]; do
            sleep 0.01
        done
    else
        check_training_output
    fi
    elapsed "$start" "$(now)"
}

# Starts a server with a window on the display, server mode as given, and
# waits until it answers.
start_server() {
    "$server" create DatabaseFile >/dev/null 2>>"$work/server.err"
    "$server" set ServerMode "$1" >/dev/null 2>>"$work/server.err"
    DISPLAY=":$display" "$server" >"$work/server.out" 2>>"$work/server.err" &
    server_pid=$!
    wait_until_serving
}

best_open=
best_minimized=
best_alone=
best_bogofilter=
for _ in $(seq "$runs"); do
    fresh_run
    start_server false
    best_open=$(best "$best_open" "$(train)")
    stop_server

    fresh_run
    start_server true
    best_minimized=$(best "$best_minimized" "$(train)")
    stop_server

    fresh_run
    "$server" create DatabaseFile >/dev/null 2>>"$work/server.err"
    best_alone=$(best "$best_alone" "$(train)")

    if command -v bogofilter >/dev/null; then
        best_bogofilter=$(best "$best_bogofilter" "$(bogofilter_training)")
    fi
done

printf '%-52s %8s %8s\n' "training $count files from the command line" "seconds" "ratio"
printf '%-52s %8s %8s\n' "running server, window open" "$best_open" "1.000"
printf '%-52s %8s %8s\n' "running server, window minimized" "$best_minimized" \
    "$(ratio "$best_minimized" "$best_open")"
printf '%-52s %8s %8s\n' "command-line copy, no window" "$best_alone" \
    "$(ratio "$best_alone" "$best_open")"
if [ -n "$best_bogofilter" ]; then
    printf '%-52s %8s %8s\n' "bogofilter -s -B FILES..., -n -B FILES..." "$best_bogofilter" \
        "$(ratio "$best_bogofilter" "$best_open")"
fi
echo "window open / minimized: $(ratio "$best_open" "$best_minimized")" \
    "(goal: at most 1.05)"
