#!/usr/bin/env python3
"""Grows content/scenes/foodfactory.scene.json by a last stretch and gives it the title's ground.

Run from anywhere: python3 tools/levels/foodfactory.py. The hills, the ledge with its drop
zone and the boost run stay as they are up to x 352; from there the level goes on past a
stone pile and a hill to a lift bridge up to a high road with a bird and balloons, down to a
boulder that plugs a pit, over two more hills to the finish gate. The ground is redrawn with
the grass-topped strip, earth below it and drawn edges at the ledge and the pit walls.

The file is edited in place, object by object, so other edits to the scene (added objects,
changed fields) survive; running it twice changes nothing more.
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from ground import Road, ground_objects  # noqa: E402
from scene_edit import as_text, block  # noqa: E402

PATH = os.path.join(os.path.dirname(__file__), "..", "..", "content", "scenes", "foodfactory.scene.json")
KEEP_TO = 352.0
GATE_X, STOP_X = 478.0, 483.0

text = open(PATH).read()
if '"name": "FoodStretch"' in text:
    print("already grown")
    sys.exit(0)
scene = json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))
level = next(o for o in scene["objects"] if o.get("name") == "Level")
old_ground = next(c for c in level["children"] if c["name"] == "Ground")
edge = next(c for c in old_ground["components"] if c["type"] == "EdgeCollider2D")["points"]
pts = [(x, y) for x, y in reversed(edge) if x <= KEEP_TO]
# Two stars on the high road (the level has 35 more before it). The ledge falls straight down.
pts = [(150.0, y) if x == 150.05 else (x, y) for x, y in pts]

road = Road(pts[0][0], pts[0][1])
road.points = pts
road.flat(360)                     # the stone pile at 357
road.hill(374, 1.4)
road.flat(381)
LIFT_X = 384.5                     # platform 381 .. 388, the high road 3 up
road.step(-0.55).flat(388.05, 7.05).step(3.0)
road.flat(412)
road.to(422, 0.0)
road.flat(428)
BOULDER_X = 428.0                  # its pit from 429.1, the kerb after it
road.flat(BOULDER_X + 1.1).step(-1.72).flat(BOULDER_X + 3.1, 2.0).step(0.0)
road.to(BOULDER_X + 3.7, 0.4, 0.15).to(BOULDER_X + 5.3, 0.0, 0.2)
road.flat(440)
road.hill(452, 1.5)
road.hill(462, 1.0)
road.flat(520)
road.to(528, 2.5)
road.to(536, 6.0)


def at(x, dy):
    return [x, round(road.height(x) + dy, 2)]


new_ground = ground_objects(road)
stars = [{"template": "Prefabs/Star", "name": f"Star{36 + i}", "position": at(x, dy)}
         for i, (x, dy) in enumerate([(394, 0.9), (404, 0.9)])]
stretch = {"name": "FoodStretch", "children": [
    {"template": "Prefabs/StonePile", "name": "StonePile", "position": at(357.0, 0)},
    {"template": "Prefabs/LiftBridge", "name": "LiftBridge", "position": [LIFT_X, 0.0]},
    {"template": "Prefabs/BigStone", "name": "BigStone", "position": [BOULDER_X, 0.0]},
    {"template": "Prefabs/Bird", "name": "Bird1", "position": at(402.0, 0)},
    {"template": "Prefabs/Bird", "name": "Bird2", "position": at(466.0, 0)},
    {"template": "Prefabs/Balloon_Red", "name": "Balloon1", "position": at(364.0, 4.8)},
    {"template": "Prefabs/Balloon_Blue", "name": "Balloon2", "position": at(398.0, 4.6)},
    {"template": "Prefabs/Balloon_Yellow", "name": "Balloon3", "position": at(407.0, 5.4)},
    {"template": "Prefabs/Balloon_Red", "name": "Balloon4", "position": at(444.0, 5.2)}] + stars + [
    {"name": f"DriftCloud{i + 1}", "position": [x, y, 15], "components": [
        {"type": "SpriteRenderer", "sprite": f"cloud{s}", "sortingLayerName": "Background", "sortingOrder": -50},
        {"type": "CloudMoveScripts", "_StartPosX": x - 6, "_EndPosX": x + 6, "_Speed": 0.8}]}
    for i, (x, y, s) in enumerate([(426, 7.4, 1), (454, 8.2, 2), (482, 7.0, 3), (510, 7.8, 1)])]}


s, e = block(text, "Ground")
text = text[:s] + as_text(new_ground, 8) + text[e:]
text = text.replace('"_EndX": 372.0', f'"_EndX": {STOP_X + 1}')
for name, old, new in (("Gate", "[366.0, 0.0]", f"[{GATE_X}, 0.0]"), ("StopLine", "[371.0, 1.5]", f"[{STOP_X}, 1.5]"),
                       ("StopLineArt", "[371.0, 0.02]", f"[{STOP_X}, 0.02]")):
    s, e = block(text, name)
    text = text[:s] + text[s:e].replace(old, new, 1) + text[e:]
# The clouds along the way drift now, each about its place.
for m in reversed(list(re.finditer(r'"name": "Cloud\d+",\s*"position": \[(-?[\d.]+),', text))):
    x = float(m.group(1))
    s, e = block(text, m.group(0).split('"')[3])
    part = text[s:e]
    close = part.rindex("]")
    part = part[:close].rstrip() + (f',\n            {{"type": "CloudMoveScripts", "_StartPosX": {x - 6:g}, "_EndPosX": {x + 6:g}, '
                                    f'"_Speed": 0.8}}\n          ') + part[close:]
    text = text[:s] + part + text[e:]
end = text.rindex("]")
text = text[:end].rstrip() + ",\n    " + as_text([stretch], 4) + "\n  " + text[end:]
open(PATH, "w").write(text)
print("grown to", road.points[-1][0], "with", len(stars), "more stars")
