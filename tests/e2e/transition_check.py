#!/usr/bin/env python3
"""Runs the game headless on the transition check scene and checks the run report: the
"Loading" screen and then the target are entered at the loading style's times."""
import json
import subprocess
import sys
import tempfile
import os

from program import command, timeout

game, data, asset_type = sys.argv[1], sys.argv[2], sys.argv[3]

with tempfile.TemporaryDirectory() as tmp:
    report = os.path.join(tmp, "report.json")
    cmd = command(game, "--headless", "--data", data, "--scene", "transition_check", "--seconds", "4",
                  "--asset-type", asset_type, "--prefs", os.path.join(tmp, "prefs"), "--report", report)
    run = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout(120))
    if run.returncode != 0:
        sys.exit(f"exit code {run.returncode}\n{run.stderr[-3000:]}")
    with open(report) as f:
        r = json.load(f)

scenes = [(s["name"], s["time"]) for s in r["scenes"]]
names = [n for n, _ in scenes]
problems = []
if names != ["transition_check", "Loading", "transition_target"]:
    problems.append(f"scenes entered: {names}")
else:
    loading, target = scenes[1][1], scenes[2][1]
    # Asked at 0.5 s; 0.3 s delay, 0.3 s fade out, then the loading screen.
    if not 1.05 <= loading <= 1.4:
        problems.append(f'"Loading" entered at {loading:.3f} s, expected about 1.1 s')
    # From the built-in store the loading screen shows for 1 s after its fade in, then fades
    # out for 0.3 s. From a bundle it shows while the scene's bundle is fetched and prepared,
    # then fades out for 0.3 s before the prepared scene is let in.
    low, high = (1.25, 1.6) if asset_type == "resource" else (0.3, 0.7)
    if not low <= target - loading <= high:
        problems.append(f"target entered {target - loading:.3f} s after \"Loading\", expected {low} to {high} s")
if r["errors"] != 0:
    problems.append(f"{r['errors']} errors logged")
if problems:
    sys.exit("; ".join(problems) + "\n" + json.dumps(r["scenes"]))
print(f"{asset_type}: scenes {names} at {[round(t, 3) for _, t in scenes]}")
