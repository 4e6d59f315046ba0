# What the corpus scripts of bench/ share; sourced, not run. Times are
# wall-clock seconds with three decimals.

# Fails with a hint when a program is not there to run.
require_programs() {
    local program
    for program in "$@"; do
        if [ ! -x "$program" ]; then
            echo "$program is missing: build it first" >&2
            exit 1
        fi
    done
}

now() { date +%s.%N; }
elapsed() { awk -v start="$1" -v end="$2" 'BEGIN { printf "%.3f", end - start }'; }
# The smaller of a best time so far (empty at first) and a new one.
best() { awk -v best="$1" -v new="$2" 'BEGIN { print (best == "" || new < best) ? new : best }'; }
rate() { awk -v count="$1" -v seconds="$2" 'BEGIN { printf "%.0f", count / seconds }'; }

# Points HOME and the XDG directories into a fresh folder of $work for one
# run and copies $work/corpus there: sets $home and $files.
fresh_run() {
    home=$work/run
    rm -rf "$home"
    mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
    chmod 700 "$home" "$home/runtime"
    cp -r "$work/corpus" "$home/files"
    files=$home/files
    export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
        XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/runtime
}

# Writes $count messages with $writer into $work/corpus and says what they are.
write_corpus() {
    mkdir "$work/corpus"
    "$writer" "$work/corpus" "$count"
    echo "$count messages ($(du -sb "$work/corpus" | cut -f1) bytes), half of them spam;" \
        "best of $runs runs"
}
