#!/usr/bin/env bash
# Measures what the running program costs on a private X server at 1920×1080
# with openbox, in fresh private folders:
#   - idle wake-ups: voluntary context switches of all its threads over IDLE_SECONDS
#     with the island shown and nothing playing, per minute, thread by thread;
#   - open/close cost: CPU time (user + system) of CYCLES open/close cycles by the
#     global shortcut, per cycle.
# Usage: bench/panel_cost.sh [path/to/kelo]   (COMPOSITOR=1 runs xcompmgr too)
set -euo pipefail

KELO=${1:-build/bin/kelo}
CYCLES=${CYCLES:-100}
IDLE_SECONDS=${IDLE_SECONDS:-60}
HOLD=${HOLD:-0.6}

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

display=
for n in $(seq 120 160); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
if [ "${COMPOSITOR:-0}" = 1 ]; then
    xcompmgr >/dev/null 2>&1 &
    pids+=($!)
fi
sleep 1

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Kelo" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# A returning user: no welcome alert in the way.
cat >"$XDG_CONFIG_HOME/Kelo/defaults.json" <<'JSON'
{"format":"kelo.defaults","version":1,"values":{"kelo.shell.onboardingDone":{"bool":true}}}
JSON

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
cpu_ms() {  # user + system time of the process, in milliseconds
    local ticks
    ticks=$(awk '{print $14 + $15}' /proc/"$kelo"/stat)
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

c0=$(cpu_ms)
for _ in $(seq "$CYCLES"); do
    xdotool key ctrl+alt+super+space
    sleep "$HOLD"
    xdotool key ctrl+alt+super+space
    sleep "$HOLD"
done
c1=$(cpu_ms)
echo "open/close: $(((c1 - c0) / CYCLES)) ms of CPU a cycle ($CYCLES cycles, $((c1 - c0)) ms in all)"
