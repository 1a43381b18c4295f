"""Draws the pictures of the arena and the honours screens into res/, each by
the name and at the size that arena_layouts' descriptions give it:
a floodlit striped pitch behind the screens, team-coloured opponent cards with
a footballer figure, gold, silver and bronze medals for ranks 1 to 3, the
achievement bar "bar_universal_exp.png" (200 x 25), the tabs, rows, stamps and
buttons with their marks. (The arena's silent music is boot_images'.)"""
import json
import math
import os

from resgen import wordplates
from resgen.paths import LAYOUTS as LAYOUT_DIR, RES
from resgen.picture import png
from resgen.sheets import named_sheet

READS = ["tools/layouts/%s.json" % n for n in (
    "match_arena", "match_arena_team_selection", "match_arena_news_selection", "rank", "rank_selection",
    "rank_team_info", "memorial", "achievement", "frameachievement_selection")]
WRITES = ["res/res/ui/Resources/bar_universal_exp.png", "res/res/ui/Resources/achievement/*",
          "res/res/ui/Resources/arena/*", "res/res/ui/Resources/memorial/*", "res/res/ui/Resources/rank/*"]
LAYOUTS = ("match_arena", "match_arena_team_selection", "match_arena_news_selection", "rank", "rank_selection",
           "rank_team_info", "memorial", "achievement", "frameachievement_selection")
CLEAR = (0, 0, 0, 0)


shade = wordplates.shade
inside = wordplates.rounded  # (w, h, r, x, y): inside the rounded box


# A 5 x 7 face for the captions and the medals' numbers.
GLYPHS = {
    "A": "01110100011000111111100011000110001", "B": "11110100011000111110100011000111110",
    "C": "01111100001000010000100001000001111", "D": "11110100011000110001100011000111110",
    "E": "11111100001000011110100001000011111", "F": "11111100001000011110100001000010000",
    "G": "01111100001000010011100011000101111", "H": "10001100011000111111100011000110001",
    "I": "01110001000010000100001000010001110", "K": "10001100101010011000101001001010001",
    "L": "10000100001000010000100001000011111", "M": "10001110111010110101100011000110001",
    "N": "10001110011010110011100011000110001", "O": "01110100011000110001100011000101110",
    "P": "11110100011000111110100001000010000", "R": "11110100011000111110101001001010001",
    "S": "01111100001000001110000010000111110", "T": "11111001000010000100001000010000100",
    "U": "10001100011000110001100011000101110", "V": "10001100011000110001100010101000100",
    "W": "10001100011000110101101011010101010", "1": "00100011000010000100001000010001110",
    "2": "01110100010000100010001000100011111", "3": "11110000010000101110000010000111110",
    "+": "00000001000010011111001000010000000", "?": "01110100010000100010001000000000100",
    " ": "0" * 35,
}


def caption(text, scale):
    """The pixels of a text: a set of (x, y) with its width and height."""
    dots = set()
    for i, ch in enumerate(text):
        bits = GLYPHS[ch]
        for k, b in enumerate(bits):
            if b == "1":
                gx, gy = k % 5, k // 5
                for sx in range(scale):
                    for sy in range(scale):
                        dots.add(((i * 6 + gx) * scale + sx, gy * scale + sy))
    return dots, (len(text) * 6 - 1) * scale, 7 * scale


def with_caption(base, w, h, text, scale, fill, edge):
    dots, tw, th = caption(text, scale)
    ox, oy = (w - tw) // 2, (h - th) // 2

    def pixel(x, y):
        p = (x - ox, y - oy)
        if p in dots:
            return fill + (255,)
        if any((p[0] + dx, p[1] + dy) in dots for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            return edge + (255,)
        return base(x, y)
    return pixel


def pitch(w, h, dim):
    """A striped pitch with its lines, seen from the stand, darkened by `dim`."""
    def pixel(x, y):
        stripe = (x * 12 // w) % 2
        c = (52, 140, 62) if stripe else (44, 124, 54)
        lines = (abs(x - w / 2) < 2 or abs(math.hypot(x - w / 2, y - h / 2) - h / 5) < 2
                 or x < 14 or x > w - 15 or y < 14 or y > h - 15)
        if lines and 12 <= x <= w - 13 and 12 <= y <= h - 13:
            c = (235, 240, 235)
        lamp = max(0.0, 1 - math.hypot(x - w / 2, y) / (w * 0.8))
        return shade(c, dim + 0.35 * lamp) + (255,)
    return pixel


def panel(w, h, body, rim, r=16, alpha=230, rim_w=4):
    def pixel(x, y):
        if not inside(w, h, r, x, y):
            return CLEAR
        if not inside(w - 2 * rim_w, h - 2 * rim_w, max(1, r - rim_w), x - rim_w, y - rim_w):
            return rim + (255,)
        return shade(body, 0.9 + 0.2 * (1 - y / h)) + (alpha,)
    return pixel


MARKS = {
    "close": lambda u, v: abs(abs(u) - abs(v)) < 0.12 and abs(u) < 0.45,
    "add": lambda u, v: (abs(u) < 0.12 and abs(v) < 0.5) or (abs(v) < 0.12 and abs(u) < 0.5),
    "arrow": lambda u, v: abs(v) < 0.5 and abs(u) < 0.5 and (abs(v) < 0.12 or abs(u - 0.1 - abs(v)) < 0.15),
}


def button(w, h, colour, mark=None, state="n", text=None):
    body = panel(w, h, colour, (250, 230, 150), r=min(w, h) // 2 - 1, alpha=255, rim_w=3)

    def pixel(x, y):
        c = body(x, y)
        if not c[3]:
            return c
        u, v = (x - w / 2) / (min(w, h) / 2), (y - h / 2) / (min(w, h) / 2)
        if mark and MARKS[mark](u, v):
            c = (255, 255, 255, 255)
        if state == "s":
            c = shade(c, 0.72) + (c[3],)
        elif state == "d":
            g = sum(c[:3]) // 3
            c = (g, g, g, c[3])
        return c
    if text:
        base = pixel
        pixel = with_caption(base, w, h, text, max(1, min(h // 16, w // (len(text) * 7))), (255, 255, 255),
                             (30, 40, 70))
    return pixel


def figure(w, h, kit):
    """A footballer in the team's kit, kicking a ball."""
    def pixel(x, y):
        u, v = x / w, y / h
        if math.hypot(u - 0.5, v - 0.2) < 0.09:
            return (240, 200, 160, 255)
        if abs(u - 0.5) < 0.14 and 0.28 < v < 0.55:
            return kit + (255,)
        if 0.55 <= v < 0.68 and abs(u - 0.5) < 0.13:
            return (250, 250, 250, 255)
        if 0.68 <= v < 0.92 and (abs(u - 0.44) < 0.04 or abs(u - 0.58 - (v - 0.68) * 0.6) < 0.04):
            return (240, 200, 160, 255)
        if math.hypot(u - 0.8, v - 0.88) < 0.08:
            return (250, 250, 250, 255) if (x + y) % 7 else (30, 30, 30, 255)
        return CLEAR
    return pixel


def card(w, h, kit):
    frame = panel(w, h, (30, 50, 90), (250, 210, 70), r=14, alpha=255)
    field = pitch(w - 24, 110, 0.8)
    man = figure(90, 100, kit)

    def pixel(x, y):
        c = frame(x, y)
        if 12 <= x < w - 12 and 12 <= y < 122:
            c = field(x - 12, y - 12)
            m = man(x - (w // 2 - 45), y - 18) if w // 2 - 45 <= x < w // 2 + 45 and 18 <= y < 118 else CLEAR
            if m[3]:
                c = m
        return c
    return pixel


MEDALS = {1: (250, 200, 40), 2: (205, 210, 220), 3: (210, 130, 60)}


def medal(size, k):
    colour = MEDALS[k]
    dots, tw, th = caption(str(k), max(1, size // 16))
    r = size * 0.36
    cx, cy = size / 2, size * 0.58

    def pixel(x, y):
        if y < cy and abs(x - cx) < size * 0.22 and abs(x - cx) > size * 0.04 and y > size * 0.02:
            return (200, 40, 50, 255) if x < cx else (40, 80, 200, 255)
        d = math.hypot(x - cx, y - cy)
        if d < r:
            p = (int(x - cx + tw / 2), int(y - cy + th / 2))
            if p in dots:
                return shade(colour, 0.55) + (255,)
            return shade(colour, 1.1 - 0.3 * d / r) + (255,)
        if d < r + 2:
            return shade(colour, 0.6) + (255,)
        return CLEAR
    return pixel


def stamp(w, h, good):
    ink = (40, 170, 70) if good else (200, 60, 50)

    def pixel(x, y):
        if not inside(w, h, 10, x, y):
            return CLEAR
        if not inside(w - 6, h - 6, 7, x - 3, y - 3):
            return ink + (255,)
        u, v = (x - h / 2) / (h / 2), (y - h / 2) / (h / 2)
        mark = (abs(v - 0.3 + abs(u + 0.1) * 0.9) < 0.14 and -0.7 < u < 0.8 and v > -0.7 if good
                else abs(abs(u) - abs(v)) < 0.14 and abs(u) < 0.5)
        if x < h and mark:
            return ink + (255,)
        if x >= h and (y - 4) % 8 < 3 and x < w - 10 and 10 < y < h - 10:
            return shade(ink, 0.8) + (255,)
        return (250, 245, 230, 235)
    return pixel


def trophy(w, h, colour):
    def pixel(x, y):
        u, v = x / w - 0.5, y / h
        cup = v < 0.55 and abs(u) < 0.3 * (1 - (v - 0.05) ** 2) and v > 0.05
        handle = v < 0.4 and 0.05 < v and 0.25 < abs(u) < 0.42 and abs(math.hypot(abs(u) - 0.3, v - 0.22) - 0.1) < 0.04
        stem = 0.55 <= v < 0.8 and abs(u) < 0.06
        base = 0.8 <= v < 0.95 and abs(u) < 0.22
        if cup or handle or stem or base:
            return shade(colour, 1.1 - 0.4 * v) + (255,)
        return CLEAR
    return pixel


def star(w, h, colour):
    def pixel(x, y):
        u, v = x - w / 2, y - h / 2
        a = math.atan2(v, u)
        r = math.hypot(u, v) / (min(w, h) / 2)
        edge = 0.45 + 0.5 * abs(math.cos(2.5 * a + math.pi / 2)) ** 3
        return shade(colour, 1.1 - 0.4 * r) + (255,) if r < edge else CLEAR
    return pixel


def bar(w, h):
    def pixel(x, y):
        if not inside(w, h, h // 2 - 1, x, y):
            return CLEAR
        t = x / w
        c = (int(60 + 180 * t), int(190 + 30 * t), 60)
        return shade(c, 1.15 - 0.5 * y / h) + (255,)
    return pixel


TAB_COLOURS = {"on": (230, 150, 30), "off": (40, 70, 120)}
ACHIEVEMENT_CAPTIONS = {"game": "MATCH", "collect": "CARDS", "gold": "GOLD", "lv": "LEVEL", "other": "OTHER"}
BUTTON_LOOKS = {
    "close": ((200, 50, 50), "close", None), "q": ((50, 110, 200), None, "?"), "add": ((40, 160, 60), "add", None),
    "update": ((40, 150, 200), None, "REFRESH"), "shop": ((150, 80, 200), None, "SHOP"),
    "reward": ((220, 140, 30), None, "REWARD"), "rank": ((40, 160, 60), None, "RANK"),
    "fightback": ((200, 60, 50), None, "FIGHT"), "teaminfo": ((40, 120, 200), None, "TEAM"),
    "get": ((40, 160, 60), None, "GET"), "memorial_rank": ((60, 160, 40), None, "RANKING"),
    "memorial_achi": ((230, 130, 20), None, "HONOURS"),
}
KITS = [(200, 40, 50), (30, 90, 200), (240, 200, 40), (40, 160, 70), (140, 50, 170), (240, 120, 30), (30, 30, 30)]


def painter(name, w, h):
    base = os.path.basename(name)[:-len(".png")]
    state = "n"
    for suffix in ("_on_s", "_off_s", "_on", "_off", "_n", "_s", "_d"):
        if base.endswith(suffix):
            state, base = suffix[1:], base[:-len(suffix)]
            break
    if base.startswith("bt_rank_type"):
        k = int(base[-1])
        on = state.startswith("on")
        colour = TAB_COLOURS["on" if on else "off"]
        look = button(w, h, colour, None, "s" if state.endswith("_s") else "n",
                      ["GOLD", "ARENA", "LEVEL", "POWER", "CARDS"][k - 1])
        return look if k == 2 or on else button(w, h, colour, None, "d", ["GOLD", "ARENA", "LEVEL", "POWER",
                                                                         "CARDS"][k - 1])
    if base.startswith("bt_achievement_") and base[len("bt_achievement_"):] in ACHIEVEMENT_CAPTIONS:
        return button(w, h, (40, 70, 120), None, state, ACHIEVEMENT_CAPTIONS[base[len("bt_achievement_"):]])
    if base == "bt_arena_team_selection":
        return card(w, h, (200, 40, 50)) if state == "n" else (lambda x, y, c=card(w, h, (200, 40, 50)):
                                                                shade(c(x, y), 0.8) + (c(x, y)[3],))
    if base.startswith("bt_"):
        key = base.split("_", 2)[-1] if not base.startswith("bt_memorial_") else "memorial_" + base.split("_")[-1]
        for k, (colour, mark, text) in BUTTON_LOOKS.items():
            if key == k or key.endswith(k):
                return button(w, h, colour, mark, state, text)
        return button(w, h, (60, 110, 190), None, state)
    if base.startswith(("icon_rank_", "icon_rankselect_")):
        return medal(w, int(base[-1]))
    if base.endswith("_bg"):
        return pitch(w, h, 0.55)
    if base.endswith("_title"):
        words = {"arena": "ARENA", "rank": "RANKING", "memorial": "HONOURS", "achievement": "ACHIEVEMENTS"}
        return with_caption(panel(w, h, (25, 50, 100), (250, 210, 70), r=20), w, h,
                            words[base.split("_")[1]], 3, (250, 214, 60), (16, 40, 80))
    if base == "bg_arena_update_cover":
        return button(w, h, (40, 150, 200), None, "n", "REFRESH")
    if base in ("bg_frameachievement_finish", "bg_frameachievement_unfinish"):
        return stamp(w, h, base.endswith("_finish"))
    if base == "bg_memorial_panel":
        # Pale, so that the screen's tint gives its colour.
        return panel(w, h, (235, 235, 235), (255, 255, 255), r=24, alpha=240)
    if base == "bg_memorial_rank_mark":
        return medal(w, 1)
    if base in ("bg_memorial_achi_mark", "bg_frameachievement_cup"):
        return trophy(w, h, (250, 200, 40))
    if base == "bg_achievement_tab_light":
        return lambda x, y: (255, 230, 120, int(max(0, 1 - math.hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2)))
                                                  * 200))
    if base in ("bg_arenasel_label_rank", "bg_arena_label_rank"):
        return medal(w, 1)
    if base in ("bg_arenasel_label_fight", "bg_arena_label_fight"):
        return star(w, h, (230, 60, 40))
    # The tags before the energy and the day's tries: one character each, to read at 28 pixels.
    if base == "bg_arena_label_physical":
        return wordplates.tag(w, h, (40, 150, 70), "体")
    if base == "bg_arena_label_remainder":
        return wordplates.tag(w, h, (190, 110, 30), "次")
    if base in ("bg_arena_label_lv", "bg_arenasel_label_lv"):
        return with_caption(panel(w, h, (40, 120, 200), (255, 255, 255), r=5, alpha=255, rim_w=1), w, h, "L", 2,
                            (255, 255, 255), (20, 40, 80))
    if base == "bg_frameachievement_gold":
        return lambda x, y: ((250, 200, 40, 255) if math.hypot(x - w / 2, y - h / 2) < w * 0.45 - 3 else
                             ((190, 140, 20, 255) if math.hypot(x - w / 2, y - h / 2) < w * 0.45 else CLEAR))
    if base == "bg_rankteaminfo_dim":
        return lambda x, y: (0, 0, 0, 150)
    if base in ("bg_rankteaminfo_panel", "bg_rank_list", "bg_achievement_list", "bg_arena_newsbox"):
        return panel(w, h, (16, 65, 93), (250, 210, 70), r=20, alpha=215)
    if base == "bg_arena_myteam":
        return panel(w, h, (120, 30, 40), (250, 210, 70), r=20, alpha=225)
    if base in ("bg_rank_mybar",):
        return panel(w, h, (150, 90, 20), (250, 230, 150), r=18, alpha=235)
    if base == "bg_achievement_barframe":
        return panel(w, h, (20, 25, 40), (250, 210, 70), r=h // 2 - 1, alpha=200, rim_w=3)
    # The rows.
    return panel(w, h, (30, 55, 90), (90, 140, 190), r=12, alpha=220, rim_w=2)


def run():
    for layout in LAYOUTS:
        with open(os.path.join(LAYOUT_DIR, layout + ".json"), encoding="utf-8") as f:
            desc = json.load(f)
        for p in desc["pictures"]:
            png(os.path.join(RES, p["uri"]), p["w"], p["h"], painter(p["uri"], p["w"], p["h"]))
        for sheet in desc.get("sheets", []):
            named_sheet(os.path.join(RES, sheet["uri"]),
                        [(f["name"], f["w"], f["h"], painter(f["name"], f["w"], f["h"])) for f in sheet["frames"]])
    png(os.path.join(RES, "res/ui/Resources/bar_universal_exp.png"), 200, 25, bar(200, 25))
