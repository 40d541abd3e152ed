#!/usr/bin/env python3
"""Summarises tools/balance/novice_runs.sh output (stdin): per run, the first match's place and whether the
first two matches together earned the cheapest upgrade's price; with --after N, the wins of the matches past
the first N of each run.

usage: tools/balance/novice_runs.sh 40 | tools/balance/summary.py [--after N]
"""
import argparse
import collections
import json
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--after", type=int, default=None)
    args = parser.parse_args()
    runs = collections.defaultdict(list)
    for line in sys.stdin:
        line = line.strip()
        if line:
            match = json.loads(line)
            runs[match["run"]].append(match)
    if args.after is not None:
        later = [m for r in runs.values() for m in r[args.after:]]
        wins = sum(1 for m in later if m["player_place"] == 1)
        print(f"{len(runs)} runs: {wins} wins in {len(later)} matches after the first {args.after}")
        return 0
    top3 = earned = 0
    by_map = collections.defaultdict(lambda: [0, 0])
    for run, matches in sorted(runs.items()):
        first = matches[0]
        in_top3 = first["player_place"] <= 3
        top3 += in_top3
        by_map[first["map"]][0] += in_top3
        by_map[first["map"]][1] += 1
        # The balance after the second pay-out is what the two matches earned (a fresh folder starts at 0 and
        # nothing is spent before the second match when nothing was affordable; what was spent counts too).
        spent = sum(u["price"] for m in matches[1:2] for u in m["upgrades"] if u["via"] == "currency")
        second = matches[1] if len(matches) > 1 else first
        if second["balance"] + spent >= first["cheapest_upgrade"]:
            earned += 1
    n = len(runs)
    print(f"{n} runs: first match top 3 in {top3} ({100 * top3 / max(n, 1):.0f} %), "
          f"the first two earn the cheapest upgrade in {earned} ({100 * earned / max(n, 1):.0f} %)")
    for name, (good, total) in sorted(by_map.items()):
        print(f"  {name}: top 3 in {good} of {total}")
    places = collections.Counter(r[0]["player_place"] for r in runs.values())
    print("  first-match places: " + ", ".join(f"{p}: {places[p]}" for p in sorted(places)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
