"""Text edits of a scene file that keep everything around the edited object as it was."""
import json

from ground import dump


def block(source, name):
    """The span of the object named `name` in the text: from its opening brace to its close."""
    key = source.index(f'"name": "{name}"')
    start = source.rindex("{", 0, key)
    depth = 0
    for i in range(start, len(source)):
        if source[i] == "{":
            depth += 1
        elif source[i] == "}":
            depth -= 1
            if depth == 0:
                return start, i + 1
    raise ValueError(name)


def as_text(objs, indent):
    tmp = "/tmp/foodfactory_part.json"
    dump({"o": objs}, tmp, "-")
    body = open(tmp).read().split("\n", 1)[1]
    inner = json.loads(body)  # keeps the check honest: the text is valid JSON
    assert inner["o"] == json.loads(json.dumps(objs))
    lines = body.strip().split("\n")[2:-2]  # drop '{', '"o": [' and the closing lines
    pad = " " * indent
    return "\n".join(pad + l[4:] if l.startswith("    ") else pad + l for l in lines).lstrip()
