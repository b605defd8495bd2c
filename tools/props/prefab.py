"""Helpers the prop scripts share to write prefab files: objects, mesh parts and the files under assets/.

A mesh part goes on an object of its own (one object draws one mesh); numbers are rounded to four
places so the files stay stable and small.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


def r(v):
    return [round(float(x), 4) for x in v]


def part(shape, size, color, material, center=(0, 0, 0), rotation=None, shader=None):
    """One primitive, ready to stand among a node's `parts`."""
    p = {"type": "MeshPart", "shape": shape, "size": r(size), "color": color, "material": material}
    if any(center):
        p["center"] = r(center)
    if shader:
        p["shader"] = shader
    n = {"components": [p]}
    if rotation:
        n["transform"] = {"rotation": r(rotation)}
    return n


def node(name, parts=(), *, position=(0, 0, 0), rotation=None, components=(), children=(), scale=None):
    """An object; each of `parts` goes on a child of its own, named after the object, before `children`."""
    kids = [{"name": f"{name}Part{i:02}", **p} for i, p in enumerate(parts)] + list(children)
    n = {"name": name}
    t = {}
    if any(position):
        t["position"] = r(position)
    if rotation:
        t["rotation"] = r(rotation)
    if scale:
        t["scale"] = r(scale)
    if t:
        n["transform"] = t
    if components:
        n["components"] = list(components)
    if kids:
        n["children"] = kids
    return n


def write(path, data):
    """Writes `data` as the JSON file `path` under assets/."""
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
