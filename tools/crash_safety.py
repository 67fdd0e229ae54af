#!/usr/bin/env python3
"""Kills the game at random moments and checks its save after every kill.

The autoplay agent plays the whole cycle, round after round, on one save; each run is ended
with SIGKILL after a random wall-clock delay (the process gets no chance to tidy up, as when a
phone ends a game in the background), and the next run goes on from what the save holds. After
each kill the save must open, hold nothing the game could not have written, and no counter may
have gone backwards; the coins must be exactly what the wins paid for, so a win whose reward
was lost by a kill shows as a shortfall.

    python3 tools/crash_safety.py --exe build/release/fivefold --kills 200
"""

import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CLAIM_BASE = 100  # the coins a normal claim pays per win so far (the agent claims normally)
CLAIM_CAP = 10000  # and the most one claim pays
COUNTERS = ("CurrentLevelNumber", "PlayingLevel", "PlayerWins", "PlayerMoney")


class SaveProblem(Exception):
    pass


def shipped_names(data_dir):
    project = json.loads((data_dir / "project.json").read_text())
    scenes = set(project["scenes"]) - {"Boot"}
    hats = json.loads((data_dir / "store" / "hats.json").read_text())
    names = {item["Sprite"] for home in hats["storeItemHome"] for item in home["storeItemList"]}
    return scenes, names


def read_save(path):
    """The save's keys as {key: (type, value)}; opening recovers the write-ahead log, as the game does."""
    if not path.exists():
        return {}
    db = sqlite3.connect(path)
    try:
        check = db.execute("PRAGMA integrity_check").fetchone()[0]
        if check != "ok":
            raise SaveProblem(f"integrity check: {check}")
        return {key: (kind, value) for key, kind, value in db.execute("SELECT key, kind, value FROM kv")}
    except sqlite3.DatabaseError as e:
        raise SaveProblem(f"cannot read the save: {e}") from e
    finally:
        db.close()


def check_value(key, kind, value, scenes, hats):
    """Why the game could not have written this value under this key, or None."""
    def integer(low, high=2**31 - 1):
        if kind != "int" or not isinstance(value, int) or not low <= value <= high:
            return f"expected an int in [{low}, {high}], found {kind} {value!r}"
        return None

    if key in ("CurrentLevelNumber", "PlayingLevel"):
        return integer(1)
    if key in ("PlayerWins", "PlayerMoney", "TotalNumberOfPlaygrounds"):
        return integer(0)
    if key in ("#Muted", "#Fullscreen"):
        return integer(0, 1)
    if key == "PlayingSceneName":
        return None if kind == "string" and value in scenes else f"expected one of {sorted(scenes)}, found {value!r}"
    if key == "PlayerUsingHeadwear":
        return None if kind == "string" and value in hats | {""} else f"expected a hat or nothing, found {value!r}"
    if key in hats:
        return None if kind == "string" else f"expected a string, found {kind}"
    if key == "#PendingClaim":
        try:
            claim = json.loads(value)
        except (TypeError, json.JSONDecodeError):
            return f"expected a JSON object, found {value!r}"
        if (not isinstance(claim, dict) or claim.get("next") not in scenes
                or not isinstance(claim.get("levelLoop"), bool)
                or not isinstance(claim.get("wins"), int) or claim["wins"] < 1):
            return f"expected {{next: scene, levelLoop: bool, wins: int >= 1}}, found {value}"
        return None
    return "a key the game never writes"


def check_save(save, before, scenes, hats):
    problems = [f"{key}: {why}" for key, (kind, value) in sorted(save.items())
                if (why := check_value(key, kind, value, scenes, hats))]
    values = {key: value for key, (_, value) in save.items()}
    for key in COUNTERS:
        if key in before and values.get(key, 0) < before[key]:
            problems.append(f"{key} went back from {before[key]} to {values.get(key, 0)}")
    wins = values.get("PlayerWins", 0)
    pending = "#PendingClaim" in values
    # A claim is saved with the win's next scene, before its popup counts the win.
    claim_wins = json.loads(values["#PendingClaim"]).get("wins") if pending else None
    if pending and claim_wins not in (wins, wins + 1):
        problems.append(f"the pending claim {values['#PendingClaim']} is not for the save's {wins} wins or the next")
    paid_wins = claim_wins - 1 if pending else wins
    owed = sum(min(CLAIM_BASE * win, CLAIM_CAP) for win in range(1, paid_wins + 1))
    if values.get("PlayerMoney", 0) != owed:
        problems.append(f"PlayerMoney is {values.get('PlayerMoney', 0)}; {paid_wins} paid wins "
                        f"(of {wins}{', one claim pending' if pending else ''}) pay {owed}")
    return problems, {key: values[key] for key in COUNTERS if key in values}


def run_once(exe, save_path, seed, delay):
    """Starts the agent on the save and kills it after delay seconds; returns its exit status and log."""
    log = tempfile.TemporaryFile()
    process = subprocess.Popen(
        [str(exe), "--headless", "--autoplay", "--save", str(save_path), "--seed", str(seed),
         "--data", str(ROOT / "data"), "--log-level", "warning"],
        stdout=log, stderr=subprocess.STDOUT)
    try:
        process.wait(timeout=delay)
    except subprocess.TimeoutExpired:
        process.send_signal(signal.SIGKILL)
        process.wait()
    log.seek(0)
    return process.returncode, log.read().decode(errors="replace")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", type=Path, default=ROOT / "build/release/fivefold")
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--max-delay", type=float, default=1.0,
                        help="the longest run before its kill, in seconds (a release build plays a whole cycle in under one)")
    parser.add_argument("--seed", type=int, default=None, help="the generator of kill moments and game seeds")
    parser.add_argument("--keep", type=Path, default=None,
                        help="a folder to keep the save in (otherwise a fresh one, removed when every check passed)")
    args = parser.parse_args()

    seed = args.seed if args.seed is not None else random.randrange(2**32)
    rng = random.Random(seed)
    scenes, hats = shipped_names(ROOT / "data")
    folder = args.keep or Path(tempfile.mkdtemp(prefix="fivefold-kills-"))
    folder.mkdir(parents=True, exist_ok=True)
    save_path = folder / "save.db"
    print(f"crash-safety: {args.kills} kills of {args.exe} within {args.max_delay} s each, seed {seed}, save {save_path}")

    counters, pending_seen, started = {}, 0, time.monotonic()
    for kill in range(1, args.kills + 1):
        delay = rng.uniform(0.0, args.max_delay)
        status, log = run_once(args.exe, save_path, rng.randrange(2**31), delay)
        if status != -signal.SIGKILL:
            print(f"kill {kill}: the game ended by itself with status {status} before its kill at {delay:.2f} s:\n{log[-2000:]}")
            return 1
        try:
            save = read_save(save_path)
            problems, counters = check_save(save, counters, scenes, hats)
        except SaveProblem as e:
            problems = [str(e)]
        if problems:
            print(f"kill {kill} (after {delay:.2f} s): the save at {save_path} is wrong:")
            for problem in problems:
                print(f"  {problem}")
            return 1
        pending_seen += "#PendingClaim" in save
    print(f"crash-safety: {args.kills} kills in {time.monotonic() - started:.0f} s, every save sound; "
          f"{pending_seen} kills left a claim pending; the save ended at {counters}")
    if not args.keep:
        shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
