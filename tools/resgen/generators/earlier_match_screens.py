"""Writes what the earlier match screens need beside the live road's: the
famous-team challenge's layouts "match_famous" and "match_famous_selection",
and paints their pictures and those of the blocks that match_road_layouts
adds (through with_earlier_members) to "match_map" for the earlier stage map
(degree buttons and marks, a bar, a box, a claim and a tips button per
degree) and to "match_continents" for the earlier continent picker (globe,
flag strip, name, enter), all hidden so the live screens look as before. The
picker's frame names ("image_country_<id>_001.png",
"icon_countryname_<id>_001.png") are in boot_images' flag and name sheets."""

import math
import os

from resgen import layout, picture
from resgen.paths import RES

READS = ["tools/layouts/match_map.json", "tools/layouts/match_continents.json"]
WRITES = ["tools/layouts/match_famous.json", "tools/layouts/match_famous_selection.json",
          "res/res/ui/Resources/famous/*", "res/res/ui/Resources/continents/*", "res/res/ui/Resources/match/*"]
UI = "res/ui/Resources/"
# Buttons here have no disabled look.
earlier = layout.Builders(layout.DESIGN, disabled=None)
node, sprite, button = earlier.node, earlier.sprite, earlier.button


def new_layout(name, root):
    layout.write(name, {"pictures": layout.picture_list(layout.pictures_of(root)),
                        "documents": [layout.document(name, root)]})


def extend(desc, block):
    """Adds the block's members at the end of the layout's root, once: a
    second run replaces them."""
    root = desc["documents"][0]["root"]
    names = {m.get("name") for b in block for m in layout.members(b)}
    root["children"] = [c for c in root["children"] if c.get("name") not in names] + block
    known = {p["uri"] for p in desc["pictures"]}
    for b in block:
        for pic, (w, h) in ((p, (w, h)) for p, w, h in layout.pictures_of(b)):
            if UI + pic not in known:
                desc["pictures"].append({"uri": UI + pic, "w": w, "h": h})
                known.add(UI + pic)
    desc["pictures"].sort(key=lambda p: p["uri"])
    return desc


def with_earlier_members(name, desc):
    """The live road's "match_map" or "match_continents" with the earlier screens' members."""
    blocks = {"match_map": match_map_block, "match_continents": match_continents_block}
    return extend(desc, blocks[name]()) if name in blocks else desc


# ---- the layouts ----

def match_map_block():
    """The earlier stage map's members: degree buttons across the top, and in
    the panel's foot one column per degree (box, claim and tips over it, bar below)."""
    block = []
    for d, (name, x) in enumerate((("normal", 180), ("difficult", 330), ("verydifficult", 480)), 1):
        block.append(sprite("bg_main_%s_s" % name, "match/bg_main_degree_s.png", x, 34, 128, 62, visible=False))
        b = button("bt_main_%s" % name, "continents/bt_main_%s" % name, x, 34, 116, 52, visible=False)
        b["frames"]["disabledSpriteFrame"] = ["", "match/bt_main_degree_%d_d.png" % d]
        block.append(b)
    for d, x in ((1, 700), (2, 790), (3, 880)):
        block += [
            sprite("bg_match_map_barframe_%d" % d, "match/bg_mainstage_barframe.png", x, 548, 86, 24, visible=False),
            node("frame_match_map_bar_%d" % d, x, 548, w=78, h=16),
            sprite("bg_diamond_%d_1" % d, "match/bg_diamond_%d.png" % d, x, 495, 72, 60, visible=False),
            button("bt_match_map_diamond_%d" % d, "match/bt_match_map_diamond", x, 495, 80, 70, visible=False),
            button("bt_match_map_diamond_%d_tips" % d, "match/bt_mainstage_tips", x + 32, 468, 30, 30, visible=False),
        ]
        if d > 1:
            block.append(sprite("bg_diamond_%d_3" % d, "match/bg_diamond_1_3.png", x, 495, 72, 60, visible=False))
    return block


def match_continents_block():
    return [
        sprite("bg_contients_earth", "continents/bg_contients_earth.png", 480, 330, 360, 360, visible=False),
        node("frame_continents_countryname", 480, 490, w=120, h=30),
        node("frame_continents_country", 480, 730, w=500, h=100),
        button("bt_continents_button", "continents/bt_continents_button", 840, 570, 160, 60, visible=False),
    ]


def match_famous():
    f = "famous/"
    values = []
    for k in range(10):
        col, row = k % 2, k // 2
        values.append(node("font_famous_%d" % (k + 1), 120 + col * 120, 460 + row * 26, w=90, h=20))
    left = node("frame_famous_L", 0, 0, children=[
        sprite(None, f + "bg_famous_L.png", 170, 340, 300, 560),
        node("font_famous_physical", 190, 92, w=120, h=20),
        node("frame_famous_role", 170, 250, w=180, h=240),
        node("font_famous_info", 170, 410, w=285, h=40),
        *values,
    ])
    return {"kind": "CCLayer", "name": "match_famous", "size": [960, 640, 0], "anchor": [0, 0], "children": [
        sprite(None, f + "bg_famous_bg.png", 480, 320, 960, 640),
        left,
        node("frame_famous_list_content", 330, 60, w=618, h=568),
        button("bt_famous_close", f + "bt_famous_close", 918, 36, 64, 64),
    ]}


def match_famous_selection():
    f = "famous/"
    return node("match_famous_selection", children=[
        sprite(None, f + "bg_framefamous.png", 145, 67, 290, 134),
        button("bt_framefamous_button", f + "bt_framefamous_button", 145, 67, 290, 134),
        node("frame_framefamous_icon", 55, 60, w=80, h=80),
        node("font_framefamous_teamname", 200, 24, w=150, h=22),
        node("font_framefamous_formation", 200, 52, w=150, h=20),
        node("font_framefamous_battle", 200, 80, w=150, h=20),
        node("font_framefamous_cost", 200, 108, w=150, h=20),
        sprite("bg_framefamous_success", f + "bg_framefamous_success.png", 250, 30, 60, 40, visible=False),
    ])


# ---- pictures ----

CLEAR = (0, 0, 0, 0)


def png(uri, w, h, pixel):
    picture.png(os.path.join(RES, UI, uri), w, h, pixel)


def rounded(w, h, r, x, y):
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    return math.hypot(x - cx, y - cy) <= r


def shade(c, k):
    return tuple(max(0, min(255, int(v * k))) for v in c[:3]) + ((c[3],) if len(c) > 3 else (255,))


def panel(w, h, fill, edge, r=14, alpha=235):
    def pixel(x, y):
        if not rounded(w, h, r, x, y):
            return CLEAR
        if not rounded(w, h, r, x + 3, y) or not rounded(w, h, r, x - 3, y) or y < 3 or y > h - 4:
            return edge + (255,)
        return shade(fill, 0.85 + 0.3 * (1 - y / h))[:3] + (alpha,)
    return pixel


def pitch(w, h, stripes=12):
    """A pitch from above: mown stripes, touch lines, halfway line and centre circle."""
    def pixel(x, y):
        g = (52, 150, 60) if (x * stripes // w) % 2 else (64, 170, 72)
        m = 20
        if m <= x <= w - m and m <= y <= h - m:
            if min(x - m, w - m - x, y - m, h - m - y) < 3 or abs(x - w / 2) < 1.5 or \
                    abs(math.hypot(x - w / 2, y - h / 2) - h * 0.16) < 1.5:
                return (240, 240, 240, 255)
        return g + (255,)
    return pixel


def ball(cx, cy, r):
    def pixel(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return None
        a = math.atan2(y - cy, x - cx)
        patch = d < r * 0.35 or (r * 0.55 < d < r * 0.8 and (a * 5 / math.pi) % 2 < 0.7)
        return (30, 30, 30, 255) if patch else (250, 250, 250, 255)
    return pixel


def paint():
    made = {}

    def pic(uri, w, h, fn):
        made[uri] = (w, h)
        png(uri, w, h, fn)

    pic("match/bg_mainstage_bar.png", 78, 16,
        lambda x, y: (60, 200, 80, 255) if rounded(78, 16, 7, x, y) and (y > 3 or x % 8 < 6) else
        ((30, 120, 40, 255) if rounded(78, 16, 7, x, y) else CLEAR))
    pic("match/bg_mainstage_barframe.png", 86, 24,
        lambda x, y: CLEAR if not rounded(86, 24, 11, x, y) else
        ((250, 210, 70, 255) if not rounded(86, 24, 11, x + 3, y) or not rounded(86, 24, 11, x - 3, y) or y < 3
         or y > 20 else (20, 25, 40, 220)))
    pic("match/bg_main_degree_s.png", 128, 62,
        lambda x, y: (255, 230, 90, 255) if rounded(128, 62, 20, x, y) and (
            not rounded(128, 62, 20, x + 4, y) or not rounded(128, 62, 20, x - 4, y) or y < 4 or y > 57) else CLEAR)

    def star(cx, cy, r, x, y):
        a = math.atan2(y - cy, x - cx) + math.pi / 2
        d = math.hypot(x - cx, y - cy)
        k = (a * 5 / (2 * math.pi)) % 1
        return d <= r * (0.45 + 0.55 * abs(1 - 2 * k))
    for d in (1, 2, 3):
        body = panel(116, 52, (120, 120, 120), (170, 170, 170), r=20, alpha=255)
        centres = [58 + (i - (d - 1) / 2.0) * 26 for i in range(d)]
        pic("match/bt_main_degree_%d_d.png" % d, 116, 52,
            lambda x, y, body=body, centres=centres: (90, 90, 90, 255) if body(x, y)[3] and any(
                star(c, 26, 11, x, y) for c in centres) else body(x, y))
    for suffix, k in (("_n", 1.0), ("_s", 0.75)):
        disc = panel(30, 30, shade((40, 110, 200), k)[:3], (250, 250, 250), r=14, alpha=255)
        pic("match/bt_mainstage_tips%s.png" % suffix, 30, 30,
            lambda x, y, disc=disc: (250, 250, 250, 255) if disc(x, y)[3] and abs(x - 14.5) < 2 and
            (6 <= y <= 8 or 11 <= y <= 23) else disc(x, y))

    earth = ball(179.5, 179.5, 176)

    def globe(x, y):
        d = math.hypot(x - 179.5, y - 179.5)
        if d > 178:
            return CLEAR
        if abs(d - 177) < 1.5:
            return (250, 250, 250, 255)
        # Five continents' patches on a blue sea, with a ball's seams over them.
        a = math.atan2(y - 179.5, x - 179.5)
        land = math.sin(5 * a) * math.cos(d / 30.0) > 0.35
        c = (70, 160, 70) if land else (40, 100, 190)
        seam = earth(x, y)
        if seam and seam[0] < 100 and d > 40:
            c = shade(c, 0.75)[:3]
        return shade(c, 0.8 + 0.25 * (1 - d / 178))[:3] + (255,)
    pic("continents/bg_contients_earth.png", 360, 360, globe)
    for suffix, k in (("_n", 1.0), ("_s", 0.75)):
        base = panel(160, 60, shade((40, 160, 60), k)[:3], (250, 250, 250), r=24, alpha=255)
        mark = ball(130, 30, 16)
        pic("continents/bt_continents_button%s.png" % suffix, 160, 60,
            lambda x, y, base=base, mark=mark: mark(x, y) or (
                (250, 250, 250, 255) if 40 < x < 100 and abs(y - 30) < 4 or 88 < x < 104 and abs(y - 30) < 104 - x
                else base(x, y)))

    f = "famous/"
    field = pitch(960, 640)
    pic(f + "bg_famous_bg.png", 960, 640, lambda x, y: shade(field(x, y), 0.55))
    pic(f + "bg_famous_L.png", 300, 560, panel(300, 560, (25, 45, 90), (250, 210, 70)))
    crest = panel(290, 134, (25, 60, 120), (200, 210, 230), r=16)
    pic(f + "bg_framefamous.png", 290, 134, lambda x, y: (250, 210, 70, 255) if 110 < x < 114 and 16 < y < 118
        else crest(x, y))
    for suffix, alpha in (("_n", 0), ("_s", 90)):
        pic(f + "bt_framefamous_button%s.png" % suffix, 290, 134,
            lambda x, y, alpha=alpha: (255, 255, 255, alpha) if rounded(290, 134, 16, x, y) else CLEAR)
    pic(f + "bg_framefamous_success.png", 60, 40,
        lambda x, y: (40, 190, 70, 255) if abs(y - (28 - abs(x - 24) * 0.6 if x > 24 else 18 + (x - 10) * 0.7)) < 4
        and 10 < x < 52 else CLEAR)
    for suffix, k in (("_n", 1.0), ("_s", 0.75)):
        base = panel(64, 64, shade((200, 50, 50), k)[:3], (250, 250, 250), r=30, alpha=255)
        pic(f + "bt_famous_close%s.png" % suffix, 64, 64,
            lambda x, y, base=base: (250, 250, 250, 255) if base(x, y)[3] and 18 < x < 46 and
            (abs(x - y) < 4 or abs(x + y - 63) < 4) else base(x, y))
    return made


def run():
    new_layout("match_famous", match_famous())
    new_layout("match_famous_selection", match_famous_selection())
    made = paint()
    for name in ("match_map", "match_continents", "match_famous", "match_famous_selection"):
        for p in layout.load(name)["pictures"]:
            rel = p["uri"][len(UI):]
            if rel not in made and not os.path.exists(os.path.join(RES, p["uri"])):
                raise SystemExit("%s names %s, which nothing paints" % (name, rel))
