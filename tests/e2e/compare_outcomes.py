#!/usr/bin/env python3
"""Compares the end-to-end runs of two builds (e.g. x86-64 and arm64) by what a child sees:
the scenes entered, the star counts and the reward stars of each run report found in both
folders. Physics may differ in its last bits between processors, so positions and times
are only shown, never compared. Exits 1 when an outcome differs, a report is in one folder
only (a run that did not finish) or no report is in both.
    compare_outcomes.py FOLDER_A FOLDER_B"""
import glob
import json
import os
import sys


def outcome(path):
    with open(path) as f:
        r = json.load(f)
    events = r.get("events", [])
    kinds = lambda k: [e.get("data", {}) for e in events if e["kind"] == k]
    return {
        "scenes": [s["name"] if isinstance(s, dict) else s for s in r.get("scenes", [])],
        "stars": [d.get("starCount") for d in kinds("finish-success")],
        "reward stars": len(kinds("reward-star")),
        "errors": r.get("errors"),
    }, {
        "stop line x": [round(d.get("x", 0), 2) for d in kinds("finish-stop-line")],
        "stop line frame": [e["frame"] for e in events if e["kind"] == "finish-stop-line"],
    }


def main(a, b):
    in_a, in_b = ({os.path.basename(p) for p in glob.glob(os.path.join(d, "*.report.json"))} for d in (a, b))
    names = sorted(in_a & in_b)
    if not names:
        sys.exit(f"no run report in both {a} and {b}")
    # A run that did not finish on one side wrote no report: that is a different outcome too.
    differ = False
    for name in sorted(in_a ^ in_b):
        print(f"{name[:-len('.report.json')]:16} MISSING in {b if name in in_a else a}")
        differ = True
    for name in names:
        (oa, pa), (ob, pb) = outcome(os.path.join(a, name)), outcome(os.path.join(b, name))
        same = oa == ob
        differ |= not same
        print(f"{name[:-len('.report.json')]:16} {'same' if same else 'DIFFERENT'}: {oa}")
        if not same:
            print(f"{'':16} the other: {ob}")
        if pa != pb:
            print(f"{'':16} physics: {pa} / {pb}")
    return 1 if differ else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
