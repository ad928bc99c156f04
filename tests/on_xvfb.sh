#!/usr/bin/env bash
# on_xvfb.sh WIDTHxHEIGHT [--openbox] COMMAND...
# Runs COMMAND on an X display of its own, WIDTH x HEIGHT, and with
# --openbox under the openbox window manager, which frames every window
# with a title bar and borders. Xvfb picks a free display number itself, so
# that tests running side by side never share one; openbox counts as ready
# once it has claimed the screen. Everything started here ends with it.
set -euo pipefail
size=$1
shift
manager=
if [ "${1:-}" = --openbox ]; then
    manager=openbox
    shift
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Waits, for at most $1 seconds, until the command after it succeeds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then return 1; fi
        sleep 0.1
    done
}

# -noreset: Xvfb resets itself whenever its last client leaves, and a
# client that connects during the reset is refused; the polls below come and
# go while openbox is still connecting.
Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
if ! wait_for 30 grep -q . "$work/display"; then
    echo "on_xvfb.sh: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

if [ -n "$manager" ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    if ! wait_for 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'; then
        echo "on_xvfb.sh: openbox did not take the screen" >&2
        cat "$work/openbox.log" "$work/xvfb.log" >&2
        exit 1
    fi
    export ZOLVIN_WINDOW_MANAGER=$manager
fi

status=0
"$@" || status=$?
exit $status
