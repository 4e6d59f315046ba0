#!/usr/bin/env bash
# chaffwick-script filter against bogofilter, in the same run, on the same
# synthetic mail and with databases trained on the same messages:
#
#   (a) one message through `chaffwick-script filter` with a warm server,
#       against `bogofilter -e -p` (passthrough, which also writes the message
#       out with its verdict field); whole processes, timed by hyperfine;
#   (a') the same from a cold start: no server runs, so the filter starts
#       one (the database trained in (a) on disk), waits for it and scores;
#   (b) DELIVERED messages delivered one by one through procmail with the
#       Chaffwick recipe, against procmail with the bogofilter recipe, into
#       Maildir folders by verdict; the best of RUNS runs.
#
#   bench/FilterSpeed.sh [BUILD_DIRECTORY [TRAINING_MESSAGES [DELIVERED [RUNS]]]]
#
# BUILD_DIRECTORY defaults to build; it needs ChaffwickServer,
# chaffwick-script and bench_write_mail. Runs in a private temporary home.
set -euo pipefail
. "$(dirname "$0")/BenchSupport.sh"

use_build "${1:-}"
training_count=${2:-1000}
delivered_count=${3:-1000}
runs=${4:-3}
require_programs "$server" "$client" "$writer"
require_commands hyperfine procmail bogofilter

private_work bench-filter
mkdir "$work/training" "$work/delivered"
"$writer" "$work/training" "$training_count"
"$writer" "$work/delivered" "$delivered_count" 9000000
# A typical message: the one of median size.
message=$(ls -S "$work"/delivered/* | sed -n "$((delivered_count / 2 + 1))p")

start_trained_server "$work/training"
bogofilter_database=$work/bogofilter
mkdir "$bogofilter_database"
bogofilter -d "$bogofilter_database" -s -B "$work"/training/*-spam.eml
bogofilter -d "$bogofilter_database" -n -B "$work"/training/*-genuine.eml
echo "message of $(stat -c %s "$message") bytes;" \
    "databases trained on $training_count messages" \
    "($("$client" --result count DatabaseFile) words in Chaffwick's)"

# (a) One message, warm. bogofilter has no server: each of its runs opens
# its database file, as every delivery does. A single run of either is too
# short for hyperfine to take the shell's start out reliably, so each timed
# command is a shell loop of 100 runs, and a run costs a hundredth of it.
echo
echo "(a) one message, whole process (hyperfine, the mean of a loop of 100 runs)"
hundred() { echo "for _ in \$(seq 100); do $1 < $message > /dev/null; done"; }
hyperfine --warmup 2 --runs 20 --export-csv "$work/one.csv" \
    -n "chaffwick-script --exit-zero filter" "$(hundred "$client --exit-zero filter")" \
    -n "bogofilter -e -p" "$(hundred "bogofilter -d $bogofilter_database -e -p")" >/dev/null
awk -F, 'NR > 1 { printf "%-36s %5.2f ms a message (σ %.2f)\n", $1, $2 * 10, $3 * 10; mean[NR] = $2 }
    END { printf "ratio Chaffwick / bogofilter: %.2f\n", mean[2] / mean[3] }' "$work/one.csv"

# (a') The same from a cold start: before each run every server of this home
# is stopped (SIGTERM, which saves), so the filter starts one. The last one
# started stays for (b).
stop_detached_servers
export -f detached_servers stop_detached_servers
export server work
echo
echo "(a') one message, cold start (hyperfine; each run starts the server)"
hyperfine --shell=bash --warmup 2 --runs 20 --prepare stop_detached_servers \
    --export-csv "$work/cold.csv" -n "chaffwick-script filter (cold start)" \
    "$client --exit-zero filter < $message > /dev/null" >/dev/null
awk -F, 'NR > 1 { printf "%-36s %5.1f ms (σ %.1f)\n", $1, $2 * 1000, $3 * 1000 }' "$work/cold.csv"

# (b) Deliveries through procmail. procmail clears the environment it was
# given (HOME comes from the password database), so each recipe file sets
# what its filter needs before the recipe itself.
write_recipe() { # FILE MAILDIR RECIPE
    {
        echo "HOME=$work"
        echo "PATH=$(dirname "$client"):/usr/bin:/bin"
        echo "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR"
        echo "XDG_CACHE_HOME=$XDG_CACHE_HOME"
        echo "MAILDIR=$2/"
        echo "DEFAULT=\$MAILDIR"
        echo "$3"
    } >"$1"
}
write_recipe "$work/chaffwick.rc" "$work/mail-chaffwick" '
:0 fw
| chaffwick-script --exit-zero filter

:0
* ^X-Spam-Status: Yes
.Spam/

:0
* ^X-Spam-Status: Unsure
.Unsure/'
write_recipe "$work/bogofilter.rc" "$work/mail-bogofilter" "
:0 fw
| bogofilter -d $bogofilter_database -e -p

:0
* ^X-Bogosity: Spam
.Spam/

:0
* ^X-Bogosity: Unsure
.Unsure/"

# Delivers every message with the recipe; prints the seconds taken.
deliver_all() { # RECIPE MAILDIR
    local start
    rm -rf "$2"
    mkdir "$2"
    start=$(now)
    for file in "$work"/delivered/*.eml; do
        procmail "$1" <"$file"
    done
    elapsed "$start" "$(now)"
}

# Each folder's count of messages.
folders() { # MAILDIR
    local folder
    for folder in "" .Spam .Unsure; do
        printf '%s %s  ' "${folder:-inbox}" "$(ls "$1/$folder/new" 2>/dev/null | wc -l)"
    done
}

chaffwick_best=
bogofilter_best=
for _ in $(seq "$runs"); do
    chaffwick_best=$(best "$chaffwick_best" "$(deliver_all "$work/chaffwick.rc" "$work/mail-chaffwick")")
    bogofilter_best=$(best "$bogofilter_best" "$(deliver_all "$work/bogofilter.rc" "$work/mail-bogofilter")")
done
echo
echo "(b) $delivered_count messages ($(du -sb "$work/delivered" | cut -f1) bytes) through procmail, best of $runs runs"
printf '%-10s %8s s %6s ms a message   %s\n' \
    Chaffwick "$chaffwick_best" "$(awk -v s="$chaffwick_best" -v n="$delivered_count" 'BEGIN { printf "%.2f", s * 1000 / n }')" \
    "$(folders "$work/mail-chaffwick")" \
    bogofilter "$bogofilter_best" "$(awk -v s="$bogofilter_best" -v n="$delivered_count" 'BEGIN { printf "%.2f", s * 1000 / n }')" \
    "$(folders "$work/mail-bogofilter")"
echo "ratio Chaffwick / bogofilter: $(awk -v a="$chaffwick_best" -v b="$bogofilter_best" 'BEGIN { printf "%.2f", a / b }')"

stop_detached_servers
