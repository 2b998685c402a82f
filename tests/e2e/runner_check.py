#!/usr/bin/env python3
"""Runs the real program on bad command lines, bad files and a bad environment and checks
that each ends quickly with the right exit code and one clear message, never a hang, a
crash, a silent success or a lost report."""
import json
import os
import stat
import subprocess
import sys
import tempfile

from program import command, timeout as scaled

game, data = sys.argv[1], sys.argv[2]
problems = []


def run(args, env=None, timeout=60):
    environment = dict(os.environ, SDL_AUDIODRIVER="dummy")
    environment.update(env or {})
    for key in [k for k, v in environment.items() if v is None]:
        del environment[key]
    try:
        return subprocess.run(command(game, *args), capture_output=True, text=True, timeout=scaled(timeout),
                              env=environment)
    except subprocess.TimeoutExpired:
        return None


def data_without_app(tmp, app_text):
    """A content folder like the built one whose "App" template is missing or replaced."""
    folder = os.path.join(tmp, "data-app")
    os.makedirs(os.path.join(folder, "Resources"))
    for name in os.listdir(data):
        if name != "Resources":
            os.symlink(os.path.join(data, name), os.path.join(folder, name))
    for name in os.listdir(os.path.join(data, "Resources")):
        if name != "App.template.json":
            os.symlink(os.path.join(data, "Resources", name), os.path.join(folder, "Resources", name))
    if app_text is not None:
        with open(os.path.join(folder, "Resources", "App.template.json"), "w") as f:
            f.write(app_text)
    return folder


with tempfile.TemporaryDirectory() as tmp:
    prefs = os.path.join(tmp, "prefs")
    base = ["--headless", "--data", data, "--prefs", prefs, "--seconds", "0.5"]
    fifo = os.path.join(tmp, "fifo")
    os.mkfifo(fifo)
    big = os.path.join(tmp, "big.json")
    with open(big, "w") as f:
        f.write('{"events": []}' + " " * (1 << 20))
    report_dir = os.path.join(tmp, "reports")
    os.makedirs(report_dir)

    # (what, arguments, environment, expected exit: 0, "nonzero", text stderr must hold)
    cases = [
        ("script from /dev/zero", base + ["--script", "/dev/zero"], None, "nonzero", "not a regular file"),
        ("script from /dev/urandom", base + ["--script", "/dev/urandom"], None, "nonzero", "not a regular file"),
        ("script from a pipe nobody writes", base + ["--script", fifo], None, "nonzero", "not a regular file"),
        ("script over 1 MB", base + ["--script", big], None, "nonzero", "larger than"),
        ("--seconds nan", base + ["--seconds", "nan"], None, "nonzero", "finite"),
        ("--seconds inf", base + ["--seconds", "inf"], None, "nonzero", "finite"),
        ("--frame-time nan", base + ["--frame-time", "nan"], None, "nonzero", "finite"),
        ("--frame-time absurdly small", base + ["--frame-time", "1e-30"], None, "nonzero", "between"),
        ("report into a missing folder", base + ["--report", os.path.join(tmp, "no", "such", "r.json")], None,
         "nonzero", "does not exist"),
        ("report that cannot be written", base + ["--report", report_dir], None, "nonzero", "run report"),
        ("empty --prefs", ["--headless", "--data", data, "--prefs", "", "--seconds", "0.5"], None, "nonzero",
         "--prefs"),
        ("windowed without a display", ["--data", data, "--prefs", prefs, "--seconds", "0.5"],
         {"DISPLAY": None, "WAYLAND_DISPLAY": None, "SDL_VIDEODRIVER": None}, "nonzero", "no display"),
        ("App template missing", ["--headless", "--data", data_without_app(tmp, None), "--prefs", prefs,
                                  "--seconds", "0.5"], None, "nonzero", "cannot start"),
    ]
    for what, args, env, expect, text in cases:
        result = run(args, env)
        if result is None:
            problems.append(f"{what}: still running after 60 s")
            continue
        if result.returncode < 0:
            problems.append(f"{what}: killed by signal {-result.returncode}\n{result.stderr[-2000:]}")
        elif (expect == 0) != (result.returncode == 0):
            problems.append(f"{what}: exit code {result.returncode}\n{result.stderr[-2000:]}")
        elif text and text not in result.stderr:
            problems.append(f"{what}: stderr lacks \"{text}\":\n{result.stderr[-2000:]}")

    # A broken App template: same clean ending, with the error in the report.
    os.makedirs(os.path.join(tmp, "b"))
    broken = data_without_app(os.path.join(tmp, "b"), "{ not json")
    report = os.path.join(tmp, "broken.report.json")
    result = run(["--headless", "--data", broken, "--prefs", prefs, "--seconds", "0.5", "--report", report])
    if result is None or result.returncode != 2 or "cannot start" not in result.stderr:
        problems.append(f"broken App template: {result and result.returncode}\n{result and result.stderr[-2000:]}")
    elif json.load(open(report))["errors"] < 1:
        problems.append("broken App template: the report counts no error")

    # Errors before the run loop starts are counted: a corrupt preference file.
    corrupt = os.path.join(tmp, "corrupt-prefs")
    os.makedirs(corrupt)
    with open(os.path.join(corrupt, "prefs.json"), "w") as f:
        f.write("{ broken")
    report = os.path.join(tmp, "prefs.report.json")
    result = run(["--headless", "--data", data, "--prefs", corrupt, "--seconds", "0.5", "--report", report])
    if result is None or result.returncode != 0:
        problems.append(f"corrupt prefs: {result and result.returncode}\n{result and result.stderr[-2000:]}")
    elif json.load(open(report))["errors"] < 1:
        problems.append("corrupt prefs: the report counts no error although the file was moved aside")

    # An empty XDG_DATA_HOME counts as unset: the store goes under $HOME/.local/share.
    home = os.path.join(tmp, "home")
    os.makedirs(home)
    result = run(["--headless", "--data", data, "--seconds", "0.5"], {"HOME": home, "XDG_DATA_HOME": ""})
    if result is None or result.returncode != 0:
        problems.append(f"empty XDG_DATA_HOME: {result and result.returncode}\n{result and result.stderr[-2000:]}")
    elif not os.path.isdir(os.path.join(home, ".local", "share", "LittleHauler")):
        problems.append("empty XDG_DATA_HOME: no preference folder under $HOME/.local/share")

    # 30,000 taps in 0.3 s: the input backlog is worked off in linear time.
    taps = os.path.join(tmp, "taps.json")
    with open(taps, "w") as f:
        json.dump({"events": [{"t": round(i * 1e-5, 5), "tap": [0.5, 0.5]} for i in range(30000)]}, f,
                  separators=(",", ":"))
    result = run(["--headless", "--data", data, "--prefs", prefs, "--seconds", "20", "--script", taps], timeout=60)
    if result is None or result.returncode != 0:
        problems.append(f"30,000 taps: {'still running after 60 s' if result is None else result.returncode}")

if problems:
    sys.exit("\n".join(problems))
print("runner: every bad input ended cleanly")
