#!/usr/bin/env python3
"""Kills the game with SIGKILL at random times while it plays itself against the local game server,
and checks after every kill that no counter of the player record ever went back: neither in the
saved record ("player.data") nor in the server's copy. Prints each counter's first and last value
on both sides and every step back it met; exits 1 when there was one (or the game never logged in).

    tools/kill-soak.py [KILLS] [--seed N] [--min SECONDS] [--max SECONDS] [--keep DIR]

KILLS defaults to 100, the time before each kill is drawn from [--min, --max] (default 1 to 12 s of
wall time; the headless game runs faster than real time). The game (LUMO_BIN, default
build/app/lumo) plays with --headless --soak on one data folder throughout; the server
(LUMO_SERVER_BIN, default build/server/lumo_server) runs once for all of it. The save key and the
server settings come from settings.json (LUMO_STORAGEKEY overrides the key).
"""

import argparse
import decimal
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The record's counters that only ever grow, and how their values compare.
COUNTERS = [
    ("CharLevel", int),
    ("CharExpStr", decimal.Decimal),
    ("Stage", int),
    ("MyGunMaxLevel", int),
    ("GuideStep", int),
    ("TotalGem", int),
    ("TotalGoldStr", decimal.Decimal),
    ("PrevActiveTime", float),
]


def read_save(path, key):
    """The record of a save file (UTF-16 units XORed with the key's), or None."""
    try:
        raw = open(path, "rb").read()
    except OSError:
        return None
    units = raw.decode("utf-8", "surrogatepass").encode("utf-16-le", "surrogatepass")
    keys = key.encode("utf-16-le")
    out = bytearray(units)
    for i in range(0, len(out) - 1, 2):
        k = (i // 2) % (len(keys) // 2)
        out[i] ^= keys[2 * k]
        out[i + 1] ^= keys[2 * k + 1]
    try:
        return json.loads(out.decode("utf-16-le", "surrogatepass")).get("PlayerData")
    except ValueError:
        return None


def read_server(db):
    """The server's stored record of the one player, or None."""
    try:
        con = sqlite3.connect("file:%s?mode=ro" % db, uri=True, timeout=10)
        row = con.execute("SELECT record FROM players ORDER BY uid LIMIT 1").fetchone()
        con.close()
    except sqlite3.Error:
        return None
    if not row:
        return None
    record = json.loads(row[0])
    return record if "CharLevel" in record else None


def value(record, name, kind):
    try:
        return kind(record[name])
    except (KeyError, TypeError, ValueError, decimal.InvalidOperation):
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kills", nargs="?", type=int, default=100)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--min", type=float, default=1.0)
    parser.add_argument("--max", type=float, default=12.0)
    parser.add_argument("--keep", default=None, help="folder for the data, the database and the logs (kept)")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)

    lumo = os.environ.get("LUMO_BIN", os.path.join(ROOT, "build/app/lumo"))
    server_bin = os.environ.get("LUMO_SERVER_BIN", os.path.join(ROOT, "build/server/lumo_server"))
    settings_path = os.path.join(ROOT, "settings.json")
    key = os.environ.get("LUMO_STORAGEKEY") or json.load(open(settings_path)).get("StorageKey", "")
    folder = args.keep or tempfile.mkdtemp(prefix="lumo-kill-soak.")
    data = os.path.join(folder, "data")
    server_data = os.path.join(folder, "server")
    os.makedirs(data, exist_ok=True)
    os.makedirs(server_data, exist_ok=True)
    game_log = open(os.path.join(folder, "game.log"), "ab")
    server_log = open(os.path.join(folder, "server.log"), "ab")

    server = subprocess.Popen([server_bin, "--port", "0", "--settings", settings_path, "--data", server_data],
                              stdout=subprocess.PIPE, stderr=server_log, text=True)
    port = None
    for line in server.stdout:
        found = re.match(r"port (\d+)$", line.strip())
        if found:
            port = found.group(1)
            break
    if not port:
        print("kill-soak: the server did not start (see %s)" % folder, file=sys.stderr)
        return 1
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               LUMO_SERVERURL_DIS_BELVANE="http://127.0.0.1:%s/server/" % port,
               LUMO_CONFIGURLROOT_DIS_BELVANE="http://127.0.0.1:%s/web/" % port)

    print("kill-soak: %d kills, seed %d, %.1f-%.1f s before each, in %s" % (args.kills, seed, args.min, args.max, folder))
    best = {"saved": {}, "server": {}}
    first = {"saved": {}, "server": {}}
    last = {"saved": {}, "server": {}}
    backs = []
    below = {"saved": 0, "server": 0}  # readings under a counter's highest so far
    seen = {"saved": 0, "server": 0}
    played = 0.0
    try:
        for kill in range(1, args.kills + 1):
            game = subprocess.Popen([lumo, "--headless", "--soak", "--data", data], stdout=subprocess.DEVNULL,
                                    stderr=game_log, env=env)
            wait = rng.uniform(args.min, args.max)
            time.sleep(wait)
            played += wait
            if game.poll() is not None:
                backs.append("kill %d: the game had ended by itself (status %s)" % (kill, game.returncode))
            game.send_signal(signal.SIGKILL)
            game.wait()
            sides = {"saved": read_save(os.path.join(data, "player.data"), key),
                     "server": read_server(os.path.join(server_data, "server.db"))}
            for side, record in sides.items():
                if record is None:
                    continue
                seen[side] += 1
                for name, kind in COUNTERS:
                    now = value(record, name, kind)
                    if now is None:
                        continue
                    first[side].setdefault(name, now)
                    previous = last[side].get(name)
                    if previous is not None and now < previous:
                        backs.append("kill %d: %s %s went back from %s to %s" % (kill, side, name, previous, now))
                    highest = best[side].get(name)
                    if highest is not None and now < highest:
                        below[side] += 1
                    if highest is None or now > highest:
                        best[side][name] = now
                    last[side][name] = now
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait()

    print("kill-soak: %d kills after %.0f s of play in all; the saved record read after %d, the server's copy after %d"
          % (args.kills, played, seen["saved"], seen["server"]))
    print("%-16s %24s %24s" % ("counter", "saved: first -> highest", "server: first -> highest"))
    for name, _ in COUNTERS:
        cells = []
        for side in ("saved", "server"):
            cells.append("%s -> %s" % (first[side].get(name, "-"), best[side].get(name, "-")))
        print("%-16s %24s %24s" % (name, cells[0], cells[1]))
    status = 0
    if backs:
        print("kill-soak: %d steps back (%d saved and %d server readings below a highest):"
              % (len(backs), below["saved"], below["server"]))
        for line in backs:
            print("  " + line)
        status = 1
    else:
        print("kill-soak: no counter went back")
    if seen["server"] == 0:
        print("kill-soak: the server never held a record: the game did not log in (see %s)" % folder)
        status = 1
    if not args.keep and status == 0:
        shutil.rmtree(folder, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
