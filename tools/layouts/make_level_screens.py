#!/usr/bin/env python3
"""Writes the layouts of the title, result and failure screens (assets/layouts/Canvas_Title.json,
Canvas_Result.json, Canvas_LevelFailed.json). Change this script and run it; do not edit the files."""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "layouts")
POP = [[0, 0, 0, 3.2], [0.55, 1.08, 0.6, 0.6], [1, 1, 0, 0]]  # ease-out-back
EASE_IN = [[0, 0, 0, 0], [1, 1, 2, 2]]


def rect(amin, amax, size=(0, 0), pos=(0, 0), pivot=None):
    r = {"anchorMin": list(amin), "anchorMax": list(amax), "sizeDelta": list(size), "anchoredPosition": list(pos)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


FULL = rect((0, 0), (1, 1))


def node(name, r=None, comps=(), children=()):
    n = {"name": name}
    if r:
        n["rect"] = r
    if comps:
        n["components"] = list(comps)
    if children:
        n["children"] = list(children)
    return n


def image(color, raycast=False):
    return {"type": "Image", "color": color, "raycastTarget": raycast}


def text(value, size, color="#FFFFFF", align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align, "wrap": True,
            "raycastTarget": False}


def label(name, value, size, r=FULL, color="#FFFFFF", align="MiddleCenter"):
    return node(name, r, [text(value, size, color, align)])


def fade(group, a, b, duration, curve=None, **extra):
    t = {"type": "Tween_Alpha", "group": group, "from": a, "to": b, "duration": duration, "ignoreTimescale": True}
    if curve:
        t["curve"] = curve
    t.update(extra)
    return t


def scale(group, a, b, duration, curve=None, **extra):
    t = {"type": "Tween_Scale", "group": group, "from": [a, a, 1], "to": [b, b, 1], "duration": duration,
         "ignoreTimescale": True}
    if curve:
        t["curve"] = curve
    t.update(extra)
    return t


def appear(group, duration=0.3, delay=0.0):
    """A group that pops the object in; with CanvasGroup for the fade."""
    return [{"type": "CanvasGroup"}, fade(group, 0, 1, duration * 0.7, delay=delay),
            scale(group, 0.6, 1, duration, POP, delay=delay)]


def leave(group, duration=0.2):
    return [fade(group, 1, 0, duration, EASE_IN), scale(group, 1, 0.9, duration, EASE_IN)]


def panel(name, r, face, comps=(), children=(), shadow="#00000055"):
    return node(name, r, list(comps), [node("Shadow", rect((0, 0), (1, 1), pos=(0, -12)), [image(shadow)]),
                                      node("Face", FULL, [image(face)])] + list(children))


def button(name, r, value, size=52, face="#F2B233", edge="#B9821C", ink="#1B1B1B", comps=(), children=()):
    """A chunky button: a darker bottom edge under its face, pressed in on tap."""
    return node(name, r, [image("#00000000", True), {"type": "Button", "pressedColor": "#C8C8C8",
                                                       "targetGraphic": "Face"}] + list(comps),
                [node("Edge", rect((0, 0), (1, 1), pos=(0, -12)), [image(edge)]),
                 node("Face", FULL, [image(face)]),
                 label("Text", value, size, rect((0, 0), (1, 1), (-24, -12)), ink)] + list(children))


def mask():
    return node("Mask", FULL, [{"type": "BlockingGraphic", "raycastTarget": False}])


def canvas(name, order, menu, children):
    return {"name": name,
            "components": [{"type": "Canvas", "sortingOrder": order},
                           {"type": "CanvasScaler", "scaleMode": "ScaleWithScreenSize",
                            "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
                           # Wider screens than the portrait reference keep its heights, narrower ones its width.
                           {"type": "CanvasScalerController", "scaler": "."},
                           {"type": menu}],
            "children": children}


def notice(name="Notice", group="notice"):
    return node(name, rect((1, 1), (1, 1), (64, 64), (8, 8), (1, 1)),
                [image("#E5484D"), scale(group, 0.85, 1.15, 0.45, playType="PingPong")],
                [label("Text", "!", 46)])


def title():
    # The 3D logo fills the band between the top bar and the name field (a fifth to a third of the
    # height down); the player's runner stands right of the lane below it. The widgets keep to the
    # edges around both, and those beside them are anchored at fractions of the height, as the 3D
    # view scales, so taller screens keep them clear too.
    top = node("Top", rect((0, 0), (1, 1), (0, 0), (0, 0), (0.5, 1)), appear("in", 0.35) + leave("out"), [
        button("OptionButton", rect((0, 1), (0, 1), (130, 130), (30, -30), (0, 1)), "\u2699", 72,
               face="#3D7BD9", edge="#24508F", ink="#FFFFFF"),
        node("Level", rect((0, 1), (0, 1), (300, 130), (186, -30), (0, 1)), [], [
            label("Caption", "LEVEL", 36, rect((0, 1), (1, 1), (0, 44), (0, 0), (0.5, 1)), "#FFE9A8", "MiddleLeft"),
            label("Value", "1", 80, rect((0, 0), (1, 0), (0, 90), (0, 0), (0.5, 0)), "#FFFFFF", "MiddleLeft")]),
        node("Name", rect((0.5, 0.675), (0.5, 0.675), (600, 104), (0, 0), (0.5, 1)),
             [image("#1E2A40D8", True), {"type": "InputField", "textComponent": "Text", "characterLimit": 0}],
             [node("Trim", rect((0, 0), (1, 0), (0, 6), (0, 0), (0.5, 0)), [image("#F2B233")]),
              label("Text", "Player1", 52, rect((0, 0), (1, 1), (-120, 0))),
              label("Pen", "\u270e", 44, rect((1, 0.5), (1, 0.5), (64, 64), (-12, 0), (1, 0.5)), "#F2B233")]),
        button("SkinButton", rect((0, 0.604), (0, 0.604), (200, 150), (30, 0), (0, 1)), "SKINS", 44,
               face="#3D7BD9", edge="#24508F", ink="#FFFFFF", children=[notice()]),
        button("SpinButton", rect((0, 0.604), (0, 0.604), (200, 150), (30, -170), (0, 1)), "SPIN", 44,
               face="#3D7BD9", edge="#24508F", ink="#FFFFFF", children=[
                   notice(),
                   node("Countdown", rect((0, 0), (1, 0), (0, 44), (0, 16), (0.5, 0)),
                        [text("00:00:00", 30, "#FFE9A8")])]),
        button("OtherGameButton", rect((1, 0.675), (1, 0.675), (170, 150), (-30, 10), (1, 1)), "MORE\nGAMES", 34,
               face="#3D7BD9", edge="#24508F", ink="#FFFFFF"),
    ])
    boost = node("Boost", rect((0.5, 0.552), (0.5, 0.552), (340, 190), (-30, 0), (0.5, 1)),
                 [{"type": "CanvasGroup"}, fade("boost_in", 0, 1, 0.25), scale("boost_in", 0.5, 1, 0.35, POP),
                  fade("boost_out", 1, 0, 0.2, EASE_IN)], [
        button("Enabled", FULL, "\u25b6 BOOST", 50, children=[
            label("Hint", "watch a video", 30, rect((0, 0), (1, 0), (0, 50), (0, -64), (0.5, 0)), "#FFFFFF")]),
        node("Disabled", FULL, [scale("boost_check", 1.3, 1, 0.3, POP)], [
            node("Face", FULL, [image("#7A8599")]),
            label("Text", "BOOSTED\n\u2714", 44, rect((0, 0), (1, 1), (-20, -10)), "#FFFFFF")]),
    ])
    start = node("NextTap", rect((0, 0), (1, 0), (0, 560), (0, 0), (0.5, 0)),
                 [image("#00000000", True), {"type": "Button", "pressedColor": "#FFFFFF"}], [
        node("Label", rect((0.5, 0), (0.5, 0), (900, 150), (0, 220), (0.5, 0)),
             [scale("next_loop", 0.94, 1.06, 0.6, playType="PingPong")] + appear("in", 0.35, 0.1) + leave("out"),
             [node("Shadow", rect((0, 0), (1, 1), pos=(0, -10)), [image("#00000055")]),
              node("Face", FULL, [image("#F2B233")]),
              label("Text", "TAP TO START", 76, FULL, "#1B1B1B")]),
    ])
    hint1 = node("Hint1", rect((0.5, 0), (0.5, 0), (940, 110), (0, 420), (0.5, 0)),
                 [{"type": "CanvasGroup"}, fade("level_1_to_2", 1, 0, 0.01)],
                 [node("Face", FULL, [image("#1E2A40C0")]),
                  label("Text", "HOLD TO RUN \u00b7 DRAG TO STEER", 46, FULL, "#FFFFFF")])
    # Level 2's hint points down at the speed button, the panel's left one.
    hint2 = node("UpgradeHint", rect((0.5, 0), (0.5, 0), (460, 80), (-280, 790), (0.5, 0.5)),
                 [scale("level2", 0.95, 1.05, 0.5, playType="PingPong")],
                 [node("Face", FULL, [image("#E5484D")]),
                  label("Text", "\u2193 UPGRADE SPEED \u2193", 38, FULL, "#FFFFFF")])
    backdrop = node("Backdrop", FULL, [], [
        node("Sky", rect((0, 0.45), (1, 1)), [image("#5B4B9A")]),
        node("Glow", rect((0, 0.32), (1, 0.47)), [image("#D9795B")]),
        node("Horizon", rect((0, 0.3), (1, 0.34)), [image("#F2B26B")]),
        node("Ground", rect((0, 0), (1, 0.31)), [image("#CDB892")]),
        node("Lane", rect((0.3, 0), (0.7, 0.31)), [image("#B9A47F")]),
    ])
    # A soft shade behind the top bar only, so the logo keeps its colours.
    band = node("TopBand", rect((0, 1), (1, 1), (0, 200), (0, 0), (0.5, 1)), [image("#141C2C55")])
    return canvas("Canvas_Title", 10, "Menu_Title", [
        backdrop,
        node("OptionCloser", FULL, [image("#00000000", True), {"type": "Button", "pressedColor": "#FFFFFF"}]),
        band,
        node("Parameter", rect((0.5, 0), (0.5, 0), (1000, 340), (0, 400), (0.5, 0))) |
        {"prefab": "layouts/Item_Parameter.json"},
        hint1, hint2, start, top, boost,
        node("Option", None, [], []) | {"prefab": "layouts/Item_Option.json"},
        mask(),
    ])


def dim():
    return node("Dim", FULL, [image("#0B122090", True), {"type": "CanvasGroup"}, fade("in", 0, 1, 0.2),
                              fade("out", 1, 0, 0.2, EASE_IN)])


# The medium-rectangle banner these screens request takes the middle of the screen (about 750 x 750
# reference units around the centre); the screen's own parts sit above and below it.
def window(children, extra=()):
    """The whole screen's parts, popping in and out together."""
    return node("Window", FULL, appear("in", 0.3) + leave("out") + list(extra), children)


def card(name, r, children, face="#2B3A55", comps=()):
    return panel(name, r, face, comps, children)


def header(value, color, name="Header", comps=()):
    return node(name, rect((0, 1), (1, 1), (0, 150), (0, 0), (0.5, 1)), list(comps),
                [node("Face", FULL, [image(color)]), label("Text", value, 72, FULL, "#FFFFFF")])


def coin_icon(name, r):
    """The round gold coin of the counter."""
    return node(name, r, [image("#00000000")], [
        label("Disc", "\u2b24", 114, FULL, "#E8961C"),
        node("Inner", rect((0, 0), (1, 1), pos=(0, 2)),
             [text("\u2b24", 86, "#FFD75A"), {"type": "GradationText", "top": "#FFF0A8", "bottom": "#FFC23A"}]),
        label("Mark", "\u2605", 50, rect((0, 0), (1, 1), pos=(0, 2)), "#E8961C"),
    ])


TOP_CARD = rect((0.5, 1), (0.5, 1), (940, 390), (0, -190), (0.5, 1))
BOTTOM_CARD = rect((0.5, 0), (0.5, 0), (940, 440), (0, 130), (0.5, 0))


def result():
    reward = node("Reward", rect((0.5, 0), (0.5, 0), (760, 140), (0, 24), (0.5, 0)),
                  [scale("count_up", 1.12, 1, 0.15)], [
        node("Face", FULL, [image("#1E2A40")]),
        coin_icon("Icon", rect((0, 0.5), (0, 0.5), (120, 120), (60, 0), (0, 0.5))),
        label("Count", "0", 100, rect((0, 0), (1, 1), (-240, 0), (90, 0)), "#FFC83D"),
    ])
    magnification = node("Magnification", rect((1, 0), (1, 0), (220, 110), (-10, 160), (1, 0)),
                         [{"type": "CanvasGroup"}, scale("ShowMagnification", 2.2, 1, 0.35, POP),
                          fade("ShowMagnification", 0, 1, 0.2), fade("HideMagnification", 1, 0, 0.3, EASE_IN),
                          text("x2", 100, "#FF7A3D")])
    shine = node("RewardShine", rect((0.5, 0), (0.5, 0), (800, 170), (0, 9), (0.5, 0)),
                 [image("#FFC83D40"), {"type": "CanvasGroup"}, fade("bonus_reward", 0, 1, 0.4),
                  scale("bonus_reward", 0.7, 1, 0.4, POP)])
    buttons = node("Buttons", BOTTOM_CARD, [], [
        node("Shadow", rect((0, 0), (1, 1), pos=(0, -12)), [image("#00000055")]),
        node("Face", FULL, [image("#2B3A55")]),
        button("Bonus", rect((0.5, 1), (0.5, 1), (860, 180), (0, -30), (0.5, 1)), "\u25b6 SPIN FOR MORE", 58,
               comps=[scale("bonus_bright", 0.98, 1.02, 0.5, playType="PingPong")]),
        button("Next", rect((0.5, 0), (0.5, 0), (860, 170), (0, 52), (0.5, 0)), "NEXT", 58,
               face="#3D7BD9", edge="#24508F", ink="#FFFFFF", comps=appear("next", 0.3)),
    ])
    top = card("Top", TOP_CARD, [
        header("YOU WIN!", "#2FA66A", "NormalTitle", appear("normal_in", 0.35)),
        header("BONUS CLEARED!", "#D98A1E", "BonusTitle", appear("bonus_in", 0.35)),
        label("Level", "LEVEL 1", 44, rect((0.5, 1), (0.5, 1), (800, 56), (0, -156), (0.5, 1)), "#9FB3D9"),
        shine, reward, magnification,
    ])
    return canvas("Canvas_Result", 50, "Menu_Result", [dim(), window([top, buttons]), mask()])


def failed():
    progress = node("Progress", rect((0.5, 0), (0.5, 0), (760, 40), (0, 26), (0.5, 0)),
                    [{"type": "Slider", "interactable": False, "value": 0.5, "fillRect": "Fill Area/Fill"}], [
        node("Background", FULL, [image("#1E2A40")]),
        node("Fill Area", FULL, [], [node("Fill", FULL, [image("#E5484D")])]),
    ])
    top = card("Top", TOP_CARD, [
        header("YOU LOST", "#B8323A", "Header"),
        label("Level", "LEVEL 1", 46, rect((0.5, 1), (0.5, 1), (800, 60), (0, -158), (0.5, 1)), "#9FB3D9"),
        label("Title", "50% of the way there!", 54, rect((0.5, 1), (0.5, 1), (860, 100), (0, -218), (0.5, 1))),
        progress,
    ])
    buttons = node("Buttons", BOTTOM_CARD,
                   [{"type": "CanvasGroup"}, fade("skip_in", 0, 1, 0.3), scale("skip_in", 0.8, 1, 0.35, POP)], [
        node("Shadow", rect((0, 0), (1, 1), pos=(0, -12)), [image("#00000055")]),
        node("Face", FULL, [image("#2B3A55")]),
        button("Retry", rect((0.5, 1), (0.5, 1), (860, 180), (0, -30), (0.5, 1)), "RETRY", 62),
        button("Skip", rect((0.5, 0), (0.5, 0), (860, 170), (0, 52), (0.5, 0)), "\u25b6 SKIP LEVEL", 54,
               face="#3D7BD9", edge="#24508F", ink="#FFFFFF"),
    ])
    return canvas("Canvas_LevelFailed", 50, "Menu_LevelFailed", [dim(), window([top, buttons]), mask()])


for layout in (title(), result(), failed()):
    with open(os.path.join(OUT, layout["name"] + ".json"), "w") as f:
        json.dump(layout, f, indent=1, ensure_ascii=True)
        f.write("\n")
