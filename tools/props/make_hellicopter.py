#!/usr/bin/env python3
"""Writes the goal helicopter's rig, clips and controller under assets/anim/.

The helicopter stands on its helipad with its nose towards +x and its open door towards -z, where
the runners come from. Its "Body" bone carries the cabin, the rotors and "Seat", the point the
winner walks to and rides on; the pad and the finish banner stay on the ground. Clips: Idle (rotors
turning, a slight sway), Goal (rotors at full speed, lift-off with the nose dipping) and Hover.

Run from the repository root: python3 tools/props/make_hellicopter.py
"""
from prefab import node, part, r, write

RIG = "anim/rigs/Hellicopter.json"
CONTROLLER = "anim/controllers/Hellicopter.json"
CLIPS = "anim/clips/hellicopter"

BODY = "#e94f37"
BAND = "#fff4e0"
GLASS = "#9ad9f0"
DARK = "#2b2d42"
PAD = "#5b6770"
PAD_RIM = "#ffd93d"
WHITE = "#ffffff"
ROTOR_HEIGHT = 3.25
LIFT = 7.0


def spin(axis, turns, length):
    """Rotation keys turning `turns` times about one axis over `length` seconds, 90 degrees a key at most."""
    keys = []
    count = max(int(round(turns * 4)), 1)
    for i in range(count + 1):
        angle = 90.0 * i * (1 if turns > 0 else -1)
        e = [0.0, 0.0, 0.0]
        e[axis] = angle % 360.0
        keys.append([round(length * i / count, 4), r(e)])
    return keys


def rig():
    body = node("Body", parts=[
        part("Box", (3.4, 2.0, 2.4), BODY, "Body", (0, 1.55, 0)),
        part("Box", (3.46, 0.35, 2.46), BAND, "Band", (0, 1.2, 0)),
        part("Sphere", (2.3, 2.3, 2.3), BODY, "Body", (1.55, 1.55, 0)),
        part("Box", (1.0, 0.95, 2.0), GLASS, "Glass", (2.25, 2.0, 0)),
        part("Box", (1.3, 1.5, 0.06), DARK, "Door", (-0.2, 1.35, -1.22)),
        part("Box", (0.7, 0.6, 0.06), GLASS, "Glass", (1.0, 2.0, -1.22)),
        part("Box", (0.7, 0.6, 0.06), GLASS, "Glass", (1.0, 2.0, 1.22)),
        part("Box", (4.2, 0.55, 0.55), BODY, "Body", (-3.6, 2.05, 0)),
        part("Box", (0.9, 1.5, 0.16), BODY, "Body", (-5.4, 2.7, 0)),
        part("Box", (0.8, 0.12, 1.6), BAND, "Band", (-5.3, 2.2, 0)),
        part("Box", (4.4, 0.16, 0.16), DARK, "Skid", (0.1, 0.08, -1.15)),
        part("Box", (4.4, 0.16, 0.16), DARK, "Skid", (0.1, 0.08, 1.15)),
        part("Box", (0.14, 0.55, 0.14), DARK, "Skid", (-1.0, 0.35, -1.15)),
        part("Box", (0.14, 0.55, 0.14), DARK, "Skid", (1.1, 0.35, -1.15)),
        part("Box", (0.14, 0.55, 0.14), DARK, "Skid", (-1.0, 0.35, 1.15)),
        part("Box", (0.14, 0.55, 0.14), DARK, "Skid", (1.1, 0.35, 1.15)),
        part("Cylinder", (0.35, 0.5, 0.35), DARK, "Skid", (0, 2.85, 0)),
    ], children=[
        node("Rotor", position=(0, ROTOR_HEIGHT, 0), parts=[
            part("Cylinder", (0.7, 0.25, 0.7), DARK, "Rotor"),
            part("Box", (8.0, 0.07, 0.42), DARK, "Rotor"),
            part("Box", (0.42, 0.07, 8.0), DARK, "Rotor"),
            part("Box", (0.5, 0.08, 0.44), PAD_RIM, "Tip", (3.8, 0, 0)),
            part("Box", (0.5, 0.08, 0.44), PAD_RIM, "Tip", (-3.8, 0, 0)),
            part("Box", (0.44, 0.08, 0.5), PAD_RIM, "Tip", (0, 0, 3.8)),
            part("Box", (0.44, 0.08, 0.5), PAD_RIM, "Tip", (0, 0, -3.8)),
        ]),
        node("TailRotor", position=(-5.45, 2.75, 0.16), parts=[
            part("Box", (1.7, 0.16, 0.06), DARK, "Rotor"),
            part("Box", (0.16, 1.7, 0.06), DARK, "Rotor"),
        ]),
        node("Seat", position=(-0.2, 0.4, 0)),
    ])
    pad = node("Pad", parts=[
        part("Cylinder", (10.0, 0.1, 10.0), PAD, "Pad", (0, 0.05, 0)),
        part("Cylinder", (10.6, 0.06, 10.6), PAD_RIM, "PadRim", (0, 0.03, 0)),
        # The "H" reads upright from the course (its bars run along z).
        part("Box", (0.6, 0.04, 4.0), WHITE, "Mark", (-1.3, 0.11, 0)),
        part("Box", (0.6, 0.04, 4.0), WHITE, "Mark", (1.3, 0.11, 0)),
        part("Box", (2.0, 0.04, 0.6), WHITE, "Mark", (0, 0.11, 0)),
    ])
    banner_parts = [part("Cylinder", (0.45, 6.0, 0.45), WHITE, "Pole", (x, 3.0, 0)) for x in (-5.5, 5.5)]
    cols, rows, cell = 14, 3, 0.78
    for c in range(cols):
        for rr in range(rows):
            colour = DARK if (c + rr) % 2 else WHITE
            banner_parts.append(part("Box", (cell, cell, 0.12), colour, "Check",
                                     ((c - (cols - 1) / 2) * cell, 5.4 - rr * cell, 0)))
    banner = node("Banner", position=(0, 0, 6.5), parts=banner_parts)
    return {
        "name": "Hellicopter",
        "components": [
            {"type": "Animator", "controller": CONTROLLER},
            {"type": "Hellicopter", "target": "Body/Seat"},
        ],
        "children": [pad, banner, body],
    }


def clips():
    idle = {"name": "Idle", "length": 1.2, "loop": True, "tracks": [
        {"bone": "Body/Rotor", "rotation": spin(1, 3, 1.2)},
        {"bone": "Body/TailRotor", "rotation": spin(2, 6, 1.2)},
        {"bone": "Body", "position": [[0, [0, 0, 0]], [0.6, [0, 0.04, 0]], [1.2, [0, 0, 0]]]},
    ]}
    goal = {"name": "Goal", "length": 4.0, "tracks": [
        {"bone": "Body/Rotor", "rotation": spin(1, 20, 4.0)},
        {"bone": "Body/TailRotor", "rotation": spin(2, 32, 4.0)},
        {"bone": "Body", "position": [[0, [0, 0, 0]], [0.8, [0, 0.05, 0]], [1.2, [0, 0.6, 0]],
                                      [4.0, [0, LIFT, 0]]],
         "rotation": [[0, [0, 0, 0]], [1.2, [0, 0, 3]], [2.5, [0, 0, -8]], [4.0, [0, 0, -4]]]},
    ]}
    hover = {"name": "Hover", "length": 2.0, "loop": True, "tracks": [
        {"bone": "Body/Rotor", "rotation": spin(1, 10, 2.0)},
        {"bone": "Body/TailRotor", "rotation": spin(2, 16, 2.0)},
        {"bone": "Body", "position": [[0, [0, LIFT, 0]], [1.0, [0, LIFT + 0.25, 0]], [2.0, [0, LIFT, 0]]],
         "rotation": [[0, [0, 0, -4]], [1.0, [0, 0, -3]], [2.0, [0, 0, -4]]]},
    ]}
    return {"Idle": idle, "Goal": goal, "Hover": hover}


def controller():
    return {
        "parameters": [{"name": "Idle", "type": "Trigger"}, {"name": "Goal", "type": "Trigger"}],
        "layers": [{"name": "Base Layer", "defaultState": "Idle",
                    "states": [{"name": n, "clip": f"{CLIPS}/Hellicopter_{n}.json"} for n in ("Idle", "Goal", "Hover")],
                    "transitions": [
                        # A new stage's helicopter stands on its pad at once.
                        {"from": "Any State", "to": "Idle", "trigger": "Idle", "duration": 0,
                         "canTransitionToSelf": False},
                        {"from": "Any State", "to": "Goal", "trigger": "Goal", "duration": 0.3,
                         "canTransitionToSelf": False},
                        {"from": "Goal", "to": "Hover", "exitTime": 1, "duration": 0},
                    ]}],
    }


def main():
    write(RIG, rig())
    for name, clip in clips().items():
        write(f"{CLIPS}/Hellicopter_{name}.json", clip)
    write(CONTROLLER, controller())


if __name__ == "__main__":
    main()
