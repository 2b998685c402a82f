#!/usr/bin/env python3
"""Scripted runs of the real program for the ways out of the game and the parents' pieces:

  food-dialog  the back key held in "foodfactory" opens one dialog, the level stays frozen,
               "close" resumes it, a second press and "leave" reach "title";
  title-quit   on "title" the back key ends the program at once;
  home         the home button leaves "assembly" on a second tap within 2 s;
  rating-gate  the rating prompt's gate answered correctly asks for the rating page;
  promo        with a loopback promotion server the button shows a picture and the panel
               lists the sample apps.

Every run also checks that its analytics events pair each "Enter_" with its "Exit_".
    parents_check.py GAME DATA PROMO_DIR MODE
"""
import functools
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading

from program import command, timeout

game, data, promo_dir, mode = sys.argv[1:5]
problems = []


def run(tmp, scene, seconds, events, extra=(), prefs=None, seed=7):
    script = os.path.join(tmp, "script.json")
    with open(script, "w") as f:
        json.dump({"events": events}, f)
    report = os.path.join(tmp, "report.json")
    prefs_dir = os.path.join(tmp, "prefs")
    os.makedirs(prefs_dir, exist_ok=True)
    if prefs is not None:
        with open(os.path.join(prefs_dir, "prefs.json"), "w") as f:
            json.dump(prefs, f)
    cmd = command(game, "--headless", "--data", data, "--scene", scene, "--seconds", str(seconds), "--seed", str(seed),
           "--script", script, "--prefs", prefs_dir, "--report", report, *extra)
    done = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout(180))
    if done.returncode != 0:
        sys.exit(f"exit code {done.returncode}\n{done.stderr[-3000:]}")
    with open(report) as f:
        r = json.load(f)
    if r["errors"] != 0:
        problems.append(f"{r['errors']} errors logged:\n{done.stderr[-2000:]}")
    return r


def events(r, kind):
    return [e for e in r["events"] if e["kind"] == kind]


def scenes(r):
    return [s["name"] for s in r["scenes"]]


def check_analytics(r):
    names = [e["data"]["event"] for e in events(r, "analytics")]
    open_scene = None
    for n in names:
        kind, _, scene = n.partition("_")
        if kind == "Enter":
            if open_scene is not None:
                problems.append(f"Enter_{scene} while {open_scene} was not left: {names}")
            open_scene = scene
        elif kind == "Exit":
            if scene != open_scene:
                problems.append(f"{n} does not pair with Enter_{open_scene}: {names}")
            open_scene = None
    if not names:
        problems.append("no analytics events")


with tempfile.TemporaryDirectory() as tmp:
    if mode == "food-dialog":
        r = run(tmp, "foodfactory", 10, [
            {"t": 1.0, "key": "Escape", "hold": 2.0},
            {"t": 4.0, "tapObject": "UI Root/ConfirmView(Clone)/Close"},
            {"t": 5.0, "back": True},
            {"t": 6.0, "tapObject": "UI Root/ConfirmView(Clone)/Leave"}])
        opened = events(r, "confirm-view")
        if len(opened) != 2:
            problems.append(f"{len(opened)} dialogs opened, expected one per press (2)")
        closed = events(r, "confirm-close")
        if len(closed) != 1 or closed[0]["data"]["timeScaleWhileOpen"] != 0 or closed[0]["data"]["openSeconds"] < 2.5:
            problems.append(f"the level was not frozen until close: {closed}")
        if not events(r, "confirm-leave"):
            problems.append("leave was not tapped")
        if scenes(r)[-1:] != ["title"]:
            problems.append(f"scenes entered: {scenes(r)}")
    elif mode == "title-quit":
        r = run(tmp, "title", 10, [{"t": 1.5, "back": True}])
        if r["gameTime"] > 2.0:
            problems.append(f"the program ran on to {r['gameTime']:.2f} s after the back key at 1.5 s")
    elif mode == "home":
        r = run(tmp, "assembly", 8, [
            {"t": 1.0, "tapObject": "UI Root/Home/HomeButton"},
            {"t": 2.0, "tapObject": "UI Root/Home/HomeButton"}])
        names = scenes(r)
        if "title" not in names:
            problems.append(f"the home button did not leave: {names}")
    elif mode == "rating-gate":
        prefs = {"RateInterval": 4, "CenterRateInterval": -5}
        taps = [{"t": 1.5, "tapObject": "UI Root/Rate/OK"}]
        first = run(tmp, "title", 2.5, taps, prefs=prefs)
        questions = events(first, "gate-question")
        if len(questions) != 1:
            sys.exit(f"the prompt's tap opened {len(questions)} gates")
        right = questions[0]["data"]["right"]
        # The same seed draws the same question: answer it.
        r = run(tmp, "title", 4, taps + [{"t": 2.5, "tapObject": f"UI Root/NumLockView(Clone)/Ans{right + 1}"}], prefs=prefs)
        urls = [e["data"]["url"] for e in events(r, "open-url")]
        if urls != ["https://play.google.com/store/apps/details?id=com.littlehauler.free"]:
            problems.append(f"pages asked for: {urls}")
        wrong = run(tmp, "title", 4, taps + [{"t": 2.5, "tapObject": f"UI Root/NumLockView(Clone)/Ans{(right + 1) % 3 + 1}"}],
                    prefs=prefs)
        if events(wrong, "open-url"):
            problems.append("a wrong answer opened a page")
    elif mode == "promo":
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass
        handler = functools.partial(Quiet, directory=promo_dir)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        url = f"http://127.0.0.1:{server.server_address[1]}/"
        # A headless run's clock races ahead of the downloads, which take wall time: tap the
        # button every half second; once the panel is open its sheet takes the later taps.
        taps = [{"t": 2.0 + 0.5 * i, "tapObject": "UI Root/AdButton/Button"} for i in range(120)]
        r = run(tmp, "title", 90, taps, extra=["--promo-url", url],
                prefs={"RateInterval": -100, "CenterRateInterval": -100})
        server.shutdown()
        button = events(r, "ad-button")
        if len(button) != 1 or button[0]["data"]["app"] == 7:
            problems.append(f"button picture: {button}")
        items = sorted(e["data"]["app"] for e in events(r, "ad-item"))
        if len(items) != 3 or 7 in items or not set(items) <= {3, 4, 5, 6, 8}:
            problems.append(f"panel pictures loaded for apps {items}; expected 3 of the sample apps, never ours (7)")
    else:
        sys.exit(f"unknown mode {mode}")
    check_analytics(r)

if problems:
    sys.exit(f"{mode}: " + "; ".join(problems))
print(f"{mode}: ok; scenes {scenes(r)}")
