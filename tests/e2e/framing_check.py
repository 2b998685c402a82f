#!/usr/bin/env python3
"""Framing on every screen shape.

usage: framing_check.py GAME DATA DRIVE_SCRIPT DRIVE_SECONDS

1. The food level driven to its finish, headless, on the narrowest (4:3) and the widest (21:9)
   screens: the run report must show the level camera watching the truck ("framing-watch"),
   the finish reached, and never "truck-out-of-view".
2. Windowed screenshots on a virtual X server (xvfb-run), every camera clearing to magenta
   (--clear-colour): the first and last pixel column and the top row of each shot must hold no
   magenta, i.e. no band of screen that the scene's backdrop leaves uncovered. One more run starts in full
   screen and must fill the whole virtual display.
3. A window enters its start scene once its pictures are decoded, some frames after the run began;
   a script's clock starts with the scene: a tap on the title's play button at t = 0 reaches the
   workshop.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from program import command, timeout as scaled

GAME, DATA, DRIVE, DRIVE_SECONDS = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
TRUCK = "车身1,轮胎1,灯1,排气管1"
PROBE = "FF00FF"
DISPLAY = (2600, 1300)
SHAPES = ["1024x768", "2560x1080"]
# The splash and the logo scene paint their plain cream backdrop with the camera's clear colour
# itself, so the probe colour would fill them by design; every other scene draws its backdrop.
SCENES = ["title", "Loading", "assembly", "selectlevels", "foodloading", "fruitloading", "toyloading", "carloading",
          "foodfactory", "fruitfactory", "toyfactory", "carfactory"]


def run(args, env_extra=None, timeout=240):
    work = tempfile.mkdtemp(prefix="lh-framing-")
    report = os.path.join(work, "report.json")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", **(env_extra or {}))
    cmd = command(GAME, "--data", DATA, "--prefs", work, "--report", report, "--truck", TRUCK, "--seed", "7", *args)
    proc = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=scaled(timeout))
    try:
        if proc.returncode != 0 or not os.path.exists(report):
            return None, f"{' '.join(args)}: exit {proc.returncode}\n{proc.stderr[-2000:]}"
        with open(report, encoding="utf-8") as f:
            return json.load(f), ""
    finally:
        shutil.rmtree(work, ignore_errors=True)


def events(report, kind):
    return [e for e in report.get("events", []) if e.get("kind", e.get("type")) == kind]


def drive(shape):
    report, err = run(["--headless", "--scene", "foodfactory", "--seconds", DRIVE_SECONDS, "--script", DRIVE, "--window", shape])
    if report is None:
        return [err]
    problems = []
    if not events(report, "framing-watch"):
        problems.append(f"{shape}: the level camera did not watch the truck")
    if not events(report, "finish-success"):
        problems.append(f"{shape}: the drive did not reach the finish")
    for e in events(report, "truck-out-of-view"):
        problems.append(f"{shape}: the truck left the view: {json.dumps(e.get('data'))}")
    if report.get("errors", 0):
        problems.append(f"{shape}: {report['errors']} error(s) logged")
    return problems


def shoot(scene, shape, fullscreen=False):
    shots = tempfile.mkdtemp(prefix="lh-shots-")
    args = ["--scene", scene, "--seconds", "2.7", "--screenshot", "2.5", "--shots", shots, "--window", shape,
            "--clear-colour", PROBE]
    if fullscreen:
        args.append("--fullscreen")
    try:
        report, err = run(args)
    finally:
        shutil.rmtree(shots, ignore_errors=True)
    label = f"{scene} at {'full screen' if fullscreen else shape}"
    if report is None:
        return [f"{label}: {err}"]
    shotsTaken = events(report, "screenshot")
    if not shotsTaken or "edgeBand" not in shotsTaken[0].get("data", {}):
        return [f"{label}: no screenshot with an edge count"]
    band = shotsTaken[0]["data"]["edgeBand"]
    problems = []
    if band["left"] or band["right"] or band.get("top", 0):
        problems.append(f"{label}: uncovered band at the edges (left {band['left']}, right {band['right']} "
                        f"of {band['height']} pixels, top {band.get('top', 0)} pixels show the clear colour)")
    if fullscreen and band["height"] != DISPLAY[1]:
        problems.append(f"{label}: the picture is {band['height']} pixels high, not the display's {DISPLAY[1]}")
    return problems


def scripted_start():
    work = tempfile.mkdtemp(prefix="lh-script-")
    script = os.path.join(work, "tap.json")
    with open(script, "w", encoding="utf-8") as f:
        json.dump({"events": [{"t": 0, "tapObject": "Main Camera/Play"}]}, f)
    try:
        report, err = run(["--scene", "title", "--seconds", "6", "--script", script, "--window", "1280x720"])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if report is None:
        return [f"scripted start: {err}"]
    entered = [s["name"] for s in report.get("scenes", [])]
    if "assembly" not in entered:
        return [f"scripted start: a tap at t = 0 on the title's play button did not reach the workshop ({entered})"]
    return []


def main():
    if "DISPLAY" not in os.environ:
        xvfb = shutil.which("xvfb-run")
        if not xvfb:
            print("framing_check: xvfb-run is missing (scripts/setup installs xvfb)")
            return 1
        # Re-run under one virtual X server for every windowed shot.
        return subprocess.call([xvfb, "-a", "-s", f"-screen 0 {DISPLAY[0]}x{DISPLAY[1]}x24", sys.executable, *sys.argv])
    scenes = SCENES
    problems = []
    with ThreadPoolExecutor(max_workers=4) as pool:
        jobs = [pool.submit(drive, shape) for shape in SHAPES]
        jobs += [pool.submit(shoot, scene, shape) for scene in scenes for shape in SHAPES]
        jobs.append(pool.submit(shoot, "title", "1280x720", True))
        jobs.append(pool.submit(scripted_start))
        for job in jobs:
            problems += job.result()
    for p in problems:
        print("FAIL", p)
    print(f"framing_check: {len(jobs)} runs, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
