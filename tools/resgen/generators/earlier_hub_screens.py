"""Writes the layout descriptions of the hub's unopened screens into
tools/layouts/: the drill centre and its replay row ("drillcenter",
"vidioselect"), the master palace and its big tile ("masterpalace",
"universal_role_formation"), the recharge list and its tile ("recharge",
"recharge_selection") and the lottery item tile ("lottery_selection"), and
paints their pictures, the drill centre's time bar "exp_traincenter.png"
(264 x 22) among them. The members of the activity centre's two unrun tabs
(the cumulative recharge and the daily reward), in two hidden panels of
their own, are add_tab_panels', which daily_layouts calls when it writes
"activity"; their pictures are painted here.

Positions are the layout editor's: y grows upward from the parent's origin."""
import math

from resgen.generators import train_layouts as t

WRITES = ["tools/layouts/%s.json" % n for n in (
    "drillcenter", "vidioselect", "masterpalace", "universal_role_formation", "recharge", "recharge_selection",
    "lottery_selection")] + [
    "res/res/ui/Resources/exp_traincenter.png", "res/res/ui/Resources/activity/b[gt]_activity_addcharge*.png",
    "res/res/ui/Resources/activity/bg_activity_dayreward.png", "res/res/ui/Resources/drillcenter/*",
    "res/res/ui/Resources/lotteryselection/*", "res/res/ui/Resources/masterpalace/*",
    "res/res/ui/Resources/recharge/*", "res/res/ui/Resources/roleformation/*"]

node, sprite, button, switch, layer, widget = t.node, t.sprite, t.button, t.switch, t.layer, t.widget
RES = t.RES
MINE = ["drillcenter", "vidioselect", "masterpalace", "universal_role_formation", "recharge",
        "recharge_selection", "lottery_selection"]
D, M, P, R, L, A = "drillcenter/", "masterpalace/", "roleformation/", "recharge/", "lotteryselection/", "activity/"
TAB_SHEET = "activity/activity_tab.plist"


def text(name, x, y, w, h=22):
    return node(name, x, y, w=w, h=h)


def drillcenter():
    root = layer("drillcenter", [
        sprite(None, D + "bg_drillcenter.png", 480, 320, 960, 640),
        sprite(None, D + "bg_drillcenter_bar.png", 480, 600, 960, 80),
        sprite(None, D + "icon_drillcenter_diamond.png", 160, 600, 32, 32),
        text("font_drillcenter_diamond", 240, 600, 120),
        sprite(None, D + "icon_drillcenter_gold.png", 360, 600, 32, 32),
        text("font_drillcenter_gold", 450, 600, 140),
        button("bt_drillcenter_vidio", D + "bt_drillcenter_vidio", 130, 510, 150, 52),
        button("bt_drillcenter_site", D + "bt_drillcenter_site", 300, 510, 150, 52),
        button("bt_drillcenter_flush", D + "bt_drillcenter_flush", 470, 510, 150, 52),
        node("frame_drillcenter_vidio", 0, 0, children=[
            sprite(None, D + "bg_drillcenter_list.png", 195, 320, 310, 200),
            node("pos_drillcenter_vidio", 50, 410),
            sprite(None, D + "bg_drillcenter_detail.png", 650, 330, 440, 220),
            text("font_drillcenter_time", 560, 410, 160, 16),
            text("font_drillcenter_valueup", 560, 370, 80),
            text("font_drillcenter_value", 740, 370, 80),
            text("font_drillcenter_vidioduration", 650, 330, 160, 16),
            sprite(None, D + "bg_drillcenter_timebar.png", 650, 280, 272, 30),
            node("pos_drillcenter_timebar", 650, 280)]),
        node("frame_drillcenter_drill", 0, 0, visible=False, children=[
            sprite(None, D + "bg_drillcenter_site.png", 420, 320, 640, 240)]),
        sprite(None, D + "bg_drillcenter_coach.png", 800, 150, 260, 150),
        text("font_drillcenter_challengetime", 200, 150, 80),
        text("font_drillcenter_drilltime", 420, 150, 80),
        button("bt_drillcenter_engagecoach", D + "bt_drillcenter_engagecoach", 800, 120, 170, 54),
        node("frame_drillcenter_rightnow", 800, 120, visible=False, children=[
            text("font_drillcenter_countdown", 0, 34, 140),
            button("bt_drillcenter_rightnow", D + "bt_drillcenter_rightnow", 0, -16, 150, 44)]),
        button("bt_drillcenter_close", D + "bt_drillcenter_close", 915, 600, 48, 48)])
    t.write("drillcenter", root)
    row = widget("vidioselect", [
        button("bt_vidioselect", D + "bt_vidioselect", 145, -30, 290, 60),
        text("font_vidioselect_rivalname", 100, -18, 150, 18),
        text("font_vidioselect_gametype", 100, -44, 150, 18),
        text("font_vidioselect_duration", 240, -44, 70, 18),
        text("font_vidioselect_gameclash", 240, -18, 70, 18)])
    t.write("vidioselect", row)


def masterpalace():
    root = layer("masterpalace", [
        sprite(None, M + "bg_masterpalace.png", 480, 320, 960, 640),
        node("frame_masterpalace_role", 20, 590),
        button("bt_masterpalace_close", M + "bt_masterpalace_close", 915, 600, 48, 48)])
    t.write("masterpalace", root)
    tile = widget("universal_role_formation", [
        button("bt_people_button", P + "bt_people_button", 110, -165, 220, 330)]
        + [sprite("bg_people_1_%d" % k, P + "bg_people_1_%d.png" % k, 110, -165, 220, 330, visible=False)
           for k in range(1, 9)]
        + [node("frame_people_role", 110, -140),
           sprite(None, P + "bg_people_fame.png", 110, -300, 150, 30),
           text("font_people_fame", 110, -300, 120, 18)]
        + [sprite("bg_people_1_position_" + line, P + "bg_people_1_position_%s.png" % line, 36, -36, 48, 48,
                  visible=False) for line in ("cf", "mf", "df", "gk")])
    t.write("universal_role_formation", tile)


def recharge():
    root = layer("recharge", [
        sprite(None, R + "bg_recharge.png", 480, 320, 900, 500),
        node("frame_recharge_content", 65, 500),
        button("bt_recharge_close", R + "bt_recharge_close", 905, 545, 48, 48)])
    t.write("recharge", root)
    tile = widget("recharge_selection", [
        sprite(None, R + "bg_recharge_selection.png", 200, -52, 400, 104)]
        + [sprite("frame_recharge_%d" % k, R + "frame_recharge_%d.png" % k, 60, -52, 90, 90, visible=False)
           for k in range(1, 7)]
        + [text("font_recharge_price", 330, -30, 100, 16),
           text("font_recharge_info", 240, -72, 260, 18),
           sprite("bg_recharge_recommend", R + "bg_recharge_recommend.png", 360, -18, 64, 28, visible=False)])
    t.write("recharge_selection", tile)


def lottery_selection():
    tile = widget("lottery_selection", [
        sprite(None, L + "bg_lottery_selection.png", 0, 0, 84, 84),
        node("frame_framelottery_equip", 0, 0)])
    t.write("lottery_selection", tile)


# ---- the activity centre's two unrun tabs ----

ADDED_PANELS = ("frame_activity_addcharge", "frame_activity_dayreward")


def tab_panels():
    tiers = []
    for k in range(1, 6):
        x = -150 + (k - 1) * 115
        tiers += [switch("bt_activity_type_2_%d" % k, TAB_SHEET, x, 230, 108, 48),
                  text("font_activity_type_2_%d" % k, x, 230, 90, 20)]
    charge = node("frame_activity_addcharge", 0, 0, visible=False, children=[
        sprite(None, A + "bg_activity_addcharge.png", 135, 0, 670, 580)] + tiers + [
        text("font_activity_type_2_6", 135, 160, 160, 20),
        node("frame_activity_type_2_gift", -20, 40),
        node("frame_activity_type_2_bt_1", 135, -160, visible=False, children=[
            sprite(None, A + "bg_activity_addcharge_reach.png", 0, 0, 200, 60)]),
        node("frame_activity_type_2_bt_2", 135, -160, visible=False, children=[
            button("bt_activity_type_2_get", A + "bt_activity_addcharge_get", 0, 0, 200, 60)]),
        node("frame_activity_type_2_bt_3", 135, -160, visible=False, children=[
            sprite(None, A + "bg_activity_addcharge_taken.png", 0, 0, 200, 60)])])
    day = node("frame_activity_dayreward", 0, 0, visible=False, children=[
        sprite(None, A + "bg_activity_dayreward.png", 135, 0, 670, 580),
        text("font_signin_count", 135, 245, 80, 20),
        node("frame_signin_content", -150, 200)])
    return [charge, day]


def add_tab_panels(desc):
    """Adds the two tabs' panels to the description of "activity"."""
    root = desc["documents"][0]["root"]
    frame = next(c for c in root["children"] if c.get("name") == "frame_activity_MM")
    frame["children"] = [c for c in frame["children"] if c.get("name") not in ADDED_PANELS] + tab_panels()
    added = [{"uri": RES + p, "w": w, "h": h} for p, w, h in t.pictures_of(*tab_panels())]
    have = {p["uri"] for p in desc["pictures"]}
    desc["pictures"] += [p for p in added if p["uri"] not in have]


# ---- pictures ----

def over_pitch(w, h, panel, dark):
    """A panel of its own colour laid over a dimmed pitch."""
    base = t.pitch_bg(w, h, dark)

    def pixel(x, y):
        p = panel(x, y)
        return p if p[3] else base(x, y)
    return pixel


def player(w, h, shirt, shorts=(240, 240, 240), skin=(230, 190, 150)):
    """A footballer standing, front on: head, shirt in the team's colour, shorts, socks and a ball at the foot."""
    def pixel(x, y):
        u, v = (x - w / 2) / w, y / h
        if math.hypot(u, (v - 0.14) * h / w) < 0.11:
            return skin + (255,)
        if 0.25 < v < 0.55 and abs(u) < 0.2 + (0.08 if v < 0.36 else 0):
            return shirt + (255,)
        if 0.55 <= v < 0.68 and abs(u) < 0.2:
            return shorts + (255,)
        if 0.68 <= v < 0.95 and 0.05 < abs(u) < 0.15:
            return t.shade(shirt, 0.7) + (255,)
        if math.hypot(u - 0.28, (v - 0.9) * h / w) < 0.08:
            return (250, 250, 250, 255) if (x + y) % 7 else (30, 30, 30, 255)
        return (0, 0, 0, 0)
    return pixel


def stacked(*layers):
    def pixel(x, y):
        for layer_ in reversed(layers):
            p = layer_(x, y)
            if p[3]:
                return p
        return (0, 0, 0, 0)
    return pixel


def framed(w, h, colour, rim=(230, 190, 60)):
    return t.rounded(w, h, 12, lambda x, y: t.shade(colour, 0.8 + 0.4 * y / h), rim, 3)


def diamond(w, h, colour=(90, 200, 255)):
    def pixel(x, y):
        d = abs(x - w / 2) / (w / 2) + abs(y - h / 2) / (h / 2)
        return t.shade(colour, 1.2 - 0.5 * d) + (255,) if d < 0.9 else (0, 0, 0, 0)
    return pixel


def marked_button(w, h, colour, mark):
    """A pill button with a football mark (ball, whistle or clock face) on its left."""
    for k, f in (("n", 1.0), ("s", 0.8), ("d", 0.45)):
        yield k, stacked(t.rounded(w, h, h // 2 - 2, t.shade(colour, f), (240, 240, 240), 2), mark)


def ball_mark(cx, cy, r):
    """A football: white with a black pentagon in the middle and five patches cut by the rim."""
    def in_pentagon(px, py, qx, qy, size, turn):
        a = math.atan2(py - qy, px - qx) - turn
        k = (a % (2 * math.pi / 5)) - math.pi / 5
        return math.hypot(px - qx, py - qy) * math.cos(k) < size * math.cos(math.pi / 5)

    def pixel(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return (0, 0, 0, 0)
        if d > r - 1.2:
            return (40, 40, 40, 255)
        patch = in_pentagon(x, y, cx, cy, r * 0.36, -math.pi / 2)
        for i in range(5):
            a = -math.pi / 2 + math.pi / 5 + i * 2 * math.pi / 5
            patch = patch or in_pentagon(x, y, cx + r * 0.95 * math.cos(a), cy + r * 0.95 * math.sin(a), r * 0.32,
                                         a + math.pi)
        return (25, 25, 25, 255) if patch else (250, 250, 250, 255)
    return pixel


def pictures():
    png, res = t.png, t.res
    d, m, p, r, l, a = (lambda f, s=s: res(s + f) for s in (D, M, P, R, L, A))
    png(d("bg_drillcenter.png"), 960, 640, t.pitch_bg(960, 640, 0.7))
    png(d("bg_drillcenter_bar.png"), 960, 80, t.bar(960, 80, (20, 40, 70), (10, 20, 40)))
    png(d("icon_drillcenter_diamond.png"), 32, 32, diamond(32, 32))
    png(d("icon_drillcenter_gold.png"), 32, 32, t.coin(32, 32))
    for base, colour in (("vidio", (60, 140, 220)), ("site", (60, 170, 80)), ("flush", (200, 130, 40)),
                         ("engagecoach", (220, 80, 60)), ("rightnow", (230, 170, 40))):
        w, h = {"engagecoach": (170, 54), "rightnow": (150, 44)}.get(base, (150, 52))
        for k, pix in marked_button(w, h, colour, ball_mark(h // 2, h // 2, h // 2 - 8)):
            png(d("bt_drillcenter_%s_%s.png" % (base, k)), w, h, pix)
    for k, f in (("n", 1.0), ("s", 0.8), ("d", 0.5)):
        png(d("bt_drillcenter_close_%s.png" % k), 48, 48, t.rounded(48, 48, 22, t.shade((200, 60, 50), f),
                                                                     (250, 250, 250), 3))
        png(d("bt_vidioselect_%s.png" % k), 290, 60,
            stacked(framed(290, 60, t.shade((30, 60, 100), f)), ball_mark(30, 30, 18)))
    png(d("bg_drillcenter_list.png"), 310, 200, framed(310, 200, (15, 30, 55)))
    png(d("bg_drillcenter_detail.png"), 440, 220, over_pitch(440, 220, lambda x, y: (
        (10, 20, 40, 200) if 10 < x < 430 and 10 < y < 210 else (0, 0, 0, 0)), 0.6))
    png(d("bg_drillcenter_timebar.png"), 272, 30, t.rounded(272, 30, 12, (20, 20, 30), (200, 200, 200), 2))
    png(res("exp_traincenter.png"), 264, 22, lambda x, y: (
        t.shade((90, 220, 90), 1.1 - 0.4 * y / 22) + (255,) if x % 33 != 32 else (30, 90, 30, 255)))
    png(d("bg_drillcenter_site.png"), 640, 240, t.pitch_bg(640, 240, 1.0))
    png(d("bg_drillcenter_coach.png"), 260, 150, stacked(framed(260, 150, (25, 45, 80)),
                                                         lambda x, y: player(70, 120, (220, 60, 50))(x - 20, y - 14)
                                                         if 20 <= x < 90 and 14 <= y < 134 else (0, 0, 0, 0)))
    png(m("bg_masterpalace.png"), 960, 640, over_pitch(960, 640, lambda x, y: (
        (120, 90, 20, 255) if y < 40 or y > 600 else (0, 0, 0, 0)), 0.5))
    for k, f in (("n", 1.0), ("s", 0.8), ("d", 0.5)):
        png(m("bt_masterpalace_close_%s.png" % k), 48, 48, t.rounded(48, 48, 22, t.shade((200, 60, 50), f),
                                                                      (250, 250, 250), 3))
        png(r("bt_recharge_close_%s.png" % k), 48, 48, t.rounded(48, 48, 22, t.shade((200, 60, 50), f),
                                                                  (250, 250, 250), 3))
        png(p("bt_people_button_%s.png" % k), 220, 330, t.rounded(220, 330, 16, t.shade((20, 30, 50), f),
                                                                   (120, 120, 140), 2))
        png(a("bt_activity_addcharge_get_%s.png" % k), 200, 60,
            stacked(t.rounded(200, 60, 28, t.shade((60, 180, 70), f), (250, 250, 250), 2), ball_mark(30, 30, 18)))
    kits = [(220, 60, 50), (60, 120, 220), (240, 200, 40), (60, 170, 80), (160, 70, 200), (240, 140, 40),
            (40, 40, 40), (240, 240, 240)]
    for k, kit in enumerate(kits, 1):
        # A card frame in the team's colour with a striped pitch at its foot.
        png(p("bg_people_1_%d.png" % k), 220, 330, stacked(
            t.rounded(220, 330, 16, lambda x, y, c=kit: t.shade(c, 0.5 + 0.5 * (1 - y / 330)), (230, 190, 60), 4),
            lambda x, y: ((50, 140 if (x // 20) % 2 else 120, 60, 255) if y > 270 and 6 < x < 214 and y < 324
                          else (0, 0, 0, 0))))
    png(p("bg_people_fame.png"), 150, 30, t.rounded(150, 30, 14, (20, 20, 30), (230, 190, 60), 2))
    for line, colour in (("cf", (220, 60, 50)), ("mf", (60, 170, 80)), ("df", (60, 120, 220)),
                         ("gk", (240, 180, 40))):
        png(p("bg_people_1_position_%s.png" % line), 48, 48, stacked(
            t.rounded(48, 48, 22, colour, (250, 250, 250), 3), ball_mark(24, 24, 10)))
    png(r("bg_recharge.png"), 900, 500, over_pitch(900, 500, lambda x, y: (
        (15, 30, 55, 230) if 12 < x < 888 and 12 < y < 488 else (0, 0, 0, 0)), 0.6))
    png(r("bg_recharge_selection.png"), 400, 104, framed(400, 104, (30, 55, 95)))
    for k in range(1, 7):
        # Diamonds heaped on a ball, more with each offer.
        gems = [diamond(30, 30, (90 + 20 * k, 200, 255))] * k
        png(r("frame_recharge_%d.png" % k), 90, 90, stacked(
            ball_mark(45, 60, 26),
            *[lambda x, y, i=i, g=g: g(x - 8 - (i % 3) * 22, y - 8 - (i // 3) * 20)
              if 0 <= x - 8 - (i % 3) * 22 < 30 and 0 <= y - 8 - (i // 3) * 20 < 30 else (0, 0, 0, 0)
              for i, g in enumerate(gems)]))
    png(r("bg_recharge_recommend.png"), 64, 28, t.rounded(64, 28, 12, (230, 60, 50), (250, 220, 80), 2))
    png(l("bg_lottery_selection.png"), 84, 84, framed(84, 84, (40, 70, 120)))
    png(a("bg_activity_addcharge.png"), 670, 580, over_pitch(670, 580, lambda x, y: (
        (15, 30, 55, 200) if 10 < x < 660 and 90 < y < 570 else (0, 0, 0, 0)), 0.6))
    png(a("bg_activity_dayreward.png"), 670, 580, over_pitch(670, 580, lambda x, y: (
        (15, 30, 55, 200) if 10 < x < 660 and 60 < y < 570 else (0, 0, 0, 0)), 0.6))
    png(a("bg_activity_addcharge_reach.png"), 200, 60, t.rounded(200, 60, 28, (90, 90, 100), (200, 200, 200), 2))
    png(a("bg_activity_addcharge_taken.png"), 200, 60, stacked(
        t.rounded(200, 60, 28, (120, 100, 40), (250, 220, 80), 2),
        lambda x, y: (250, 250, 250, 255) if abs((x - 100) - (y - 30) * 0.5) < 3 and 12 < y < 48 else (0, 0, 0, 0)))


def run():
    drillcenter()
    masterpalace()
    recharge()
    lottery_selection()
    pictures()
