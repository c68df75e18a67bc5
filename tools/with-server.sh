#!/usr/bin/env bash
# Runs a command with the local game server beside it: starts lumo_server on a free port of
# 127.0.0.1, points the game's server and configuration addresses at it, runs the command, then
# stops the server. Exits with the command's status. The server's log (in the temporary folder)
# is removed when the server ended cleanly, and kept, its path printed, when it did not.
#   LUMO_SERVER_BIN   the server executable (default: build/server/lumo_server)
#   LUMO_SERVER_DATA  the server's data folder (database, switch file, log; default: its own)
# When LUMO_SERVERURL_DIS_BELVANE is already set, no server is started.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [[ $# -eq 0 ]]; then
  echo "usage: tools/with-server.sh COMMAND [ARGS...]" >&2
  exit 2
fi
if [[ -n "${LUMO_SERVERURL_DIS_BELVANE:-}" ]]; then
  exec "$@"
fi

server_bin="${LUMO_SERVER_BIN:-$root/build/server/lumo_server}"
if [[ ! -x "$server_bin" ]]; then
  echo "with-server: no server at $server_bin; the game runs without one" >&2
  exec "$@"
fi

server_args=(--port 0 --settings "${LUMO_SERVER_SETTINGS:-$root/settings.json}")
temporary_log=0
if [[ -n "${LUMO_SERVER_DATA:-}" ]]; then
  mkdir -p "$LUMO_SERVER_DATA"
  server_args+=(--data "$LUMO_SERVER_DATA")
  server_log="$LUMO_SERVER_DATA/server.log"
else
  server_log="$(mktemp -t lumo-server.XXXXXX.log)"
  temporary_log=1
fi
out="$(mktemp -t lumo-server-port.XXXXXX)"
"$server_bin" "${server_args[@]}" >"$out" 2>>"$server_log" &
server_pid=$!
cleanup() {
  # The server ends cleanly on the terminal's signal (status 0); any other end (it died on its
  # own, or refused to start) keeps its log for a look.
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
  local status=$?
  rm -f "$out"
  if [[ $status -eq 0 ]]; then
    [[ $temporary_log -eq 1 ]] && rm -f "$server_log"
  else
    echo "with-server: the game server did not end cleanly (status $status); its log: $server_log" >&2
  fi
}
trap cleanup EXIT

port=""
for _ in $(seq 1 100); do
  port="$(sed -n 's/^port \([0-9][0-9]*\)$/\1/p' "$out" | head -n1)"
  [[ -n "$port" ]] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
if [[ -z "$port" ]]; then
  echo "with-server: the server did not start (log: $server_log); the game runs without one" >&2
  "$@"
  exit $?
fi

export LUMO_SERVERURL_DIS_BELVANE="http://127.0.0.1:$port/server/"
export LUMO_CONFIGURLROOT_DIS_BELVANE="http://127.0.0.1:$port/web/"
echo "with-server: game server on 127.0.0.1:$port (log: $server_log)" >&2
"$@"
exit $?
