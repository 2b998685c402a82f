#!/usr/bin/env python3
"""The run from the title through the workshop to level selection, and a level started with a
truck named on the command line.

  workshop_check.py GAME DATA build SCRIPT   title -> play -> fit body, wheels, lamp, exhaust
                                             by drags on named objects -> "selectlevels" ->
                                             the food button asks for "foodloading"
  workshop_check.py GAME DATA truck          "foodfactory" with --truck: the level's truck has
                                             the chosen body, lamp state and smoke
"""
import json
import os
import subprocess
import sys
import tempfile

from program import command, timeout

game, data, mode = sys.argv[1], sys.argv[2], sys.argv[3]
CHOICE = {"Track_Body": "车身3", "Track_Wheel": "轮胎2", "Track_Light": "灯4", "Track_Exhaust": "排气管5"}


def run(args, seconds):
    with tempfile.TemporaryDirectory() as tmp:
        report = os.path.join(tmp, "report.json")
        cmd = command(game, "--headless", "--data", data, "--seconds", str(seconds), "--prefs", os.path.join(tmp, "prefs"),
               "--report", report, *args)
        done = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout(120))
        if done.returncode != 0:
            sys.exit(f"exit code {done.returncode}\n{done.stderr[-3000:]}")
        with open(report) as f:
            return json.load(f), done.stderr


problems = []
if mode == "build":
    # Stops just after the food button's request, before the loader goes on to a scene that
    # other work provides.
    r, err = run(["--scene", "title", "--script", sys.argv[4]], 34.05)
    scenes = [(s["name"], s["time"]) for s in r["scenes"]]
    names = [n for n, _ in scenes]
    if names != ["title", "Loading", "assembly", "Loading", "selectlevels"]:
        problems.append(f"scenes entered: {names}")
    events = r["events"]
    fitted = [(e["data"]["type"], e["data"]["part"], e["time"]) for e in events if e["kind"] == "part-fitted"]
    want = [(0, "车身3"), (1, "轮胎2"), (2, "灯4"), (3, "排气管5")]
    if [(t, p) for t, p, _ in fitted] != want:
        problems.append(f"parts fitted, in order: {fitted}")
    elif len(names) == 5:
        exhaust = fitted[3][2]
        loading, levels = scenes[3][1], scenes[4][1]
        # 4 s, the alert, 1 s, the loader's 0.3 s delay and its 0.3 s fade out: then "Loading".
        if not 5.55 <= loading - exhaust <= 5.75:
            problems.append(f'"Loading" entered {loading - exhaust:.3f} s after the exhaust, expected about 5.6 s')
        # The loading screen shows for 1 s after its fade in, then fades out.
        if not 1.25 <= levels - loading <= 1.6:
            problems.append(f'"selectlevels" entered {levels - loading:.3f} s after "Loading"')
    chosen = [e["data"] for e in events if e["kind"] == "level-chosen"]
    if chosen != [{"scene": "foodloading", "accepted": True}]:
        problems.append(f"level buttons: {chosen}, expected one accepted request for foodloading")
    if r["gameData"] is None or r["gameData"]["_TrackInfo"] != CHOICE:
        problems.append(f"the record at the end: {r['gameData'] and r['gameData']['_TrackInfo']}")
elif mode == "truck":
    arg = ",".join(CHOICE[k] for k in ("Track_Body", "Track_Wheel", "Track_Light", "Track_Exhaust"))
    r, err = run(["--scene", "foodfactory", "--truck", arg], 1)
    ready = [e["data"] for e in r["events"] if e["kind"] == "truck-ready"]
    # Smoke 4 is the orange smoke of "排气管5".
    if ready != [{"truck": "Truck3(Clone)", "light": "Light04", "smoke": 4}]:
        problems.append(f"the level's truck: {ready}")
    if r["gameData"] is None or r["gameData"]["_TrackInfo"] != CHOICE:
        problems.append(f"the record: {r['gameData'] and r['gameData']['_TrackInfo']}")
    bad = subprocess.run(command(game, "--headless", "--data", data, "--seconds", "1", "--truck", "车身3,灯4"),
                         capture_output=True, text=True, timeout=timeout(60))
    if bad.returncode != 2 or "BODY,WHEEL,LIGHT,EXHAUST" not in bad.stderr:
        problems.append(f"--truck with two names: exit {bad.returncode}, {bad.stderr[-300:]!r}")
else:
    sys.exit(f"unknown mode {mode}")

if r["errors"] != 0:
    problems.append(f"{r['errors']} errors logged\n{err[-2000:]}")
if problems:
    sys.exit("\n".join(problems))
print(f"workshop {mode}: ok")
