# Sourced by the cost scripts: a private desktop to measure a program on.
# Starts Xvfb at 1920×1080 with openbox (and xcompmgr when COMPOSITOR=1) on a
# free display, makes fresh private folders with a returning user's settings
# (no welcome alert in the way), and stops all of it on exit. Afterwards:
# `work` is the folder, `pids` the processes to stop (append your own).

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

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Kelo" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cat >"$XDG_CONFIG_HOME/Kelo/defaults.json" <<'JSON'
{"format":"kelo.defaults","version":1,"values":{"kelo.shell.onboardingDone":{"bool":true}}}
JSON
