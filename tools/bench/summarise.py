#!/usr/bin/env python3
"""Min / median / max of Google Benchmark counters over several runs.

    summarise.py RUN.json [RUN.json ...] [--counters a,b,c]

Each file is one benchmark run written with --benchmark_out=RUN.json (repetitions in one file count as runs
too; aggregate rows are skipped). Prints, per benchmark and counter, "min / median / max" over the runs.
"""

import argparse
import json
import statistics
import sys
from collections import OrderedDict


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("runs", nargs="+")
    parser.add_argument("--counters", default="", help="comma-separated counters to show (default: all)")
    args = parser.parse_args()
    wanted = [c for c in args.counters.split(",") if c]

    values: "OrderedDict[str, OrderedDict[str, list]]" = OrderedDict()
    for path in args.runs:
        try:
            with open(path, encoding="utf-8") as f:
                doc = json.load(f)
        except (OSError, json.JSONDecodeError) as e:
            print(f"summarise: {path}: {e}", file=sys.stderr)
            return 1
        for row in doc.get("benchmarks", []):
            if row.get("run_type") == "aggregate":
                continue
            name = row.get("run_name", row.get("name", "?"))
            counters = values.setdefault(name, OrderedDict())
            for key, value in row.items():
                if isinstance(value, (int, float)) and not isinstance(value, bool) and key not in (
                        "family_index", "per_family_instance_index", "repetitions", "repetition_index",
                        "threads", "iterations"):
                    if not wanted or key in wanted:
                        counters.setdefault(key, []).append(float(value))

    for name, counters in values.items():
        print(name)
        for key, vs in counters.items():
            print(f"  {key:28s} {min(vs):10.4g} / {statistics.median(vs):10.4g} / {max(vs):10.4g}   ({len(vs)} runs)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
