#!/usr/bin/env python3
"""Lets the autoplay agent play many whole cycles in one process and checks that it stays sound.

The run must end by itself with status 0, print no sanitizer report (a build with
AddressSanitizer and UndefinedBehaviorSanitizer stops at the first one), and, when asked, hold
no more resident memory after the last cycle than a margin over the second (the first cycle
still loads and caches what every later one reuses).

    python3 tools/soak.py --exe build/debug/fivefold --cycles 20
    python3 tools/soak.py --exe build/release/fivefold --cycles 20 --max-growth 0.10
"""

import argparse
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
GAMES_PER_CYCLE = 5
CYCLE_LINE = re.compile(r"autoplay: cycle (\d+) over; resident memory ([\d.]+) MiB")
SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: \w+Sanitizer")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", type=Path, default=ROOT / "build/release/fivefold")
    parser.add_argument("--cycles", type=int, default=20)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--timeout", type=float, default=None,
                        help="seconds before a run that has not ended counts as stuck (default: 60 a cycle)")
    parser.add_argument("--max-growth", type=float, default=None,
                        help="fail when the resident memory after the last cycle exceeds the second's by more than this share")
    args = parser.parse_args()
    if args.max_growth is not None and args.cycles < 3:
        parser.error("--max-growth compares the last cycle with the second: play at least 3")

    with tempfile.TemporaryDirectory(prefix="fivefold-soak-") as folder:
        command = [str(args.exe), "--headless", "--autoplay", "--autoplay-games", str(args.cycles * GAMES_PER_CYCLE),
                   "--seed", str(args.seed), "--save", str(Path(folder) / "save.db"), "--data", str(ROOT / "data")]
        print(f"soak: {args.cycles} cycles: {' '.join(command)}", flush=True)
        started = time.monotonic()
        timeout = args.timeout or 60.0 * args.cycles
        try:
            run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                 errors="replace", timeout=timeout)
            status, output = run.returncode, run.stdout
        except subprocess.TimeoutExpired as stuck:
            status = f"none: still running after {timeout:.0f} s, stopped"
            output = stuck.stdout.decode(errors="replace") if isinstance(stuck.stdout, bytes) else (stuck.stdout or "")
        seconds = time.monotonic() - started
    resident = {int(cycle): float(mib) for cycle, mib in CYCLE_LINE.findall(output)}
    problems = []
    if status != 0:
        problems.append(f"the run ended with status {status}")
    if SANITIZER_REPORT.search(output):
        problems.append("a sanitizer reported a fault")
    if len(resident) != args.cycles:
        problems.append(f"{len(resident)} of the {args.cycles} cycles ended")
    if args.max_growth is not None and {2, args.cycles} <= resident.keys():
        growth = resident[args.cycles] / resident[2] - 1.0
        print(f"soak: resident memory {resident[2]:.1f} MiB after cycle 2, {resident[args.cycles]:.1f} MiB "
              f"after cycle {args.cycles} ({growth:+.1%}; at most {args.max_growth:+.0%})")
        if growth > args.max_growth:
            problems.append(f"the resident memory grew by {growth:.1%} from cycle 2 to cycle {args.cycles}")
    summary = next((line for line in reversed(output.splitlines()) if "the run is over" in line), "")
    # The summary without its list of every game: "... 100 games played; 505000 coins; ...".
    summary = re.sub(r" \(.*\)", "", summary.split("autoplay: ", 1)[-1])
    print(f"soak: {len(resident)} cycles in {seconds:.0f} s; {summary}")
    if problems:
        tail = "\n".join(output.splitlines()[-60:])
        print(f"soak: FAILED: {'; '.join(problems)}\n--- the run's last lines ---\n{tail}")
        return 1
    print("soak: no sanitizer reports, every cycle played")
    return 0


if __name__ == "__main__":
    sys.exit(main())
