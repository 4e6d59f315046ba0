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

use_build "${1:-}"
training_count=${2:-1000}
require_programs "$server" "$client" "$writer"
require_commands hyperfine

private_work bench-script-client
mkdir "$work/training" "$work/evaluation"
"$writer" "$work/training" "$training_count"
"$writer" "$work/evaluation" 21 9000000
# A typical message: the one of median size.
message=$(ls -S "$work"/evaluation/* | sed -n 11p)
start_trained_server "$work/training"
echo "message of $(stat -c %s "$message") bytes;" \
    "database of $("$client" --result count DatabaseFile) words from $training_count messages"

hyperfine --shell=none --warmup 20 --runs 300 "$client --result set Evaluate $message"
hyperfine --warmup 20 --runs 300 "$client --stdin --result set EvaluateString < $message"

stop_server
