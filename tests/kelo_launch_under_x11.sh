#!/usr/bin/env bash
# Starts kelo on a private X server with openbox, waits for its launch lines,
# sends SIGTERM and checks that it stops through its stop steps.
set -euo pipefail
kelo="$1"
work=$(mktemp -d)
cleanup() {
  [ -n "${kelo_pid:-}" ] && kill -9 "$kelo_pid" 2>/dev/null || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for n in $(seq 150 190); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  x_pid=$!
  for _ in $(seq 1 100); do
    xdpyinfo -display ":$n" >/dev/null 2>&1 && break
    kill -0 "$x_pid" 2>/dev/null || break
    sleep 0.05
  done
  if xdpyinfo -display ":$n" >/dev/null 2>&1; then display=":$n"; break; fi
  unset x_pid
done
[ -n "${display:-}" ] || { echo "no X server"; exit 1; }
export DISPLAY="$display"
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
sleep 0.5

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export KELO_SYSTEM_LOG=stderr QT_QPA_PLATFORM=xcb
"$kelo" >"$work/out.log" 2>&1 &
kelo_pid=$!
for _ in $(seq 1 100); do
  grep -q 'Kelo launch v' "$work/out.log" && break
  sleep 0.05
done
sleep 0.5
kill -TERM "$kelo_pid"
status=0
wait "$kelo_pid" || status=$?
unset kelo_pid
cat "$work/out.log"
grep -q '\[app\] notice: Kelo launch v' "$work/out.log"
grep -q '\[app\] info: Kelo iniciado; Linux' "$work/out.log"
grep -q '\[app\] info: Kelo encerrando' "$work/out.log"
grep -q '\[app\] info: Kelo encerrado' "$work/out.log"
[ "$status" -eq 0 ] || { echo "kelo exited with $status"; exit 1; }
test -f "$work/config/Kelo/defaults.json"
echo "kelo started and stopped cleanly"
