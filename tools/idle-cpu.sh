#!/usr/bin/env bash
# The CPU the game costs left idle in its desktop window: build/app/lumo on SDL's X11 driver under
# an Xvfb of its own (the 640 x 1200 window at its 60 fps cap), a fresh --data folder, no server
# (every request fails at once, as with no network). After IDLE_WAIT seconds it prints the share of
# one core the game used over the next IDLE_SECONDS (user + system time from /proc/PID/stat).
#   tools/idle-cpu.sh [--first-run | --played | --both]     (default --first-run)
# --first-run: the hall of a first start, the guide's hand on it. --played: the hall after the
# first-run guide, the record played first on the headless host (lumo --headless --soak). It
# builds nothing.
#   LUMO_BIN        the game (default: build/app/lumo)
#   IDLE_WAIT       seconds before the measurement (default 10)
#   IDLE_SECONDS    seconds measured (default 10)
#   LP_NUM_THREADS  the software GL driver's fill threads (default: each game's own choice)
#   IDLE_RUNS       measurements of each hall (default 1)
#   IDLE_BEFORE     another build's game to measure beside this one, in turn, each on the same
#                   starting record (IDLE_BEFORE_LIBS: a folder its shared libraries are taken from)
# Exits 1 when the X server or the game's window does not start, or the game ends before the
# measurement is over.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lumo="${LUMO_BIN:-$root/build/app/lumo}"
wait_s="${IDLE_WAIT:-10}"
measure_s="${IDLE_SECONDS:-10}"
reps="${IDLE_RUNS:-1}"
other="${IDLE_BEFORE:-}"
case "${1:---first-run}" in
  --first-run) runs=(first-run) ;;
  --played) runs=(played) ;;
  --both) runs=(first-run played) ;;
  *) echo "usage: tools/idle-cpu.sh [--first-run | --played | --both]" >&2; exit 2 ;;
esac
if [[ ! -x "$lumo" ]]; then echo "idle-cpu: $lumo is not built" >&2; exit 1; fi
if [[ -n "$other" && ! -x "$other" ]]; then echo "idle-cpu: $other is not built" >&2; exit 1; fi
for tool in Xvfb xwininfo python3; do
  command -v "$tool" >/dev/null || { echo "idle-cpu: $tool is missing" >&2; exit 1; }
done

dir="$(mktemp -d -t lumo-idle.XXXXXX)"
xvfb_pid=""
game_pid=""
stop() {
  if [[ -n "$game_pid" ]] && kill -0 "$game_pid" 2>/dev/null; then
    kill -TERM "$game_pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$game_pid" 2>/dev/null
  fi
  wait "$game_pid" 2>/dev/null
  game_pid=""
}
cleanup() {
  stop
  if [[ -n "$xvfb_pid" ]]; then kill -TERM "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Offline: no server answers there, so every run starts the same.
export LUMO_SERVERURL_DIS_BELVANE="${LUMO_SERVERURL_DIS_BELVANE:-http://127.0.0.1:1/server/}"
export LUMO_CONFIGURLROOT_DIS_BELVANE="${LUMO_CONFIGURLROOT_DIS_BELVANE:-http://127.0.0.1:1/web/}"
export SDL_AUDIODRIVER=dummy

# A display number the X server picks itself (-displayfd), so that runs side by side never meet. The
# window fits the design height into 85 % of the screen: 1440 lines give it its full 1200.
: >"$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1440x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb_pid=$!
# Ready in a tenth of a second on a quiet machine, over a minute beside a loaded one: waited for
# until it says its number or ends (ten minutes only end a hung one).
for _ in $(seq 6000); do [[ -s "$dir/display" ]] || ! kill -0 "$xvfb_pid" 2>/dev/null && break; sleep 0.1; done
if [[ ! -s "$dir/display" ]]; then
  echo "idle-cpu: Xvfb did not start (see below)" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
display=":$(tr -d '[:space:]' <"$dir/display")"

# utime + stime of a process in clock ticks.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat" 2>/dev/null; }
hz=$(getconf CLK_TCK)
status=0

# One measurement: the game given, in the window, on a copy of the record in $dir/$run.
measure() {  # run label game libs
  local run="$1" label="$2" game="$3" libs="$4"
  local data="$dir/$run.$label"
  rm -rf "$data"
  cp -r "$dir/$run" "$data"
  DISPLAY="$display" SDL_VIDEODRIVER=x11 LD_LIBRARY_PATH="${libs:-${LD_LIBRARY_PATH:-}}" "$game" --data "$data" >"$dir/$run.log" 2>&1 &
  game_pid=$!
  sleep "$wait_s"
  before=$(ticks "$game_pid")
  start_ns=$(date +%s%N)
  sleep "$measure_s"
  after=$(ticks "$game_pid")
  end_ns=$(date +%s%N)
  if [[ -z "$before" || -z "$after" ]] || ! kill -0 "$game_pid" 2>/dev/null; then
    echo "idle-cpu: the game ended before the measurement was over (its log follows)" >&2
    tail -20 "$dir/$run.log" >&2
    status=1
    stop
    return
  fi
  # A game that found no window runs headless, as fast as it can: no figure of the window.
  geometry=$(DISPLAY="$display" xwininfo -root -tree 2>/dev/null | awk '/"Lumo"/ { split($(NF - 1), g, "+"); print g[1]; exit }')
  if [[ -z "$geometry" ]]; then
    echo "idle-cpu: no game window on the X server (its log follows)" >&2
    tail -20 "$dir/$run.log" >&2
    status=1
    stop
    return
  fi
  python3 - "$run" "$before" "$after" "$hz" "$start_ns" "$end_ns" "$wait_s" "$geometry" "${LP_NUM_THREADS:-unset}" "$label" <<'EOF'
import sys
run, before, after, hz, start, end, wait, geometry, threads, label = sys.argv[1:]
seconds = (int(end) - int(start)) / 1e9
share = (int(after) - int(before)) / int(hz) / seconds * 100
hall = "first-run hall" if run == "first-run" else "hall after the guide"
who = "" if label == "this" else f" ({label})"
print(f"idle-cpu: {hall}{who}: {share:.0f}% of one core over {seconds:.1f} s after {wait} s "
      f"(window {geometry}, 60 fps cap, LP_NUM_THREADS={threads})")
EOF
  stop
}

for run in "${runs[@]}"; do
  for ((rep = 1; rep <= reps; ++rep)); do
    rm -rf "${dir:?}/$run"
    mkdir -p "$dir/$run"
    if [[ "$run" == played ]]; then
      # Two minutes of game time on the accelerated clock walk the first-run guide (its battle, the
      # buy and the merge); the trace of a start on that record says where the guide is.
      SDL_VIDEODRIVER=offscreen timeout -k 5 60 "$lumo" --headless --soak --max-seconds 120 --data "$dir/$run" >"$dir/soak.log" 2>&1
      guide=$(SDL_VIDEODRIVER=offscreen timeout -k 5 30 "$lumo" --headless --trace-ui --exit-in-hall --data "$dir/$run" 2>/dev/null |
              awk '/^trace: frame/ { for (i = 1; i < NF; ++i) if ($i == "guide") g = $(i + 1) } END { print g + 0 }')
      if (( guide < 4 )); then
        echo "idle-cpu: the played record is still in the first-run guide (step $guide)" >&2
        status=1
        continue
      fi
    fi
    # The other build first, then this one, on copies of the same record.
    if [[ -n "$other" ]]; then measure "$run" before "$other" "${IDLE_BEFORE_LIBS:-}"; fi
    measure "$run" this "$lumo" ""
  done
done
exit $status
