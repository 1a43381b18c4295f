"""Writes the stadium's layout description "stadium" and its row
"stadium_selection" (the row's own members around the upgrade glow's, which
timelines gives) into tools/layouts/, and draws their pictures, the two
stadium bars among them.

Positions are the layout editor's: y grows upward from the parent's origin."""
import math
import os

from resgen import layout, picture
from resgen.generators import timelines
from resgen.layout import editor
from resgen.paths import RES

READS = ["res/settings/actions/stadium_upgrade.json"]
WRITES = ["tools/layouts/stadium.json", "tools/layouts/stadium_selection.json", "res/res/ui/Resources/stadium/*",
          "res/res/ui/Resources/stadium_selection/*",
          "res/res/ui/Resources/userinterface/bg_stadium_bar*.png"]

UI = "res/ui/Resources/"
S, R = "stadium/", "stadium_selection/"
SWITCH_SHEET = S + "stadium_switch.plist"
node, sprite, button = editor.node, editor.sprite, editor.button

FORMATIONS = ["433", "442", "352", "532", "451", "541", "424", "343"]
TACTIC_TINTS = [(255, 76, 1), (4, 190, 255), (91, 215, 0), (255, 204, 11)]
# The skills' icons in the order of their icon index: shooting, tackling, dribbling, sprint, goalkeeping.
SKILL_TINTS = [(230, 80, 60), (70, 140, 230), (120, 200, 60), (250, 190, 40), (170, 90, 210)]
BLOCK_TINTS = [(60, 170, 90), (60, 130, 220), (230, 130, 40)]


def switch(name, prefix, x, y, w, h):
    return editor.switch(name, SWITCH_SHEET, x, y, w, h, looks={
        "normalOn": prefix + "on.png", "selectedOn": prefix + "on_s.png", "normalOff": prefix + "off.png",
        "selectedOff": prefix + "off_s.png", "disabled": prefix + "off.png"})


def doc(name, root):
    return layout.document(name, root)


def pictures_of(root):
    return layout.picture_list(layout.pictures_of(root, first=True), UI)


def write(name, desc):
    layout.write(name, desc)


TAB_X = [330, 450, 570, 690]


def upgrade_tab(k):
    """Tab 2 or 3: the tile at the frame's origin, the rows to its right, the
    description, the price and the upgrade button."""
    # The tile hangs down from the frame's origin, so the frame sits at the tile's top-left.
    return node("frame_stadium_%d" % k, 20, 575, visible=False, children=[
        sprite(None, S + "bg_stadium_list.png", 455, -185, 410, 290),
        node("frame_stadium_%d_content" % k, 260, -50),
        sprite(None, S + "bg_stadium_info.png", 790, -200, 270, 300),
        node("font_stadium_%d_introduction" % k, 790, -115, w=240, h=120),
        sprite(None, S + "icon_stadium_coin.png", 715, -275, 30, 30),
        node("font_stadium_%d_money" % k, 800, -275, w=120, h=24),
        button("bt_stadium_%d_start" % k, S + "bt_stadium_start", 790, -365, 170, 60)])


def stadium():
    header = [sprite(None, S + "bg_stadium_header.png", 480, 615, 960, 50),
              node("frame_stadium_teamlogo", 30, 615, children=[]),
              node("font_stadium_teamname", 130, 615, w=150, h=24),
              sprite(None, S + "icon_stadium_lv.png", 225, 615, 34, 24),
              node("font_stadium_lv", 270, 615, w=50, h=24),
              sprite(None, S + "icon_stadium_lead.png", 320, 615, 28, 28),
              node("font_stadium_leadpower", 370, 615, w=70, h=24),
              sprite(None, S + "icon_stadium_power.png", 420, 615, 28, 28),
              node("font_stadium_fightpower", 480, 615, w=90, h=24),
              sprite(None, S + "icon_stadium_cards.png", 545, 615, 24, 30),
              node("font_stadium_card", 600, 615, w=90, h=24),
              node("frame_stadium_gold", 760, 615),
              button("bt_stadium_close", S + "bt_stadium_close", 925, 615, 44, 44)]
    header[1]["scale"] = [0.4, 0.4]
    tabs = []
    for k in range(1, 5):
        tabs += [sprite("bg_stadium_s_%d" % k, S + "bg_stadium_s.png", TAB_X[k - 1], 540, 112, 8, visible=k == 1),
                 switch("bt_switch_stadium_%d" % k, "t%d_" % k, TAB_X[k - 1], 565, 110, 44)]
    role = node("frame_stadium_1", 0, 0, children=[
        sprite(None, S + "bg_stadium_cards.png", 277, 272, 540, 524),
        node("frame_stadium_role_content", 10, 530, children=[node("frame_stadium_role_content_child", 67, -85)]),
        sprite(None, S + "bg_stadium_list.png", 750, 385, 410, 290),
        node("frame_stadium_1_content", 555, 520),
        sprite("bg_stadium_1_unselected", S + "bg_stadium_1_unselected.png", 750, 385, 360, 150),
        node("font_stadium_page", 750, 200, w=100, h=24)])
    root = {"kind": "CCLayer", "name": "stadium", "size": [960, 640, 0], "anchor": [0, 0], "children": [
        sprite(None, S + "bg_stadium.png", 480, 320, 960, 640), role, upgrade_tab(2), upgrade_tab(3),
        node("frame_stadium_4", 0, 0, visible=False), *header, *tabs, node("frame_stadium_share", 810, 90),
        # The first form of the screen ("testStadium") lists its rows in one holder and dots its pages.
        node("frame_stadium_content", 555, 520), node("frame_stadium_dot", 275, 8)]}
    frames = [("t%d_%s" % (k, n), 110, 44) for k in range(1, 5) for n in ("on.png", "on_s.png", "off.png", "off_s.png")]
    desc = {"pictures": pictures_of(root), "documents": [doc("stadium", root)],
            "sheets": [{"uri": UI + SWITCH_SHEET, "frames": [{"name": n, "w": w, "h": h} for n, w, h in frames]}]}
    return write("stadium", desc)


def row():
    """The row's own members; the upgrade glow's members (written by
    timelines) move into a frame in the row's middle, since the
    glow's positions count from the row's centre line."""
    desc = timelines.pictured_description("stadium_selection")
    root = desc["documents"][0]["root"]
    glow = next((c for c in root["children"] if c.get("name") == "frame_framestadium_effect"), None)
    old = glow["children"] if glow else [c for c in root["children"] if c.get("name", "").startswith(
        ("bg_stadium_selection", "frame_stadium_selection_star"))]
    for m in old:
        if m.get("name") == "bg_stadium_selection_bg":
            m["visible"] = False  # the row draws its own plate
    ours = [button("bt_framestadium", R + "bt_framestadium", 195, -28, 390, 52)]
    ours += [sprite("frame_stadium_button_%d" % b, R + "frame_stadium_button_%d.png" % b, 30, -28, 50, 50,
                    visible=False) for b in (1, 2, 3)]
    for b, count in ((1, 5), (2, 8), (3, 4)):
        ours += [sprite("frame_stadium_%d_%d" % (b, i), R + "icon_stadium_%d_%d.png" % (b, i), 30, -28, 42, 42,
                        visible=False) for i in range(1, count + 1)]
    ours += [node("font_framestadium_lv", 92, -16, w=60, h=20),
             node("font_framestadium_detail", 250, -15, w=270, h=18),
             sprite("frame_framestadium_exp_0_f", R + "bg_framestadium_exp_0.png", 250, -39, 212, 22, visible=False),
             node("frame_framestadium_exp_0_c", 250, -39),
             sprite("frame_framestadium_exp_1_f", R + "bg_framestadium_exp_1.png", 250, -30, 236, 36, visible=False),
             node("frame_framestadium_exp_1_c", 250, -30)]
    # Only the row's own pictures: the glow's come from boot_images.
    desc["pictures"] = pictures_of({"children": ours})
    ours.append(node("frame_framestadium_effect", 0, -40, children=old))
    root["children"] = ours
    return write("stadium_selection", desc)


# ---- pictures ----

CLEAR = (0, 0, 0, 0)


def png(path, w, h, pixel):
    picture.png(os.path.join(RES, path), w, h, pixel)


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c[:3])


def rounded(w, h, r, fill, rim=None, rim_w=2):
    def pixel(x, y):
        dx = max(r - x, 0, x - (w - 1 - r))
        dy = max(r - y, 0, y - (h - 1 - r))
        d = math.hypot(dx, dy)
        if d > r:
            return CLEAR
        if rim and (d > r - rim_w or x < rim_w or y < rim_w or x >= w - rim_w or y >= h - rim_w):
            return rim + (255,)
        c = fill(x, y) if callable(fill) else fill
        return c[:3] + ((c[3],) if len(c) > 3 else (255,))
    return pixel


def icon_plate(w, h, tint):
    """The framed plate behind a row's icon: its block's colour darkening downward, a light band
    across its top and a bright rim."""
    def fill(x, y):
        c = shade(tint, 0.75 - 0.35 * y / h)
        if y < h * 0.4:
            c = tuple(int(v + (255 - v) * 0.25 * (1 - y / (h * 0.4))) for v in c)
        return c
    return rounded(w, h, 12, fill, shade(tint, 1.25), 3)


def over(*layers):
    def pixel(x, y):
        for p in layers:
            c = p(x, y)
            if c and c[3]:
                return c
        return CLEAR
    return pixel


DIGITS = {"0": ["###", "# #", "# #", "# #", "###"], "1": [" # ", "## ", " # ", " # ", "###"],
          "2": ["###", "  #", "###", "#  ", "###"], "3": ["###", "  #", "###", "  #", "###"],
          "4": ["# #", "# #", "###", "  #", "  #"], "5": ["###", "#  ", "###", "  #", "###"]}


def digits(text, x0, y0, cell, colour):
    def pixel(x, y):
        cx, cy = (x - x0) // cell, (y - y0) // cell
        if cy < 0 or cy >= 5 or cx < 0:
            return None
        k, c = divmod(cx, 4)
        if k >= len(text) or c == 3:
            return None
        return colour + (255,) if DIGITS[text[k]][cy][c] == "#" else None
    return pixel


def ball(cx, cy, r):
    def pixel(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return None
        if d > r - 1.5 or d < r * 0.3:
            return (30, 30, 35, 255)
        for k in range(5):
            a = k * 2 * math.pi / 5
            if math.hypot(x - cx - math.cos(a) * r * 0.65, y - cy - math.sin(a) * r * 0.65) < r * 0.2:
                return (30, 30, 35, 255)
        return (245, 245, 245, 255)
    return pixel


def pitch(w, h, dark=1.0, stripes=8):
    def pixel(x, y):
        g = (118 if (x * stripes // w) % 2 else 98)
        c = shade((36, g, 44), dark)
        cx, cy = w / 2, h / 2
        line = abs(x - cx) < 1.5 or abs(math.hypot(x - cx, y - cy) - h * 0.18) < 1.5
        line = line or min(x, y, w - 1 - x, h - 1 - y) < 2
        return shade((220, 235, 220), dark) + (255,) if line else c + (255,)
    return pixel


def stadium_bg(w, h):
    """Stands under the evening sky above a striped pitch with its lines."""
    field = pitch(w, 460, 0.75, 16)

    def pixel(x, y):
        if y >= 180:
            return field(x, y - 180)
        if y < 60:
            return shade((30, 40, 80), 0.7 + y / 200.0) + (255,)
        # Rows of spectators in the two clubs' colours.
        row, seat = (y - 60) // 12, x // 10
        c = (200, 50, 50) if (row + seat) % 3 == 0 else (240, 240, 240) if (row + seat) % 3 == 1 else (40, 70, 160)
        return shade(c, 0.45 + 0.03 * row) + (255,)
    return pixel


def icon(block, i, w, h):
    cx, cy = w / 2 - 0.5, h / 2 - 0.5
    if block == 1:
        tint = SKILL_TINTS[i - 1]
        base = rounded(w, h, 10, shade(tint, 0.55), tint)
        if i == 1:  # shooting: the ball before a goal frame
            def goal(x, y):
                return (250, 250, 250, 255) if (y == 8 or y == 9) and 6 <= x <= 35 or (6 <= x <= 7 or 34 <= x <= 35) and 8 <= y <= 26 else None
            return over(ball(cx, 30, 8), goal, base)
        if i == 2:  # tackling: a boot's sole sliding in
            return over(lambda x, y: (250, 250, 250, 255) if 8 < x < 34 and 24 < y < 32 + (x - 8) // 8 else None,
                        ball(30, 14, 7), base)
        if i == 3:  # dribbling: a zig-zag run to the ball
            return over(lambda x, y: (250, 250, 250, 255) if abs(y - (12 + 8 * abs(((x // 6) % 2) - (x % 6) / 6.0))) < 2 and x < 28 else None,
                        ball(32, 28, 7), base)
        if i == 4:  # sprint: speed lines behind the ball
            return over(ball(28, cy, 9), lambda x, y: (250, 250, 250, 255) if x < 17 and int(y) in (13, 14, 20, 21, 27, 28) else None, base)
        return over(lambda x, y: (250, 220, 170, 255) if (math.hypot(x - cx, y - 26) < 10 or
                                                           (y < 24 and abs((x - 9) % 7 - 3) < 2 and 10 < x < 33 and y > 8)) else None,
                    base)  # goalkeeping: a glove
    if block == 2:  # a formation: the little pitch with its lines of dots and its name
        lines = [int(c) for c in FORMATIONS[i - 1]]
        field = pitch(w, h, 0.9, 6)

        def dots(x, y):
            for li, n in enumerate([1] + lines):
                lx = 5 + li * (w - 10) / (len(lines))
                for k in range(n):
                    ly = (k + 1) * h / (n + 1)
                    if math.hypot(x - lx, y - ly) < 2.5:
                        return (230, 60, 50, 255)
            return None
        return over(digits(FORMATIONS[i - 1], 9, h - 9, 2, (250, 230, 80)), dots, field)
    tint = TACTIC_TINTS[i - 1]
    base = rounded(w, h, 8, (30, 60, 40), tint, 3)

    def arrows(x, y):
        # Two arrows of the tactic's run across the board.
        for ay, sgn in ((14, 1), (28, -1)):
            if abs(y - ay - sgn * (x - 8) * (i - 2.5) / 10) < 1.6 and 7 < x < 34:
                return tint + (255,)
        if 30 <= x <= 36 and abs(y - 14 - (30 - 8) * (i - 2.5) / 10) < (36 - x):
            return tint + (255,)
        return None
    return over(arrows, base)


def tab(k, on, pressed):
    w, h = 110, 44
    tint = (250, 200, 50) if on else (70, 90, 130)
    tint = shade(tint, 0.85) if pressed else tint
    base = rounded(w, h, 12, shade(tint, 0.45), tint, 3)
    if k == 1:  # footballers: a shirt
        def mark(x, y):
            sx, sy = (x - 55) / 11.0, (y - 22) / 11.0
            body = abs(sx) < 0.7 and -0.8 < sy < 1
            sleeve = -0.8 < sy < -0.2 and 0.7 <= abs(sx) < 1.3
            return (240, 240, 240, 255) if body or sleeve else None
    elif k == 2:  # formations: a pitch of dots
        def mark(x, y):
            for lx, n in ((35, 1), (48, 4), (60, 3), (73, 3)):
                for j in range(n):
                    if math.hypot(x - lx, y - (8 + (j + 1) * 28 / (n + 1))) < 2.6:
                        return (240, 240, 240, 255)
            return None
    elif k == 3:  # tactics: an arrow
        def mark(x, y):
            if 34 < x < 66 and abs(y - 22) < 3:
                return (240, 240, 240, 255)
            if 64 <= x <= 76 and abs(y - 22) < 76 - x:
                return (240, 240, 240, 255)
            return None
    else:  # the tab that is not open: a star
        def mark(x, y):
            a = math.atan2(y - 22, x - 55) + math.pi / 2
            kk = (a % (2 * math.pi / 5)) / (2 * math.pi / 5)
            return (240, 240, 240, 255) if math.hypot(x - 55, y - 22) <= 6 + 9 * abs(1 - 2 * kk) else None
    return over(mark, base)


def bar(w, h, a, b):
    def pixel(x, y):
        t = x / max(1, w - 1)
        c = tuple(int(p + (q - p) * t) for p, q in zip(a, b))
        return shade(c, 1.15 - 0.4 * abs(y - h / 2) / (h / 2)) + (255,)
    return pixel


def pictures():
    u = lambda p: UI + p
    png(u(S + "bg_stadium.png"), 960, 640, stadium_bg(960, 640))
    png(u(S + "bg_stadium_header.png"), 960, 50, lambda x, y: (16, 30, 60, 230) if y < 47 else (230, 190, 60, 255))
    png(u(S + "bg_stadium_cards.png"), 540, 524, rounded(540, 524, 16, (12, 24, 44, 200), (230, 190, 60), 3))
    png(u(S + "bg_stadium_list.png"), 410, 290, rounded(410, 290, 14, (12, 24, 44, 210), (120, 150, 200), 2))
    png(u(S + "bg_stadium_info.png"), 270, 300, rounded(270, 300, 14, (12, 24, 44, 210), (120, 150, 200), 2))
    png(u(S + "bg_stadium_1_unselected.png"), 360, 150, over(
        lambda x, y: (250, 220, 120, 255) if abs(y - 75) < 4 and 110 < x < 230 else None,
        lambda x, y: (250, 220, 120, 255) if 110 <= x <= 130 and abs(y - 75) < 130 - x + 1 else None,
        lambda x, y: (240, 240, 240, 255) if (lambda sx, sy: (abs(sx) < 0.7 and -0.8 < sy < 1) or
                                              (-0.8 < sy < -0.2 and 0.7 <= abs(sx) < 1.3))((x - 70) / 22.0, (y - 75) / 22.0) else None,
        ball(275, 75, 30), rounded(360, 150, 16, (20, 40, 70, 200), (230, 190, 60), 2)))
    png(u(S + "bg_stadium_s.png"), 112, 8, lambda x, y: (255, 220, 60, 255))
    png(u(S + "icon_stadium_coin.png"), 30, 30, lambda x, y: (250, 200, 40, 255) if math.hypot(x - 14.5, y - 14.5) < 12 else (190, 130, 20, 255) if math.hypot(x - 14.5, y - 14.5) < 15 else CLEAR)
    png(u(S + "icon_stadium_lv.png"), 34, 24, rounded(34, 24, 8, (90, 160, 230), (255, 255, 255)))
    png(u(S + "icon_stadium_lead.png"), 28, 28, rounded(28, 28, 13, (230, 150, 60), (255, 255, 255)))
    png(u(S + "icon_stadium_power.png"), 28, 28, rounded(28, 28, 13, (220, 70, 60), (255, 255, 255)))
    png(u(S + "icon_stadium_cards.png"), 24, 30, rounded(24, 30, 4, (60, 110, 180), (255, 255, 255)))
    for k, f in (("n", 1.0), ("s", 0.8), ("d", 0.5)):
        png(u(S + "bt_stadium_close_%s.png" % k), 44, 44, lambda x, y, f=f: (
            (255, 255, 255, 255) if (abs(x - y) < 3 or abs(x + y - 43) < 3) and 11 < x < 33
            else shade((200, 60, 50), f) + (255,) if math.hypot(x - 21.5, y - 21.5) < 21 else CLEAR))
        png(u(S + "bt_stadium_start_%s.png" % k), 170, 60, over(
            # An up arrow: the upgrade.
            lambda x, y, f=f: shade((255, 255, 255), f) + (255,) if (abs(x - 85) < 5 and 24 <= y < 48) or
            (8 <= y < 26 and abs(x - 85) < (y - 8) + 1) else None,
            rounded(170, 60, 18, shade((60, 180, 70), f), shade((255, 255, 255), f), 3)))
        png(u(R + "bt_framestadium_%s.png" % k), 390, 52, rounded(390, 52, 12, shade((24, 44, 76), f), shade((150, 170, 210), f), 2))
    # The switch sheet: each tab's four frames side by side in the order tools/layout-fixture laid them out.
    frames = [tab(k, on, pr) for k in range(1, 5) for on, pr in ((True, False), (True, True), (False, False), (False, True))]
    png(u(S + "stadium_switch.png"), 110 * len(frames), 44, lambda x, y: frames[x // 110](x % 110, y))
    for b in (1, 2, 3):
        t = BLOCK_TINTS[b - 1]
        png(u(R + "frame_stadium_button_%d.png" % b), 50, 50, icon_plate(50, 50, t))
    for b, count in ((1, 5), (2, 8), (3, 4)):
        for i in range(1, count + 1):
            png(u(R + "icon_stadium_%d_%d.png" % (b, i)), 42, 42, icon(b, i, 42, 42))
    png(u(R + "bg_framestadium_exp_0.png"), 212, 22, rounded(212, 22, 8, (14, 18, 30), (120, 130, 150)))
    png(u(R + "bg_framestadium_exp_1.png"), 236, 36, rounded(236, 36, 10, (14, 18, 30), (120, 130, 150)))
    # The two bars the rows fill: the skill's and the formation's or tactic's.
    png(u("userinterface/bg_stadium_bar.png"), 206, 18, bar(206, 18, (60, 190, 80), (240, 220, 60)))
    png(u("userinterface/bg_stadium_bar_2.png"), 230, 32, bar(230, 32, (40, 120, 230), (250, 200, 50)))


def run():
    stadium()
    row()
    pictures()
