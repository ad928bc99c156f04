#!/usr/bin/env bash
# Runs bench_startup in 10 fresh processes (one cold start each, the honest
# figure) and prints the minimum and the median of:
#   - start-up to main window, measured inside the process from main();
#   - the whole process, exec to exit, measured here: it adds what comes
#     before main (loading Qt's libraries) and the tear-down;
#   - peak resident memory at the main window.
# Usage: bench/run_startup.sh [path/to/bench_startup] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${1:-build/bin/bench_startup}
runs=${2:-10}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

if [[ ! -x $bench ]]; then
    echo "run_startup.sh: $bench not found; build first: bash scripts/build.sh" >&2
    exit 1
fi

startup=() process=() peak=()
for ((i = 0; i < runs; i++)); do
    began=$(date +%s%N)
    if ! output=$("$bench" 2>&1); then
        echo "run_startup.sh: run $((i + 1)) failed:" >&2
        echo "$output" >&2
        exit 1
    fi
    ended=$(date +%s%N)
    startup+=("$(sed -n 's/^start-up to main window: \([0-9.]*\) ms$/\1/p' <<<"$output")")
    peak+=("$(sed -n 's/^peak resident memory at the main window: \([0-9.]*\) MiB$/\1/p' <<<"$output")")
    process+=("$(awk -v a="$began" -v b="$ended" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')")
done

# min and median of the numbers given as arguments
summary() {
    printf '%s\n' "$@" | sort -g | awk '
        { v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "min %.1f, median %.1f", v[1], m }'
}

echo "$runs runs of $bench on $QT_QPA_PLATFORM"
echo "start-up to main window (ms):    $(summary "${startup[@]}")"
echo "whole process, exec to exit (ms): $(summary "${process[@]}")"
echo "peak resident memory (MiB):      $(summary "${peak[@]}")"
