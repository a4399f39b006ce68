#!/usr/bin/env bash
# Measures what the running program costs on a private X server at 1920×1080
# with openbox, in fresh private folders:
#   - idle wake-ups: voluntary context switches of all its threads over IDLE_SECONDS
#     with the island shown and nothing playing, per minute, thread by thread;
#   - open/close cost: CPU time (user + system) of CYCLES open/close cycles by the
#     global shortcut, per cycle; then the same for its floor, build/floors/floor_window
#     panel, which paints a 540×380 rounded translucent panel with text in FRAMES frames
#     a cycle (default 43), toggled by SIGUSR1, with Kelo stopped by then;
#   - the frames Kelo's window sends a cycle (Qt's painting log, a second short run
#     of FRAME_CYCLES cycles, since the log costs CPU), and the floor's cost when it
#     paints that many frames a cycle: the floor of painting the same frames.
# Usage: bench/panel_cost.sh [path/to/kelo]   (COMPOSITOR=1 runs xcompmgr too; FLOOR=path)
set -euo pipefail

KELO=${1:-build/bin/kelo}
FLOOR=${FLOOR:-$(dirname "$KELO")/../floors/floor_window}
CYCLES=${CYCLES:-100}
IDLE_SECONDS=${IDLE_SECONDS:-60}
HOLD=${HOLD:-0.6}
FRAME_CYCLES=${FRAME_CYCLES:-5}

source "$(dirname "$0")/desktop_session.sh"
sleep 1
export DBUS_SESSION_BUS_ADDRESS=disabled:

"$KELO" >"$work/kelo.log" 2>&1 &
kelo=$!
pids+=($kelo)
sleep 3

switches() {  # voluntary context switches of every thread
    local total=0 n
    for f in /proc/"$kelo"/task/*/status; do
        n=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$f" 2>/dev/null || echo 0)
        total=$((total + n))
    done
    echo "$total"
}
per_thread() {  # "<tid>:<name> <switches>", one a thread
    for t in /proc/"$kelo"/task/*; do
        printf '%s:%s %s\n' "${t##*/}" "$(tr ' ' _ <"$t/comm")" "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status")"
    done | sort
}
cpu_ms() {  # user + system time of a process (default: Kelo), in milliseconds
    local ticks
    ticks=$(awk '{print $14 + $15}' /proc/"${1:-$kelo}"/stat)
    echo $((ticks * 1000 / $(getconf CLK_TCK)))
}

xdotool mousemove 960 700
per_thread >"$work/before"
s0=$(switches)
sleep "$IDLE_SECONDS"
s1=$(switches)
per_thread >"$work/after"
echo "idle wake-ups: $(((s1 - s0) * 60 / IDLE_SECONDS)) a minute (voluntary context switches, all threads, ${IDLE_SECONDS} s)"
join "$work/before" "$work/after" | awk -v s="$IDLE_SECONDS" '{d = $3 - $2; if (d > 0) printf "  %-32s %d a minute\n", $1, d * 60 / s}'

cycles() {  # $1 open/close cycles of Kelo's panel by the global shortcut
    for _ in $(seq "$1"); do
        xdotool key ctrl+alt+super+space
        sleep "$HOLD"
        xdotool key ctrl+alt+super+space
        sleep "$HOLD"
    done
}

c0=$(cpu_ms)
cycles "$CYCLES"
c1=$(cpu_ms)
echo "open/close: $(((c1 - c0) / CYCLES)) ms of CPU a cycle ($CYCLES cycles, $((c1 - c0)) ms in all)"

kill "$kelo"
wait "$kelo" 2>/dev/null || true

# Each flush of a window's backing store is one frame sent to the X server.
QT_LOGGING_RULES="qt.widgets.painting=true" "$KELO" >"$work/painting.log" 2>&1 &
kelo=$!
pids+=($kelo)
sleep 3
flushes() { grep -c "Flushing QRegion" "$work/painting.log" || true; }
n0=$(flushes)
cycles "$FRAME_CYCLES"
n1=$(flushes)
kill "$kelo"
wait "$kelo" 2>/dev/null || true
kelo_frames=$(((n1 - n0 + FRAME_CYCLES / 2) / FRAME_CYCLES))
echo "open/close frames: $kelo_frames a cycle ($FRAME_CYCLES cycles, Qt's painting log)"

floor_cost() {  # floor_ms: CPU of the floor panel over CYCLES cycles of $1 frames
    FRAMES=$1 "$FLOOR" panel >/dev/null 2>&1 &
    local floor=$! f0 f1
    pids+=($floor)
    sleep 2
    f0=$(cpu_ms "$floor")
    for _ in $(seq "$CYCLES"); do
        kill -USR1 "$floor"
        sleep "$HOLD"
        kill -USR1 "$floor"
        sleep "$HOLD"
    done
    f1=$(cpu_ms "$floor")
    kill "$floor"
    wait "$floor" 2>/dev/null || true
    floor_ms=$((f1 - f0))
}
kelo_ms=$((c1 - c0))
for frames in "${FRAMES:-43}" "$kelo_frames"; do
    floor_cost "$frames"
    echo "floor open/close, $frames frames: $((floor_ms / CYCLES)) ms of CPU a cycle ($CYCLES cycles, $floor_ms ms in all)"
    awk -v k="$kelo_ms" -v f="$floor_ms" -v n="$frames" \
        'BEGIN { if (f > 0) printf "open/close against the floor of %d frames: %.2f×\n", n, k / f }'
done
