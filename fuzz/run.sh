#!/bin/sh
# run.sh BUILD SECONDS [TARGET...]: runs every fuzz target (or those named) for SECONDS, all
# at once, each on its corpus in BUILD/fuzz/corpus/TARGET, seeded from the fixtures, the
# seeds kept in fuzz/seeds and the saved regressions. The source tree is only read: the corpus
# a target grows and its crashing inputs stay in BUILD/fuzz (findings in
# BUILD/fuzz/artifacts/TARGET/); copy each into fuzz/regressions/TARGET/ once it is fixed.
set -u
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=${*:-"archive unpack image picture run"}
# Absolute, since each target runs in it: whatever a run leaves in its working folder stays there.
out=$(cd "$build" && pwd)/fuzz
status=0

# libFuzzer adds what it finds to the first corpus folder only; the others are read.
start() {
    t=$1
    mkdir -p "$out/corpus/$t" "$out/artifacts/$t" "$out/seeds/$t"
    set -- "$out/corpus/$t" "$out/seeds/$t"
    for kept in "$here/seeds/$t" "$here/regressions/$t"; do
        if [ -d "$kept" ]; then set -- "$@" "$kept"; fi
    done
    (cd "$out" && exec "./fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=131072 \
        -print_final_stats=1 -artifact_prefix="$out/artifacts/$t/" "$@") >"$out/$t.log" 2>&1 &
    echo "$!" >"$out/$t.pid"
}

for t in $targets; do start "$t"; done

for t in $targets; do
    pid=$(cat "$out/$t.pid")
    if wait "$pid"; then result=ok; else result=FAILED; status=1; fi
    stats=$(grep -E '^#[0-9]+' "$out/$t.log" | tail -n 1)
    execs=$(grep -E '^stat::number_of_executed_units' "$out/$t.log" | awk '{print $2}')
    echo "fuzz $t: $result, ${execs:-?} executions; last: $stats"
    ls "$out/artifacts/$t" 2>/dev/null | sed "s|^|    finding: $out/artifacts/$t/|"
    [ "$result" = ok ] || tail -n 40 "$out/$t.log"
done
exit $status
