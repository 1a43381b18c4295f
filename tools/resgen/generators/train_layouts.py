"""Writes the layout descriptions of the training centre's hub, its tile,
the feeding screen, the training result screen and the gold counter into
tools/layouts/ ("train", "train_selection", "train_remove", "train_finish",
"universal_gold") and draws their pictures.

Positions are the layout editor's: y grows upward from the parent's origin."""
import math
import os

from resgen import layout, picture, roadwords
from resgen.layout import editor
from resgen.paths import RES as RES_ROOT

WRITES = ["tools/layouts/%s.json" % n for n in ("train", "train_selection", "train_remove", "train_finish",
                                                "universal_gold")] + [
    "res/res/ui/Resources/train/*", "res/res/ui/Resources/universal/b[gt]_universalgold*.png",
    "res/res/ui/Resources/universal/icon_universalgold_coin.png"]
RES = "res/ui/Resources/"
T = "train/"
node, sprite, button, switch, layer, widget = (editor.node, editor.sprite, editor.button, editor.switch, editor.layer,
                                               editor.widget)

# The tiles' tints, in tile order, and their label members.
TILES = [("yellow", (0xFF, 0xCC, 0x0B), "培养"), ("red", (0xFF, 0x4C, 0x01), "突破"),
         ("blue", (0x04, 0xBE, 0xFF), "特训"), ("green", (0x5B, 0xD7, 0x00), "觉醒"),
         ("purple", (0xF7, 0x3D, 0xFF), "装备")]


# The hub's left panel (centre and width) and the x of the tile holder: the first tile's left edge is
# TILES_X + 1, the last tile's right edge TILES_X + 4 * 130 + 119.
PANEL_X, PANEL_W, TILES_X = 148, 276, 300


def doc(uri, root):
    return layout.document(None, root, uri=RES + uri)


def pictures_of(*members):
    return layout.pictures_of(*members, first=True)


def write(name, root, sheets=()):
    desc = {"pictures": [{"uri": RES + p, "w": w, "h": h} for p, w, h in pictures_of(root)],
            "documents": [doc(name + ".ccb", root)]}
    if sheets:
        desc["sheets"] = [{"uri": RES + s, "frames": [{"name": n, "w": w, "h": h} for n, w, h in frames]}
                          for s, frames in sheets]
    layout.write(name, desc)


def gold():
    root = widget("universal_gold", [
        sprite(None, "universal/bg_universalgold.png", 0, 0, 170, 36),
        sprite(None, "universal/icon_universalgold_coin.png", -66, 0, 30, 30),
        node("font_universalgold_gold", 0, 0, w=100, h=24),
        button("bt_universalgold_add", "universal/bt_universalgold_add", 68, 0, 32, 32)])
    write("universal_gold", root)


def hub():
    # The five tiles stand 130 apart and take 638 of the 960; the panel keeps to the left of them.
    px, pw = PANEL_X, PANEL_W
    left = node("frame_train_L", 0, 0, children=[
        sprite(None, T + "bg_train_L.png", px, 320, pw, 560),
        node("icon_train_logo", px, 480),
        node("font_train_name", px, 385, w=pw - 30, h=24),
        sprite(None, T + "bg_train_lv.png", px - 75, 320, 90, 30),
        node("font_train_lv", px + 50, 320, w=140, h=24),
        sprite(None, T + "bg_train_leadership.png", px - 75, 265, 90, 30),
        node("font_train_leadership", px + 50, 265, w=140, h=24),
        sprite(None, T + "bg_train_fight.png", px - 75, 210, 90, 30),
        node("font_train_fight", px + 50, 210, w=140, h=24)])
    # The father hangs from the top-left, so its clip of 960 x 640 covers the screen.
    content = node("frame_train_content_father", 0, 640, children=[node("frame_train_content", TILES_X, -170)])
    root = layer("train", [
        sprite(None, T + "bg_train.png", 480, 320, 960, 640),
        content, left,
        button("bt_train_q", T + "bt_train_q", 905, 600, 44, 44),
        button("bt_train_close", T + "bt_train_close", 905, 40, 48, 48)])
    write("train", root)
    labels = [sprite("frame_frametrain_" + c, T + "frame_frametrain_%s.png" % c, 60, -210, 104, 44, visible=False)
              for c, _, _ in TILES]
    tile = widget("train_selection", [button("bt_frametrain_button", T + "bt_frametrain_button", 60, -130, 118, 250)]
                  + labels)
    write("train_selection", tile)


def panel(suffix, light, visible):
    s = "_" + suffix if suffix else ""
    return node("frame_trainremove_" + (suffix or "0"), 600, 470, visible=visible, children=[
        sprite(None, T + "bg_trainremove_lv.png", -235, 0, 60, 30),
        node("font_trainremove_lv" + s, -170, 0, w=60, h=24),
        sprite(None, T + "bg_trainremove_exptrack.png", 10, 0, 264, 20),
        node("frame_trainremove_exp" + s, 10, 0),
        sprite("bg_remove_explight_" + light, T + "bg_remove_explight.png", -120, 0, 12, 26),
        node("font_trainremove_exp" + s, 230, 0, w=140, h=20)])


def feeding():
    sheet = T + "trainremove_switch.plist"
    switches = []
    for i in range(1, 4):
        x = -160 + (i - 1) * 160
        looks = dict(zip(("normalOn", "selectedOn", "normalOff", "selectedOff"),
                         ["%s_%d.png" % (k, i) for k in SWITCH_LOOKS]), disabled="off_%d.png" % i)
        switches += [switch("bt_switch_trainremove_%d" % i, sheet, x, 0, 140, 44, looks=looks),
                     sprite("bg_switch_trainremove_%d_s" % i, T + "bg_switch_trainremove_s.png", x - 50, 0, 26, 26,
                            visible=False)]
    root = layer("train_remove", [
        sprite(None, T + "bg_trainremove.png", 480, 320, 960, 640),
        # The prompt sits on the empty-target placeholder and goes with it.
        {**sprite("frame_trainremove_role_bg", T + "frame_trainremove_role_bg.png", 160, 430, 170, 230),
         "children": [sprite("bg_trainremove_rolefont", T + "bg_trainremove_rolefont.png", 85, 115, 150, 40)]},
        sprite("frame_trainremove_role_show", T + "frame_trainremove_role_show.png", 160, 430, 180, 240,
               visible=False),
        node("frame_trainremove_role", 160, 430),
        sprite("frame_trainremove_changerole", T + "frame_trainremove_changerole.png", 160, 290, 150, 28,
               visible=False),
        button("bt_trainremove_warn", T + "bt_trainremove_warn", 160, 430, 170, 230),
        node("frame_trainremove_yellowfont", 600, 540, visible=False, children=[
            sprite(None, T + "bg_trainremove_getexp.png", -200, 0, 60, 26),
            node("font_trainremove_getexp", -90, 0, w=140, h=24),
            sprite(None, "universal/icon_universalgold_coin.png", 60, 0, 30, 30),
            node("font_trainremove_spendgold", 160, 0, w=140, h=24)]),
        panel("", "0", True), panel("1", "1", False),
        node("font_trainremove_warn", 600, 410, w=520, h=20),
        node("frame_trainremove_switch", 560, 350, visible=False, children=switches),
        node("frame_trainremove_target_content", 10, 250),
        sprite("frame_trainremove_nocard", T + "frame_trainremove_nocard.png", 480, 150, 420, 90, visible=False),
        button("bt_trainremove_start", T + "bt_trainremove_start", 880, 350, 130, 56),
        button("bt_trainremove_close", T + "bt_trainremove_close", 915, 600, 48, 48),
        node("frame_trainremove_gold", 720, 600),
        node("font_trainremove_card", 120, 600, w=160, h=24)])
    write("train_remove", root, [(sheet, [("%s_%d.png" % (k, i), 140, 44) for i in range(1, 4) for k in SWITCH_LOOKS])])


# The result's effect panel (its own stage) frames the card, the title ribbon, the arrow and the star row
# in the middle of the top; the rows stand below it and the levels or stars right of it.
ROW_TOP, ROW_PITCH, LV_Y = 272, 30, 545

QUALITY_WORDS = ["白色品质", "绿色品质", "蓝色品质"]
SWITCH_LOOKS = ("on", "on_s", "off", "off_s")
NAMES = ["速度", "力量", "射门", "拦截", "抢断", "传球", "盘带", "意识", "扑救"]


def finish():
    rows = []
    for i in range(1, 10):
        y = ROW_TOP - (i - 1) * ROW_PITCH
        rows += [node("font_trainfinish_%d_name" % i, 440, y, w=60, h=22),
                 sprite(None, T + "bg_trainfinish_bartrack.png", 620, y, 264, 20),
                 node("frame_trainfinish_%d" % i, 620, y),
                 sprite("bg_trainfinish_explight_%d" % i, T + "bg_remove_explight.png", 490, y, 12, 26),
                 node("font_trainfinish_%d_before" % i, 800, y, w=60, h=22),
                 node("font_trainfinish_%d_after" % i, 880, y, w=60, h=22)]
    stars = [sprite("bg_trainfinish_star_%d" % s, T + "bg_trainfinish_star.png", 680 + (s - 1) * 44, 0, 40, 40,
                    visible=False) for s in range(1, 6)]
    levels = lambda kind: node("frame_trainfinish_lv_" + kind, 0, 0, visible=False, children=[
        node("font_trainfinish_lv_%s_before" % kind, 705, LV_Y, w=100, h=26),
        sprite(None, T + "bg_trainfinish_arrow.png", 785, LV_Y, 40, 24),
        node("font_trainfinish_lv_%s_after" % kind, 870, LV_Y, w=120, h=26)])
    lv = node("frame_trainfinish_lv", 0, 0, children=[levels("remove"), levels("break")])
    content = [
        sprite(None, T + "bg_trainfinish_card.png", 190, 350, 230, 330),
        node("frame_trainfinish_role", 190, 360),
        node("font_trainfinish_name", 190, 150, w=220, h=24),
        node("font_trainfinish_lv", 130, 115, w=100, h=24),
        node("font_trainfinish_position", 250, 115, w=100, h=24),
        lv, node("frame_trainfinish_stars", 0, LV_Y, visible=False, children=stars),
        node("frame_trainfinish_share", 190, 60)] + rows + [
        button("bt_trainfinish_close", T + "bt_trainfinish_close", 915, 600, 48, 48)]
    # The effect panel over the result is centred on wider screens; the result's own members follow it.
    root = layer("train_finish", [sprite(None, T + "bg_trainfinish.png", 480, 320, 960, 640),
                                  node("frame_trainfinish_MM", 0, 0, children=content)])
    write("train_finish", root)


# ---- pictures ----

def png(path, w, h, pixel):
    picture.png(os.path.join(RES_ROOT, path), w, h, pixel)


def res(p):
    return RES + p


def rounded(w, h, r, fill, rim=None, rim_w=2):
    def pixel(x, y):
        dx = max(r - x, 0, x - (w - 1 - r))
        dy = max(r - y, 0, y - (h - 1 - r))
        d = math.hypot(dx, dy)
        if d > r:
            return (0, 0, 0, 0)
        if rim and (d > r - rim_w or x < rim_w or y < rim_w or x >= w - rim_w or y >= h - rim_w):
            return rim + (255,)
        return fill(x, y) + (255,) if callable(fill) else fill + (255,)
    return pixel


def pitch_bg(w, h, dark=1.0):
    """A striped pitch seen from above with its halfway line and centre circle."""
    def pixel(x, y):
        stripe = (x // 60) % 2
        g = int((120 if stripe else 100) * dark)
        c = (int(30 * dark), g, int(40 * dark))
        cx, cy = w / 2, h / 2
        d = math.hypot(x - cx, y - cy)
        if abs(x - cx) < 2 or abs(d - 90) < 2 or x < 20 or x > w - 21 or y < 20 or y > h - 21:
            if 18 <= x <= w - 19 and 18 <= y <= h - 19:
                c = (int(200 * dark), int(220 * dark), int(200 * dark))
        return c + (255,)
    return pixel


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c)


def star(w, h, colour):
    cx, cy, ro, ri = w / 2, h / 2, w / 2 - 1, w / 5

    def pixel(x, y):
        a = math.atan2(y - cy, x - cx) + math.pi / 2
        d = math.hypot(x - cx, y - cy)
        k = (a % (2 * math.pi / 5)) / (2 * math.pi / 5)
        edge = ri + (ro - ri) * abs(1 - 2 * k)
        return colour + (255,) if d <= edge else (0, 0, 0, 0)
    return pixel


def coin(w, h):
    def pixel(x, y):
        d = math.hypot(x - w / 2 + 0.5, y - h / 2 + 0.5)
        if d > w / 2:
            return (0, 0, 0, 0)
        return (250, 200, 40, 255) if d < w / 2 - 3 else (190, 130, 20, 255)
    return pixel


def bar(w, h, top, bottom):
    def pixel(x, y):
        f = y / max(1, h - 1)
        return tuple(int(a + (b - a) * f) for a, b in zip(top, bottom)) + (255,)
    return pixel


def shirt_on(w, h, base, shirt_colour):
    """A tile face: a football shirt in the tile's colour on a card frame."""
    def pixel(x, y):
        c = base(x, y)
        if c[3] == 0:
            return c
        sx, sy = (x - w / 2) / (w * 0.28), (y - h * 0.42) / (h * 0.22)
        body = abs(sx) < 0.7 and -0.8 < sy < 1
        sleeve = -0.8 < sy < -0.2 and 0.7 <= abs(sx) < 1.2
        collar = math.hypot(sx, sy + 0.8) < 0.3
        if (body or sleeve) and not collar:
            return shirt_colour + (255,)
        return c
    return pixel


def pictures():
    u = lambda p: res("universal/" + p)
    t = lambda p: res(T + p)
    png(u("bg_universalgold.png"), 170, 36, rounded(170, 36, 16, (30, 40, 60), (230, 190, 60)))
    png(u("icon_universalgold_coin.png"), 30, 30, coin(30, 30))
    for k, f in (("n", 1.0), ("s", 0.8), ("d", 0.5)):
        green = shade((60, 180, 70), f)
        png(u("bt_universalgold_add_%s.png" % k), 32, 32, lambda x, y, g=green: (
            (255, 255, 255, 255) if (abs(x - 15.5) < 2.5 and 6 < y < 26) or (abs(y - 15.5) < 2.5 and 6 < x < 26)
            else g + (255,) if math.hypot(x - 15.5, y - 15.5) < 15 else (0, 0, 0, 0)))
    png(t("bg_train.png"), 960, 640, pitch_bg(960, 640, 0.8))
    png(t("bg_trainremove.png"), 960, 640, pitch_bg(960, 640, 0.6))
    png(t("bg_trainfinish.png"), 960, 640, pitch_bg(960, 640, 0.45))
    panel_fill = lambda x, y: (20, 34, 60)
    png(t("bg_train_L.png"), PANEL_W, 560, rounded(PANEL_W, 560, 18, panel_fill, (230, 190, 60), 3))
    for name, c, word in (("lv", (90, 160, 230), "等级"), ("leadership", (230, 150, 60), "统御力"),
                          ("fight", (220, 70, 60), "战斗力")):
        png(t("bg_train_%s.png" % name), 90, 30, label(90, 30, rounded(90, 30, 10, c, (255, 255, 255)), word))
    # The tile button is near white so that its tint shows the tile's colour; the label pictures are the tint frames.
    tile = rounded(118, 250, 14, lambda x, y: (235, 235, 235) if (y // 20) % 2 else (215, 215, 215), (90, 90, 90), 3)
    for k, f in (("n", 1.0), ("s", 0.85), ("d", 0.6)):
        png(t("bt_frametrain_button_%s.png" % k), 118, 250,
            lambda x, y, f=f: (lambda c: shade(c[:3], f) + (c[3],))(shirt_on(118, 250, tile, (250, 250, 250))(x, y)))
    for colour, rgb, word in TILES:
        png(t("frame_frametrain_%s.png" % colour), 104, 44,
            label(104, 44, rounded(104, 44, 10, shade(rgb, 0.7), rgb, 3), word, most=28))
    # The help button says what it opens.
    for k, f in (("n", 1.0), ("s", 0.8), ("d", 0.5)):
        c = shade((60, 140, 220), f)
        png(t("bt_train_q_%s.png" % k), 44, 44, label(44, 44, rounded(44, 44, 21, c, shade(c, 0.6), 3), "帮助"))
    for name, c in (("bt_train_close", (200, 60, 50)), ("bt_trainremove_close", (200, 60, 50)),
                    ("bt_trainfinish_close", (200, 60, 50))):
        size = 48
        for k, f in (("n", 1.0), ("s", 0.8), ("d", 0.5)):
            png(t("%s_%s.png" % (name, k)), size, size, lambda x, y, c=shade(c, f), s=size: (
                (255, 255, 255, 255) if ("close" in name and (abs(x - y) < 3 or abs(x + y - s) < 3) and 10 < x < s - 10)
                else c + (255,) if math.hypot(x - s / 2, y - s / 2) < s / 2 - 1 else (0, 0, 0, 0)))
    card = lambda x, y: (40, 70, 110) if (x // 12 + y // 12) % 2 else (50, 85, 130)
    png(t("frame_trainremove_role_bg.png"), 170, 230, rounded(170, 230, 14, card, (160, 180, 200), 3))
    png(t("frame_trainremove_role_show.png"), 180, 240, rounded(180, 240, 14, (20, 30, 50), (250, 210, 60), 4))
    png(t("bg_trainremove_rolefont.png"), 150, 40,
        label(150, 40, rounded(150, 40, 12, (250, 200, 40), (255, 255, 255)), "选择训练球员"))
    png(t("frame_trainremove_changerole.png"), 150, 28,
        label(150, 28, rounded(150, 28, 10, (60, 160, 230), (255, 255, 255)), "点击更换球员"))
    for k, f in (("n", 0.0), ("s", 0.0), ("d", 0.0)):
        png(t("bt_trainremove_warn_%s.png" % k), 170, 230, lambda x, y: (0, 0, 0, 0))
    png(t("bg_trainremove_getexp.png"), 60, 26,
        label(60, 26, rounded(60, 26, 8, (90, 160, 230), (255, 255, 255)), "经验"))
    png(t("bg_trainremove_lv.png"), 60, 30, label(60, 30, rounded(60, 30, 10, (250, 200, 40), (255, 255, 255)), "等级"))
    png(t("bg_trainremove_exptrack.png"), 264, 20, rounded(264, 20, 8, (20, 24, 36), (120, 130, 150)))
    png(t("bg_trainfinish_bartrack.png"), 264, 20, rounded(264, 20, 8, (20, 24, 36), (120, 130, 150)))
    png(t("bg_remove_explight.png"), 12, 26, lambda x, y: (255, 250, 200, max(0, 255 - int(40 * abs(x - 5.5)))))
    png(t("bg_switch_trainremove_s.png"), 26, 26, star(26, 26, (255, 230, 80)))
    png(t("frame_trainremove_nocard.png"), 420, 90, rounded(420, 90, 16, (30, 40, 60), (230, 190, 60), 3))
    for k, f in (("n", 1.0), ("s", 0.8), ("d", 0.45)):
        png(t("bt_trainremove_start_%s.png" % k), 130, 56,
            label(130, 56, rounded(130, 56, 18, shade((60, 180, 70), f), shade((255, 255, 255), f), 3), "开始训练",
                  fill=shade((255, 255, 255), f)))
    png(t("bg_trainfinish_card.png"), 230, 330, rounded(230, 330, 18, (20, 30, 50), (250, 210, 60), 4))
    png(t("bg_trainfinish_star.png"), 40, 40, star(40, 40, (255, 220, 60)))
    png(t("bg_trainfinish_arrow.png"), 40, 24, lambda x, y: (
        (120, 230, 90, 255) if (x < 26 and 8 <= y < 16) or (x >= 26 and abs(y - 11.5) < 40 - x) else (0, 0, 0, 0)))
    # The switch sheet (frames side by side, as tools/layout-fixture lays them): a plate with the quality's
    # name, dark when off, four looks for each switch.
    on = rounded(140, 44, 14, (60, 140, 220), (255, 255, 255), 3)
    off = rounded(140, 44, 14, (50, 60, 80), (140, 150, 170), 3)
    frames = []
    for word in QUALITY_WORDS:
        lit, dim = label(140, 44, on, word, most=24), label(140, 44, off, word, fill=(200, 205, 215), most=24)
        frames += [lit, lit, dim, dim]
    w, h = 140, 44
    png(t("trainremove_switch.png"), w * len(frames), h, lambda x, y: frames[x // w](x % w, y))


def label(w, h, base, word, fill=roadwords.WHITE, most=None):
    """`base` with `word` across its middle, clear of its rim."""
    return roadwords.on(base, word, (6, 3, w - 12, h - 6), fill=fill, edge=(20, 30, 50), outline=2, most=most)


def run():
    gold()
    hub()
    feeding()
    finish()
    pictures()
