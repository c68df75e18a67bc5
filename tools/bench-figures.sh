#!/usr/bin/env bash
# Runs the frame benchmarks of the README's "Speed and memory" table from an existing build (it
# builds nothing) and prints one line per row of the table: the range (lowest-highest) over the
# repetitions of each figure, wall time and, where the benchmark counts them, the main thread's
# and the whole process's CPU per frame.
#   tools/bench-figures.sh [BUILD_DIR]     (default: build)
#   BENCH_REPS      repetitions of every benchmark (default 3)
#   BENCH_MIN_TIME  seconds each repetition runs at least (default 0.5)
#   BENCH_KEEP      a folder to keep the benchmarks' JSON and console output in (default: removed)
#   BENCH_TIMEOUT   seconds one benchmark executable may take before it counts as failed (default 120)
# Exits 1 when a benchmark is missing, fails, or could not set up its screen (no GL context, the
# hall did not boot); the other rows are still printed. The software GL driver fills on every
# core, so the GL figures are only comparable run against run on a quiet machine.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
reps="${BENCH_REPS:-3}"
min_time="${BENCH_MIN_TIME:-0.5}"
out="${BENCH_KEEP:-}"
limit="${BENCH_TIMEOUT:-120}"
own_out=0
if [[ -z "$out" ]]; then out="$(mktemp -d -t lumo-bench.XXXXXX)"; own_out=1; fi
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy GAME_SOURCE_DIR="$root"

# name, path under the build folder, filter (benchmarks of the executable that the table uses)
benches=(
  "ui_frame_bench tests/engine/ui/ui_frame_bench ."
  "render_bench tests/engine/render/render_bench _GL$"
  "board_bench tests/collection/board/board_bench ."
  "hallscreen_bench tests/hall/screen/hallscreen_bench ."
  "weapon_bench tests/battle/weapon/weapon_bench ."
  "windows_bench tests/battle/windows/windows_bench GunFrameUnderBattleView"
  "viewer_bench tests/collection/viewer/viewer_bench ."
  "store_bench tests/activities/store/store_bench Fling"
  "rank_bench tests/activities/rank/rank_bench ."
)

status=0
start=$(date +%s)
echo "bench-figures: $reps repetitions of at least $min_time s each, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)," \
     "LP_NUM_THREADS=${LP_NUM_THREADS:-unset}"
for entry in "${benches[@]}"; do
  read -r name path filter <<<"$entry"
  bin="$build/$path"
  if [[ ! -x "$bin" ]]; then
    echo "bench-figures: $bin is not built" >&2
    status=1
    continue
  fi
  if ! timeout -k 5 "$limit" "$bin" --benchmark_filter="$filter" --benchmark_repetitions="$reps" --benchmark_min_time="$min_time" \
       --benchmark_out="$out/$name.json" --benchmark_out_format=json >"$out/$name.txt" 2>&1; then
    echo "bench-figures: $name failed or took over $limit s:" >&2
    grep -E "ERROR OCCURRED|could not be set up" "$out/$name.txt" >&2 || tail -5 "$out/$name.txt" >&2
    status=1
  elif grep -q "ERROR OCCURRED" "$out/$name.txt"; then
    echo "bench-figures: $name could not set up:" >&2
    grep "ERROR OCCURRED" "$out/$name.txt" >&2
    status=1
  fi
done

python3 - "$out" <<'EOF' || status=1
import json, os, sys

out = sys.argv[1]
runs = {}  # bench -> name -> [run]
for file in sorted(os.listdir(out)):
    if not file.endswith(".json"):
        continue
    try:
        with open(os.path.join(out, file)) as f:
            data = json.load(f)
    except (OSError, ValueError):
        continue
    for b in data.get("benchmarks", []):
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        runs.setdefault(file[:-5], {}).setdefault(b["run_name"], []).append(b)

SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

def values(bench, name, field):
    """The field of every repetition, in seconds for times (counters named *_ms / *_us too)."""
    got = []
    for b in runs.get(bench, {}).get(name, []):
        if field in ("wall", "cpu"):
            got.append(b["real_time" if field == "wall" else "cpu_time"] * SCALE[b.get("time_unit", "ns")])
        elif field in b:
            v = b[field]
            for suffix, s in (("_ms", 1e-3), ("_us", 1e-6)):
                if field.endswith(suffix):
                    v *= s
            got.append(v)
    return got

def fmt(vals, unit):
    if not vals:
        return "n/a"
    lo, hi = min(vals) / SCALE[unit], max(vals) / SCALE[unit]
    def one(v):
        return f"{v:.2f}" if v < 1 else f"{v:.1f}" if v < 100 else f"{v:.0f}"
    return one(lo) if one(lo) == one(hi) else f"{one(lo)}-{one(hi)}"

def fig(bench, name, field, unit, what):
    return f"{fmt(values(bench, name, field), unit)} {unit} {what}"

def screen(bench, base, off=True, null="_Null", process=True):
    """Null-backend CPU, then the GL wall, main-thread and process CPU of a screen benchmark."""
    parts = []
    if off:
        parts.append(fig(bench, base, "cpu", "us", "CPU no frame"))
    if null is not None:
        parts.append(fig(bench, base + null, "cpu", "us", "CPU null"))
    gl = base + "_GL/real_time"
    gl_parts = [fig(bench, gl, "wall", "ms", "wall GL"), fig(bench, gl, "mainCpu_ms", "ms", "main thread")]
    if process:
        gl_parts.append(fig(bench, gl, "processCpu_ms", "ms", "process CPU"))
    return "; ".join(parts + [", ".join(gl_parts)])

u = "ui_frame_bench"
rows = [
    ("1,000 UI graphics on the null backend (ui_frame_bench): a press, nothing changed, 20 panels moving, "
     "every graphic moved (renderer off / on); raw-quad baseline",
     ", ".join(fmt(values(u, n, "cpu"), "us") for n in
               ("BM_UiFrame1000Graphics/0/0", "BM_UiFrameStatic1000/0", "BM_UiFrame1000Graphics/20/0"))
     + ", " + fmt(values(u, "BM_UiFrame1000AllMoved/0", "cpu"), "us") + " / "
     + fmt(values(u, "BM_UiFrame1000AllMoved/1", "cpu"), "us") + " us; baseline "
     + fmt(values(u, "BM_RawQuads1000", "cpu"), "us") + " us"),
    ("synthetic hall-like GL frame, 1,000 graphics (render_bench)",
     ", ".join([fig("render_bench", "BM_HallFrame_GL", "wall", "ms", "wall"),
                fig("render_bench", "BM_HallFrame_GL", "cpu", "ms", "main thread"),
                fig("render_bench", "BM_HallFrame_GL", "process_cpu_us", "ms", "process CPU")])),
    ("synthetic battle-like GL frame, 200 meshes, 3 particle systems (render_bench)",
     ", ".join([fig("render_bench", "BM_BattleFrame_GL", "wall", "ms", "wall"),
                fig("render_bench", "BM_BattleFrame_GL", "cpu", "ms", "main thread"),
                fig("render_bench", "BM_BattleFrame_GL", "process_cpu_us", "ms", "process CPU")])),
    ("the hall: 12 producing slots, 3 merges, a reward fly, top bar, a message box (board_bench)",
     screen("board_bench", "BM_HallBoardFrame")),
    ("the full hall: board_bench's scene with every hall widget, the 3D gun, a tip, the gold rain (hallscreen_bench)",
     screen("hallscreen_bench", "BM_FullHallFrame")),
    ("the battle with the gun firing, 30 rays a frame, overlays (weapon_bench)",
     screen("weapon_bench", "BM_BattleFrameWithGun", off=False, null="_Null/iterations:1200/real_time")),
    ("the same frame in the booted game under the battle view, 10 words and 5 golds flying (windows_bench)",
     screen("windows_bench", "BM_GunFrameUnderBattleView", off=False, null="_Null/iterations:1200/real_time")),
    ("the gun viewer, its model turning into the render texture, 200 pieces listed (viewer_bench)",
     screen("viewer_bench", "BM_ViewerFrame")),
    ("the shop's gun list flung by a finger over the hall (store_bench)",
     screen("store_bench", "BM_ShopListFling")),
    ("the leaderboards over the hall while the 50-row board is dragged (rank_bench)",
     fig("rank_bench", "BM_LeaderboardScrollFrame", "mainCpu_us", "us", "CPU null")),
]
missing = False
for label, figures in rows:
    print(f"{label}: {figures}")
    missing = missing or "n/a" in figures
sys.exit(1 if missing else 0)
EOF
echo "bench-figures: $(( $(date +%s) - start )) s"
if (( own_out )); then rm -rf "$out"; fi
exit $status
