#!/usr/bin/env bash
# What Kelo costs while nobody uses it, beside its floor, in one run on one
# private X server (1920×1080, openbox) with a private session bus and fresh
# folders. The floor is build/floors/floor_window: a minimal Qt 6 program showing
# the same black island ("island"), or animating a 16×16 region as the
# equaliser does ("animate", FPS=30, its rate).
#
# First, start-up: the median of START_RUNS (default 7) starts of Kelo and of
# the floor, from fork to the first window mapped (build/floors/time_to_map).
# Then phases, IDLE_SECONDS each (default 60):
#   idle     an ordinary application window (a small Qt window) is active
#   playing  mpv plays a tone over MPRIS (mpv-mpris), the panel closed
#   fullscreen (not by default) a window of build/floors/fullscreen_hide goes
#            full screen FULLSCREEN_RUNS times (default 9): how long Kelo's
#            windows stay up after the window manager's change
# Each prints, for Kelo and its floor: wake-ups a minute (voluntary context
# switches of every thread), involuntary switches a minute, CPU as a share of
# one core, the three busiest threads, and RSS/PSS at the end.
# Usage: bench/idle_cost.sh [build-folder]   (COMPOSITOR=1 runs xcompmgr too; PHASES="idle playing",
# PHASES= for start-up only;
# KELO=path/to/another/kelo measures that build against the same floor)
set -euo pipefail

BUILD=${1:-build}
KELO=${KELO:-$BUILD/bin/kelo}
FLOOR=$BUILD/floors/floor_window
IDLE_SECONDS=${IDLE_SECONDS:-60}
PHASES=${PHASES-idle playing}
for program in "$KELO" "$(dirname "$KELO")/kelo-nowplaying-adapter" "$FLOOR" "$BUILD/floors/time_to_map" \
    "$BUILD/floors/fullscreen_hide"; do
    [ -x "$program" ] || { echo "idle_cost: build $program first" >&2; exit 1; }
done

source "$(dirname "$0")/desktop_session.sh"
bus_address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$work/bus.pid")
pids+=($(cat "$work/bus.pid"))
export DBUS_SESSION_BUS_ADDRESS=$bus_address
sleep 1

# The active application: an ordinary Qt window with the focus.
"$FLOOR" app >/dev/null 2>&1 &
app=$!
pids+=($app)
xdotool search --sync --pid "$app" --name floor windowactivate --sync >/dev/null 2>&1 || true

runs=${START_RUNS:-7}
echo "start to first window mapped (median of $runs):"
echo "  kelo  $("$BUILD/floors/time_to_map" "$runs" "$KELO" 2>/dev/null | awk '/median/ {print $2, $3}')"
echo "  floor $("$BUILD/floors/time_to_map" "$runs" "$FLOOR" island 2>/dev/null | awk '/median/ {print $2, $3}')"

"$KELO" >"$work/kelo.log" 2>&1 &
kelo=$!
pids+=($kelo)
"$FLOOR" island >/dev/null 2>&1 &
floor=$!
pids+=($floor)
sleep 5
xdotool search --name floor windowactivate >/dev/null 2>&1 || true
xdotool mousemove 960 700
sleep 1

# CPU time from schedstat, in nanoseconds: the clock ticks of stat (1/100 s)
# are too coarse for the hundredths of a per cent a phase of seconds shows.
snapshot() {  # <pid>: per thread "<tid>:<name> <voluntary> <involuntary> <ns on the CPU>"
    for t in /proc/"$1"/task/*; do
        printf '%s:%s %s %s %s\n' "${t##*/}" "$(tr ' ' _ <"$t/comm")" \
            "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status")" \
            "$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$t/status")" \
            "$(awk '{print $1}' "$t/schedstat")"
    done | sort
}
memory() {  # "RSS x MB, PSS y MB"
    awk '/^Rss:/ {r = $2} /^Pss:/ {p = $2} END {printf "RSS %.1f MB, PSS %.1f MB", r / 1024, p / 1024}' \
        /proc/"$1"/smaps_rollup
}
report() {  # <label> <before> <after>
    join "$2" "$3" | awk -v s="$IDLE_SECONDS" -v label="$1" '
        { v += $5 - $2; n += $6 - $3; t += $7 - $4; per[$1] = ($5 - $2) * 60 / s }
        END {
            printf "  %-6s %7d wake-ups/min %6d involuntary/min  CPU %.3f %% of a core\n",
                   label, v * 60 / s, n * 60 / s, t * 100 / 1e9 / s
            k = 0
            PROCINFO["sorted_in"] = "@val_num_desc"
            for (name in per) if (per[name] > 0 && k++ < 3) printf "           %-30s %d/min\n", name, per[name]
        }'
}
measure() {  # <phase> <floor pid>
    local f=$2
    snapshot "$kelo" >"$work/k0"
    snapshot "$f" >"$work/f0"
    sleep "$IDLE_SECONDS"
    snapshot "$kelo" >"$work/k1"
    snapshot "$f" >"$work/f1"
    echo "$1 (${IDLE_SECONDS} s):"
    report kelo "$work/k0" "$work/k1"
    report floor "$work/f0" "$work/f1"
    echo "  memory: kelo $(memory "$kelo"); floor $(memory "$f")"
}

for phase in $PHASES; do
    case $phase in
        idle) measure idle "$floor" ;;
        playing)
            ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=600" -ac 2 "$work/tone.ogg"
            mpv --no-config --script=/usr/lib/mpv-mpris/mpris.so --no-video --ao=null --no-terminal \
                --loop "$work/tone.ogg" >/dev/null 2>&1 &
            pids+=($!)
            kill "$floor" 2>/dev/null || true
            "$FLOOR" animate >/dev/null 2>&1 &
            floor=$!
            pids+=($floor)
            sleep 5
            xdotool search --name floor windowactivate >/dev/null 2>&1 || true
            measure playing "$floor"
            ;;
        fullscreen)
            # The active window goes full screen: Kelo's windows hide after the manager's change.
            echo "full-screen window → panels hidden (median of ${FULLSCREEN_RUNS:-9}):"
            "$BUILD/floors/fullscreen_hide" "${FULLSCREEN_RUNS:-9}" "$kelo" | sed 's/^/  /'
            ;;
        *) echo "idle_cost: unknown phase $phase" >&2; exit 2 ;;
    esac
done
