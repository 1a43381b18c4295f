"""Writes the mini-games' own layout descriptions into tools/layouts/ (the
cursor panel "stadium_games_1", the sprint panel "stadium_games_2", the
timing bar "stadium_games_touchball_selection"), the end panel
"stadium_games_action_second" (the members its timelines play, from
timelines, and those they do not name), and draws their pictures and the
perfect-effect sheet into res/ (the games' silent music is boot_images').

Positions are the layout editor's: y grows upward from the parent's origin."""
import math
import os

from resgen import layout, lettering, picture
from resgen.generators import timelines
from resgen.layout import editor
from resgen.paths import RES

READS = ["res/settings/actions/games/gamesend.json", "res/settings/actions/games/gamesassess.json"]
WRITES = ["tools/layouts/stadium_games_[123].json", "tools/layouts/stadium_games_touchball_selection.json",
          "tools/layouts/stadium_games_action_second.json", "res/res/ui/Resources/games_*/*",
          "res/res/effect/effect_perfect.png", "res/res/effect/Battle_Effect_Member_Dribblingafter.png",
          "res/res/ui/Resources/userinterface/bg_ballgame_color.png"]
UI = "res/ui/Resources/"
node, layer = editor.node, editor.layer


def sprite(name, image, x, y, w, h, visible=True, anchor=(0.5, 0.5)):
    return editor.sprite(name, image, x, y, w, h, visible=visible, anchor=anchor)


def close_button(name, x, y):
    return editor.button(name, "confirm/bt_confirm_close", x, y, 44, 44, disabled=None)


def doc(name, root):
    return {"documents": [layout.document(name, root)]}


def write(name, desc):
    layout.write(name, desc)


G1, G2, TB = "games_1/", "games_2/", "games_touchball/"


def round_button(name, ring, picture, x, y, pressed=None):
    # The touch node is the button's centre, so its circle of 84 is centred on the picture.
    kids = [sprite(None, picture, 0, 0, 168, 168)]
    if pressed:
        kids = [sprite(pressed[0], picture, 0, 0, 168, 168), sprite(pressed[1], pressed[2], 0, 0, 168, 168,
                                                                      visible=False)]
    out = [node(name, x, y, kids)]
    if ring:
        out.append(sprite(ring, G1 + "bt_games_ring.png", x, y, 168, 168, visible=False))
    return out


def games_1():
    # The cursor swings from -208 to 208 about the track's middle; the track marks the sure middle
    # (to 42), the even chance (to 126) and the miss.
    root = layer("stadium_games_1", [
        sprite(None, G1 + "bg_games_1_score.png", 480, 590, 180, 60),
        node("font_games_1_time", 480, 590),
        node("frame_games_1_MM", 480, 96, [
            sprite(None, G1 + "bg_games_1_track.png", 0, 0, 460, 44),
            node("bg_games_1_cursor", 0, 0, [
                sprite(None, G1 + "bg_games_1_cursor.png", 0, 8, 30, 60),
                sprite("bg_games_1_cursor_ball", G1 + "bg_games_ball.png", 0, 50, 30, 30)])]),
        *round_button("bt_games_1_football", "bt_games_1_football_s", G1 + "bt_games_football.png", 840, 110),
        close_button("bt_games_1_close", 910, 590)])
    write("stadium_games_1", doc("stadium_games_1", root))


def games_2():
    root = layer("stadium_games_2", [
        node("frame_games_2_color", 480 - 145, 560),
        sprite(None, G2 + "bg_games_2_frame.png", 480, 560, 306, 58),
        *round_button("frame_games_2_football", None, G1 + "bt_games_football.png", 840, 110,
                      pressed=("bt_games_2_football_n", "bt_games_2_football_s", G1 + "bt_games_football_s.png"))])
    write("stadium_games_2", doc("stadium_games_2", root))


def games_3():
    # The dribbling and tackling panel: the count, the timing bar's place, the close button.
    root = layer("stadium_games_3", [
        sprite(None, G1 + "bg_games_1_score.png", 480, 590, 180, 60),
        {"kind": "CCLabelBMFont", "name": "font_games_3_time", "pos": [480, 590, 0], "size": [120, 40, 0],
         "props": {"fntFile": "battle/font_battle_score.fnt", "string": "00", "color": [255, 255, 255],
                   "opacity": 255}},
        node("frame_games_3_content", 160, 90),
        close_button("bt_games_3_close", 910, 590)])
    desc = doc("stadium_games_3", root)
    # The dribble's dust: "Front" before the ball, "Back" behind it.
    desc["sheets"] = [{"uri": "res/effect/Battle_Effect_Member_Dribblingafter.plist",
                       "frames": [{"name": "%s_%02d.png" % (half, k), "w": 96, "h": 64}
                                  for half in ("Front", "Back") for k in range(1, 7)]}]
    write("stadium_games_3", desc)


def touchball():
    # The marker starts at x = 0 and runs 405 along the bar.
    root = {"kind": "CCNode", "name": "stadium_games_touchball_selection", "size": [0, 0, 0], "children": [
        sprite("bg_touchball_image", TB + "bg_touchball_image.png", 202, 0, 430, 36),
        node("frame_touchball_top", 0, 0, [
            sprite(None, TB + "frame_touchball_top.png", 0, 30, 24, 28),
            sprite("frame_touchball_top_ball", G1 + "bg_games_ball.png", 0, 56, 26, 26)]),
        *round_button("bt_touchball_football", "bt_touchball_football_s", G1 + "bt_games_football.png", 560, 20)]}
    desc = doc("stadium_games_touchball_selection", root)
    desc["documents"][0]["root"] = root
    desc["sheets"] = [{"uri": "res/effect/effect_perfect.plist",
                       "frames": [{"name": "ball_%02d.png" % k, "w": 160, "h": 80} for k in range(1, 7)]}]
    write("stadium_games_touchball_selection", desc)


def end_panel():
    """The members the end panel writes beside those its timelines play: the
    pop-up frame around the panel, the card slot, the level, skill and count
    texts, the experience bar and the share slot."""
    desc = timelines.pictured_description("stadium_games_action_second")
    root = desc["documents"][0]["root"]
    mm = next(c for c in root["children"] if c.get("name") == "frame_gamessecond_MM")
    # Beside the card: the level and the skill's name on the left, the count on the right;
    # under it the experience bar (centred on its node, its track shown with it) and its figures.
    ours = [node("frame_gamessecond_card", 0, 0),
            node("font_gamessecond_lv", -190, 40),
            node("font_gamessecond_2", -190, 10),
            node("font_gamessecond_1", 190, 25),
            sprite("bg_gamessecond_exp", "games_action/bg_gamessecond_exp.png", 0, -121, 210, 18, visible=False),
            node("frame_gamessecond_exp", 0, -121),
            node("font_gamessecond_exp", 150, -121),
            node("frame_gamessecond_share", 200, -230)]
    names = {m["name"] for m in ours}
    frame = next((c for c in mm["children"] if c.get("name") == "frame_gamessecond"), None)
    if frame is None:
        frame = node("frame_gamessecond", 0, 0, list(mm["children"]))
        mm["children"] = [frame]
    frame["children"] = [c for c in frame["children"] if c.get("name") not in names] + ours
    write("stadium_games_action_second", desc)


# ---- pictures ----

def png(path, w, h, pixel):
    picture.png(os.path.join(RES, "res", path) if not path.startswith("res/") else os.path.join(RES, path), w, h,
                pixel)


CLEAR = (0, 0, 0, 0)


def football(cx, cy, r, x, y):
    """A white ball with dark pentagon patches, or None outside it."""
    d = math.hypot(x - cx, y - cy)
    if d > r:
        return None
    if d > r - 1.5:
        return (30, 30, 30, 255)
    for k in range(5):
        a = k * 2 * math.pi / 5
        px, py = cx + math.cos(a) * r * 0.62, cy + math.sin(a) * r * 0.62
        if math.hypot(x - px, y - py) < r * 0.2:
            return (35, 35, 40, 255)
    if d < r * 0.28:
        return (35, 35, 40, 255)
    return (245, 245, 245, 255)


def ball_picture(w):
    return lambda x, y: football(w / 2 - 0.5, w / 2 - 0.5, w / 2 - 1, x, y) or CLEAR


def button_picture(pressed):
    def pixel(x, y):
        d = math.hypot(x - 83.5, y - 83.5)
        if d > 83:
            return CLEAR
        if d > 76:
            return (250, 214, 60, 255) if not pressed else (255, 240, 140, 255)
        b = football(83.5, 83.5, 46, x, y)
        if b:
            return b
        g = 150 - int(d) if not pressed else 200 - int(d)
        return (20, max(60, g), 40, 255)
    return pixel


def ring_picture(x, y):
    d = math.hypot(x - 83.5, y - 83.5)
    return (255, 250, 200, 230) if 74 <= d <= 83 else CLEAR


def track(x, y):
    # Red at the ends, yellow for the even chance, green in the sure middle.
    if y < 4 or y > 39:
        return (250, 250, 250, 255) if 2 <= y <= 41 else CLEAR
    off = abs(x - 229.5) * 208 / 208
    colour = (60, 180, 70) if off <= 42 else (240, 200, 50) if off <= 126 else (210, 60, 50)
    return colour + (255,) if off <= 212 else (80, 80, 80, 255)


def cursor(x, y):
    # An arrow pointing down at the track.
    half = (59 - y) * 14 / 59 if y < 60 else 0
    return (255, 255, 255, 255) if abs(x - 14.5) <= half else CLEAR


def score_plate(x, y):
    edge = x < 3 or y < 3 or x > 176 or y > 56
    return (250, 214, 60, 255) if edge else (16, 40, 80, 220)


def speed_bar(x, y):
    # Green at the slow end, through yellow, to red at the top speed.
    t = x / 289
    r = int(60 + 190 * min(1, t * 2))
    g = int(200 - 150 * max(0, t * 2 - 1))
    shade = 1 - abs(y - 21) / 40
    return (int(r * shade), int(g * shade), 50, 255)


def bar_frame(x, y):
    inside = 8 <= x <= 297 and 8 <= y <= 49
    return CLEAR if inside else (250, 214, 60, 255) if (x < 4 or y < 4 or x > 301 or y > 53) else (16, 40, 80, 255)


def timing_bar(x, y):
    if y < 3 or y > 32:
        return (250, 250, 250, 255)
    return (40, 90 + x * 120 // 430, 160, 255)


def marker(x, y):
    half = (27 - y) * 11 / 27
    return (250, 214, 60, 255) if abs(x - 11.5) <= half else CLEAR


def perfect_sheet():
    # Six frames of a gold star burst growing with its word (完美) in it, side by side as
    # tools/layout-fixture laid them out.
    words = [lettering.word("完美", 24 + 4 * k, (255, 250, 220), (250, 190, 40), (150, 40, 20), 2) for k in range(6)]

    def pixel(x, y):
        k, lx = divmod(x, 160)
        ww, wh, word = words[k]
        c = word(lx - (160 - ww) // 2, y - (80 - wh) // 2)
        if c[3] == 255:
            return c
        r = 14 + 9 * k
        d = math.hypot(lx - 80, y - 40)
        a = math.atan2(y - 40, lx - 80)
        spike = r * (0.6 + 0.4 * abs(math.cos(a * 4)))
        burst = (255, 220 - 10 * k, 60, 255 - 25 * k) if d <= spike else CLEAR
        return lettering.on(lambda x, y: burst, lambda x, y: c)(0, 0) if c[3] else burst
    png("res/effect/effect_perfect.png", 960, 80, pixel)


def dribble_sheet():
    # Twelve 96 x 64 frames of kicked-up turf and dust, in the order tools/layout-fixture laid them out.
    def pixel(x, y):
        k, lx = divmod(x, 96)
        front, k = k < 6, k % 6
        spread = 10 + 6 * k
        for j in range(5):
            cx = 48 + (j - 2) * spread * (1 if front else -1) * 0.5
            cy = 40 - 4 * k + (j % 2) * 6
            r = 9 - k + (j % 3)
            if r > 0 and math.hypot(lx - cx, y - cy) <= r:
                a = 230 - 30 * k
                return (200, 180, 140, max(40, a)) if front else (90, 150, 70, max(40, a))
        return CLEAR
    png("res/effect/Battle_Effect_Member_Dribblingafter.png", 96 * 12, 64, pixel)


def pictures():
    png(UI + G1 + "bt_games_football.png", 168, 168, button_picture(False))
    png(UI + G1 + "bt_games_football_s.png", 168, 168, button_picture(True))
    png(UI + G1 + "bt_games_ring.png", 168, 168, ring_picture)
    png(UI + G1 + "bg_games_ball.png", 30, 30, ball_picture(30))
    png(UI + G1 + "bg_games_1_track.png", 460, 44, track)
    png(UI + G1 + "bg_games_1_cursor.png", 30, 60, cursor)
    png(UI + G1 + "bg_games_1_score.png", 180, 60, score_plate)
    png(UI + G2 + "bg_games_2_frame.png", 306, 58, bar_frame)
    png(UI + "userinterface/bg_ballgame_color.png", 290, 42, speed_bar)
    png(UI + TB + "bg_touchball_image.png", 430, 36, timing_bar)
    png(UI + TB + "frame_touchball_top.png", 24, 28, marker)
    png(UI + "games_action/bg_gamessecond_exp.png", 210, 18,
        lambda x, y: (250, 214, 60, 255) if x < 1 or y < 1 or x > 208 or y > 16 else (16, 40, 80, 230))
    perfect_sheet()
    dribble_sheet()


def run():
    games_1()
    games_2()
    games_3()
    touchball()
    end_panel()
    pictures()
