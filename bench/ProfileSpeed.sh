#!/usr/bin/env bash
# What the Precise classifier profile costs beside Classic, in the same run,
# on the SpamAssassin public corpus (fetched as ClassifierQuality.sh does):
#   training  ChaffwickServer set Spam / set Genuine on the 3,250 messages of
#             the earlier period, into a new database (the command line's own
#             copy: reading, tokenizing, counting, writing the file);
#   scoring   chaffwick-script score on the 2,796 messages of the later
#             period, against a running server that holds the database;
#   database  the size of the file and its number of words.
# Prints the best of RUNS runs of each, and Precise as a ratio to Classic.
#
#   bench/ProfileSpeed.sh [BUILD_DIRECTORY [RUNS]]
#
# BUILD_DIRECTORY defaults to build (ChaffwickServer and chaffwick-script),
# RUNS to 3.
set -euo pipefail
# shellcheck source=bench/BenchSupport.sh
. "$(dirname "$0")/BenchSupport.sh"

use_build "${1:-}"
runs=${2:-3}
require_programs "$server" "$client"
fetch_spam_assassin_corpus
private_work bench-profile-speed

# Copies, so that training marks no file of the cache.
mkdir -p "$work/training/spam" "$work/training/genuine" "$work/test"
cp "$corpus"/spam-1/*.txt "$work/training/spam"
cp "$corpus"/easy-ham-1/*.txt "$corpus"/hard-ham-1/*.txt "$work/training/genuine"
cp "$corpus"/easy-ham-2/*.txt "$corpus"/spam-2/*.txt "$work/test"

# One run of PROFILE in a home of its own: prints TRAINING SCORING BYTES WORDS
# (the file's lines but its two header lines).
run_profile() { # PROFILE
    local start training scoring
    (
        new_profile_home "$work/home-$1" "$1" "$work/training"
        start=$(now)
        "$server" set Spam "$work/training/spam"/*.txt >/dev/null 2>&1
        "$server" set Genuine "$work/training/genuine"/*.txt >/dev/null 2>&1
        training=$(elapsed "$start" "$(now)")
        "$server" >/dev/null 2>&1 &
        server_pid=$!
        wait_until_serving
        start=$(now)
        "$client" score "$work/../test" >/dev/null 2>&1
        scoring=$(elapsed "$start" "$(now)")
        stop_server
        echo "$training $scoring $(stat -c %s "$work/words.db") $(($(wc -l <"$work/words.db") - 2))"
    )
}

declare -A best_training best_scoring bytes words
for _ in $(seq "$runs"); do
    for profile in Classic Precise; do
        read -r training scoring size count < <(QT_QPA_PLATFORM=offscreen run_profile "$profile")
        best_training[$profile]=$(best "${best_training[$profile]:-}" "$training")
        best_scoring[$profile]=$(best "${best_scoring[$profile]:-}" "$scoring")
        bytes[$profile]=$size
        words[$profile]=$count
    done
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "best of $runs runs; 3,250 messages trained, 2,796 scored"
printf '%-9s %10s %10s %12s %9s\n' profile training scoring 'database B' words
for profile in Classic Precise; do
    printf '%-9s %9ss %9ss %12d %9d\n' "$profile" "${best_training[$profile]}" \
        "${best_scoring[$profile]}" "${bytes[$profile]}" "${words[$profile]}"
done
printf '%-9s %10s %10s %12s %9s\n' ratio \
    "$(ratio "${best_training[Precise]}" "${best_training[Classic]}")" \
    "$(ratio "${best_scoring[Precise]}" "${best_scoring[Classic]}")" \
    "$(ratio "${bytes[Precise]}" "${bytes[Classic]}")" \
    "$(ratio "${words[Precise]}" "${words[Classic]}")"
