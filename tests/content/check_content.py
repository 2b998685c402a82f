#!/usr/bin/env python3
"""The content checker on a small broken content folder made here: it must fail and name
every kind of problem, not just the first. With --real DATA it must pass on the real content."""
import io
import os
import struct
import subprocess
import sys
import tempfile
import wave
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from program import command, timeout  # noqa: E402

game = sys.argv[1]

if len(sys.argv) > 3 and sys.argv[2] == "--real":
    run = subprocess.run(command(game, "--check-content", "--data", sys.argv[3]), capture_output=True, text=True,
                         timeout=timeout(120))
    print(run.stdout.strip())
    if run.returncode != 0:
        sys.exit(run.stderr[-4000:])
    sys.exit(0)


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def clip(root, name, seconds):
    full = os.path.join(root, "Resources", "Audios", name + ".wav")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with wave.open(full, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(8000)
        w.writeframes(struct.pack("<h", 0) * int(seconds * 8000))


with tempfile.TemporaryDirectory() as root:
    write(root, "settings/project.json", '{"scenes": ["start", "gone"], "tags": ["Untagged", "Truck"], "layers": ["Default"]}')
    write(root, "scenes/start.scene.json", """{"objects": [
        {"name": "A", "tag": "NoSuchTag"},
        {"name": "B", "components": [{"type": "NoSuchComponent"}]},
        {"name": "C", "components": [{"type": "Camera", "orthographicSize": "big"}]}
    ]}""")
    write(root, "Resources/Prefabs/Thing.template.json", '{"name": "Thing", "children": [{"template": "Prefabs/Missing"}]}')
    write(root, "anim/Driver.controller.json", '{"states": [{"name": "Defult", "clip": {"length": 1}}]}')
    clip(root, "long_shot", 4.0)
    clip(root, "short_loop", 1.0)
    write(root, "manifest.json", """{
      "clips": {"oneshot": ["long_shot", "absent_clip"], "loop": ["short_loop"]},
      "sprites": ["absent_sprite"], "templates": ["Prefabs/Absent"], "scenes": ["absent_scene"],
      "tags": ["Trailer"], "layers": ["Water Ignore"], "sortingLayers": ["New Layer 1"],
      "animatorStates": {"anim/Driver": ["Defult", "Player_Sad"], "anim/Nobody": ["X"]}
    }""")
    # A font that is not one, a bundle that is not a zip, and one whose entry is damaged.
    os.makedirs(os.path.join(root, "fonts"))
    with open(os.path.join(root, "fonts", "Garbage.ttf"), "wb") as f:
        f.write(bytes(range(256)) * 8)
    os.makedirs(os.path.join(root, "bundles"))
    with open(os.path.join(root, "bundles", "Garbage.bundle"), "wb") as f:
        f.write(b"PK\x03\x04 not really a zip" * 10)
    packed = io.BytesIO()
    with zipfile.ZipFile(packed, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("Prefabs/Thing.template.json", '{"name": "Thing", "children": []}' * 40)
    damaged = bytearray(packed.getvalue())
    for i in range(40, 60):  # inside the first entry's deflated data
        damaged[i] ^= 0x5A
    with open(os.path.join(root, "bundles", "Damaged.bundle"), "wb") as f:
        f.write(damaged)
    run = subprocess.run(command(game, "--check-content", "--data", root, "--prefs", os.path.join(root, "prefs")),
                         capture_output=True, text=True, timeout=timeout(120))

out = run.stdout + run.stderr
expected = [
    'scene "gone" in the scene list does not exist',
    'tag "NoSuchTag" is not in the project\'s tag list',
    'unknown component type "NoSuchComponent"',
    ".orthographicSize: expected a number",
    'template "Prefabs/Missing" not found',
    'clip "long_shot" lasts 4.00 s',
    'clip "absent_clip" does not exist',
    'clip "short_loop" lasts 1.00 s',
    'sprite "absent_sprite" does not exist',
    'template "Prefabs/Absent" does not exist',
    'scene "absent_scene" does not exist',
    'tag "Trailer" is not in the project\'s tag list',
    'layer "Water Ignore" is not in the project\'s layers',
    'sorting layer "New Layer 1" is not in the project\'s list',
    'has no state "Player_Sad"',
    'animator controller "anim/Nobody" does not exist',
    "fonts/Garbage.ttf: not a font",
    "bundle Garbage.bundle: does not open",
    "bundle Damaged.bundle: entry Prefabs/Thing.template.json",
]
missing = [e for e in expected if e not in out]
if run.returncode == 0:
    sys.exit("the checker passed broken content\n" + out)
if missing:
    sys.exit("not reported: " + "; ".join(missing) + "\n--- output ---\n" + out)
print(f"all {len(expected)} kinds of problem reported")
