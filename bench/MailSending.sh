#!/usr/bin/env bash
# Sending queued messages through an outbound chain of the mail daemon:
# Outbox, then Quipster with the real fortune program, then the folder
# sender, in messages per second. Two more runs show how much of that is the
# daemon's own work: the same chain with Quipster's fortune_program set to
# /bin/true (a program is still started for every message, but it prints
# nothing and costs nothing), and the chain without Quipster (the daemon,
# Outbox and the folder sender alone). Each run queues fresh copies of the
# messages with "chaffwick-maildaemon queue" first (not timed); the time is
# that of "chaffwick-maildaemon send", wall-clock, start-up included.
#
#   bench/MailSending.sh [BUILD_DIRECTORY [MESSAGES [RUNS]]]
#
# BUILD_DIRECTORY defaults to build; it needs chaffwick-maildaemon, the
# add-ons and bench_write_mail. Runs in a private temporary home under
# $TMPDIR (default /tmp). The folder sender flushes every message to the
# disk, so the file system there weighs on the daemon's share: the script
# names it.
set -euo pipefail
. "$(dirname "$0")/BenchSupport.sh"

build=$(realpath "${1:-build}")
count=${2:-1000}
runs=${3:-3}
daemon=$build/bin/chaffwick-maildaemon
writer=$build/bin/bench_write_mail
addons=$build/lib/chaffwick/mail-filters
require_programs "$daemon" "$writer"
for addon in Outbox Quipster; do
    if [ ! -f "$addons/$addon.so" ]; then
        echo "$addons/$addon.so is missing: build it first" >&2
        exit 1
    fi
done
if [ ! -x /bin/fortune ] && [ ! -x /usr/games/fortune ]; then
    echo "fortune is not installed (scripts/install-dependencies.sh installs it)" >&2
    exit 1
fi
fortunes=/usr/share/games/fortunes/fortunes

work=$(mktemp -d "${TMPDIR:-/tmp}/bench-mail-sending-XXXXXX")
trap 'rm -rf "$work"' EXIT
write_corpus
echo "work folder $work on $(stat -f -c %T "$work")"

# One timed send in a fresh home through the chain of kind $1: fortune,
# true or plain. Prints the seconds taken.
send_run() {
    local chain index start seconds
    fresh_run
    mkdir -p "$home/mail/out" "$home/sent"
    chain=$("$daemon" new-chain Bench)
    "$daemon" set-meta "$chain" path "$home/mail/out" >/dev/null
    "$daemon" add-filter "$chain" Outbox >/dev/null
    if [ "$1" != plain ]; then
        index=$("$daemon" add-filter "$chain" Quipster)
        "$daemon" set-filter "$chain" "$index" tag_line $'Fortune Cookie Says:\n\n' >/dev/null
        if [ -f "$fortunes" ]; then
            "$daemon" set-filter "$chain" "$index" fortune_file "$fortunes" >/dev/null
        fi
        if [ "$1" = true ]; then
            "$daemon" set-filter "$chain" "$index" fortune_program /bin/true >/dev/null
        fi
    fi
    "$daemon" set-sender "$chain" folder "$home/sent" >/dev/null
    "$daemon" queue "$files"/*.eml >/dev/null
    start=$(now)
    if ! "$daemon" send "$chain" >"$work/send.out" 2>"$work/send.err"; then
        echo "the send failed:" >&2
        head -5 "$work/send.err" >&2
        exit 1
    fi
    seconds=$(elapsed "$start" "$(now)")
    if [ "$(tail -n 1 "$work/send.out")" != "Sent $count of $count messages." ] ||
        [ "$(find "$home/sent" -type f | wc -l)" -ne "$count" ]; then
        echo "the send did not deliver $count messages:" >&2
        tail -n 1 "$work/send.out" >&2
        exit 1
    fi
    echo "$seconds"
}

best_fortune=
best_true=
best_plain=
for _ in $(seq "$runs"); do
    best_fortune=$(best "$best_fortune" "$(send_run fortune)")
    best_true=$(best "$best_true" "$(send_run true)")
    best_plain=$(best "$best_plain" "$(send_run plain)")
done

printf '%-52s %8s %12s\n' "chain" "seconds" "messages/s"
printf '%-52s %8s %12s\n' "Outbox, Quipster (fortune), folder sender" \
    "$best_fortune" "$(rate "$count" "$best_fortune")"
printf '%-52s %8s %12s\n' "Outbox, Quipster (fortune_program /bin/true), folder" \
    "$best_true" "$(rate "$count" "$best_true")"
printf '%-52s %8s %12s\n' "Outbox, folder sender (no Quipster)" \
    "$best_plain" "$(rate "$count" "$best_plain")"
awk -v plain="$best_plain" -v quick="$best_true" -v full="$best_fortune" 'BEGIN {
    share = 100 * plain / full
    printf "starting a program for each message: %.1f%% of the run with fortune\n",
        100 * (quick - plain) / full
    printf "the daemon'"'"'s own work (no Quipster): %.1f%% of the run with fortune;" \
        " goal under 10%%: %s\n", share, share < 10 ? "met" : "not met"
}'
