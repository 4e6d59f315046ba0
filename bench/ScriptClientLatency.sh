#!/usr/bin/env bash
# The time of one command sent by chaffwick-script to a running
# ChaffwickServer: an Evaluate of a typical message file, and an
# EvaluateString of the same message piped in, against a database trained
# on a thousand messages. Each figure is the client's whole run (start,
# connection, the command, the reply), measured with hyperfine.
#
#   bench/ScriptClientLatency.sh [BUILD_DIRECTORY [TRAINING_MESSAGES]]
#
# BUILD_DIRECTORY defaults to build; it needs ChaffwickServer,
# chaffwick-script and bench_write_mail. Runs in a private temporary home.
set -euo pipefail
. "$(dirname "$0")/BenchSupport.sh"

build=$(realpath "${1:-build}")
training_count=${2:-1000}
server=$build/bin/ChaffwickServer
client=$build/bin/chaffwick-script
writer=$build/bin/bench_write_mail
require_programs "$server" "$client" "$writer"
require_commands hyperfine

work=$(mktemp -d "${TMPDIR:-/tmp}/bench-script-client-XXXXXX")
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$work" "$XDG_RUNTIME_DIR"
server_pid=
cleanup() {
    stop_server
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/training" "$work/evaluation"
"$writer" "$work/training" "$training_count"
"$writer" "$work/evaluation" 21 9000000
# A typical message: the one of median size.
message=$(ls -S "$work"/evaluation/* | sed -n 11p)

"$server" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
wait_until_serving
"$client" set DatabaseFile "$work/words.db" >/dev/null
"$client" create DatabaseFile >/dev/null
# Handed to the running server; the count waits behind the training.
"$server" set Spam "$work"/training/*-spam.eml 2>/dev/null
"$server" set Genuine "$work"/training/*-genuine.eml 2>/dev/null
"$client" count Genuine >/dev/null
echo "message of $(stat -c %s "$message") bytes;" \
    "database of $("$client" --result count DatabaseFile) words from $training_count messages"

hyperfine --shell=none --warmup 20 --runs 300 "$client --result set Evaluate $message"
hyperfine --warmup 20 --runs 300 "$client --stdin --result set EvaluateString < $message"

"$client" quit
wait "$server_pid"
server_pid=
