#!/usr/bin/env bash
# What the automatic start of ChaffwickServer costs a client, under the
# cleared environment of a mail delivery agent (HOME, PATH and TMPDIR only):
#   warm   chaffwick-script get ScoringMode, with the server running;
#   cold   chaffwick-script --start-server get ScoringMode, no server
#          running: the client starts one, waits for it and sends;
#   fresh  ChaffwickServer get ScoringMode, no server running: the command
#          line's own copy, which quits when done.
# Each figure is the whole run of the command, measured with hyperfine; for
# the cold and fresh runs the server is stopped (SIGTERM) before each run.
#
#   bench/ServerStartSpeed.sh [BUILD_DIRECTORY [RUNS]]
#
# BUILD_DIRECTORY defaults to build; it needs ChaffwickServer and
# chaffwick-script. Runs in a private temporary home.
set -euo pipefail
. "$(dirname "$0")/BenchSupport.sh"

use_build "${1:-}"
runs=${2:-30}
require_programs "$server" "$client"
require_commands hyperfine

work=$(mktemp -d "${TMPDIR:-/tmp}/bench-server-start-XXXXXX")
mkdir "$work/bin" "$work/tmp"
cleared="env -i HOME=$work PATH=$work/bin TMPDIR=$work/tmp"

cleanup() {
    stop_detached_servers
    rm -rf "$work"
}
trap cleanup EXIT
export -f detached_servers stop_detached_servers
export server work

$cleared "$client" --start-server get ScoringMode >/dev/null
hyperfine --shell=none --warmup 20 --runs 300 "$cleared $client get ScoringMode"
hyperfine --shell=bash --warmup 2 --runs "$runs" --prepare stop_detached_servers \
    "$cleared $client --start-server get ScoringMode" \
    "$cleared $server get ScoringMode"
