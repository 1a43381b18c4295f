"""Draws the pictures of the management centre's layouts (managecenter_layouts)
into res/: every picture its descriptions name, the radar's texture
"res/special/pentagon.png" (rings and spokes round the radar's centre, so the
cut-out shows at a glance which part of the texture each triangle took), the
tiles' experience bar "userinterface/bg_formation_bar.png" (162 x 10) and the
small pitch's marker "userinterface/bg_managercenter_018.png". Our own drawings."""

import json
import math
import os

from resgen.paths import LAYOUTS, RES as ROOT
from resgen import roadwords
from resgen.picture import png

READS = ["tools/layouts/%s.json" % n for n in (
    "team", "team_adjust", "universal_fight_change", "team_formation", "team_formation_selection", "team_tactical",
    "team_tactical_selection")]
WRITES = ["res/res/special/pentagon.png", "res/res/ui/Resources/team/*",
          "res/res/ui/Resources/userinterface/bg_formation_bar.png",
          "res/res/ui/Resources/userinterface/bg_managercenter_018.png"]
CLEAR = (0, 0, 0, 0)
# The radar's five team attributes, by the number of their value's text.
ATTRIBUTE_WORDS = {1: "进攻", 2: "防守", 3: "速度", 4: "技术", 5: "配合"}


def rounded(w, h, r, x, y):
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    return math.hypot(x - cx, y - cy) <= r


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c[:3]) + ((c[3],) if len(c) > 3 else (255,))


def pitch(w, h, stripes=12, alpha=255):
    """A striped pitch with its touch lines, halfway line and centre circle."""
    def pixel(x, y):
        band = (x * stripes // w) % 2
        c = (46, 140, 60) if band else (38, 122, 52)
        m = 6
        line = (x in (m, w - 1 - m) and m <= y < h - m) or (y in (m, h - 1 - m) and m <= x < w - m)
        line = line or (abs(y - h // 2) < 1 and m <= x < w - m)
        line = line or abs(math.hypot(x - w / 2, y - h / 2) - min(w, h) * 0.14) < 1.0
        box = (abs(x - w / 2) < w * 0.3 and (abs(y - m - h * 0.16) < 1 or abs(y - (h - 1 - m - h * 0.16)) < 1))
        box = box or (abs(abs(x - w / 2) - w * 0.3) < 1 and (y < m + h * 0.16 or y > h - 1 - m - h * 0.16)
                      and m <= y < h - m)
        if line or box:
            return (240, 245, 240, alpha)
        return c + (alpha,)
    return pixel


def panel(w, h, body, rim, r=14, alpha=235):
    def pixel(x, y):
        if not rounded(w, h, r, x, y):
            return CLEAR
        if not rounded(w, h, r, x + 3, y) or not rounded(w, h, r, x - 3, y) or y < 3 or y > h - 4:
            return rim + (255,)
        return shade(body, 0.85 + 0.3 * (1 - y / h)) [:3] + (alpha,)
    return pixel


def chip(w, h, colour):
    return lambda x, y: (shade(colour, 1.1 - 0.3 * y / h) if rounded(w, h, h // 2 - 1, x, y) else CLEAR)


def arrow(w, h, colour, up):
    def pixel(x, y):
        yy = y if up else h - 1 - y
        if yy < h * 0.55:
            inside = abs(x - w / 2) <= (yy + 1) * (w / 2) / (h * 0.55)
        else:
            inside = abs(x - w / 2) <= w * 0.2
        return colour + (255,) if inside else CLEAR
    return pixel


def equal(w, h):
    return lambda x, y: (200, 200, 200, 255) if (abs(y - h * 0.35) < h * 0.12 or abs(y - h * 0.65) < h * 0.12) \
        and 2 <= x < w - 2 else CLEAR


def ball(cx, cy, r):
    def pixel(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return None
        a = math.atan2(y - cy, x - cx)
        patch = d < r * 0.35 or (abs(d - r * 0.72) < r * 0.14 and int((a + math.pi) / (math.pi / 2.5)) % 2 == 0)
        return (30, 30, 30, 255) if patch else (250, 250, 250, 255)
    return pixel


BUTTONS = {"bt_managecenter_1": (52, 120, 200), "bt_managecenter_2": (40, 150, 90), "bt_managecenter_3": (200, 110, 40),
           "bt_managecenter_4": (150, 70, 170), "bt_managecenter_5": (170, 140, 40), "bt_managecenter_q": (60, 160, 220),
           "bt_managecenter_close": (190, 50, 50), "bt_lineup_adjust": (40, 130, 190), "bt_lineup_onebt": (230, 150, 30),
           "bt_lineup_replace": (40, 170, 70)}


def glyph(name, w, h):
    """A small mark on a button: a ball on the squad button, lines on the formation one, ..."""
    k = name[-1]
    if name == "bt_managecenter_close":
        return lambda x, y: abs(abs(x - w / 2) - abs(y - h / 2)) < 3 and abs(x - w / 2) < w * 0.25
    if name == "bt_managecenter_q":
        return lambda x, y: abs(math.hypot(x - w / 2, y - h * 0.42) - w * 0.18) < 2.5 and y < h * 0.5 \
            or (abs(x - w / 2) < 2.5 and h * 0.55 < y < h * 0.68) or math.hypot(x - w / 2, y - h * 0.8) < 2.5
    if name in ("bt_managecenter_1", "bt_lineup_onebt"):
        b = ball(w / 2, h / 2, min(w, h) * 0.28)
        return lambda x, y: b(x, y) is not None
    if name == "bt_managecenter_2":
        return lambda x, y: any(math.hypot(x - w / 2 - dx, y - h / 2 - dy) < 4 for dx, dy in
                                ((-16, -10), (0, -14), (16, -10), (-10, 6), (10, 6), (0, 16)))
    if name == "bt_managecenter_3":
        return lambda x, y: abs((x - w / 2) - (y - h / 2)) < 3 and abs(x - w / 2) < 14 or \
            (abs(x - w / 2 - 12) < 6 and abs(y - h / 2 - 12) < 6 and abs((x - w / 2) - (y - h / 2)) < 8)
    if name == "bt_managecenter_4":
        return lambda x, y: abs(x - w / 2) < 12 and abs(y - h / 2) < 14 and not (abs(x - w / 2) < 5 and y < h / 2 - 6)
    if name == "bt_managecenter_5":
        return lambda x, y: abs(x - w / 2) < 16 and abs(y - h / 2) < 12 and (abs(y - h / 2) > 9 or abs(x - w / 2) > 13
                                                                               or abs(y - h / 2) < 2)
    if name in ("bt_lineup_adjust", "bt_lineup_replace"):
        return lambda x, y: (abs(y - h / 2 + 5) < 2 and abs(x - w / 2) < 20) or (abs(y - h / 2 - 5) < 2 and
                                                                               abs(x - w / 2) < 20) or \
            (abs(x - w / 2 - 20) + abs(y - h / 2 + 5) < 6) or (abs(x - w / 2 + 20) + abs(y - h / 2 - 5) < 6)
    return lambda x, y: False


def button_look(name, w, h, state):
    colour = BUTTONS.get(name, (60, 110, 170))
    if state == "s":
        colour = shade(colour, 1.25)[:3]
    if state == "d":
        colour = (110, 110, 110)
    mark = glyph(name, w, h)
    body = panel(w, h, colour, (250, 220, 90) if state != "d" else (160, 160, 160), r=min(12, h // 3), alpha=255)

    def pixel(x, y):
        c = body(x, y)
        if c != CLEAR and mark(x, y):
            return (255, 255, 255, 255)
        return c
    return pixel


def card_frame(w, h, body, rim):
    def pixel(x, y):
        if not rounded(w, h, 10, x, y):
            return CLEAR
        if x < 4 or y < 4 or x >= w - 4 or y >= h - 4:
            return rim + (255,)
        return body + (255,)
    return pixel


def small_court(w, h):
    p = pitch(w, h, stripes=8, alpha=230)
    return lambda x, y: p(x, y) if rounded(w, h, 10, x, y) else CLEAR


def tactic(k, w, h):
    """Four tactics: wing arrows, a through ball, a wall, a press."""
    def pixel(x, y):
        dx, dy = x - w / 2, y - h / 2
        if math.hypot(dx, dy) > w / 2 - 2:
            return CLEAR
        on = False
        if k == 1:
            on = (abs(abs(dx) - 40) < 6 and dy > -30) or (abs(dy + 40 - (40 - abs(abs(dx) - 40)) * 0.0) < 0 and False)
            on = on or (abs(abs(dx) - 40) < 18 - (dy + 60) * 0.6 and -60 < dy < -30)
        elif k == 2:
            on = abs(dx) < 6 and dy > -30 or (abs(dx) < (dy + 60) * 0.6 and -60 < dy < -30)
        elif k == 3:
            on = abs(dy) < 14 and int((dx + 90) // 22) % 2 == 0 and abs(dx) < 60
        else:
            on = any(math.hypot(dx - ox, dy - oy) < 12 for ox, oy in ((-30, -20), (30, -20), (0, 25))) or \
                math.hypot(dx, dy + 5) < 6
        return (255, 255, 255, 255) if on else (255, 255, 255, 70)
    return pixel


def row_plate(w, h):
    r = h // 2 - 1

    def pixel(x, y):
        if not rounded(w, h, r, x, y):
            return CLEAR
        rim = not rounded(w, h, r, x + 2, y) or not rounded(w, h, r, x - 2, y) or y < 2 or y > h - 3
        return (16, 65, 93, 255) if rim else (250, 244, 226, 255)
    return pixel


def pentagon(w, h):
    """Rings every 2.5 px in two colours round (119, 119), spokes every 18 degrees: the radar
    takes the texture under its vertices, 15 to 20 px from the centre."""
    def pixel(x, y):
        dx, dy = x - 119, y - 119
        d = math.hypot(dx, dy)
        a = math.degrees(math.atan2(dy, dx)) % 18
        if (a < 1.5 or a > 16.5) and d > 3:
            return (255, 255, 255, 230)
        ring = int(d // 2.5) % 2
        warm = (250, 180, 40) if ring else (230, 90, 40)
        return warm + (220,)
    return pixel


def picture(uri, w, h):
    name = os.path.splitext(os.path.basename(uri))[0]
    for state in ("n", "s", "d"):
        if name.endswith("_" + state) and name[:-2] in BUTTONS or name.endswith("_" + state) and \
                name[:-2] in ("bt_lineup_card", "bt_frameformation"):
            base = name[:-2]
            if base in ("bt_lineup_card", "bt_frameformation"):
                # Invisible hit areas over the art; the pressed look a faint veil.
                return lambda x, y, s=state: (255, 255, 255, 40) if s == "s" else CLEAR
            return button_look(base, w, h, state)
    if name == "bg_managecenter_bg":
        p = pitch(w, h, stripes=16)
        return lambda x, y: shade(p(x, y), 0.55 + 0.2 * y / h)
    if name == "bg_formation_bg":
        p = pitch(w, h, stripes=16)
        return lambda x, y: shade(p(x, y), 0.4)
    if name in ("bg_managecenter_header",):
        bar = lambda x, y: (16, 40, 80, 230) if y < h - 4 else (250, 210, 70, 255)
        tag = lambda x, y: (250, 210, 70, 255) if rounded(56, 22, 8, x - 30, y - 39) else bar(x, y)
        return roadwords.on(tag, "等级", (30, 39, 56, 22), fill=(16, 40, 80), edge=None, outline=0, most=18)
    if name == "bg_managecenter_info":
        return panel(w, h, (20, 50, 90), (90, 150, 210))
    if name.startswith("bg_managecenter_label_"):
        # Each pill names the attribute whose value stands under it.
        k = int(name[-1])
        colours = {1: (230, 80, 50), 2: (40, 140, 230), 3: (240, 200, 40), 4: (150, 90, 220), 5: (60, 190, 110)}
        return roadwords.on(chip(w, h, colours[k]), ATTRIBUTE_WORDS[k], (0, 0, w, h), edge=(20, 30, 50), outline=1,
                            most=h - 2)
    if name == "bg_managecenter_lead":
        return lambda x, y: (250, 210, 70, 255) if abs(math.hypot(x - 19.5, y - 19.5) - 15) < 3 or \
            (abs(x - 19.5) < 3 and 8 < y < 30) else CLEAR
    if name == "bg_managecenter_power":
        return lambda x, y: (250, 120, 40, 255) if abs((x - 20) + (y - 20) * 0.45) < 4 and 4 < y < 36 else CLEAR
    if name == "bg_managecenter_logo":
        return lambda x, y: (250, 210, 70, 255) if abs(math.hypot(x - 41.5, y - 41.5) - 39) < 3 else \
            ((16, 40, 80, 220) if math.hypot(x - 41.5, y - 41.5) < 39 else CLEAR)
    if name == "bg_managecenter_button":
        return panel(w, h, (16, 40, 80), (250, 210, 70), r=20)
    if name == "bg_managecenter_best":
        return lambda x, y: ((250, 200, 40, 255) if rounded(w, h, 30, x, y) and (y < 6 or y > h - 7) else
                             ((200, 40, 40, 240) if rounded(w, h, 30, x, y) else CLEAR))
    if name == "bg_lineup_panel":
        return panel(w, h, (18, 44, 80), (90, 150, 210))
    if name == "bg_lineup_card":
        return card_frame(w, h, (255, 255, 255), (230, 230, 230))
    if name == "bg_lineup_hide":
        return lambda x, y: ((20, 30, 50, 230) if rounded(w, h, 10, x, y) else CLEAR) if not \
            (abs(math.hypot(x - w / 2, y - h / 2 + 10) - 18) < 4 and y < h / 2 + 2) and not \
            (abs(x - w / 2) < 4 and h / 2 + 10 < y < h / 2 + 20) else (200, 200, 200, 255)
    if name == "bg_lineup_twinkle":
        return lambda x, y: (255, 230, 90, 200) if rounded(w, h, 12, x, y) and not rounded(w - 8, h - 8, 10, x - 4,
                                                                                           y - 4) else CLEAR
    if name == "bg_lineup_takeoff":
        return chip(w, h, (220, 60, 50))
    if name == "bg_lineup_up":
        return arrow(w, h, (60, 210, 80), True)
    if name == "bg_lineup_down":
        return arrow(w, h, (230, 60, 50), False)
    if name == "bg_lineup_equal":
        return equal(w, h)
    if name in ("bg_fightchange_green", "bg_fightchange_red"):
        colour = (40, 180, 70) if "green" in name else (210, 50, 40)
        a = arrow(40, 48, (255, 255, 255), "green" in name)
        body = panel(w, h, colour, (250, 230, 120), r=24)

        def fc(x, y):
            if 14 <= x < 54 and 8 <= y < 56:
                c = a(x - 14, y - 8)
                if c != CLEAR:
                    return c
            return body(x, y)
        return fc
    if name == "bg_frameformation":
        return card_frame(w, h, (22, 50, 90), (90, 150, 210))
    if name == "bg_frametactical":
        return card_frame(w, h, (235, 235, 235), (255, 255, 255))
    if name == "bg_frameformation_court":
        return small_court(w, h)
    if name == "bg_frame_current":
        # The mark of the formation or tactic in use.
        return roadwords.on(chip(w, h, (250, 190, 30)), "当前", (0, 0, w, h), edge=(90, 50, 0), outline=1, most=h - 4)
    if name.startswith("bg_frametactical_"):
        return tactic(int(name[-1]), w, h)
    raise SystemExit("make-managecenter-images: no drawing for " + uri)


def run():
    for layout in ("team", "team_adjust", "universal_fight_change", "team_formation", "team_formation_selection",
                   "team_tactical", "team_tactical_selection"):
        with open(os.path.join(LAYOUTS, layout + ".json"), encoding="utf-8") as f:
            desc = json.load(f)
        for p in desc["pictures"]:
            png(os.path.join(ROOT, p["uri"]), p["w"], p["h"], picture(p["uri"], p["w"], p["h"]))

    png(os.path.join(ROOT, "res/special/pentagon.png"), 238, 238, pentagon(238, 238))
    # The tactic rows' wide plate, in the look of the shared row's own.
    png(os.path.join(ROOT, "res/ui/Resources/team/bg_frametactical_row.png"), 210, 28, row_plate(210, 28))
    png(os.path.join(ROOT, "res/ui/Resources/userinterface/bg_formation_bar.png"), 162, 10,
        lambda x, y: (80 + x * 140 // 162, 220, 90, 255) if rounded(162, 10, 4, x, y) else CLEAR)
    png(os.path.join(ROOT, "res/ui/Resources/userinterface/bg_managercenter_018.png"), 30, 30,
        lambda x, y: (255, 255, 255, 255) if abs(math.hypot(x - 14.5, y - 14.5) - 12) < 2 else
        ((20, 30, 50, 200) if math.hypot(x - 14.5, y - 14.5) < 12 else CLEAR))
