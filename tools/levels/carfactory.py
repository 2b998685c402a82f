#!/usr/bin/env python3
"""Gives content/scenes/carfactory.scene.json a lift bridge, rocks and the title's ground.

Run from anywhere: python3 tools/levels/carfactory.py. On the high plateau's flat middle (x
170 to 200, kept for a bridge) a lift bridge carries the carrier up to a short high road that
comes back down to the plateau's far end; a plain rock lies on the road before the water
crossing's stretch and a stone pile on the flat before the finish. The ground is redrawn with
the grass-topped strip, earth below it and drawn edges at the pit walls.

The file is edited in place, object by object, so other edits to the scene survive; running
it twice changes nothing more.
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from ground import Road, ground_objects  # noqa: E402
from scene_edit import as_text, block  # noqa: E402

PATH = os.path.join(os.path.dirname(__file__), "..", "..", "content", "scenes", "carfactory.scene.json")

text = open(PATH).read()
if '"name": "CarObstacles"' in text:
    print("already done")
    sys.exit(0)
scene = json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))
level = next(o for o in scene["objects"] if o.get("name") == "Level")
old_ground = next(c for c in level["children"] if c["name"] == "Ground")
edge = next(c for c in old_ground["components"] if c["type"] == "EdgeCollider2D")["points"]
pts = [(x, y) for x, y in reversed(edge)]
before = [(x, y) for x, y in pts if x <= 173.5]
after = [(x, y) for x, y in pts if x >= 200.0]

road = Road(before[0][0], before[0][1])
road.points = before
LIFT_X = 177.0                   # platform 173.5 .. 180.5 on the plateau (2.4), the high road 3 up
road.step(1.85).flat(180.55, 7.05).step(5.4)
road.flat(190.0)
road.to(199.0, 2.4, 1.0)
road.points += after[1:] if after and after[0][0] <= 199.0 else after
ROCK_X, PILE_X = 64.0, 345.0

new_ground = ground_objects(road)
extra = {"name": "CarObstacles", "children": [
    {"template": "Prefabs/LiftBridge", "name": "LiftBridge", "position": [LIFT_X, 2.4]},
    {"template": "Prefabs/Rock", "name": "Rock", "position": [ROCK_X, round(road.height(ROCK_X), 3)]},
    {"template": "Prefabs/StonePile", "name": "StonePile", "position": [PILE_X, round(road.height(PILE_X), 3)]}]}

s, e = block(text, "Ground")
text = text[:s] + as_text(new_ground, 8) + text[e:]
s, e = block(text, "BridgeCrossing")
text = text[:s] + '{"name": "BridgeCrossing", "comment": "the lift bridge (CarObstacles/LiftBridge) stands here", "position": [185, 2.4]}' + text[e:]
end = text.rindex("]")
text = text[:end].rstrip() + ",\n    " + as_text([extra], 4) + "\n  " + text[end:]
open(PATH, "w").write(text)
print("lift bridge at", LIFT_X, "rock at", ROCK_X, "stone pile at", PILE_X)
