#!/usr/bin/env python3
"""Writes the eight gimmick prefabs assets/gimmick/Gimmick_00.json ... Gimmick_07.json.

Each gimmick is a floating icon over a glowing ring on the ground, one colour per kind: the icon
turns and bobs (tween group "idle"), the ring pulses. The root carries the trigger (layer Gimmick)
and the kind component. Ids follow the gimmick table's names: 0 boost jump (orange rocket),
1 speed up (green arrows up), 2 jump (yellow spring), 3 speed down (purple arrows down),
4 invincible (gold shield), 5 invisible (pale cyan ghost), 6 shock wave (blue rings),
7 thunder (yellow bolt).

Run from the repository root: python3 tools/props/make_gimmicks.py
"""
import math

from prefab import node, part, r, write

GIMMICK_LAYER = 18
ICON_HEIGHT = 1.3
# Icons read from the race camera at about a runner's width.
ICON_SCALE = 1.4
WHITE = "#ffffff"
DARK = "#2b2d42"


def tween(kind, group, frm, to, duration, play_type, curve="easeInOut"):
    return {"type": kind, "enabled": False, "group": group, "from": r(frm), "to": r(to),
            "duration": duration, "curve": curve, "playType": play_type}


def lighter(color, amount):
    c = [int(color[i:i + 2], 16) for i in (1, 3, 5)]
    c = [round(x + (255 - x) * amount) for x in c]
    return "#" + "".join(f"{x:02x}" for x in c)


def darker(color, amount):
    c = [int(color[i:i + 2], 16) for i in (1, 3, 5)]
    c = [round(x * (1 - amount)) for x in c]
    return "#" + "".join(f"{x:02x}" for x in c)


def chevron(color, y, down, mat):
    """A thick arrow head (two bars meeting at the tip), in the icon's xy plane."""
    tilt = -45 if not down else 45
    return [
        part("Box", (0.62, 0.2, 0.22), color, mat) | {"transform": {"position": r((-0.2, y, 0)), "rotation": r((0, 0, -tilt))}},
        part("Box", (0.62, 0.2, 0.22), color, mat) | {"transform": {"position": r((0.2, y, 0)), "rotation": r((0, 0, tilt))}},
    ]


def arrows(color, down):
    """Two stacked chevrons and a short shaft: speed up points up, speed down points down."""
    sign = -1 if down else 1
    parts = []
    for i, y in enumerate((0.22, -0.12)):
        parts += chevron(color if i == 0 else darker(color, 0.25), sign * y, down, "Arrow")
    parts.append(part("Box", (0.2, 0.42, 0.2), darker(color, 0.25), "Arrow", center=(0, -sign * 0.38, 0)))
    return parts


def spring(color):
    """A coil (slanted bars stacked in a zig-zag) between a dark base and a red pad."""
    parts = [part("Cylinder", (0.8, 0.1, 0.8), DARK, "Base", center=(0, -0.45, 0))]
    for i in range(5):
        y = -0.32 + i * 0.15
        tilt = 14 if i % 2 == 0 else -14
        parts.append(part("Box", (0.7, 0.08, 0.7), color, "Coil") | {"transform": {"position": r((0, y, 0)), "rotation": r((tilt, 0, 0))}})
    parts.append(part("Cylinder", (0.75, 0.14, 0.75), "#e94f37", "Pad", center=(0, 0.45, 0)))
    return parts


def rocket(color):
    """An upright rocket: body, nose, window, three fins and a flame."""
    return [
        part("Cylinder", (0.42, 0.72, 0.42), WHITE, "Body", center=(0, 0.0, 0)),
        part("Sphere", (0.42, 0.62, 0.42), color, "Nose", center=(0, 0.38, 0)),
        part("Cylinder", (0.46, 0.12, 0.46), color, "Band", center=(0, -0.12, 0)),
        part("Sphere", (0.18, 0.18, 0.1), "#9ad9f0", "Window", center=(0, 0.12, 0.2)),
        part("Box", (0.12, 0.36, 0.32), color, "Fin") | {"transform": {"position": r((0.26, -0.3, 0))}},
        part("Box", (0.12, 0.36, 0.32), color, "Fin") | {"transform": {"position": r((-0.26, -0.3, 0))}},
        part("Box", (0.32, 0.36, 0.12), color, "Fin") | {"transform": {"position": r((0, -0.3, -0.26))}},
        part("Sphere", (0.3, 0.42, 0.3), "#ffd93d", "Flame", center=(0, -0.52, 0)),
    ]


def shield(color):
    """A heater shield facing the course: a round top, a pointed bottom, a white star."""
    rim = darker(color, 0.3)
    parts = [
        part("Cylinder", (0.86, 0.14, 0.86), rim, "Rim", center=(0, 0, 0)) | {"transform": {"position": r((0, 0.12, 0)), "rotation": r((90, 0, 0))}},
        part("Cylinder", (0.74, 0.18, 0.74), color, "Shield") | {"transform": {"position": r((0, 0.12, 0)), "rotation": r((90, 0, 0))}},
        part("Box", (0.56, 0.56, 0.16), color, "Shield") | {"transform": {"position": r((0, -0.16, 0)), "rotation": r((0, 0, 45))}},
    ]
    for a in range(5):  # a five-pointed star of bars
        parts.append(part("Box", (0.1, 0.42, 0.06), WHITE, "Star") | {"transform": {"position": r((0, 0.06, 0.11)), "rotation": r((0, 0, a * 36))}})
    return parts


def ghost(color):
    """A ghost: round head, a body with a wavy hem, two dark eyes and an open mouth."""
    shader = "HordeDash/LitTransparent"
    parts = [
        part("Sphere", (0.74, 0.74, 0.7), color, "Ghost", center=(0, 0.14, 0), shader=shader),
        part("Cylinder", (0.74, 0.42, 0.7), color, "Ghost", center=(0, -0.2, 0), shader=shader),
    ]
    for x in (-0.24, 0.0, 0.24):
        parts.append(part("Sphere", (0.27, 0.3, 0.27), color, "Ghost", center=(x, -0.42, 0), shader=shader))
    parts += [
        part("Sphere", (0.14, 0.2, 0.08), DARK, "Eye", center=(-0.14, 0.2, 0.33)),
        part("Sphere", (0.14, 0.2, 0.08), DARK, "Eye", center=(0.14, 0.2, 0.33)),
        part("Sphere", (0.12, 0.14, 0.06), DARK, "Mouth", center=(0, -0.02, 0.34)),
    ]
    return parts


def ring_of(radius, count, thickness, color, material, y=0.0):
    """A hollow ring of short bars in the xz plane."""
    parts = []
    seg = 2 * math.pi * radius / count * 1.15
    for i in range(count):
        a = 2 * math.pi * i / count
        parts.append(part("Box", (seg, thickness, thickness), color, material) | {"transform": {
            "position": r((math.cos(a) * radius, y, math.sin(a) * radius)),
            "rotation": r((0, -math.degrees(a) + 90, 0))}})
    return parts


def shock(color):
    """Two rings spreading from a bright core, standing upright so the course sees them."""
    core = [part("Sphere", (0.34, 0.34, 0.34), lighter(color, 0.6), "Core")]
    inner = node("Inner", ring_of(0.32, 10, 0.09, color, "Ring"), rotation=(90, 0, 0))
    outer = node("Outer", ring_of(0.56, 16, 0.1, lighter(color, 0.3), "Ring"), rotation=(90, 0, 0))
    return core, [inner, outer]


def bolt(color):
    """A lightning bolt: three slanted slabs in a zig-zag, outlined darker."""
    return [
        part("Box", (0.3, 0.52, 0.2), color, "Bolt") | {"transform": {"position": r((0.08, 0.3, 0)), "rotation": r((0, 0, -28))}},
        part("Box", (0.56, 0.22, 0.2), color, "Bolt") | {"transform": {"position": r((0.0, 0.04, 0)), "rotation": r((0, 0, 12))}},
        part("Box", (0.3, 0.58, 0.2), color, "Bolt") | {"transform": {"position": r((-0.06, -0.26, 0)), "rotation": r((0, 0, -28))}},
        part("Box", (0.22, 0.26, 0.2), color, "Bolt") | {"transform": {"position": r((-0.16, -0.56, 0)), "rotation": r((0, 0, -40))}},
    ]


KINDS = [
    # id, kind component, colour, icon builder
    (0, "Gimmick_BoostJump", "#ff8c1a", rocket),
    (1, "Gimmick_SpeedUp", "#3ccf4e", lambda c: arrows(c, False)),
    (2, "Gimmick_Jump", "#ffd21f", spring),
    (3, "Gimmick_SpeedDown", "#9b4dff", lambda c: arrows(c, True)),
    (4, "Gimmick_Invincible", "#ffc125", shield),
    (5, "Gimmick_Invisible", "#bff4ff", ghost),
    (6, "Gimmick_ShockWave", "#2f8bff", shock),
    (7, "Gimmick_Thunder", "#fff23a", bolt),
]


def gimmick(gid, kind, color, build):
    built = build(color)
    parts, extra = (built if isinstance(built, tuple) else (built, []))
    icon = node("Icon", parts, children=extra, components=[
        tween("Tween_Rotation", "idle", (0, 0, 0), (0, 360, 0), 2.4, "Loop", "linear")])
    hover = node("Float", position=(0, ICON_HEIGHT, 0), scale=(ICON_SCALE,) * 3, children=[icon], components=[
        tween("Tween_Position", "idle", (0, ICON_HEIGHT, 0), (0, ICON_HEIGHT + 0.22, 0), 0.7, "PingPong")])
    ring = node("Ring", [
        part("Cylinder", (1.7, 0.05, 1.7), color, "Ring", center=(0, 0.03, 0)),
        part("Cylinder", (1.3, 0.06, 1.3), lighter(color, 0.55), "RingInner", center=(0, 0.035, 0)),
    ], components=[tween("Tween_Scale", "idle", (0.9, 1, 0.9), (1.1, 1, 1.1), 0.7, "PingPong")])
    return {
        "name": f"Gimmick_{gid:02}",
        "layer": GIMMICK_LAYER,
        "components": [
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.9, "center": [0, 0.9, 0]},
            {"type": kind},
        ],
        "children": [ring, hover],
    }


def main():
    for gid, kind, color, build in KINDS:
        write(f"gimmick/Gimmick_{gid:02}.json", gimmick(gid, kind, color, build))


if __name__ == "__main__":
    main()
