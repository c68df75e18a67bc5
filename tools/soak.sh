#!/usr/bin/env bash
# Plays the game headless for MINUTES of game time on the accelerated clock (the headless host runs
# frames as fast as it can) and prints, per minute of game time, what a long run must keep flat:
# resident memory, open files, save-file writes, the log's size and the data folder's files.
# The game plays itself (lumo --soak: board buys and merges, a battle every three minutes, pauses
# and resumes) and is restarted every SOAK_RUN_MINUTES (default 10) on the same data folder.
#   tools/soak.sh MINUTES [--check]
# --check fails (status 1) when, against the first minute, resident memory grew by more than
# SOAK_RSS_MB (default 48) MB or open files by more than 8, or when a minute wrote more than 120
# saves, added more than 256 kB of log, left more than 8 files in the data folder or met a window
# it had no way out of; and whenever a run ends badly or early or a sanitizer reports.
#   LUMO_BIN   the game (default: build/app/lumo)
#   SOAK_DIR   where the data folder and the log go (default: a fresh temporary folder, removed
#              after a run that passed)
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ || "$1" -lt 1 ]]; then
  echo "usage: tools/soak.sh MINUTES [--check]" >&2
  exit 2
fi
minutes=$1
check=0
[[ "${2:-}" == "--check" ]] && check=1
lumo="${LUMO_BIN:-$root/build/app/lumo}"
run_minutes="${SOAK_RUN_MINUTES:-10}"
rss_bound_mb="${SOAK_RSS_MB:-48}"
dir="${SOAK_DIR:-}"
own_dir=0
if [[ -z "$dir" ]]; then dir="$(mktemp -d -t lumo-soak.XXXXXX)"; own_dir=1; fi
mkdir -p "$dir/data"
log="$dir/game.log"
: >"$log"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Offline: no server answers there, so every run plays the same without one.
export LUMO_SERVERURL_DIS_BELVANE="${LUMO_SERVERURL_DIS_BELVANE:-http://127.0.0.1:1/server/}"
export LUMO_CONFIGURLROOT_DIS_BELVANE="${LUMO_CONFIGURLROOT_DIS_BELVANE:-http://127.0.0.1:1/web/}"

echo "soak: $minutes minutes of game time, a restart every $run_minutes, in $dir"
printf '%6s %4s %9s %5s %6s %9s %5s %5s %6s %7s %6s %5s\n' minute run rss_kb fds saves log_bytes files buys merges battles pauses stuck
done_minutes=0
run=0
status=0
first_rss=-1 first_fds=-1 last_saves=0 last_log=0
wall_start=$(date +%s)
while (( done_minutes < minutes )); do
  run=$((run + 1))
  this=$(( minutes - done_minutes < run_minutes ? minutes - done_minutes : run_minutes ))
  last_saves=0
  reported=0
  # One second more than the run's minutes, so that its last minute is reported.
  while read -r tag kind minute _ rss _ fds _ saves _ buys _ merges _ battles _ pauses _ stuck; do
    # The minute lines only (the player also prints a line per stage won).
    [[ "$tag" == "soak:" && "$kind" == "minute" ]] || continue
    (( minute > this )) && continue
    total=$((done_minutes + minute))
    log_bytes=$(stat -c %s "$log")
    files=$(find "$dir/data" -type f | wc -l)
    printf '%6d %4d %9d %5d %6d %9d %5d %5d %6d %7d %6d %5d\n' "$total" "$run" "$rss" "$fds" "$saves" "$log_bytes" \
      "$files" "$buys" "$merges" "$battles" "$pauses" "$stuck"
    if (( first_rss < 0 )); then first_rss=$rss; first_fds=$fds; fi
    if (( check )); then
      fail=""
      (( rss - first_rss > rss_bound_mb * 1024 )) && fail+=" memory grew by $(( (rss - first_rss) / 1024 )) MB;"
      (( fds - first_fds > 8 )) && fail+=" open files grew from $first_fds to $fds;"
      (( saves - last_saves > 120 )) && fail+=" $((saves - last_saves)) saves in a minute;"
      (( log_bytes - last_log > 256 * 1024 )) && fail+=" the log grew by $((log_bytes - last_log)) bytes in a minute;"
      (( files > 8 )) && fail+=" $files files in the data folder;"
      (( stuck > 0 )) && fail+=" $stuck times a window had no way out;"
      if [[ -n "$fail" ]]; then echo "soak: minute $total:$fail" >&2; status=1; fi
    fi
    last_saves=$saves
    last_log=$log_bytes
    reported=$minute
  done < <("$lumo" --headless --soak --max-seconds "$((this * 60 + 1))" --data "$dir/data" 2>>"$log")
  if ! wait $!; then
    echo "soak: run $run did not end well (see $log)" >&2
    status=1
  fi
  done_minutes=$((done_minutes + this))
  if (( reported < this )); then
    echo "soak: run $run ended after $reported of its $this minutes (see $log)" >&2
    status=1
  fi
  if ! grep -q . < <(find "$dir/data" -name player.data); then
    echo "soak: run $run left no player.data" >&2
    status=1
  fi
done
echo "soak: $minutes minutes of game time in $(( $(date +%s) - wall_start )) s of wall time, $run runs; log $(stat -c %s "$log") bytes"
if grep -qE "AddressSanitizer|LeakSanitizer|runtime error:" "$log"; then
  echo "soak: the sanitizer reported (see $log)" >&2
  status=1
fi
(( status == 0 && own_dir )) && rm -rf "$dir"
exit $status
