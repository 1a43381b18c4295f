"""Writes the pictures of the match result screen and of the stage-map
effects into res/:
a dimmed striped pitch behind the result panels, team-coloured statistic
bars, the experience bar, banners with wheat sprays, stars, a gold chest,
the buttons with their marks, a padlock that bursts on a stage button, the
reward boxes of the stage map and the national-team emblem."""
import math
import os

from resgen import paths, stage_buttons
from resgen.picture import png
from resgen.sheets import named_sheet as sheet

WRITES = ["res/res/ui/Resources/battle/b[gt]_balance_*.png", "res/res/ui/Resources/battle/b[gt]_battle_finish_*.png",
          "res/res/ui/Resources/battle/bg_game_balance_*.png", "res/res/ui/Resources/match/*",
          "res/res/ui/Resources/userinterface/bar_mainui_exp_M.png"]

ROOT = os.path.join(paths.RES, "res", "ui", "Resources")


def at(folder, name):
    return os.path.join(ROOT, folder, name)


def inside_round(w, h, r, x, y):
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    return math.hypot(x - cx, y - cy) <= r


def seg(px, py, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy or 1)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) <= width


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def star_shape(x, y, r, points=5, inner=0.45):
    a = math.atan2(y, x)
    d = math.hypot(x, y)
    k = (a / (2 * math.pi) * points) % 1
    edge = r * (inner + (1 - inner) * abs(1 - 2 * k))
    return d <= edge


def panel(w, h, body, edge, alpha=235, r=14):
    def pixel(x, y):
        if not inside_round(w, h, r, x, y):
            return (0, 0, 0, 0)
        if x < 4 or y < 4 or x >= w - 4 or y >= h - 4:
            return edge + (255,)
        return mix(body, (body[0] // 2, body[1] // 2, body[2] // 2), y / float(h)) + (alpha,)
    return pixel


def pill(w, h, colour, mark, pressed=False):
    shade = 0.75 if pressed else 1.0

    def pixel(x, y):
        if not inside_round(w, h, h // 2 - 1, x, y):
            return (0, 0, 0, 0)
        if mark(x - w / 2.0, y - h / 2.0):
            return (255, 255, 255, 255)
        edge = y < 3 or y >= h - 3 or not inside_round(w, h, h // 2 - 1, x + 3, y) or not inside_round(w, h, h // 2 - 1, x - 3, y)
        return tuple(int(v * shade * (0.6 if edge else 1.0)) for v in colour) + (255,)
    return pixel


MARKS = {
    "back": lambda x, y: seg(x, y, -14, 0, 14, 0, 3) or seg(x, y, -14, 0, -4, -10, 3) or seg(x, y, -14, 0, -4, 10, 3),
    "continue": lambda x, y: seg(x, y, -14, 0, 14, 0, 3) or seg(x, y, 14, 0, 4, -10, 3) or seg(x, y, 14, 0, 4, 10, 3),
    "again": lambda x, y: (abs(math.hypot(x, y) - 11) < 2.5 and not (x > 3 and y < -3)) or seg(x, y, 4, -12, 12, -6, 2.5),
    "train": lambda x, y: abs(math.hypot(x, y) - 10) < 2 or (abs(x) < 1.5 and abs(y) < 10) or (abs(y) < 1.5 and abs(x) < 10),
    "team": lambda x, y: (-7 <= x <= 7 and -8 <= y <= 11) or (-14 <= x <= 14 and -11 <= y <= -4),
    "deal": lambda x, y: 7 <= math.hypot(x, y) <= 11 or (abs(x) < 2 and abs(y) < 6),
    "close": lambda x, y: seg(x, y, -9, -9, 9, 9, 3) or seg(x, y, -9, 9, 9, -9, 3),
}


def pitch(w, h, dim):
    def pixel(x, y):
        c = (60, 150, 70) if (x // 64) % 2 else (45, 125, 55)
        cx, cy = w / 2.0, h / 2.0
        line = abs(x - cx) < 2 or abs(math.hypot(x - cx, y - cy) - 90) < 2 or x < 24 or x > w - 25 or y < 24 or y > h - 25
        line = line and 20 <= x <= w - 21 and 20 <= y <= h - 21
        if line:
            c = (235, 235, 235)
        return tuple(int(v * dim) for v in c) + (255,)
    return pixel


def bar(w, h, top, bottom):
    def pixel(x, y):
        if not inside_round(w, h, 3, x, y):
            return (0, 0, 0, 0)
        c = mix(top, bottom, y / float(h - 1))
        if y < h // 3:
            c = mix(c, (255, 255, 255), 0.35)
        return c + (255,)
    return pixel


def banner(w, h, main, dark):
    def pixel(x, y):
        fold = 26
        body = fold <= x < w - fold and 6 <= y < h - 6
        tail = (x < fold or x >= w - fold) and 16 <= y < h and abs((x if x < fold else w - 1 - x) - fold / 2.0) < (h - y) * 0.6
        if body:
            c = mix(main, dark, abs(y - h / 2.0) / (h / 2.0))
            if y < 10 or y >= h - 10:
                c = (250, 230, 150)
            return c + (255,)
        if tail:
            return dark + (255,)
        return (0, 0, 0, 0)
    return pixel


def wheat(w, h, colour, mirrored):
    def pixel(x, y):
        px = w - 1 - x if mirrored else x
        # a curved stalk with grains along it
        for k in range(7):
            t = k / 6.0
            gx, gy = 12 + t * 90, 60 - 40 * math.sin(t * 1.6)
            if math.hypot((px - gx) / 7.0, (y - gy + 6) / 4.0) <= 1 or math.hypot((px - gx) / 7.0, (y - gy - 6) / 4.0) <= 1:
                return colour + (255,)
        if abs(y - (60 - 40 * math.sin(((px - 12) / 90.0) * 1.6))) < 1.5 and 12 <= px <= 102:
            return mix(colour, (90, 60, 20), 0.4) + (255,)
        return (0, 0, 0, 0)
    return pixel


def rays(w, h, colour, count=12, soft=True):
    def pixel(x, y):
        dx, dy = x - w / 2.0, y - h / 2.0
        d = math.hypot(dx / (w / 2.0), dy / (h / 2.0))
        if d > 1:
            return (0, 0, 0, 0)
        a = (math.atan2(dy, dx) / (2 * math.pi) * count) % 1
        on = abs(a - 0.5) < 0.22
        alpha = int((1 - d) * (170 if on else 50))
        return colour + (alpha,)
    return pixel


def glow(w, h, colour):
    def pixel(x, y):
        d = math.hypot(x - w / 2.0, y - h / 2.0) / (w / 2.0)
        return colour + (int(max(0.0, 1 - d) ** 1.5 * 220),)
    return pixel


def sparkle(w, h, colour):
    def pixel(x, y):
        dx, dy = x - w / 2.0 + 0.5, y - h / 2.0 + 0.5
        if star_shape(dx, dy, w / 2.0, 4, 0.25):
            return mix((255, 255, 255), colour, math.hypot(dx, dy) / (w / 2.0)) + (255,)
        return (0, 0, 0, 0)
    return pixel


def chest(w, h, body, band):
    def pixel(x, y):
        if not (4 <= x < w - 4 and 10 <= y < h - 2):
            return (0, 0, 0, 0)
        if abs(x - w / 2.0) < 5 or abs(y - h * 0.42) < 3 or x < 8 or x >= w - 8:
            return band + (255,)
        if y < h * 0.42:
            return mix(body, (255, 255, 255), 0.15) + (255,)
        return body + (255,)
    return pixel


def shield(w, h, main, second, mark):
    def pixel(x, y):
        nx, ny = (x - w / 2.0) / (w / 2.0), y / float(h)
        half = 0.95 if ny < 0.55 else 0.95 * math.sqrt(max(0.0, 1 - ((ny - 0.55) / 0.45) ** 2))
        if ny < 0.04 or abs(nx) > half:
            return (0, 0, 0, 0)
        if abs(nx) > half - 0.08 or ny < 0.1:
            return (250, 220, 120, 255)
        if mark(nx, ny):
            return (255, 255, 255, 255)
        return (main if (int((nx + 1) * 3) % 2) else second) + (255,)
    return pixel


def padlock(w, h):
    def pixel(x, y):
        cx = w / 2.0
        if y < h * 0.45 and abs(math.hypot(x - cx, y - h * 0.45) - w * 0.3) < 4 and y < h * 0.45:
            return (200, 200, 210, 255)
        if h * 0.42 <= y < h - 2 and 4 <= x < w - 4:
            if math.hypot(x - cx, y - h * 0.66) < 5 or (abs(x - cx) < 2 and h * 0.66 <= y < h * 0.82):
                return (90, 60, 10, 255)
            return mix((250, 210, 80), (200, 140, 30), (y - h * 0.42) / (h * 0.58)) + (255,)
        return (0, 0, 0, 0)
    return pixel


def shard(w, h):
    def pixel(x, y):
        if y > h - 2 - x * 0.9 or x > w - 2 or y < 2:
            return (0, 0, 0, 0)
        return mix((250, 210, 80), (200, 140, 30), y / float(h)) + (255,)
    return pixel


def burst(k):
    def pixel(x, y):
        d = math.hypot(x - 31.5, y - 31.5)
        r = 6 + k * 4.5
        if abs(d - r) < 4:
            return (255, int(220 - k * 25), 60, int(255 - k * 30))
        if d < r - 4 and k < 3:
            return (255, 250, 200, 180)
        return (0, 0, 0, 0)
    return pixel


def result_screen():
    b = lambda n: at("battle", n)
    png(b("bg_battle_finish_bg.png"), 960, 640, pitch(960, 640, 0.55))
    png(b("bg_balance_stats.png"), 620, 124, panel(620, 124, (16, 40, 70), (40, 90, 140), 200))
    png(b("bg_battle_finish_get.png"), 900, 92, panel(900, 92, (16, 65, 93), (220, 180, 70), 235))
    png(b("bg_battle_finish_3bt.png"), 540, 250, panel(540, 250, (250, 244, 226), (16, 65, 93), 250))
    png(b("bg_balance_expframe.png"), 210, 18, panel(210, 18, (20, 30, 40), (220, 180, 70), 255, 8))
    png(b("bg_balance_red.png"), 100, 20, bar(100, 20, (235, 70, 60), (150, 20, 20)))
    png(b("bg_balance_blue.png"), 100, 20, bar(100, 20, (70, 140, 240), (20, 50, 150)))
    png(at("userinterface", "bar_mainui_exp_M.png"), 202, 12, bar(202, 12, (150, 230, 80), (60, 150, 30)))
    png(b("bg_battle_finish_vs.png"), 64, 44, lambda x, y: (
        (250, 250, 250, 255) if (seg(x, y, 10, 8, 22, 36, 3) or seg(x, y, 22, 36, 32, 8, 3)
                                 or seg(x, y, 52, 10, 38, 20, 3) or seg(x, y, 38, 20, 52, 26, 3) or seg(x, y, 52, 26, 38, 36, 3))
        else ((200, 40, 40, 255) if inside_round(64, 44, 14, x, y) else (0, 0, 0, 0))))
    png(b("bg_battle_finish_win_banner.png"), 300, 64, banner(300, 64, (235, 170, 40), (170, 100, 20)))
    png(b("bg_battle_finish_loss_banner.png"), 300, 64, banner(300, 64, (110, 130, 160), (60, 70, 90)))
    png(b("bg_balance_win.png"), 150, 64, lambda x, y: (
        (255, 215, 80, 255) if (abs(x - 75) < 22 - y * 0.2 and 6 <= y < 38) or (abs(x - 75) < 5 and 38 <= y < 52)
        or (abs(x - 75) < 18 and 52 <= y < 60) or (abs(math.hypot(x - 48, y - 18) - 10) < 3 and x < 56)
        or (abs(math.hypot(x - 102, y - 18) - 10) < 3 and x > 94) else (0, 0, 0, 0)))
    png(b("bg_balance_fail.png"), 150, 64, lambda x, y: (
        ((40, 40, 40, 255) if (abs(math.atan2(y - 32, x - 75)) % 1.26 < 0.3 and math.hypot(x - 75, y - 32) < 14)
         else (215, 215, 215, 255)) if math.hypot(x - 75, y - 32) < 28 else (0, 0, 0, 0)))
    for side, mirrored in (("left", False), ("right", True)):
        png(b("bg_battle_finish_win_wheat_%s.png" % side), 120, 70, wheat(120, 70, (240, 190, 60), mirrored))
        png(b("bg_battle_finish_loss_wheat_%s.png" % side), 120, 70, wheat(120, 70, (150, 160, 175), mirrored))
    png(b("bg_battle_finish_win_light.png"), 360, 200, rays(360, 200, (255, 230, 140)))
    png(b("bg_battle_finish_win_streak.png"), 160, 12, lambda x, y: (
        (255, 255, 255, int(255 * (1 - abs(y - 5.5) / 6) * math.sin(math.pi * x / 159.0)))))
    png(b("bg_battle_finish_win_star.png"), 28, 28, sparkle(28, 28, (255, 210, 60)))
    png(b("bg_game_balance_box.png"), 72, 60, chest(72, 60, (150, 80, 30), (240, 200, 70)))
    png(b("bg_game_balance_expicon.png"), 32, 32, lambda x, y: (
        (120, 220, 90, 255) if star_shape(x - 15.5, y - 15.5, 15) else (0, 0, 0, 0)))
    png(b("bg_game_balance_goldicon.png"), 32, 32, lambda x, y: (
        ((200, 140, 20, 255) if abs(math.hypot(x - 15.5, y - 15.5) - 10) < 2 else (250, 205, 60, 255))
        if math.hypot(x - 15.5, y - 15.5) < 15 else (0, 0, 0, 0)))
    buttons = {"bt_balance_back": ((200, 60, 50), "back", 150), "bt_balance_again": ((50, 110, 200), "again", 150),
               "bt_balance_continue": ((60, 160, 70), "continue", 150), "bt_battle_finish_train": ((50, 110, 200), "train", 130),
               "bt_battle_finish_team": ((140, 70, 180), "team", 130), "bt_battle_finish_deal": ((220, 170, 40), "deal", 130)}
    for name, (colour, mark, w) in buttons.items():
        for suffix, pressed in (("n", False), ("s", True)):
            png(b("%s_%s.png" % (name, suffix)), w, 56, pill(w, 56, colour, MARKS[mark], pressed))
    for suffix, pressed in (("n", False), ("s", True)):
        png(b("bt_battle_finish_empty_%s.png" % suffix), 44, 44, pill(44, 44, (200, 60, 50), MARKS["close"], pressed))


def stage_map():
    m = lambda n: at("match", n)
    png(m("bg_icon_teamaction_golden.png"), 48, 56, padlock(48, 56))
    png(m("bg_icon_teamaction_piece.png"), 22, 24, shard(22, 24))
    crest = stage_buttons.CREST
    png(m("bg_mapicon_club.png"), crest, crest, shield(crest, crest, (200, 40, 40), (250, 250, 250), lambda x, y: False))
    png(m("bg_mapicon_line.png"), 40, 4, lambda x, y: (255, 255, 255, 230))
    w, h = stage_buttons.PLATE_W, stage_buttons.PLATE_H
    png(m("bg_people_name.png"), w, h, panel(w, h, (16, 65, 93), (220, 180, 70), 240, h // 2 - 1))
    for d, colour in ((1, (150, 80, 30)), (2, (120, 120, 140)), (3, (110, 40, 140))):
        png(m("bg_diamond_%d.png" % d), 72, 60, chest(72, 60, colour, (240, 200, 70)))
    png(m("bg_match_box_light.png"), 120, 120, glow(120, 120, (255, 230, 120)))
    png(m("bg_match_map.png"), 960, 640, pitch(960, 640, 0.8))
    png(m("bg_main_national_action_light.png"), 300, 300, rays(300, 300, (255, 240, 170), 16))
    png(m("bg_main_national_action_star.png"), 20, 20, sparkle(20, 20, (255, 220, 90)))
    png(m("bg_main_natn_logo_challenge.png"), 120, 130, shield(120, 130, (30, 60, 160), (250, 250, 250),
                                                              lambda x, y: star_shape(x * 60, (y - 0.45) * 130, 26)))
    sheet(m("bg_match_lockbomb.plist"), [("action_%02d.png" % (k + 1), 64, 64, burst(k)) for k in range(6)])


def run():
    result_screen()
    stage_map()
