"""Draws the pictures of the arena and the honours screens into res/, each by
the name and at the size that arena_layouts' descriptions give it:
a floodlit striped pitch behind the screens, team-coloured opponent cards with
a footballer figure, gold, silver and bronze medals for ranks 1 to 3, the
achievement bar "bar_universal_exp.png" (200 x 25), the tabs, rows, seals and
buttons with their marks and words. (The arena's silent music is boot_images'.)"""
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
WHITE, NAVY, GOLD = (255, 255, 255), (16, 40, 80), (250, 214, 60)


shade = wordplates.shade
inside = wordplates.rounded  # (w, h, r, x, y): inside the rounded box


def worded(base, w, h, word, box, fill=WHITE, edge=NAVY, most=None):
    """`base` (w x h) with its word fitted into `box` (x, y, w, h) in the system font, the ink centred."""
    bx, by, bw, bh = box
    # A small caption reads better without an outline eating its strokes.
    word_px = wordplates.lettering(word, bw, bh, fill, edge, 2 if h >= 40 else 0, most)
    return wordplates.over(lambda x, y: word_px(x - bx, y - by), base)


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
        # Clear of the rounded ends and the rim.
        pad = min(w, h) // 3
        edge = 4 if h >= 40 else 3
        return worded(pixel, w, h, text, (pad, edge, w - 2 * pad, h - 2 * edge), edge=shade(colour, 0.4),
                      most=int(h * 0.55) if h >= 40 else None)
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
    r = size * 0.36
    cx, cy = size / 2, size * 0.58
    box = (int(cx - r * 0.75), int(cy - r * 0.75), int(1.5 * r), int(1.5 * r))
    digit = wordplates.lettering(str(k), box[2], box[3], shade(colour, 0.4), shade(colour, 1.3), 1)
    face = wordplates.over(lambda x, y: digit(x - box[0], y - box[1]),
                           lambda x, y: shade(colour, 1.1 - 0.3 * math.hypot(x - cx, y - cy) / r) + (255,))

    def pixel(x, y):
        # The disc, its rim, then the two straps above it.
        d = math.hypot(x - cx, y - cy)
        if d < r:
            return face(x, y)
        if d < r + 2:
            return shade(colour, 0.6) + (255,)
        if y < cy and abs(x - cx) < size * 0.22 and abs(x - cx) > size * 0.04 and y > size * 0.02:
            return (200, 40, 50, 255) if x < cx else (40, 80, 200, 255)
        return CLEAR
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


def bar(w, h):
    def pixel(x, y):
        if not inside(w, h, h // 2 - 1, x, y):
            return CLEAR
        t = x / w
        c = (int(60 + 180 * t), int(190 + 30 * t), 60)
        return shade(c, 1.15 - 0.5 * y / h) + (255,)
    return pixel


TAB_COLOURS = {"on": (230, 150, 30), "off": (40, 70, 120)}
ACHIEVEMENT_CAPTIONS = {"game": "比赛", "collect": "收集", "gold": "金币", "lv": "等级", "other": "其他"}
# The ranking's tabs: tab 2 is the arena's ladder.
RANK_TABS = ["金币", "竞技场", "等级", "战力", "卡牌"]
BUTTON_LOOKS = {
    "close": ((200, 50, 50), "close", None), "q": ((50, 110, 200), None, "?"), "add": ((40, 160, 60), "add", None),
    "update": ((40, 150, 200), None, "刷新"), "shop": ((150, 80, 200), None, "商店"),
    "reward": ((220, 140, 30), None, "奖励"), "rank": ((40, 160, 60), None, "排行"),
    "fightback": ((200, 60, 50), None, "反击"), "teaminfo": ((40, 120, 200), None, "阵容"),
    "get": ((40, 160, 60), None, "领取"), "memorial_rank": ((60, 160, 40), None, "排行榜"),
    "memorial_achi": ((230, 130, 20), None, "成就"),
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
        look = button(w, h, colour, None, "s" if state.endswith("_s") else "n", RANK_TABS[k - 1])
        return look if k == 2 or on else button(w, h, colour, None, "d", RANK_TABS[k - 1])
    if base.startswith("bt_achievement_") and base[len("bt_achievement_"):] in ACHIEVEMENT_CAPTIONS:
        return button(w, h, (40, 70, 120), None, state, ACHIEVEMENT_CAPTIONS[base[len("bt_achievement_"):]])
    if base == "bt_arena_team_selection":
        return card(w, h, (200, 40, 50)) if state == "n" else (lambda x, y, c=card(w, h, (200, 40, 50)):
                                                                shade(c(x, y), 0.8) + (c(x, y)[3],))
    if base.startswith("bt_"):
        key = base.split("_", 2)[-1] if not base.startswith("bt_memorial_") else "memorial_" + base.split("_")[-1]
        # The exact name first: "memorial_rank" also ends with "rank".
        look = BUTTON_LOOKS.get(key) or next((v for k, v in BUTTON_LOOKS.items() if key.endswith(k)), None)
        if look:
            return button(w, h, look[0], look[1], state, look[2])
        return button(w, h, (60, 110, 190), None, state)
    if base.startswith(("icon_rank_", "icon_rankselect_")):
        return medal(w, int(base[-1]))
    if base.endswith("_bg"):
        return pitch(w, h, 0.55)
    if base.endswith("_title"):
        words = {"arena": "竞技场", "rank": "排行榜", "memorial": "荣誉殿堂", "achievement": "成就"}
        return worded(panel(w, h, (25, 50, 100), (250, 210, 70), r=20), w, h, words[base.split("_")[1]],
                      (24, 6, w - 48, h - 12), GOLD, most=36)
    if base == "bg_arena_update_cover":
        return button(w, h, (40, 150, 200), None, "n", "刷新")
    if base == "bg_frameachievement_finish":
        return wordplates.seal(w, h, (40, 150, 60), "已完成")
    if base == "bg_frameachievement_unfinish":
        return wordplates.seal(w, h, (190, 60, 50), "未完成")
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
    # The tags before the values: one character each, to read at 24 to 28 pixels.
    if base in ("bg_arenasel_label_rank", "bg_arena_label_rank"):
        return wordplates.tag(w, h, (200, 150, 30), "名")
    if base in ("bg_arenasel_label_fight", "bg_arena_label_fight"):
        return wordplates.tag(w, h, (200, 60, 45), "战")
    if base == "bg_arena_label_physical":
        return wordplates.tag(w, h, (40, 150, 70), "体")
    if base == "bg_arena_label_remainder":
        return wordplates.tag(w, h, (190, 110, 30), "次")
    if base in ("bg_arena_label_lv", "bg_arenasel_label_lv"):
        return wordplates.tag(w, h, (40, 120, 200), "级")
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
