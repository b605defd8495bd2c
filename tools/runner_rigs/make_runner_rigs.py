#!/usr/bin/env python3
"""Writes the runner rigs, their skins, the shared runner clips and controller under assets/anim/.

The six bodies share one skeleton (docs/anim.md, "Runner rig"): the same bone names, the same leg
length in the space of their "Armature" object, which a body scales as a whole. So one set of clips
drives all of them. Each body is a whole skin rig: the rig controller, the blob shadow and a ragdoll
on eleven bones. A skin is a small prefab over its body: colours per material slot and one
accessory hung on a bone.

Run from the repository root: python3 tools/runner_rigs/make_runner_rigs.py
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
CLIPS = "anim/clips/runner"
CONTROLLER = "anim/controllers/Runner.json"
BODIES = "anim/rigs/runner"
SKINS = "anim/rigs/skin"

THIGH = 0.28          # hip joint to knee, armature space
SHIN = 0.28           # knee to ankle
HIP_JOINT = 0.05      # hip joints below the Hips bone
ANKLE = 0.04          # ankle above the ground
HIP_HEIGHT = HIP_JOINT + THIGH + SHIN + ANKLE   # Hips above the ground, standing
# Poses below are written for a hip height of 0.9 and legs of 0.82; heights scale to these legs.
POSE_HIP = 0.9
POSE_SCALE = (THIGH + SHIN) / 0.82


def r3(v):
    return [round(float(x), 4) for x in v]


def part(shape, size, color, material, center=(0, 0, 0)):
    p = {"type": "MeshPart", "shape": shape, "size": r3(size), "color": color, "material": material}
    if any(center):
        p["center"] = r3(center)
    return p


def node(name, position=None, parts=(), children=(), rotation=None, scale=None):
    n = {"name": name}
    t = {}
    if position is not None:
        t["position"] = r3(position)
    if rotation is not None:
        t["rotation"] = r3(rotation)
    if scale is not None:
        t["scale"] = r3(scale)
    if t:
        n["transform"] = t
    if parts:
        n["components"] = list(parts)
    if children:
        n["children"] = list(children)
    return n


# ---------------------------------------------------------------------------------------------
# Ragdoll pieces (docs/runner.md): a kinematic body, one collider (off until the ragdoll goes on)
# and, but on the hips, a joint to the body above. Sizes are in armature space: bodies and joints
# follow the Armature's scale by themselves.

# Masses of the example ragdoll per bone; a body scales them by its "mass".
MASS = {"Hips": 3, "Chest": 3, "Head": 1, "UpperArm": 1, "LowerArm": 0.8, "UpperLeg": 1.5, "LowerLeg": 1}
# Limb colliders are slimmer than the limbs, so that limbs not joined to each other (a forearm
# beside a thigh) do not start out touching.
LIMB = 0.85
# Limbs lying on the floor would rock on for a long while without some damping.
ANGULAR_DRAG = 1.0


def ragdoll(bone, plan, collider, joint=None):
    comps = [{"type": "Rigidbody", "mass": round(MASS[bone] * plan.get("mass", 1.0), 3), "isKinematic": True,
              "angularDrag": ANGULAR_DRAG},
             dict(collider, enabled=False)]
    if joint:
        comps.append(joint)
    return comps


def box_collider(size, center):
    return {"type": "BoxCollider", "center": r3(center), "size": r3(size)}


def sphere_collider(radius, center):
    return {"type": "SphereCollider", "center": r3(center), "radius": round(radius, 4)}


def capsule_collider(diameter, length):
    """Hanging from the bone: from its origin down to `length` below it."""
    return {"type": "CapsuleCollider", "center": r3([0, -length / 2, 0]), "radius": round(diameter / 2, 4),
            "height": round(length, 4)}


def ball_joint(connected, axis, swing_axis, twist, swing1, swing2):
    return {"type": "CharacterJoint", "connectedBody": connected, "axis": axis, "swingAxis": swing_axis,
            "twistLimit": twist, "swing1Limit": swing1, "swing2Limit": swing2}


def hinge_joint(limits):
    return {"type": "HingeJoint", "connectedBody": "..", "axis": [1, 0, 0], "limits": limits}


# ---------------------------------------------------------------------------------------------
# Bodies

# Default colours per slot; skins override them.
DEFAULT = {"Skin": "#ffd2a8", "Body": "#2f80ed", "Cloth": "#1b3f7a", "Shoes": "#333344",
           "Hair": "#5a3b1e", "Accent": "#ffffff", "Eyes": "#1b1b2f"}


def body(plan):
    """A runner body from its proportions (armature space)."""
    s = plan
    c = dict(DEFAULT, **s.get("colors", {}))
    leg_d, arm_d, fore_d = s["leg_d"], s["arm_d"], s.get("fore_d", s["arm_d"] * 0.9)
    chest_w, chest_h, chest_d = s["chest"]
    hips_w, hips_h, hips_d = s["hips"]
    head = s["head"]                      # ("Sphere", diameter) or ("Box", [x, y, z])
    head_r = head[1] / 2 if head[0] == "Sphere" else head[1][1] / 2
    head_cy = head_r * 0.92
    upper_arm, lower_arm = s["arm_len"]
    shoulder_x = chest_w / 2 + arm_d / 2 - 0.03
    leg_x = max(hips_w / 2 - leg_d / 2, leg_d / 2 + 0.01)
    hand = s.get("hand", fore_d * 1.25)

    def leg(side):
        x = -leg_x if side == "L" else leg_x
        foot = node("Foot" + side, [0, -SHIN, 0],
                    [part("Box", [leg_d * 1.05, 0.08, 0.22], c["Shoes"], "Shoes", [0, 0.0, 0.04])])
        # The shin's collider reaches the sole, so a fallen runner's feet stay above the floor.
        lower = node("LowerLeg" + side, [0, -THIGH, 0],
                     [part("Capsule", [leg_d * 0.9, SHIN, leg_d * 0.9], c[s.get("shin_slot", "Cloth")],
                           s.get("shin_slot", "Cloth"), [0, -SHIN / 2, 0])] +
                     ragdoll("LowerLeg", s, capsule_collider(leg_d * LIMB, SHIN + ANKLE), hinge_joint([0, 130])),
                     [foot])
        return node("UpperLeg" + side, [x, -HIP_JOINT, 0],
                    [part("Capsule", [leg_d, THIGH + 0.04, leg_d], c["Cloth"], "Cloth", [0, -THIGH / 2, 0])] +
                    ragdoll("UpperLeg", s, capsule_collider(leg_d * LIMB, THIGH),
                            ball_joint("..", [0, -1, 0], [1, 0, 0], 20, 70, 30)),
                    [lower])

    def arm(side):
        sign = -1 if side == "L" else 1
        hand_n = node("Hand" + side, [0, -lower_arm - 0.01, 0],
                      [part("Sphere", [hand] * 3, c[s.get("hand_slot", "Skin")], s.get("hand_slot", "Skin"),
                            [0, -hand * 0.35, 0])])
        # The forearm's collider takes the hand along.
        lower = node("LowerArm" + side, [0, -upper_arm, 0],
                     [part("Capsule", [fore_d, lower_arm, fore_d], c[s.get("fore_slot", "Skin")],
                           s.get("fore_slot", "Skin"), [0, -lower_arm / 2, 0])] +
                     ragdoll("LowerArm", s, capsule_collider(fore_d * LIMB, lower_arm + 0.01 + hand * 0.6),
                             hinge_joint([-130, 0])),
                     [hand_n])
        upper = node("UpperArm" + side, [sign * 0.01, 0, 0],
                     [part("Capsule", [arm_d, upper_arm + 0.04, arm_d], c["Body"], "Body", [0, -upper_arm / 2, 0])] +
                     ragdoll("UpperArm", s, capsule_collider(arm_d * LIMB, upper_arm),
                             ball_joint("../..", [0, -1, 0], [0, 0, 1], 40, 80, 70)),
                     [lower])
        return node("Shoulder" + side, [sign * shoulder_x, chest_h - arm_d * 0.55, 0], [], [upper])

    # The head: its shape, eyes (or a visor), hair or hood as the plan says.
    head_children = []
    head_joint = ball_joint("../..", [0, 1, 0], [1, 0, 0], 30, 35, 30)
    if head[0] == "Sphere":
        # A short capsule: its upright middle gives the face facets that look ahead, so the light
        # falls on the face rather than leaving all but the brow in shadow.
        head_parts = [part("Capsule", [head[1], head[1] * 1.1, head[1]], c["Skin"], "Skin", [0, head_cy, 0])]
        head_parts += ragdoll("Head", s, sphere_collider(head_r, [0, head_cy, 0]), head_joint)
    else:
        head_parts = [part("Box", head[1], c["Skin"], "Skin", [0, head_cy, 0])]
        head_parts += ragdoll("Head", s, box_collider(head[1], [0, head_cy, 0]), head_joint)
    for extra in s.get("head_extra", []):
        head_children.append(extra(c, head_r, head_cy))
    if s.get("eyes", True):
        ex, ey = head_r * 0.38, head_cy + head_r * 0.08
        ez = head_r * 0.9 if head[0] == "Sphere" else head[1][2] / 2
        e = head_r * 0.16
        # Without an outline: a cartoon eye is a dot, not a ringed blob.
        eye = dict(part("Sphere", [e, e * 1.5, e * 0.5], c["Eyes"], "Eyes"), shader="HordeDash/Lit")
        head_children.append(node("EyeL", [-ex, ey, ez], [eye]))
        head_children.append(node("EyeR", [ex, ey, ez], [dict(eye)]))

    neck_h = s.get("neck", 0.04)
    neckn = node("Neck", [0, chest_h, 0],
                 [part("Cylinder", [arm_d, neck_h + 0.04, arm_d], c["Skin"], "Skin", [0, neck_h / 2, 0])]
                 if neck_h > 0.05 else [], [node("Head", [0, neck_h, 0], head_parts, head_children)])
    chest_parts = s.get("chest_parts", lambda c: [part(s.get("chest_shape", "Box"), s["chest"], c["Body"], "Body",
                                                       [0, chest_h / 2, 0])])(c)
    # The torso's boxes are a little narrower than the parts, so that the forearms hanging beside
    # them (not joined to them) do not start out touching.
    chest_parts += ragdoll("Chest", s, box_collider([chest_w * 0.9, chest_h, chest_d], [0, chest_h / 2, 0]),
                           ball_joint("../..", [0, 1, 0], [1, 0, 0], 15, 25, 20))
    chest = node("Chest", [0, s["spine"], 0], chest_parts, [neckn, arm("L"), arm("R")] + [
        f(c) for f in s.get("chest_extra", [])])
    spine = node("Spine", [0, hips_h / 2, 0],
                 [part("Cylinder", [min(chest_w, hips_w) * 0.9, s["spine"] + 0.04, min(chest_d, hips_d) * 0.9],
                       c[s.get("spine_slot", "Body")], s.get("spine_slot", "Body"), [0, s["spine"] / 2, 0])],
                 [chest])
    # The hips' body carries the spine up to the chest.
    hips_collider = box_collider([hips_w * 0.9, hips_h + s["spine"], hips_d], [0, s["spine"] / 2, 0])
    hips = node("Hips", [0, HIP_HEIGHT, 0], [part("Box", s["hips"], c["Cloth"], "Cloth")] +
                ragdoll("Hips", s, hips_collider),
                [spine, leg("L"), leg("R")] + [f(c) for f in s.get("hips_extra", [])])
    armature = node("Armature", [0, 0, 0], [], [hips], scale=[s["scale"]] * 3)
    # The blob shadow lies outside the Armature: its size is the body's own footprint.
    shadow_size = round((0.5 + chest_w * 0.7) * s["scale"], 3)
    shadow = node("Shadow", None, [dict(part("Quad", [shadow_size, shadow_size, 1], [0, 0, 0, 0.45], "Shadow"),
                                        shader="HordeDash/BlobShadow")])
    rig = {"name": s["name"],
           "components": [{"type": "Animator", "controller": CONTROLLER},
                          {"type": "CharacterRagdollAnimatorController"},
                          {"type": "CharacterDropShadow", "shadow": "Shadow"}],
           "children": [armature, shadow]}
    info = {"head_r": head_r, "head_cy": head_cy, "head_box": head[0] == "Box", "chest": s["chest"],
            "neck": neck_h}
    return rig, info


def hair_cap(c, r, cy, lift=0.3, back=0.28, size=1.0):
    return node("Hair", [0, cy + r * lift, -r * back], [part("Sphere", [2 * r * size] * 3, c["Hair"], "Hair")])


def spiky_hair(c, r, cy):
    spikes = [node("Spike%d" % i, [x * r, cy + r * 0.9, z * r], [part("Box", [r * 0.45, r * 0.5, r * 0.45],
                   c["Hair"], "Hair")], rotation=[rx, 0, rz])
              for i, (x, z, rx, rz) in enumerate([(-0.4, 0.25, 20, 25), (0, 0.35, 30, 0), (0.4, 0.25, 20, -25),
                                                 (-0.2, -0.2, -20, 15), (0.25, -0.2, -20, -15)])]
    return node("Hair", [0, 0, 0], [], [hair_cap(c, r, cy, 0.3, 0.28, 1.0)] + spikes)


def flat_top(c, r, cy):
    return node("Hair", [0, cy + r * 0.55, -r * 0.05], [part("Box", [r * 1.85, r * 0.7, r * 1.8], c["Hair"], "Hair")])


def bob_hair(c, r, cy):
    return node("Hair", [0, 0, 0], [], [
        node("Top", [0, cy + r * 0.3, -r * 0.3], [part("Sphere", [2.04 * r] * 3, c["Hair"], "Hair")]),
        node("Bun", [0, cy + r * 1.05, -r * 0.35], [part("Sphere", [r * 0.9] * 3, c["Hair"], "Hair")])])


def tall_hair(c, r, cy):
    return node("Hair", [0, 0, 0], [], [
        hair_cap(c, r, cy, 0.3, 0.3, 1.0),
        node("Quiff", [0, cy + r * 1.05, r * 0.15], [part("Capsule", [r * 0.9, r * 1.4, r * 0.9], c["Hair"], "Hair")],
             rotation=[25, 0, 0])])


def hood(c, r, cy):
    return node("Hood", [0, cy + r * 0.12, -r * 0.38], [part("Sphere", [2.3 * r] * 3, c["Body"], "Body")], [
        node("Rim", [0, -r * 0.05, r * 0.68], [part("Cylinder", [2.0 * r, r * 0.22, 2.0 * r], c["Accent"], "Accent")],
             rotation=[90, 0, 0])])


def visor(c, r, cy):
    return node("Visor", [0, cy + r * 0.1, r * 0.95], [part("Box", [r * 1.6, r * 0.5, r * 0.2], c["Accent"], "Accent")])


def antenna(c, r, cy):
    return node("Antenna", [0, cy + r, 0], [part("Cylinder", [0.03, r * 0.8, 0.03], c["Shoes"], "Shoes",
                                                 [0, r * 0.4, 0])],
                [node("Tip", [0, r * 0.85, 0], [part("Sphere", [r * 0.35] * 3, c["Accent"], "Accent")])])


def belly(c):
    return [part("Sphere", [0.62, 0.58, 0.52], c["Body"], "Body", [0, 0.2, 0.02])]


def robot_chest(c):
    return [part("Box", [0.5, 0.42, 0.32], c["Body"], "Body", [0, 0.21, 0]),
            part("Box", [0.22, 0.14, 0.04], c["Accent"], "Accent", [0, 0.24, 0.16])]


def heavy_chest(c):
    return [part("Box", [0.68, 0.42, 0.36], c["Body"], "Body", [0, 0.22, 0])]


BODY_PLANS = [
    # 1: athletic all-rounder, the starter.
    {"name": "Runner_Athletic", "scale": 1.0, "hips": [0.32, 0.16, 0.2], "spine": 0.1, "chest": [0.44, 0.34, 0.24],
     "head": ("Sphere", 0.44), "leg_d": 0.16, "arm_d": 0.11, "arm_len": (0.28, 0.26), "neck": 0.05,
     "head_extra": [spiky_hair]},
    # 2: heavy, broad-shouldered bruiser with a small head and a flat top.
    {"name": "Runner_Heavy", "mass": 1.4, "scale": 1.06, "hips": [0.44, 0.2, 0.3], "spine": 0.08, "chest": [0.68, 0.42, 0.36],
     "chest_parts": heavy_chest, "head": ("Sphere", 0.38), "leg_d": 0.23, "arm_d": 0.17, "fore_d": 0.15,
     "hand": 0.2, "arm_len": (0.28, 0.26), "neck": 0.03, "head_extra": [flat_top],
     "colors": {"Body": "#f2994a", "Cloth": "#4f4f4f", "Hair": "#2d2d2d", "Skin": "#c98a5e"}},
    # 3: small kid with a huge head and a bun.
    {"name": "Runner_Small", "mass": 0.6, "scale": 0.76, "hips": [0.3, 0.16, 0.22], "spine": 0.04, "chest": [0.38, 0.26, 0.26],
     "head": ("Sphere", 0.6), "leg_d": 0.18, "arm_d": 0.11, "arm_len": (0.22, 0.2), "neck": 0.03,
     "head_extra": [bob_hair],
     "colors": {"Body": "#f2c94c", "Cloth": "#eb5757", "Hair": "#e07a2f"}},
    # 4: tall and thin, long neck, tall quiff.
    {"name": "Runner_Tall", "mass": 0.9, "scale": 1.25, "hips": [0.26, 0.14, 0.16], "spine": 0.16, "chest": [0.32, 0.36, 0.18],
     "head": ("Sphere", 0.36), "leg_d": 0.11, "arm_d": 0.08, "fore_d": 0.075, "hand": 0.1, "arm_len": (0.33, 0.3),
     "neck": 0.12, "head_extra": [tall_hair],
     "colors": {"Body": "#9b51e0", "Cloth": "#2d2d4f", "Hair": "#111111", "Skin": "#8d5a3b"}},
    # 5: round and hooded.
    {"name": "Runner_Hooded", "mass": 1.2, "scale": 0.94, "hips": [0.4, 0.18, 0.3], "spine": 0.06, "chest": [0.56, 0.44, 0.46],
     "chest_parts": belly, "head": ("Sphere", 0.42), "leg_d": 0.18, "arm_d": 0.13, "arm_len": (0.24, 0.22),
     "neck": 0.02, "fore_slot": "Body", "head_extra": [hood],
     "colors": {"Body": "#eb5757", "Cloth": "#333344", "Accent": "#ffe0e0"}},
    # 6: robot: box head with a visor, boxy chest, metal limbs.
    {"name": "Runner_Robot", "mass": 1.3, "scale": 1.0, "hips": [0.36, 0.16, 0.24], "spine": 0.1, "chest": [0.5, 0.42, 0.32],
     "chest_parts": robot_chest, "head": ("Box", [0.42, 0.36, 0.36]), "leg_d": 0.15, "arm_d": 0.11,
     "arm_len": (0.28, 0.26), "neck": 0.06, "eyes": False, "head_extra": [visor, antenna], "shin_slot": "Skin",
     "spine_slot": "Skin",
     "colors": {"Skin": "#b8c4d0", "Body": "#56ccf2", "Cloth": "#6c7a89", "Shoes": "#3a4450", "Accent": "#fff176"}},
]


# ---------------------------------------------------------------------------------------------
# Accessories: one per skin, hung on a bone with BoneMount.

def mount(name, bone, position, parts, children=(), rotation=None):
    n = node(name, position, parts, children, rotation)
    n.setdefault("components", []).append({"type": "BoneMount", "bone": bone})
    return n


def acc_cap(i, col):
    r, cy = i["head_r"], i["head_cy"]
    return mount("Cap", "Head", [0, cy + r * 0.62, -r * 0.04], [part("Sphere", [2.08 * r, 1.2 * r, 2.08 * r], col, "Accent")],
                 [node("Brim", [0, -r * 0.22, r * 0.8], [part("Box", [r * 1.5, r * 0.1, r * 0.9], col, "Accent")])])


def acc_headband(i, col):
    r, cy = i["head_r"], i["head_cy"]
    return mount("Headband", "Head", [0, cy + r * 0.42, 0], [part("Cylinder", [2.08 * r, r * 0.3, 2.08 * r], col, "Accent")],
                 [node("Tail", [r * 0.35, 0, -r * 1.05], [part("Box", [r * 0.2, r * 0.25, r * 0.6], col, "Accent")],
                       rotation=[0, 30, 0])])


def acc_helmet(i, col):
    r, cy = i["head_r"], i["head_cy"]
    return mount("Helmet", "Head", [0, cy + r * 0.3, -r * 0.05], [part("Sphere", [2.3 * r, 2.0 * r, 2.3 * r], col, "Accent")],
                 [node("Stripe", [0, r * 0.2, 0], [part("Box", [r * 0.3, r * 1.5, r * 2.2], "#ffffff", "Trim")])])


def acc_crown(i, col):
    r, cy = i["head_r"], i["head_cy"]
    points = [node("Point%d" % k, [math.sin(a) * r * 0.6, r * 0.32, math.cos(a) * r * 0.6],
                   [part("Sphere", [r * 0.26] * 3, "#eb5757" if k % 2 else col, "Accent")])
              for k, a in enumerate([j * math.pi * 2 / 5 for j in range(5)])]
    return mount("Crown", "Head", [0, cy + r * 1.0, 0], [part("Cylinder", [r * 1.3, r * 0.45, r * 1.3], col, "Accent")],
                 points)


def acc_beanie(i, col):
    r, cy = i["head_r"], i["head_cy"]
    return mount("Beanie", "Head", [0, cy + r * 0.35, -r * 0.02], [part("Sphere", [2.16 * r, 1.8 * r, 2.16 * r], col, "Accent")],
                 [node("Pompom", [0, r * 0.95, 0], [part("Sphere", [r * 0.6] * 3, "#ffffff", "Trim")]),
                  node("Fold", [0, -r * 0.28, 0], [part("Cylinder", [2.2 * r, r * 0.35, 2.2 * r], "#ffffff", "Trim")])])


def acc_tophat(i, col):
    r, cy = i["head_r"], i["head_cy"]
    return mount("TopHat", "Head", [0, cy + r * 0.85, 0], [part("Cylinder", [r * 2.3, r * 0.1, r * 2.3], col, "Accent")],
                 [node("Crown", [0, r * 0.6, 0], [part("Cylinder", [r * 1.4, r * 1.2, r * 1.4], col, "Accent")]),
                  node("Band", [0, r * 0.15, 0], [part("Cylinder", [r * 1.44, r * 0.25, r * 1.44], "#eb5757", "Trim")])])


def acc_headphones(i, col):
    r, cy = i["head_r"], i["head_cy"]
    cups = [node("Cup" + s, [sx * r * 1.0, cy, 0], [part("Cylinder", [r * 0.7, r * 0.3, r * 0.7], col, "Accent")],
                 rotation=[0, 0, 90]) for s, sx in (("L", -1), ("R", 1))]
    return mount("Headphones", "Head", [0, 0, 0], [], cups + [
        node("Band", [0, cy + r * 1.02, 0], [part("Box", [r * 2.0, r * 0.14, r * 0.3], "#333344", "Trim")])])


def acc_sunglasses(i, col):
    r, cy = i["head_r"], i["head_cy"]
    z = r * 0.9 if not i["head_box"] else r
    return mount("Sunglasses", "Head", [0, cy + r * 0.15, z], [part("Box", [r * 1.5, r * 0.36, r * 0.16], col, "Accent")])


def acc_horns(i, col):
    r, cy = i["head_r"], i["head_cy"]
    horns = [node("Horn" + s, [sx * r * 0.55, cy + r * 0.85, 0],
                  [part("Capsule", [r * 0.3, r * 0.9, r * 0.3], col, "Accent", [0, r * 0.35, 0])],
                  rotation=[0, 0, -sx * 30]) for s, sx in (("L", -1), ("R", 1))]
    return mount("Horns", "Head", [0, 0, 0], [], horns)


def acc_bunny(i, col):
    r, cy = i["head_r"], i["head_cy"]
    ears = [node("Ear" + s, [sx * r * 0.4, cy + r * 0.8, -r * 0.1],
                 [part("Capsule", [r * 0.4, r * 1.5, r * 0.22], col, "Accent", [0, r * 0.7, 0])],
                 rotation=[-10, 0, -sx * 12]) for s, sx in (("L", -1), ("R", 1))]
    return mount("BunnyEars", "Head", [0, 0, 0], [], ears)


def acc_halo(i, col):
    r, cy = i["head_r"], i["head_cy"]
    return mount("Halo", "Head", [0, cy + r * 1.45, 0], [part("Cylinder", [r * 1.5, r * 0.12, r * 1.5], col, "Accent")])


def acc_backpack(i, col):
    w, h, d = i["chest"]
    return mount("Backpack", "Chest", [0, h * 0.5, -d / 2 - 0.07], [part("Box", [w * 0.7, h * 0.85, 0.16], col, "Accent")],
                 [node("Flap", [0, h * 0.3, -0.03], [part("Box", [w * 0.72, h * 0.25, 0.14], "#ffffff", "Trim")])])


def acc_cape(i, col):
    w, h, d = i["chest"]
    return mount("Cape", "Chest", [0, h * 0.95, -d / 2 - 0.03],
                 [part("Box", [w * 1.0, 0.7, 0.03], col, "Accent", [0, -0.33, 0])], rotation=[8, 0, 0])


def acc_scarf(i, col):
    w, h, d = i["chest"]
    return mount("Scarf", "Neck", [0, 0.0, 0], [part("Cylinder", [min(w, 0.4) * 0.75, 0.09, min(d, 0.3) * 1.05], col, "Accent")],
                 [node("Tail", [w * 0.15, -0.05, -min(d, 0.3) * 0.5], [part("Box", [0.09, 0.32, 0.04], col, "Accent",
                                                                               [0, -0.14, 0])], rotation=[15, 0, 0])])


ACCESSORIES = {"cap": acc_cap, "headband": acc_headband, "helmet": acc_helmet, "crown": acc_crown,
               "beanie": acc_beanie, "tophat": acc_tophat, "headphones": acc_headphones,
               "sunglasses": acc_sunglasses, "horns": acc_horns, "bunny": acc_bunny, "halo": acc_halo,
               "backpack": acc_backpack, "cape": acc_cape, "scarf": acc_scarf}

# skin id: (body index 1..6, colours per slot, accessory, accessory colour)
SKIN_SPECS = {
    1: (1, {}, "headband", "#ffffff"),
    2: (2, {}, "scarf", "#27ae60"),
    3: (3, {}, "cap", "#2f80ed"),
    4: (4, {}, "tophat", "#2d2d2d"),
    5: (5, {}, "backpack", "#f2c94c"),
    6: (6, {}, "headphones", "#eb5757"),
    7: (1, {"Body": "#eb5757", "Cloth": "#ffffff", "Hair": "#f2c94c", "Shoes": "#eb5757"}, "cap", "#eb5757"),
    8: (2, {"Body": "#6b8e23", "Cloth": "#4b5320", "Hair": "#5a3b1e", "Shoes": "#2d2d2d"}, "helmet", "#556b2f"),
    9: (3, {"Body": "#ff8fc8", "Cloth": "#9b51e0", "Hair": "#ffe066"}, "beanie", "#56ccf2"),
    10: (4, {"Body": "#1abc9c", "Cloth": "#f2f2f2", "Hair": "#c0392b", "Skin": "#ffd2a8"}, "scarf", "#f2994a"),
    11: (6, {"Body": "#f2c94c", "Skin": "#e0b060", "Cloth": "#b8860b", "Accent": "#eb5757"}, "cape", "#c0392b"),
    12: (1, {"Body": "#ffd93d", "Cloth": "#2d2d2d", "Hair": "#111111", "Skin": "#8d5a3b"}, "sunglasses", "#1b1b2f"),
    13: (2, {"Body": "#9b51e0", "Cloth": "#f2c94c", "Hair": "#f2f2f2"}, "crown", "#ffc83d"),
    14: (3, {"Body": "#ffffff", "Cloth": "#ffc83d", "Hair": "#fff4b0", "Shoes": "#ffc83d"}, "halo", "#ffe14d"),
    15: (4, {"Body": "#1b1b2f", "Cloth": "#1b1b2f", "Hair": "#f2f2f2", "Shoes": "#ffc83d"}, "crown", "#ffc83d"),
    16: (5, {"Body": "#2f80ed", "Cloth": "#1b3f7a", "Accent": "#bfe8ff"}, "bunny", "#ffffff"),
    17: (1, {"Body": "#27ae60", "Cloth": "#1e5631", "Hair": "#e07a2f", "Shoes": "#ffffff"}, "headphones", "#ffffff"),
    18: (2, {"Body": "#2d2d2d", "Cloth": "#f2c94c", "Hair": "#eb5757", "Skin": "#ffd2a8"}, "horns", "#f2f2f2"),
    19: (3, {"Body": "#eb5757", "Cloth": "#2f80ed", "Hair": "#5a3b1e", "Skin": "#c98a5e"}, "backpack", "#27ae60"),
    20: (4, {"Body": "#a3e635", "Cloth": "#14532d", "Hair": "#3b82f6"}, "headphones", "#111111"),
    21: (5, {"Body": "#f2994a", "Cloth": "#5a3b1e", "Accent": "#fff1d6", "Skin": "#8d5a3b"}, "sunglasses", "#1b1b2f"),
    22: (6, {"Body": "#2d2d2d", "Skin": "#5d6d7e", "Cloth": "#1b1b2f", "Accent": "#7ed957"}, "horns", "#7ed957"),
    23: (1, {"Body": "#ff6fb5", "Cloth": "#ffffff", "Hair": "#ffe0f0", "Shoes": "#ff6fb5"}, "bunny", "#ffffff"),
    24: (2, {"Body": "#1abc9c", "Cloth": "#2d2d4f", "Hair": "#f2994a", "Skin": "#8d5a3b"}, "beanie", "#f2f2f2"),
}


def skin(skin_id, body_name, info, colors, accessory, acc_color):
    comps = [{"type": "PartColor", "material": k, "color": v} for k, v in colors.items()]
    return {"name": "Skin_%02d" % skin_id, "prefab": "%s/%s.json" % (BODIES, body_name),
            "children": [ACCESSORIES[accessory](info, acc_color)], "components": comps}


# ---------------------------------------------------------------------------------------------
# Clips. Rotations are Euler degrees of the bone's local rotation; the rest pose is all zeros
# (arms and legs hanging straight). +x swings a hanging limb backwards and tilts the torso
# forwards; +z swings a hanging limb towards +x (the runner's right); +y turns to the right.

def height(h):
    return HIP_HEIGHT - (POSE_HIP - h) * POSE_SCALE


def crouch(h):
    """Thigh and knee angles that keep the feet on the ground with the hips at (pose) height h."""
    c = max(-1.0, min(1.0, (height(h) - HIP_JOINT - ANKLE) / (THIGH + SHIN)))
    a = math.degrees(math.acos(c))
    return -a, 2 * a, -a


def legs(h, spread=0):
    a, b, f = crouch(h)
    return {"UpperLegL": [a, 0, -spread], "LowerLegL": [b, 0, 0], "FootL": [f, 0, 0],
            "UpperLegR": [a, 0, spread], "LowerLegR": [b, 0, 0], "FootR": [f, 0, 0]}


def arms(l, r, lf=(-15, 0, 0), rf=(-15, 0, 0)):
    return {"UpperArmL": list(l), "UpperArmR": list(r), "LowerArmL": list(lf), "LowerArmR": list(rf)}


def clip(name, length, loop, frames):
    """frames: [(time, {bone: euler, "Hips@": position})]; a looping clip gets its first frame again at the end."""
    if loop:
        frames = frames + [(length, frames[0][1])]
    tracks = {}
    for t, pose in frames:
        for bone, v in pose.items():
            key = "position" if bone == "Hips@" else "rotation"
            b = "Hips" if bone == "Hips@" else bone
            tracks.setdefault(b, {}).setdefault(key, []).append([round(t, 4), r3(v)])
    out = []
    for b, ch in tracks.items():
        tr = {"bone": b}
        tr.update(ch)
        out.append(tr)
    return {"name": name, "length": length, "loop": loop, "tracks": out}


def P(h=POSE_HIP, x=0.0, z=0.0):
    return [x, height(h), z]


IDLE_ARMS = arms((0, 0, -10), (0, 0, 10), (-20, 0, 0), (-20, 0, 0))


def run_clip():
    # Played at twice its speed ("Speed" 2): a stride of two steps every 0.4 s.
    ul = [-55, 10, 45, -25]
    ll = [15, 25, 70, 115]
    ur = ul[2:] + ul[:2]
    lr = ll[2:] + ll[:2]
    fl = [-15, 10, 30, 0]
    fr = fl[2:] + fl[:2]
    al = [50, 0, -60, 0]
    ar = [-60, 0, 50, 0]
    hy = [0.9, 0.85, 0.9, 0.85]
    frames = []
    for k in range(4):
        t = k * 0.2
        frames.append((t, {"Hips@": P(hy[k]), "Hips": [0, 8 if k == 0 else (-8 if k == 2 else 0), 0],
                           "Spine": [0, -10 if k == 0 else (10 if k == 2 else 0), 0], "Chest": [14, 0, 0],
                           "Head": [-10, 0, 0], "Neck": [0, 0, 0],
                           "UpperLegL": [ul[k], 0, 0], "LowerLegL": [ll[k], 0, 0], "FootL": [fl[k], 0, 0],
                           "UpperLegR": [ur[k], 0, 0], "LowerLegR": [lr[k], 0, 0], "FootR": [fr[k], 0, 0],
                           "UpperArmL": [al[k], 0, -12], "UpperArmR": [ar[k], 0, 12],
                           "LowerArmL": [-95 if al[k] < 0 else -70, 0, 0], "LowerArmR": [-95 if ar[k] < 0 else -70, 0, 0],
                           "ShoulderL": [0, 0, 0], "ShoulderR": [0, 0, 0]}))
    # Mid-flight lifts: between the contacts the hips rise.
    out = []
    for k, (t, pose) in enumerate(frames):
        out.append((t, pose))
        out.append((t + 0.1, {"Hips@": P(0.95)}))
    return clip("Run00", 0.8, True, out)


def walk_clip():
    frames = []
    ul, ll = [-25, 0, 22, 0], [5, 10, 15, 45]
    for k in range(4):
        t = k * 0.25
        j = (k + 2) % 4
        frames.append((t, {"Hips@": P(0.9 if k % 2 == 0 else 0.92), "Chest": [4, 0, 0], "Head": [0, 0, 0],
                           "UpperLegL": [ul[k], 0, 0], "LowerLegL": [ll[k], 0, 0],
                           "UpperLegR": [ul[j], 0, 0], "LowerLegR": [ll[j], 0, 0],
                           "UpperArmL": [[20, 0, -22, 0][k], 0, -8], "UpperArmR": [[-22, 0, 20, 0][k], 0, 8],
                           "LowerArmL": [-25, 0, 0], "LowerArmR": [-25, 0, 0]}))
    return clip("Walk00", 1.0, True, frames)


def idle_clip():
    return clip("Idle", 2.0, True, [
        (0.0, dict({"Hips@": P(0.9), "Chest": [0, 0, 0], "Head": [0, 0, 0], "Spine": [0, 0, 0]}, **IDLE_ARMS)),
        (1.0, dict({"Hips@": P(0.885), "Chest": [-3, 0, 0], "Head": [4, 0, 2]},
                   **arms((0, 0, -13), (0, 0, 13), (-25, 0, 0), (-25, 0, 0)))),
    ])


def slide_clip():
    down = {"Hips@": P(0.34, 0, 0.05), "Hips": [-55, 0, 0], "Spine": [10, 0, 0], "Chest": [22, 0, 0], "Head": [20, 0, 0],
            "UpperLegL": [-32, 0, 0], "LowerLegL": [5, 0, 0], "FootL": [-20, 0, 0],
            "UpperLegR": [25, 0, 10], "LowerLegR": [110, 0, 0], "FootR": [0, 0, 0],
            "UpperArmL": [-20, 0, -70], "LowerArmL": [-10, 0, 0], "UpperArmR": [-150, 0, 30], "LowerArmR": [-30, 0, 0]}
    start = {"Hips@": P(0.86), "Hips": [0, 0, 0], "Spine": [0, 0, 0], "Chest": [15, 0, 0], "Head": [-8, 0, 0],
             "UpperLegL": [-40, 0, 0], "LowerLegL": [30, 0, 0], "FootL": [0, 0, 0],
             "UpperLegR": [30, 0, 0], "LowerLegR": [60, 0, 0], "FootR": [0, 0, 0],
             "UpperArmL": [40, 0, -12], "LowerArmL": [-80, 0, 0], "UpperArmR": [-50, 0, 12], "LowerArmR": [-80, 0, 0]}
    rise = dict(down, **{"Hips@": P(0.62), "Hips": [-15, 0, 0], "Chest": [25, 0, 0], "UpperLegL": [-45, 0, 0],
                         "LowerLegL": [70, 0, 0], "UpperLegR": [-10, 0, 0], "LowerLegR": [60, 0, 0],
                         "UpperArmL": [20, 0, -20], "UpperArmR": [-40, 0, 20], "LowerArmR": [-70, 0, 0]})
    return clip("Slide", 0.9, False, [(0.0, start), (0.12, down), (0.68, dict(down, **{"Hips@": P(0.32, 0, 0.05)})),
                                      (0.9, rise)])


def jump_clip():
    crouched = dict(legs(0.7), **{"Hips@": P(0.7), "Chest": [30, 0, 0], "Head": [-15, 0, 0],
                                  "UpperArmL": [50, 0, -15], "UpperArmR": [50, 0, 15],
                                  "LowerArmL": [-20, 0, 0], "LowerArmR": [-20, 0, 0]})
    take_off = {"Hips@": P(0.98), "Chest": [-8, 0, 0], "Head": [-20, 0, 0],
                "UpperLegL": [-20, 0, 0], "LowerLegL": [10, 0, 0], "FootL": [30, 0, 0],
                "UpperLegR": [10, 0, 0], "LowerLegR": [30, 0, 0], "FootR": [30, 0, 0],
                "UpperArmL": [-165, 0, -15], "UpperArmR": [-165, 0, 15], "LowerArmL": [-10, 0, 0],
                "LowerArmR": [-10, 0, 0]}
    air = {"Hips@": P(0.95), "Chest": [8, 0, 0], "Head": [-10, 0, 0],
           "UpperLegL": [-70, 0, 0], "LowerLegL": [90, 0, 0], "FootL": [-10, 0, 0],
           "UpperLegR": [-10, 0, 0], "LowerLegR": [70, 0, 0], "FootR": [10, 0, 0],
           "UpperArmL": [-120, 0, -45], "UpperArmR": [-120, 0, 45], "LowerArmL": [-30, 0, 0],
           "LowerArmR": [-30, 0, 0]}
    return clip("Jump", 0.6, False, [(0.0, dict(IDLE_ARMS, **{"Hips@": P(0.88), "Chest": [10, 0, 0]}, **legs(0.88))),
                                     (0.1, crouched), (0.22, take_off), (0.45, air)])


def landing_clip():
    reach = {"Hips@": P(0.9), "Chest": [5, 0, 0], "Head": [-5, 0, 0],
             "UpperLegL": [-30, 0, 0], "LowerLegL": [20, 0, 0], "FootL": [10, 0, 0],
             "UpperLegR": [-10, 0, 0], "LowerLegR": [15, 0, 0], "FootR": [10, 0, 0],
             "UpperArmL": [-100, 0, -50], "UpperArmR": [-100, 0, 50], "LowerArmL": [-20, 0, 0], "LowerArmR": [-20, 0, 0]}
    squash = dict(legs(0.62, 6), **{"Hips@": P(0.62), "Chest": [35, 0, 0], "Head": [-25, 0, 0],
                                    "UpperArmL": [-40, 0, -60], "UpperArmR": [-40, 0, 60],
                                    "LowerArmL": [-30, 0, 0], "LowerArmR": [-30, 0, 0]})
    up = dict(legs(0.86), **{"Hips@": P(0.86), "Chest": [14, 0, 0], "Head": [-10, 0, 0],
                             "UpperArmL": [30, 0, -15], "UpperArmR": [-40, 0, 15],
                             "LowerArmL": [-70, 0, 0], "LowerArmR": [-80, 0, 0]})
    return clip("JumpLanding", 0.45, False, [(0.0, reach), (0.1, squash), (0.32, up)])


def climb_clip():
    # Played at "ClimbSpeed" (3): hand over hand, one pull every third of a second.
    def phase(left_up):
        up, down = ([-175, 0, -8], [-0, 0, 0]), ([-105, 0, -15], [-75, 0, 0])
        la, lf = up if left_up else down
        ra, rf = down if left_up else up
        ra = [ra[0], 0, -ra[2]]
        lleg = ([-55, 0, 0], [80, 0, 0]) if not left_up else ([-10, 0, 0], [25, 0, 0])
        rleg = ([-10, 0, 0], [25, 0, 0]) if not left_up else ([-55, 0, 0], [80, 0, 0])
        return {"Hips@": P(0.9 if left_up else 0.94), "Hips": [0, 0, 3 if left_up else -3], "Chest": [-6, 0, 0],
                "Head": [-30, 0, 0], "UpperArmL": la, "LowerArmL": lf, "UpperArmR": ra, "LowerArmR": rf,
                "UpperLegL": lleg[0], "LowerLegL": lleg[1], "UpperLegR": rleg[0], "LowerLegR": rleg[1],
                "FootL": [20, 0, 0], "FootR": [20, 0, 0]}
    return clip("Climb", 2.0, True, [(0.0, phase(True)), (1.0, phase(False))])


def climbed_clip():
    hang = {"Hips@": P(0.9), "Chest": [-6, 0, 0], "Head": [-30, 0, 0],
            "UpperArmL": [-170, 0, -10], "UpperArmR": [-170, 0, 10], "LowerArmL": [0, 0, 0], "LowerArmR": [0, 0, 0],
            "UpperLegL": [-20, 0, 0], "LowerLegL": [30, 0, 0], "UpperLegR": [-20, 0, 0], "LowerLegR": [30, 0, 0]}
    push = {"Hips@": P(1.02), "Chest": [45, 0, 0], "Head": [-35, 0, 0],
            "UpperArmL": [-40, 0, -25], "UpperArmR": [-40, 0, 25], "LowerArmL": [-60, 0, 0], "LowerArmR": [-60, 0, 0],
            "UpperLegL": [10, 0, 0], "LowerLegL": [40, 0, 0], "UpperLegR": [-95, 0, 0], "LowerLegR": [110, 0, 0]}
    step = {"Hips@": P(0.9), "Chest": [20, 0, 0], "Head": [-12, 0, 0],
            "UpperArmL": [30, 0, -15], "UpperArmR": [-45, 0, 15], "LowerArmL": [-70, 0, 0], "LowerArmR": [-80, 0, 0],
            "UpperLegL": [25, 0, 0], "LowerLegL": [50, 0, 0], "UpperLegR": [-45, 0, 0], "LowerLegR": [40, 0, 0]}
    return clip("Climbed", 1.2, False, [(0.0, hang), (0.5, push), (1.2, step)])


def lying(head_lift=25):
    return {"Hips@": P(0.22, 0, -0.1), "Hips": [-90, 0, 0], "Spine": [0, 0, 0], "Chest": [-5, 0, 0],
            "Neck": [head_lift, 0, 0], "Head": [0, 0, 0],
            "UpperArmL": [-10, 0, -85], "UpperArmR": [-10, 0, 85], "LowerArmL": [0, 0, -20], "LowerArmR": [0, 0, 20],
            "UpperLegL": [-5, 0, -18], "UpperLegR": [-5, 0, 18], "LowerLegL": [10, 0, 0], "LowerLegR": [10, 0, 0],
            "FootL": [-60, 0, 0], "FootR": [-60, 0, 0]}


def tumble_clip():
    trip = {"Hips@": P(0.85), "Hips": [10, 0, 0], "Chest": [25, 0, 0], "Neck": [0, 0, 0], "Head": [-20, 0, 0],
            "UpperArmL": [-150, 0, -40], "UpperArmR": [-150, 0, 40], "LowerArmL": [-20, 0, 0], "LowerArmR": [-20, 0, 0],
            "UpperLegL": [-40, 0, 0], "LowerLegL": [40, 0, 0], "UpperLegR": [30, 0, 0], "LowerLegR": [60, 0, 0],
            "FootL": [0, 0, 0], "FootR": [0, 0, 0]}
    airborne = dict(lying(0), **{"Hips@": P(0.6, 0, -0.05), "Hips": [-60, 0, 0], "UpperArmL": [-160, 0, -50],
                                 "UpperArmR": [-160, 0, 50], "UpperLegL": [-50, 0, -10], "UpperLegR": [-30, 0, 10]})
    bounce = dict(lying(10), **{"Hips@": P(0.32, 0, -0.1)})
    return clip("Tumble", 1.0, False, [(0.0, trip), (0.22, airborne), (0.45, lying(5)), (0.58, bounce),
                                       (0.72, lying(25)), (1.0, dict(lying(30), **{"Head": [0, 0, 12]}))])


def wakeup_clip():
    sit = {"Hips@": P(0.3, 0, -0.05), "Hips": [-20, 0, 0], "Chest": [25, 0, 0], "Neck": [0, 0, 0], "Head": [10, 0, -15],
           "UpperArmL": [30, 0, -25], "UpperArmR": [30, 0, 25], "LowerArmL": [-20, 0, 0], "LowerArmR": [-20, 0, 0],
           "UpperLegL": [-80, 0, -10], "UpperLegR": [-70, 0, 10], "LowerLegL": [30, 0, 0], "LowerLegR": [60, 0, 0],
           "FootL": [-20, 0, 0], "FootR": [-20, 0, 0]}
    crouched = dict(legs(0.6, 5), **{"Hips@": P(0.6), "Hips": [0, 0, 0], "Chest": [35, 0, 0], "Neck": [0, 0, 0],
                                      "Head": [-10, 0, 15], "UpperArmL": [-30, 0, -20], "UpperArmR": [-30, 0, 20],
                                      "LowerArmL": [-40, 0, 0], "LowerArmR": [-40, 0, 0]})
    shake = dict(IDLE_ARMS, **legs(0.9), **{"Hips@": P(0.9), "Hips": [0, 0, 0], "Chest": [0, 0, 0], "Neck": [0, 0, 0],
                                             "Head": [0, -25, 0]})
    return clip("WakeUp", 1.2, False, [(0.0, lying(30)), (0.3, sit), (0.6, crouched), (0.85, shake),
                                       (1.0, dict(shake, **{"Head": [0, 25, 0]})),
                                       (1.2, dict(shake, **{"Head": [0, 0, 0]}))])


def down_clip():
    def flail(k):
        s = 1 if k == 0 else -1
        return {"Hips@": P(0.9), "Hips": [-25, 0, 0], "Chest": [-10, 0, 0], "Head": [-15, 0, 8 * s],
                "UpperArmL": [-150 + 20 * s, 0, -40], "UpperArmR": [-150 - 20 * s, 0, 40],
                "LowerArmL": [-30, 0, 0], "LowerArmR": [-30, 0, 0],
                "UpperLegL": [-40 + 30 * s, 0, -10], "UpperLegR": [-40 - 30 * s, 0, 10],
                "LowerLegL": [60, 0, 0], "LowerLegR": [60, 0, 0]}
    return clip("Down", 0.5, True, [(0.0, flail(0)), (0.25, flail(1))])


def respawn_clip():
    drop = dict(IDLE_ARMS, **{"Hips@": P(1.5), "Chest": [0, 0, 0], "UpperArmL": [-160, 0, -30],
                              "UpperArmR": [-160, 0, 30], "UpperLegL": [-30, 0, 0], "LowerLegL": [50, 0, 0],
                              "UpperLegR": [-10, 0, 0], "LowerLegR": [30, 0, 0]})
    squash = dict(legs(0.66, 8), **{"Hips@": P(0.66), "Chest": [30, 0, 0], "UpperArmL": [-20, 0, -60],
                                    "UpperArmR": [-20, 0, 60], "LowerArmL": [-10, 0, 0], "LowerArmR": [-10, 0, 0]})
    pop = dict(legs(0.9), **{"Hips@": P(0.96), "Chest": [-10, 0, 0], "UpperArmL": [-150, 0, -40],
                             "UpperArmR": [-150, 0, 40], "LowerArmL": [-10, 0, 0], "LowerArmR": [-10, 0, 0]})
    settle = dict(legs(0.9), **IDLE_ARMS, **{"Hips@": P(0.9), "Chest": [0, 0, 0]})
    return clip("Respawn", 1.0, False, [(0.0, drop), (0.25, drop | {"Hips@": P(0.95)}), (0.35, squash),
                                        (0.55, pop), (1.0, settle)])


def dance00_clip():
    def beat(s):
        return dict(legs(0.82 if s else 0.9, 8), **{"Hips@": P(0.82 if s else 0.9, 0.05 * (1 if s else -1)),
                    "Hips": [0, 0, 8 if s else -8], "Chest": [0, 0, -12 if s else 12], "Head": [0, 0, 10 if s else -10],
                    "UpperArmL": [-165, 0, -25 if s else 15], "UpperArmR": [-165, 0, -15 if s else 25],
                    "LowerArmL": [-20, 0, 0], "LowerArmR": [-20, 0, 0]})
    return clip("Dance00", 1.2, True, [(0.0, beat(True)), (0.3, beat(False) | {"Hips@": P(0.9, 0)}),
                                       (0.6, beat(False)), (0.9, beat(True) | {"Hips@": P(0.9, 0)})])


def dance01_clip():
    up = dict(legs(0.88), **{"Hips@": P(0.88), "Hips": [0, -20, 0], "Chest": [0, -10, 10], "Head": [-15, 20, 0],
                             "UpperArmR": [-150, 0, 45], "LowerArmR": [0, 0, 0], "UpperArmL": [20, 0, -30],
                             "LowerArmL": [-90, 0, 0], "UpperLegR": [-5, 0, 20], "LowerLegR": [10, 0, 0]})
    down = dict(legs(0.8), **{"Hips@": P(0.8), "Hips": [0, 20, 0], "Chest": [10, 10, -5], "Head": [10, -20, 0],
                              "UpperArmR": [-40, 0, -40], "LowerArmR": [-20, 0, 0], "UpperArmL": [20, 0, -30],
                              "LowerArmL": [-90, 0, 0], "UpperLegR": [-30, 0, 0], "LowerLegR": [60, 0, 0]})
    return clip("Dance01", 1.0, True, [(0.0, up), (0.5, down)])


def talk_clip():
    a = dict(IDLE_ARMS, **{"Chest": [0, 10, 0], "Head": [5, 10, 0],
                           "UpperArmR": [-45, 0, 25], "LowerArmR": [-80, 30, 0], "UpperArmL": [-5, 0, -12]})
    b = dict(IDLE_ARMS, **{"Chest": [2, -8, 0], "Head": [-5, -8, 4],
                           "UpperArmL": [-45, 0, -25], "LowerArmL": [-80, -30, 0], "UpperArmR": [-10, 0, 15]})
    return clip("Talk00", 2.0, True, [(0.0, a), (0.35, a | {"Head": [-6, 10, 0]}), (1.0, b), (1.35, b | {"Head": [6, -8, 4]})])


def look_clip(name, right):
    s = 1 if right else -1
    turned = dict(IDLE_ARMS, **{"Chest": [0, 25 * s, 0], "Neck": [0, 25 * s, 0], "Head": [-8, 35 * s, 0],
                                "Hips": [0, 10 * s, 0]})
    return clip(name, 1.5, False, [(0.0, dict(IDLE_ARMS, **{"Chest": [0, 0, 0], "Neck": [0, 0, 0], "Head": [0, 0, 0],
                                                           "Hips": [0, 0, 0]})),
                                   (0.3, turned), (1.5, turned | {"Head": [-4, 38 * s, 5 * s]})])


def look_around_clip():
    shade = {"UpperArmR": [-115, 0, -20], "LowerArmR": [-100, 0, 0], "UpperArmL": [0, 0, -10], "LowerArmL": [-20, 0, 0]}
    return clip("LookAround", 3.0, True, [
        (0.0, dict(shade, **{"Chest": [0, -25, 0], "Neck": [0, -15, 0], "Head": [-5, -30, 0]})),
        (0.9, dict(shade, **{"Chest": [0, -25, 0], "Neck": [0, -15, 0], "Head": [-5, -35, 0]})),
        (1.5, dict(shade, **{"Chest": [0, 25, 0], "Neck": [0, 15, 0], "Head": [-5, 30, 0]})),
        (2.4, dict(shade, **{"Chest": [0, 25, 0], "Neck": [0, 15, 0], "Head": [-5, 35, 0]})),
    ])


def pass_clip():
    give = {"Chest": [20, 0, 0], "Head": [5, 0, 0], "UpperArmR": [-85, 0, 5], "LowerArmR": [-10, 0, 0],
            "UpperArmL": [10, 0, -12], "LowerArmL": [-20, 0, 0], "Hips@": P(0.88)}
    return clip("Pass", 0.8, False, [(0.0, dict(IDLE_ARMS, **{"Chest": [0, 0, 0], "Head": [0, 0, 0], "Hips@": P(0.9)})),
                                     (0.25, give), (0.8, give | {"Chest": [12, 0, 0]})])


def pass_wait_clip():
    hold = {"UpperArmL": [-55, 0, -10], "UpperArmR": [-55, 0, 10], "LowerArmL": [-55, 0, 0], "LowerArmR": [-55, 0, 0],
            "Chest": [5, 0, 0], "Head": [8, 0, 0], "Hips@": P(0.9)}
    return clip("PassWait", 1.2, True, [(0.0, hold), (0.6, hold | {"Hips@": P(0.885), "Head": [12, 0, 4]})])


def sorry_clip():
    bow = {"Hips@": P(0.9), "Spine": [15, 0, 0], "Chest": [30, 0, 0], "Head": [15, 0, 8],
           "UpperArmR": [-150, 0, 20], "LowerArmR": [-120, 0, 0], "UpperArmL": [10, 0, -8], "LowerArmL": [-15, 0, 0]}
    return clip("Sorry", 1.6, False, [(0.0, dict(IDLE_ARMS, **{"Spine": [0, 0, 0], "Chest": [0, 0, 0], "Head": [0, 0, 0]})),
                                      (0.35, bow), (0.7, bow | {"Head": [15, 10, -4]}), (1.0, bow | {"Head": [15, -10, 8]}),
                                      (1.3, bow), (1.6, dict(IDLE_ARMS, **{"Spine": [0, 0, 0], "Chest": [5, 0, 0],
                                                                           "Head": [5, 0, 0]}))])


# Layer 3: the upper body only, over whatever the legs do below.
# Where a throw ends, close to the idle arms, so the fade back to the layer below is short.
THROW_REST = {"Spine": [0, 0, 0], "Chest": [5, 0, 0], "Head": [0, 0, 0], "UpperArmL": [-10, 0, -12],
              "UpperArmR": [-10, 0, 12], "LowerArmL": [-25, 0, 0], "LowerArmR": [-25, 0, 0]}


def throw_wait_clip():
    hold = {"Spine": [0, 0, 0], "Chest": [-12, 0, 0], "Head": [-15, 0, 0], "UpperArmL": [-170, 0, -12],
            "UpperArmR": [-170, 0, 12], "LowerArmL": [-25, 0, 0], "LowerArmR": [-25, 0, 0]}
    return clip("ThrowWait", 0.6, True, [(0.0, hold), (0.3, hold | {"Chest": [-16, 0, 0], "LowerArmL": [-35, 0, 0],
                                                                    "LowerArmR": [-35, 0, 0]})])


def throw_clip():
    wind = {"Spine": [-10, 0, 0], "Chest": [-20, 0, 0], "Head": [-15, 0, 0], "UpperArmL": [-185, 0, -12],
            "UpperArmR": [-185, 0, 12], "LowerArmL": [-40, 0, 0], "LowerArmR": [-40, 0, 0]}
    release = {"Spine": [15, 0, 0], "Chest": [30, 0, 0], "Head": [5, 0, 0], "UpperArmL": [-70, 0, -15],
               "UpperArmR": [-70, 0, 15], "LowerArmL": [-5, 0, 0], "LowerArmR": [-5, 0, 0]}
    return clip("Throw", 0.7, False, [(0.0, wind), (0.12, release), (0.7, THROW_REST)])


def throw_side_clip(name, right):
    s = 1 if right else -1
    wind = {"Spine": [0, -15 * s, 10 * s], "Chest": [-10, -20 * s, 10 * s], "Head": [-10, 0, 0],
            "UpperArmL": [-170, 0, -12 + 25 * -s], "UpperArmR": [-170, 0, 12 + 25 * -s],
            "LowerArmL": [-30, 0, 0], "LowerArmR": [-30, 0, 0]}
    release = {"Spine": [10, 25 * s, -15 * s], "Chest": [15, 35 * s, -20 * s], "Head": [0, 30 * s, 0],
               "UpperArmL": [-100, 0, 70 * s if s > 0 else -90], "UpperArmR": [-100, 0, 90 if s > 0 else -70],
               "LowerArmL": [-10, 0, 0], "LowerArmR": [-10, 0, 0]}
    return clip(name, 0.7, False, [(0.0, wind), (0.14, release), (0.35, release), (0.7, THROW_REST)])


BASE_CLIPS = [idle_clip(), run_clip(), walk_clip(), slide_clip(), jump_clip(), landing_clip(), climb_clip(),
              climbed_clip(), tumble_clip(), wakeup_clip(), down_clip(), respawn_clip(), dance00_clip(),
              dance01_clip(), talk_clip(), look_clip("LookRight", True), look_clip("LookLeft", False),
              look_around_clip(), pass_clip(), pass_wait_clip(), sorry_clip()]
THROW_CLIPS = [throw_wait_clip(), throw_clip(), throw_side_clip("ThrowR", True), throw_side_clip("ThrowL", False)]

# Base-layer state: (speed parameter, duration in from any state, may restart itself, exit (time, to, duration))
BASE_STATES = {
    "Idle": (None, 0.2, False, None),
    "Run00": ("Speed", 0.12, False, None),
    "Walk00": (None, 0.2, False, None),
    "Slide": (None, 0.08, True, (1.0, "Run00", 0.15)),
    "Jump": (None, 0.06, True, None),
    "JumpLanding": (None, 0.04, True, (1.0, "Run00", 0.15)),
    "Climb": ("ClimbSpeed", 0.1, False, None),
    "Climbed": ("ClimbSpeed", 0.06, True, (1.0, "Run00", 0.12)),
    "Tumble": (None, 0.08, True, None),
    "WakeUp": (None, 0.15, True, (1.0, "Idle", 0.2)),
    "Down": (None, 0.12, False, None),
    "Respawn": (None, 0.0, True, (1.0, "Idle", 0.2)),
    "Dance00": (None, 0.25, False, None),
    "Dance01": (None, 0.25, False, None),
    "Talk00": (None, 0.25, False, None),
    "LookRight": (None, 0.25, True, (1.0, "Idle", 0.3)),
    "LookLeft": (None, 0.25, True, (1.0, "Idle", 0.3)),
    "LookAround": (None, 0.3, False, None),
    "Pass": (None, 0.15, True, (1.0, "Idle", 0.25)),
    "PassWait": (None, 0.2, False, None),
    "Sorry": (None, 0.2, True, (1.0, "Idle", 0.25)),
}


def controller():
    params = [{"name": "Speed", "type": "Float", "default": 2}, {"name": "ClimbSpeed", "type": "Float", "default": 3}]
    names = [c["name"] for c in BASE_CLIPS] + [c["name"] for c in THROW_CLIPS]
    params += [{"name": n, "type": "Trigger"} for n in names]
    states, trans = [], []
    for c in BASE_CLIPS:
        n = c["name"]
        speed_param, dur, self_ok, exit_ = BASE_STATES[n]
        st = {"name": n, "clip": "%s/%s.json" % (CLIPS, n)}
        if speed_param:
            st["speedParameter"] = speed_param
        states.append(st)
        trans.append({"from": "Any State", "to": n, "trigger": n, "duration": dur, "canTransitionToSelf": self_ok})
    for c in BASE_CLIPS:
        exit_ = BASE_STATES[c["name"]][3]
        if exit_:
            trans.append({"from": c["name"], "to": exit_[1], "exitTime": exit_[0], "duration": exit_[2]})
    throw_states = [{"name": "Empty"}] + [{"name": c["name"], "clip": "%s/%s.json" % (CLIPS, c["name"])}
                                          for c in THROW_CLIPS]
    throw_trans = [{"from": "Any State", "to": "ThrowWait", "trigger": "ThrowWait", "duration": 0.15,
                    "canTransitionToSelf": False}]
    throw_trans += [{"from": "Any State", "to": n, "trigger": n, "duration": 0.06} for n in ("Throw", "ThrowR", "ThrowL")]
    throw_trans += [{"from": n, "to": "Empty", "exitTime": 1.0, "duration": 0.2} for n in ("Throw", "ThrowR", "ThrowL")]
    # A lift that never ends in a throw (the thrower tumbled) lowers the arms after a while.
    throw_trans.append({"from": "ThrowWait", "to": "Empty", "exitTime": 6.0, "duration": 0.3})
    empty_layer = lambda name: {"name": name, "weight": 0, "defaultState": "Empty", "states": [{"name": "Empty"}]}
    layers = [{"name": "Base Layer", "defaultState": "Idle", "states": states, "transitions": trans},
              empty_layer("Unused1"), empty_layer("Unused2"),
              {"name": "Throw", "weight": 1, "defaultState": "Empty", "states": throw_states, "transitions": throw_trans}]
    return {"parameters": params, "layers": layers}


def write(rel, data, compact_tracks=False):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if compact_tracks:
            head = {k: v for k, v in data.items() if k != "tracks"}
            text = json.dumps(head)[:-1] + ', "tracks": [\n'
            text += ",\n".join("  " + json.dumps(t) for t in data["tracks"]) + "\n]}\n"
            f.write(text)
        else:
            f.write(json.dumps(data, indent=1) + "\n")


def main():
    infos = {}
    for i, plan in enumerate(BODY_PLANS, start=1):
        rig, info = body(plan)
        infos[i] = (plan["name"], info)
        write("%s/%s.json" % (BODIES, plan["name"]), rig)
    for sid, (b, colors, acc, acc_col) in SKIN_SPECS.items():
        name, info = infos[b]
        write("%s/Skin_%02d.json" % (SKINS, sid), skin(sid, name, info, colors, acc, acc_col))
    for c in BASE_CLIPS + THROW_CLIPS:
        write("%s/%s.json" % (CLIPS, c["name"]), c, compact_tracks=True)
    write(CONTROLLER, controller())


if __name__ == "__main__":
    main()
