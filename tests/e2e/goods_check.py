#!/usr/bin/env python3
"""Runs a goods loading scene headless on a script and checks the run report: goods settle
in each of the three bed slots, one is picked out again, and the exit asks for the kind's
driving level. For food the run goes on into "foodfactory": the bed shows the top good of
each slot (the last entry of each cargo list in the game data) and the truck reaches the
finish.

    goods_check.py GAME DATA KIND SCRIPT SECONDS"""
import json
import os
import subprocess
import sys
import tempfile

from program import command, timeout

game, data, kind, script, seconds = sys.argv[1:6]
scene, level = kind + "loading", kind + "factory"

with tempfile.TemporaryDirectory() as tmp:
    report = os.path.join(tmp, "report.json")
    cmd = command(game, "--headless", "--data", data, "--scene", scene, "--script", script, "--seconds", seconds,
           "--seed", "1", "--prefs", os.path.join(tmp, "prefs"), "--report", report)
    run = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout(240))
    if run.returncode != 0:
        sys.exit(f"exit code {run.returncode}\n{run.stderr[-3000:]}")
    with open(report) as f:
        r = json.load(f)

events = r["events"]
def of(k):
    return [e for e in events if e["kind"] == k]

problems = []
names = [s["name"] for s in r["scenes"]]
if not names or names[0] != scene:
    problems.append(f"scenes entered: {names}")
if r["errors"] != 0:
    problems.append(f"{r['errors']} errors logged")
settled = {e["data"]["slot"] for e in of("goods-settled")}
if settled != {"Left", "Center", "Right"}:
    problems.append(f"goods settled only in {sorted(settled)}")
if not of("goods-picked-out"):
    problems.append("no good was picked out of a slot")
exits = [e["data"]["scene"] for e in of("factory-exit")]
if exits != [level]:
    problems.append(f"the exit asked for {exits}, expected [{level!r}]")

cargo = {slot: r["gameData"].get("_TruckLoadingData" + slot, []) for slot in ("Left", "Center", "Right")}
for slot, goods in cargo.items():
    if not goods:
        problems.append(f"the {slot} slot's cargo list is empty")

if kind == "food":
    if level not in names:
        problems.append(f'"{level}" was never entered: {names}')
    shown = {e["data"]["slot"]: e["data"]["tag"] for e in of("cargo-shown")}
    tops = {slot: goods[-1] for slot, goods in cargo.items() if goods}
    if shown != tops:
        problems.append(f"the level's bed shows {shown}, the cargo lists end in {tops}")
    for e in of("cargo-shown"):
        if e["data"]["good"] != e["data"]["tag"]:
            problems.append(f"display object {e['data']['good']!r} stands for {e['data']['tag']!r}")
    if not of("finish-stop-line"):
        problems.append("the loaded truck never reached the stop line")

if problems:
    sys.exit("; ".join(problems) + "\n" + json.dumps(r["scenes"]) + "\n" + json.dumps(r["gameData"]))
print(f"{kind}: cargo {cargo}, scenes {names}")
