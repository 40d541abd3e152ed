#!/usr/bin/env python3
"""Reads a data folder's analytics.jsonl and says when the interstitials came: the finished games before each
(gameCount at the show, which counts the game just ended while its end screens are up) and the play seconds
between two. Exit status 1 when one came in the first three games or two came within 120 s.

usage: tools/balance/ads_check.py DATA_DIR [--first-games N] [--min-gap SECONDS]
"""
import argparse
import json
import os
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("data_dir")
    parser.add_argument("--first-games", type=int, default=3)
    parser.add_argument("--min-gap", type=float, default=120.0)
    args = parser.parse_args()
    games_started = 0
    shown = []  # (game number it belongs to, play seconds, placement)
    with open(os.path.join(args.data_dir, "analytics.jsonl"), encoding="utf-8") as log:
        for line in log:
            try:
                event = json.loads(line)
            except ValueError:
                continue
            if event.get("name") == "game_started":
                games_started += 1
            elif event.get("name") == "interstitial_shown":
                shown.append((games_started, event.get("playSeconds", 0.0), event.get("placement", "")))
    ok = True
    print(f"{games_started} games started, {len(shown)} interstitials")
    previous = None
    for game, seconds, placement in shown:
        gap = "" if previous is None else f", {seconds - previous:.1f} s after the previous one"
        print(f"  game {game}: \"{placement}\" at {seconds:.1f} play s{gap}")
        if game <= args.first_games:
            ok = False
            print(f"    FAULT: in one of the first {args.first_games} games")
        if previous is not None and seconds - previous < args.min_gap:
            ok = False
            print(f"    FAULT: within {args.min_gap:.0f} s of the previous one")
        previous = seconds
    print("ok" if ok else "FAULTS above")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
