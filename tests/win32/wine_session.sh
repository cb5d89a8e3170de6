#!/usr/bin/env bash
# One Wine session for a test run: Xvfb on a free display, a Wine prefix of the run's own, one
# persistent wineserver. `start DIR [PROBE]` sets it up (the first boot of a prefix takes a while;
# PROBE, the probe program, then warms up Wine's font caches) and writes DIR/env.sh for the tests;
# `stop DIR` ends exactly the processes that start began.
set -euo pipefail

command="${1:?start or stop}"
run_dir="${2:?run directory}"
probe="${3:-}"
wine_dir=/usr/lib/wine

stop_session() {
    [ -f "$run_dir/env.sh" ] || return 0
    # shellcheck source=/dev/null
    . "$run_dir/env.sh"
    timeout 30 "$wine_dir/wineserver" -k 2>/dev/null || true
    for name in hold wineserver xvfb; do
        [ -f "$run_dir/$name.pid" ] || continue
        pid=$(cat "$run_dir/$name.pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        rm -f "$run_dir/$name.pid"
    done
    rm -f "$run_dir/env.sh"
}

start_session() {
    stop_session
    mkdir -p "$run_dir"
    rm -rf "$run_dir/prefix"

    rm -f "$run_dir/display"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x800x24 \
        3>"$run_dir/display" >"$run_dir/xvfb.log" 2>&1 &
    echo $! >"$run_dir/xvfb.pid"
    local display=""
    for _ in $(seq 300); do
        display=$(cat "$run_dir/display" 2>/dev/null || true)
        [ -n "$display" ] && break
        sleep 0.1
    done
    [ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }

    cat >"$run_dir/env.sh" <<ENV
export DISPLAY=:$display
export WINEPREFIX="$run_dir/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export GD_WINE="$wine_dir/wine64"
ENV
    # shellcheck source=/dev/null
    . "$run_dir/env.sh"
    mkdir -p "$WINEPREFIX"
    "$wine_dir/wineserver" -f -p >"$run_dir/wineserver.log" 2>&1 &
    echo $! >"$run_dir/wineserver.pid"
    timeout 300 "$GD_WINE" wineboot --init >"$run_dir/wineboot.log" 2>&1
    if [ -n "$probe" ]; then
        timeout 120 "$GD_WINE" "$probe" warm-up >>"$run_dir/wineboot.log" 2>&1
        "$GD_WINE" "$probe" hold >>"$run_dir/wineboot.log" 2>&1 &
        echo $! >"$run_dir/hold.pid"
    fi
    echo "wine session on $DISPLAY, prefix $WINEPREFIX"
}

case "$command" in
start) start_session ;;
stop) stop_session ;;
*) echo "usage: $0 start DIR [PROBE] | stop DIR" >&2; exit 2 ;;
esac
