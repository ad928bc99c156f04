#!/usr/bin/env bash
# Start-up compared with its floor: bench_bare_window (a bare Qt window of
# the same size), the same with one line of text (--text: the floor of any
# window with words in it, which reads the system's font configuration) and
# bench_startup (the program's windows) started in turn, one cold start per
# process, and for each:
#   - exec to main window: from just before the process is started until its
#     window is exposed (mapped), which counts loading the libraries too;
#   - in main: the same moment measured inside the process from main();
#   - peak resident memory and page faults at that moment.
# It prints the minimum and the median of each and the ratios of the
# medians, Zolvin over each floor.
#
# Without QT_QPA_PLATFORM set, both run on an Xvfb server of 240 x 320 that
# the script starts for the series (Qt's offscreen platform when Xvfb is not
# installed); a QT_QPA_PLATFORM of the caller's is used as it is.
#
# Usage: bench/run_startup.sh [runs] [build/bin]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
bin=${2:-build/bin}
program=$bin/bench_startup
bare=$bin/bench_bare_window

for bench in "$program" "$bare"; do
    if [[ ! -x $bench ]]; then
        echo "run_startup.sh: $bench not found; build first: bash scripts/build.sh" >&2
        exit 1
    fi
done

xvfb_pid=
cleanup() { [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null; rm -f "${display_file:-}"; }
trap cleanup EXIT
if [[ -z ${QT_QPA_PLATFORM:-} ]]; then
    if command -v Xvfb >/dev/null; then
        display_file=$(mktemp)
        Xvfb -displayfd 3 -screen 0 240x320x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
        xvfb_pid=$!
        for ((i = 0; i < 100; i++)); do [[ -s $display_file ]] && break; sleep 0.05; done
        [[ -s $display_file ]] || { echo "run_startup.sh: Xvfb did not start" >&2; exit 1; }
        export DISPLAY=:$(<"$display_file") QT_QPA_PLATFORM=xcb
        where="xcb on Xvfb 240x320 ($DISPLAY)"
    else
        export QT_QPA_PLATFORM=offscreen:configfile=$PWD/tests/screens/portrait.json
        where="offscreen 240x320 (no Xvfb installed)"
    fi
else
    where=$QT_QPA_PLATFORM
fi

declare -A exec_ms main_ms peak_mib faults
# one run of a benchmark ($2 and its options) whose figures are appended
# under the name $1
run_one() {
    local name=$1 began output exposed_at
    shift
    began=${EPOCHREALTIME/[.,]/}
    if ! output=$("$@" 2>&1); then
        echo "run_startup.sh: $* failed:" >&2
        echo "$output" >&2
        exit 1
    fi
    exposed_at=$(sed -n 's/^main window exposed at: \([0-9]*\) us$/\1/p' <<<"$output")
    exec_ms[$name]+=" $(awk -v a="$began" -v b="$exposed_at" 'BEGIN { printf "%.1f", (b - a) / 1e3 }')"
    main_ms[$name]+=" $(sed -n 's/^start-up to main window: \([0-9.]*\) ms$/\1/p' <<<"$output")"
    peak_mib[$name]+=" $(sed -n 's/^peak resident memory at the main window: \([0-9.]*\) MiB$/\1/p' <<<"$output")"
    faults[$name]+=" $(sed -n 's/^page faults at the main window: \([0-9]*\)$/\1/p' <<<"$output")"
}

# the median of the numbers given as arguments
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { printf "%.1f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
minimum() { printf '%s\n' "$@" | sort -g | head -n 1; }

# In turn, and each round led by another, so that a burst of other work on
# the machine falls on all alike.
for ((i = 0; i < runs; i++)); do
    case $((i % 3)) in
    0) run_one bare "$bare"; run_one text "$bare" --text; run_one program "$program" ;;
    1) run_one text "$bare" --text; run_one program "$program"; run_one bare "$bare" ;;
    2) run_one program "$program"; run_one bare "$bare"; run_one text "$bare" --text ;;
    esac
done

echo "$runs runs of each, in turn, on $where"
printf '%-16s %-28s %-28s %-20s %s\n' "" "exec to main window (ms)" "in main (ms)" "peak resident (MiB)" \
    "page faults"
declare -A label=([bare]="bare Qt window" [text]="bare, with text" [program]="Zolvin")
for name in bare text program; do
    # shellcheck disable=SC2086 # the lists are words on purpose
    printf '%-16s min %-6s median %-12s min %-6s median %-12s median %-13s median %s\n' \
        "${label[$name]}" \
        "$(minimum ${exec_ms[$name]})" "$(median ${exec_ms[$name]})" \
        "$(minimum ${main_ms[$name]})" "$(median ${main_ms[$name]})" "$(median ${peak_mib[$name]})" \
        "$(median ${faults[$name]})"
done
for floor in bare text; do
    # shellcheck disable=SC2086
    awk -v z="$(median ${exec_ms[program]})" -v b="$(median ${exec_ms[$floor]})" \
        -v zm="$(median ${main_ms[program]})" -v bm="$(median ${main_ms[$floor]})" -v floor="${label[$floor]}" \
        'BEGIN { printf "ratio Zolvin / %s (medians): %.2f exec to main window, %.2f in main\n", floor, z / b, zm / bm }'
done
