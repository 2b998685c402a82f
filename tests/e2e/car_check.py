#!/usr/bin/env python3
"""Runs the car factory and its level headless on a script and checks the run report: the
rack scrolled by the drag, the first car loaded and swapped for the second, the go button
shown two seconds after the arrival and pressed, and the level driven to the finish with
the second car on the carrier's loading point, then the title."""
import json
import os
import subprocess
import sys
import tempfile

from program import command, timeout

game, data, script = sys.argv[1], sys.argv[2], sys.argv[3]

with tempfile.TemporaryDirectory() as tmp:
    report = os.path.join(tmp, "report.json")
    cmd = command(game, "--headless", "--data", data, "--scene", "carloading", "--script", script, "--seconds", "82",
           "--seed", "1", "--window", "1280x720", "--prefs", os.path.join(tmp, "prefs"), "--report", report)
    run = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout(240))
    if run.returncode != 0:
        sys.exit(f"exit code {run.returncode}\n{run.stderr[-3000:]}")
    with open(report) as f:
        r = json.load(f)

events = [(e["kind"], e["time"], e.get("data", {})) for e in r["events"]]
def first(kind, **match):
    for k, t, d in events:
        if k == kind and all(d.get(key) == v for key, v in match.items()):
            return t, d
    return None, None

problems = []
names = [s["name"] for s in r["scenes"]]
if names != ["carloading", "Loading", "carfactory", "Loading", "title"]:
    problems.append(f"scenes entered: {names}")
scene_t = {s["name"]: s["time"] for s in reversed(r["scenes"])}  # first entry of each

_, rack = first("rack-released")
if rack is None or not -3.9 <= rack["y"] <= -3.3:
    problems.append(f"the drag left the rack at {rack}, expected about one layer up (-3.6)")
loaded3, _ = first("car-loaded", car="Car_03(Clone)")
back3, _ = first("car-sent-back", car="Car_03(Clone)")
home3, home = first("car-home", car="Car_03(Clone)")
loaded4, _ = first("car-loaded", car="Car_04(Clone)")
if None in (loaded3, back3, home3, loaded4):
    problems.append(f"the swap did not happen: {[e for e in events if e[0].startswith('car-')]}")
else:
    if not loaded3 < 8.0 <= back3 < home3 < loaded4:
        problems.append(f"swap out of order: loaded {loaded3}, sent back {back3}, home {home3}, next loaded {loaded4}")
    if home["slot"] != "Car03_Collider":
        problems.append(f"Car_03 came home to {home['slot']}")
shown_events = [(t, d) for k, t, d in events if k == "exit-shown"]
shown, shown_data = shown_events[-1] if shown_events else (None, None)
if shown is None or shown_data["car"] != "Car_04(Clone)" or loaded4 is None or not 2.0 <= shown - loaded4 <= 2.1:
    problems.append(f"the go button showed at {shown} ({shown_data}), not 2 s after Car_04 arrived at {loaded4}")
elif not shown < 19.0 < scene_t.get("Loading", 0):
    problems.append(f"the level was loaded at {scene_t.get('Loading')}, not after the press at 19 s")

_, car = first("carrier-car")
if car is None or car["car"] != "Car_04(Clone)" or not car["object"].endswith("CarLoadUpPoint/Car_04_Level(Clone)"):
    problems.append(f"the level's carrier carries {car}")
stop, _ = first("finish-stop-line")
_, end = first("carrier-car-end")
if stop is None:
    problems.append("the carrier never reached the stop line")
if end is None or end["parent"] != "CarLoadUpPoint" or end["x"] < 365:
    problems.append(f"the car did not ride on the loading point to the finish: {end}")
if r["gameData"].get("_LoadUpCarName") != "Car_04(Clone)":
    problems.append(f"_LoadUpCarName is {r['gameData'].get('_LoadUpCarName')!r}")
if r["errors"] != 0:
    problems.append(f"{r['errors']} errors logged\n{run.stderr[-3000:]}")
if problems:
    sys.exit("\n".join(problems))
print(f"car factory: swap done by {loaded4:.2f} s, go button at {shown:.2f} s, finish at {stop:.2f} s")
