#!/usr/bin/env python3
"""Random play: taps, holds, drags, two-finger touches, the back key and the arrow keys for
60 s of game time from one scene, headless. Fails on a sanitizer report, a crash, any
logged error, or a loading screen that stays up for more than 10 s.

    soak.py GAME DATA SCENE [--seconds S] [--seed N]
    soak.py GAME DATA --dead-end FIXTURE   # the soak must catch the dead end, and the game
                                           # must still reach "title"
    soak.py --self-test                    # the checks on made-up reports
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zlib

from program import command, timeout

LOADING_LIMIT = 10.0  # seconds the loading screen may show
SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:")


def random_script(seconds, seed):
    """Timed input in the format of --script; every finger is lifted before it is used again."""
    rng = random.Random(seed)
    events = []
    free_at = {0: 0.0, 1: 0.0, 2: 0.0}  # when each finger is up again
    t = 0.5
    spot = lambda: [round(rng.random(), 3), round(rng.random(), 3)]
    while t < seconds:
        kind = rng.choices(["tap", "hold", "drag", "two", "back", "arrow"], [40, 15, 15, 10, 4, 16])[0]
        free = [f for f, at in free_at.items() if at <= t]
        if kind in ("tap", "hold", "drag") and free:
            f = free[0]
            if kind == "tap":
                events.append({"t": round(t, 3), "tap": spot(), "finger": f})
                free_at[f] = t + 0.15
            elif kind == "hold":
                hold = rng.uniform(0.3, 3.0)
                events.append({"t": round(t, 3), "down": spot(), "finger": f})
                events.append({"t": round(t + hold, 3), "up": f})
                free_at[f] = t + hold + 0.05
            else:
                duration = rng.uniform(0.1, 1.5)
                events.append({"t": round(t, 3), "drag": {"from": spot(), "to": spot(), "duration": round(duration, 3)},
                               "finger": f})
                free_at[f] = t + duration + 0.05
        elif kind == "two" and len(free) >= 2:
            hold = rng.uniform(0.2, 2.0)
            for f in free[:2]:
                events.append({"t": round(t, 3), "down": spot(), "finger": f})
                events.append({"t": round(t + hold, 3), "up": f})
                free_at[f] = t + hold + 0.05
        elif kind == "back":
            events.append({"t": round(t, 3), "back": True})
        elif kind == "arrow":
            events.append({"t": round(t, 3), "key": rng.choice(["Right", "Left"]), "hold": round(rng.uniform(0.1, 3.0), 3)})
        t += rng.uniform(0.05, 0.6)
    return {"events": sorted(events, key=lambda e: e["t"])}


def loading_problems(report):
    """Every stay on the loading screen longer than the limit."""
    scenes = report.get("scenes", [])
    end = report.get("gameTime", 0)
    problems = []
    for i, s in enumerate(scenes):
        if s["name"] != "Loading":
            continue
        left = scenes[i + 1]["time"] if i + 1 < len(scenes) else end
        if left - s["time"] > LOADING_LIMIT:
            ahead = scenes[i + 1]["name"] if i + 1 < len(scenes) else "(still there at the end)"
            problems.append(f'the loading screen showed for {left - s["time"]:.1f} s from {s["time"]:.1f} s, then {ahead}')
    return problems


def verdict(code, stderr, report):
    """The soak's problems with one run; empty when it passed."""
    problems = []
    if code != 0:
        problems.append(f"exit code {code}")
    problems += [f"sanitizer: {line.strip()}" for line in stderr.splitlines() if any(m in line for m in SANITIZER_MARKS)][:5]
    if report is None:
        problems.append("no report was written")
        return problems
    if report.get("errors", 0):
        problems.append(f'{report["errors"]} error(s) logged')
    return problems + loading_problems(report)


def run_once(game, data, scene, seconds, seed, tmp):
    script = os.path.join(tmp, "script.json")
    with open(script, "w") as f:
        json.dump(random_script(seconds, seed), f)
    report_path = os.path.join(tmp, "report.json")
    if os.path.exists(report_path):
        os.remove(report_path)
    cmd = command(game, "--headless", "--data", data, "--seconds", str(seconds), "--seed", str(seed),
                  "--script", script, "--prefs", os.path.join(tmp, "prefs"), "--report", report_path)
    if scene:
        cmd += ["--scene", scene]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    try:
        result = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout(900), env=env)
    except subprocess.TimeoutExpired:
        return ["the run did not end within 900 s of wall time"], None, ""
    report = None
    if os.path.exists(report_path):
        with open(report_path) as f:
            report = json.load(f)
    return verdict(result.returncode, result.stderr, report), report, result.stderr


def run(game, data, scene, seconds, seed, tmp):
    """Plays until `seconds` of game time have passed in all. The back key on the title quits
    the game, as it should; the child then starts it again, in the scene it left."""
    played, launches, scenes, stderr = 0.0, 0, [], ""
    while played < seconds - 0.5 and launches < 30:
        problems, report, err = run_once(game, data, scene, seconds - played, seed + launches, tmp)
        stderr += err
        launches += 1
        if problems:
            return problems, {"scenes": scenes + (report or {}).get("scenes", [])}, stderr
        offset = played
        scenes += [dict(s, time=s["time"] + offset) for s in report["scenes"]]
        played += max(report.get("gameTime", 0), 0.1)
        if report["scenes"]:
            scene = report["scenes"][-1]["name"]
            if scene == "Loading":  # quit on the way: start where it was going
                scene = ""
    return [], {"scenes": scenes, "gameTime": played, "launches": launches}, stderr


def data_with_fixture(data, fixture, tmp):
    """A copy of the built content (without its bundles) plus one fixture scene."""
    folder = os.path.join(tmp, "data")
    shutil.copytree(data, folder, ignore=shutil.ignore_patterns("bundles"))
    shutil.copy(fixture, os.path.join(folder, "scenes", os.path.basename(fixture)))
    return folder


def self_test():
    at = lambda *pairs: [{"name": n, "time": t} for n, t in pairs]
    cases = [
        ("a quick loading screen", {"scenes": at(("title", 0), ("Loading", 5), ("title", 7)), "gameTime": 60}, 0),
        ("stranded on it", {"scenes": at(("title", 0), ("Loading", 5)), "gameTime": 60}, 1),
        ("a slow one in the middle", {"scenes": at(("Loading", 1), ("x", 12), ("Loading", 20), ("y", 21)), "gameTime": 30}, 1),
    ]
    failed = [what for what, report, want in cases if len(loading_problems(report)) != want]
    if verdict(0, "x.cpp:3: runtime error: signed integer overflow", {"errors": 0, "scenes": []}) == []:
        failed.append("a sanitizer line")
    if verdict(0, "", {"errors": 2, "scenes": []}) == []:
        failed.append("logged errors")
    return failed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game", nargs="?")
    parser.add_argument("data", nargs="?")
    parser.add_argument("scene", nargs="?", default="")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--seed", type=int)
    parser.add_argument("--dead-end")
    parser.add_argument("--self-test", action="store_true")
    a = parser.parse_args()
    if a.self_test:
        failed = self_test()
        sys.exit("the soak's checks miss: " + ", ".join(failed) if failed else 0)
    seed = a.seed if a.seed is not None else zlib.crc32((a.scene or a.dead_end or "first").encode())
    with tempfile.TemporaryDirectory() as tmp:
        if a.dead_end:
            data = data_with_fixture(a.data, a.dead_end, tmp)
            scene = os.path.basename(a.dead_end).split(".")[0]
            problems, report, stderr = run(a.game, data, scene, a.seconds, seed, tmp)
            names = [s["name"] for s in (report or {}).get("scenes", [])]
            if not problems:
                sys.exit(f"the soak passed a dead end (scenes {names})")
            if "title" not in names[names.index("Loading") + 1:] if "Loading" in names else True:
                sys.exit(f"the dead end never reached \"title\": scenes {names}; the soak said: {'; '.join(problems)}")
            if any(p.startswith("sanitizer") or p.startswith("exit code") for p in problems):
                sys.exit("the dead end run broke: " + "; ".join(problems) + "\n" + stderr[-3000:])
            print(f"the soak caught the dead end ({'; '.join(problems)}) and the game went on to \"title\"")
            return
        problems, report, stderr = run(a.game, a.data, a.scene, a.seconds, seed, tmp)
        if problems:
            sys.exit(f"soak of {a.scene or 'the first scene'} (seed {seed}): " + "; ".join(problems) + "\n" + stderr[-4000:])
        names = [s["name"] for s in report["scenes"]]
        print(f"soak of {a.scene or 'the first scene'} (seed {seed}): clean over {report['gameTime']:.0f} s of game time "
              f"in {report['launches']} launch(es); scenes {names[:12]}{' ...' if len(names) > 12 else ''}")


if __name__ == "__main__":
    main()
