"""Writes the layout descriptions of the earlier line-up tools under
tools/layouts/: the member picker "selectteamer", the footballer property
panel "roleproperty" and the position-change screen "adminteam" (whose
document lives under res/userinterface/ui/Resources/), and draws their
pictures and the small pitch's line markers "bg_formation_cf/mf/df/gk.png".
Positions are the layout editor's: y grows upward from a parent's origin.
Our own drawings."""
import json
import math
import os

from resgen.generators import cards_social_layouts as social
from resgen.paths import LAYOUTS as OUT, RES
from resgen.picture import png

WRITES = ["tools/layouts/selectteamer.json", "tools/layouts/roleproperty.json", "tools/layouts/adminteam.json",
          "res/res/ui/Resources/bg_formation_*.png", "res/res/ui/Resources/roleproperty/*",
          "res/res/ui/Resources/selectteamer/*", "res/res/userinterface/ui/Resources/adminteam/*"]
Doc, screen, container = social.Doc, social.screen, social.container

# Line colours: forwards red, midfield green, defence blue, goalkeeper orange.
LINES = {"cf": (220, 60, 50), "mf": (50, 170, 80), "df": (50, 110, 220), "gk": (240, 160, 30)}
ATTRS = ["速度", "力量", "射门", "传球", "盘带", "意识", "拦截", "扑救", "抢断", "平衡"]


# --- layouts -----------------------------------------------------------------------

def selectteamer():
    d = Doc("selectteamer")
    switches = [d.switch("bt_selectteamer_" + k, 110 + 125 * i, 600, 116, 44, "selectteamer/bt_selectteamer_" + k)
                for i, k in enumerate(("cf", "mf", "df", "gk"))]
    c = [d.sprite("bg_selectteamer_bg", 480, 320, 960, 640, "selectteamer/bg_selectteamer_bg.png"),
         d.sprite("bg_selectteamer_list", 480, 295, 950, 540, "selectteamer/bg_selectteamer_list.png")] + switches + [
        d.node("pos_selectteamer_list", 8, 560),
        d.button("bt_selectteamer_back", 920, 600, 56, 44, "selectteamer/bt_selectteamer_back")]
    d.write(screen(d, c))


def roleproperty():
    # The panel's origin is its top-left corner: 480 x 210 below and to the right of it.
    d = Doc("roleproperty")
    c = [d.sprite("bg_roleproperly_bg", 240, -105, 480, 210, "roleproperty/bg_roleproperly_bg.png"),
         d.sprite("bg_roleproperly_cardstand", 62, -100, 104, 150, "roleproperty/bg_roleproperly_cardstand.png"),
         d.node("frame_roleproperly_role", 62, -100)]
    c += [d.sprite("bg_roleproperly_" + k, 26, -22, 40, 22, "roleproperty/bg_roleproperly_%s.png" % k, visible=False)
          for k in ("cf", "mf", "df", "gk")]
    c += [d.label("font_roleproperly_name", 180, -22, 120), d.label("font_roleproperly_skill", 320, -22, 100),
          d.label("font_roleproperly_visibility", 410, -22, 60)]
    for k in range(1, 11):
        col, row = (k - 1) % 5, (k - 1) // 5
        x, y = 150 + 64 * col, -58 - 34 * row
        c.append(d.sprite("bg_roleproperly_attr_%d" % k, x - 16, y, 30, 24, "roleproperty/bg_roleproperly_attr_%d.png" % k))
        c.append(d.label("font_roleproperly_%d" % k, x + 16, y, 34))
    c += [d.sprite("bg_roleproperly_lvbar", 170, -132, 100, 22, "roleproperty/bg_roleproperly_plate.png"),
          d.label("font_roleproperly_lv", 170, -132, 90),
          d.sprite("bg_roleproperly_leadbar", 280, -132, 100, 22, "roleproperty/bg_roleproperly_plate.png"),
          d.label("font_roleproperly_leadership", 292, -132, 70),
          d.sprite("bg_roleproperly_lead", 244, -132, 22, 22, "roleproperty/bg_roleproperly_lead.png"),
          d.label("font_roleproperty_level", 62, -186, 60)]
    c += [d.sprite("bg_roleproperly_star_%d" % k, 118 + 20 * k, -182, 18, 18, "roleproperty/bg_roleproperly_star.png")
          for k in range(1, 6)]
    for k in range(1, 5):
        x = 166 + 66 * (k - 1)
        c += [d.sprite("bg_roleproperly_slot_%d" % k, x, -174, 60, 60, "roleproperty/bg_roleproperly_slot.png"),
              d.node("frame_roleproperly_%d" % k, x, -174),
              d.button("bt_roleproperly_%d" % k, x, -174, 60, 60, "roleproperty/bt_roleproperly_slot")]
    c.append(d.button("bt_roleproperly_button", 428, -174, 80, 40, "roleproperty/bt_roleproperly_button"))
    d.write(container(d, c))


def adminteam():
    d = Doc("adminteam")
    c = [d.sprite("bg_adminteam_bg", 480, 320, 960, 640, "adminteam/bg_adminteam_bg.png"),
         d.sprite("bg_adminteam_court", 215, 300, 410, 560, "adminteam/bg_adminteam_court.png"),
         d.node("frame_adminteam_court_content", 215, 300),
         d.node("frame_adminteam_role_content", 430, 606),
         d.sprite("bg_adminteam_list", 680, 213, 510, 360, "adminteam/bg_adminteam_list.png"),
         d.node("frame_adminteam_info_1", 430, 388),
         d.button("bt_adminteam_green", 860, 22, 110, 36, "adminteam/bt_adminteam_green"),
         d.button("bt_adminteam_close", 930, 612, 44, 44, "adminteam/bt_adminteam_close")]
    d.write(screen(d, c))
    # Its document stands in the older resource folder, its pictures beside it.
    path = os.path.join(OUT, "adminteam.json")
    with open(path, encoding="utf-8") as f:
        text = f.read().replace('"res/ui/Resources/', '"res/userinterface/ui/Resources/')
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


# --- pictures ----------------------------------------------------------------------

CLEAR = (0, 0, 0, 0)


def inside(w, h, r, x, y):
    cx, cy = min(max(x, r), w - 1 - r), min(max(y, r), h - 1 - r)
    return math.hypot(x - cx, y - cy) <= r


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c[:3])


def plate(w, h, body, rim, r=10, edge=3, alpha=240):
    def pixel(x, y):
        if not inside(w, h, r, x, y):
            return CLEAR
        if not inside(w - 2 * edge, h - 2 * edge, max(1, r - edge), x - edge, y - edge):
            return rim + (255,)
        return shade(body, 0.85 + 0.3 * (1 - y / h)) + (alpha,)
    return pixel


def pitch(w, h, stripes=12, dim=1.0):
    """A striped pitch with touch lines, halfway line, centre circle and both boxes."""
    def pixel(x, y):
        c = (46, 140, 60) if (y * stripes // h) % 2 else (38, 122, 52)
        m = 8
        line = (x in (m, w - 1 - m) and m <= y < h - m) or (y in (m, h - 1 - m) and m <= x < w - m)
        line = line or (abs(y - h / 2) < 1 and m <= x < w - m)
        line = line or abs(math.hypot(x - w / 2, y - h / 2) - min(w, h) * 0.15) < 1.0
        bw, bh = w * 0.3, h * 0.14
        for top in (m, h - 1 - m - bh):
            line = line or (abs(x - w / 2) < bw and abs(y - (top if top != m else m + bh)) < 1)
            line = line or (abs(abs(x - w / 2) - bw) < 1 and top <= y <= top + bh)
        return (240, 245, 240, 255) if line else shade(c, dim) + (255,)
    return pixel


def star(w, h, colour):
    def pixel(x, y):
        dx, dy = x - (w - 1) / 2, y - (h - 1) / 2
        a = math.atan2(dy, dx) + math.pi / 2
        r = math.hypot(dx, dy)
        limit = (w / 2 - 1) * (0.55 + 0.45 * abs(math.cos(2.5 * a)))
        return colour + (255,) if r <= limit else CLEAR
    return pixel


def figure(w, h, kit):
    """A footballer in his line's kit: head, shirt, shorts, on a light disc."""
    def pixel(x, y):
        cx = (w - 1) / 2
        u, v = (x - cx) / w, y / h
        if math.hypot(u, v - 0.22) < 0.14:
            return (240, 200, 160, 255)
        if 0.36 <= v < 0.68 and abs(u) < 0.22 + (0.1 if v < 0.46 else 0):
            return kit + (255,)
        if 0.68 <= v < 0.8 and abs(u) < 0.2:
            return (250, 250, 250, 255)
        if 0.8 <= v < 0.97 and 0.04 < abs(u) < 0.16:
            return (40, 40, 40, 255)
        if math.hypot(u, (v - 0.55) * 0.8) < 0.48:
            return (255, 255, 255, 110)
        return CLEAR
    return pixel


def ball(w, h):
    def pixel(x, y):
        cx, cy, r = (w - 1) / 2, (h - 1) / 2, min(w, h) / 2 - 1
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return CLEAR
        a = math.atan2(y - cy, x - cx)
        patch = d < r * 0.35 or (abs(d - r * 0.72) < r * 0.14 and int((a + math.pi) / (math.pi / 2.5)) % 2 == 0)
        return (30, 30, 30, 255) if patch else (250, 250, 250, 255)
    return pixel


def button(w, h, colour, state, mark=None):
    body = plate(w, h, colour if state != "d" else (110, 110, 110),
                 (250, 220, 90) if state != "d" else (160, 160, 160), r=min(12, h // 3), alpha=255)
    if state == "s":
        body0 = body
        body = lambda x, y: (shade(body0(x, y), 1.2) + (body0(x, y)[3],)) if body0(x, y)[3] else CLEAR

    def pixel(x, y):
        c = body(x, y)
        if c != CLEAR and mark and mark(x, y):
            return (255, 255, 255, 255)
        return c
    return pixel


def segment(x, y, a, b):
    """Distance from (x, y) to the segment a-b."""
    (ax, ay), (bx, by) = a, b
    t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
    return math.hypot(x - ax - t * (bx - ax), y - ay - t * (by - ay))


def cross(w, h):
    return lambda x, y: abs(abs(x - w / 2) - abs(y - h / 2)) < 3 and abs(x - w / 2) < w * 0.25


def drawing(name, w, h):
    base = name[:-2] if name[-2:] in ("_n", "_s", "_d") else name
    state = name[-1] if base != name else "n"
    if base in ("bt_selectteamer_back", "bt_adminteam_close"):
        return button(w, h, (190, 50, 50), state, cross(w, h))
    if base == "bt_adminteam_green":
        a, b, c = (w * 0.40, h * 0.52), (w * 0.47, h * 0.74), (w * 0.60, h * 0.26)
        tick = lambda x, y: segment(x, y, a, b) < 2.5 or segment(x, y, b, c) < 2.5
        return button(w, h, (40, 170, 70), state, tick)
    if base == "bt_roleproperly_button":
        arrows = lambda x, y: (abs(y - h / 2 + 5) < 2 and abs(x - w / 2) < 20) or \
            (abs(y - h / 2 - 5) < 2 and abs(x - w / 2) < 20)
        return button(w, h, (40, 130, 190), state, arrows)
    if base == "bt_roleproperly_slot":
        # A hit area over the slot; pressed, a faint veil.
        return lambda x, y: (255, 255, 255, 50) if state == "s" and inside(w, h, 8, x, y) else CLEAR
    if name == "bg_selectteamer_bg":
        return pitch(w, h, 16, 0.5)
    if name == "bg_adminteam_bg":
        return pitch(w, h, 16, 0.45)
    if name == "bg_adminteam_court":
        p = pitch(w, h, 10)
        return lambda x, y: p(x, y) if inside(w, h, 12, x, y) else CLEAR
    if name in ("bg_selectteamer_list", "bg_adminteam_list"):
        return plate(w, h, (16, 36, 70), (90, 150, 210), r=16, alpha=200)
    if name == "bg_roleproperly_bg":
        return plate(w, h, (20, 44, 84), (230, 190, 60), r=14)
    if name == "bg_roleproperly_cardstand":
        return plate(w, h, (240, 240, 240), (200, 170, 60), r=8)
    if name[len("bg_roleproperly_"):] in LINES:
        return plate(w, h, LINES[name[-2:]], (255, 255, 255), r=8, edge=2, alpha=255)
    if name.startswith("bg_roleproperly_attr_"):
        k = int(name.rsplit("_", 1)[1])
        hue = [(230, 80, 50), (200, 120, 40), (240, 200, 40), (60, 190, 110), (40, 160, 200),
               (90, 120, 230), (150, 90, 220), (240, 150, 30), (200, 60, 140), (120, 200, 200)][k - 1]
        return plate(w, h, hue, (255, 255, 255), r=6, edge=1, alpha=255)
    if name == "bg_roleproperly_plate":
        return plate(w, h, (10, 24, 48), (90, 150, 210), r=10, edge=2)
    if name == "bg_roleproperly_lead":
        return lambda x, y: (250, 210, 70, 255) if abs(math.hypot(x - w / 2, y - h / 2) - w * 0.38) < 2 or \
            (abs(x - w / 2) < 2 and h * 0.25 < y < h * 0.75) else CLEAR
    if name == "bg_roleproperly_star":
        return star(w, h, (255, 215, 60))
    if name == "bg_roleproperly_slot":
        b = ball(w // 2, h // 2)
        frame = plate(w, h, (30, 50, 80), (130, 160, 200), r=8, edge=2, alpha=220)
        # An empty slot shows a faint ball.
        def slot(x, y):
            if w // 4 <= x < 3 * w // 4 and h // 4 <= y < 3 * h // 4:
                c = b(x - w // 4, y - h // 4)
                if c[3]:
                    return shade(c, 0.7) + (140,)
            return frame(x, y)
        return slot
    raise SystemExit("make-earlier-lineup-screens: no drawing for " + name)


def switch_look(name, w, h):
    # bt_selectteamer_<line>_on_n / _on_s / _off_n / _off_s / _d: the line's colour when on, dark when off.
    line = name.split("_")[2]
    on = "_on_" in name
    colour = LINES[line] if on else (50, 60, 80)
    if name.endswith("_d.png"):
        colour = (100, 100, 100)
    f = figure(h - 8, h - 8, LINES[line])
    body = plate(w, h, colour, (255, 255, 255) if on else (140, 150, 170), r=14)

    def pixel(x, y):
        if 6 <= x < h - 2 and 4 <= y < h - 4:
            c = f(x - 6, y - 4)
            if c[3] == 255:
                return c
        return body(x, y)
    return pixel


def pictures(desc_paths):
    for path in desc_paths:
        with open(path, encoding="utf-8") as f:
            desc = json.load(f)
        for p in desc["pictures"]:
            name = os.path.splitext(os.path.basename(p["uri"]))[0]
            png(os.path.join(RES, p["uri"]), p["w"], p["h"], drawing(name, p["w"], p["h"]))
        for s in desc.get("sheets", []):
            frames = s["frames"]
            width, height = sum(max(f["w"], 1) for f in frames), max(f["h"] for f in frames)
            looks, x0 = [], 0
            for f in frames:
                looks.append((x0, f["w"], switch_look(f["name"], f["w"], f["h"])))
                x0 += max(f["w"], 1)

            def pixel(x, y):
                for start, w, look in looks:
                    if start <= x < start + w:
                        return look(x - start, y) if y < height else CLEAR
                return CLEAR
            png(os.path.join(RES, os.path.splitext(s["uri"])[0] + ".png"), width, height, pixel)
    # The earlier small pitch's markers: a footballer in each line's kit.
    for line in ("cf", "mf", "df", "gk"):
        png(os.path.join(RES, "res/ui/Resources/bg_formation_%s.png" % line), 28, 36, figure(28, 36, LINES[line]))


def run():
    selectteamer()
    roleproperty()
    adminteam()
    pictures([os.path.join(OUT, n + ".json") for n in ("selectteamer", "roleproperty", "adminteam")])
