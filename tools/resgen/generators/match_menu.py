"""Writes the match menu and the two activity challenges: the layout
descriptions "match", "match_selection", "match_club", "match_country" and
"match_country_selection" into tools/layouts/, and the pictures they name
under res/res/ui/Resources/matchmenu/ (with the road's drawing helpers of
boot_images).

Positions are the design's pixels with y down: children of a layer from its
top-left, children of an empty node from its centre. The stage card is
drawn for its odd (unmirrored) look; the screen moves five of its frames for
the even one, so each frame holds what must stay together and the frames do
not meet in either look."""

import math
import os

from resgen import layout, wordplates
from resgen.generators import boot_images
from resgen.paths import RES

WRITES = ["tools/layouts/match.json", "tools/layouts/match_selection.json", "tools/layouts/match_club.json",
          "tools/layouts/match_country.json", "tools/layouts/match_country_selection.json",
          "res/res/ui/Resources/matchmenu/*"]

UI = os.path.join(RES, "res/ui/Resources")
DIR = "matchmenu"
# The menu's pictures are under matchmenu/; its buttons have no disabled look.
menu = layout.Builders(layout.DESIGN, folder=DIR + "/", disabled=None)
node, text, sprite, button, layer = menu.node, menu.text, menu.sprite, menu.button, menu.layer


# ---- layout members ----


TILE_COLOURS = ("green", "blue", "yellow", "purple")
CARD_COLOURS = ("green", "blue", "yellow", "red", "purple")
# The stage card's title plate: its size and its x in the frame of the card's texts.
DEMAND, DEMAND_X = (112, 36), -3


def match():
    return layer("match", [
        sprite("bg_stage_bg", "bg_stage_bg.png", 480, 320, 960, 640),
        sprite("bg_stage_title", "bg_stage_title.png", 480, 52, 300, 60),
        node("frame_stage_content_father", 0, 0, children=[node("frame_stage_content", 135, 350)]),
        button("bt_stage_close", "bt_stage_close", 910, 48, 64, 64),
    ])


def match_selection():
    return node("match_selection", children=[
        button("bt_framestage_button", "bt_framestage_button", 0, 0, 200, 420),
        *[sprite("frame_framestage_" + c, "frame_framestage_%s.png" % c, 0, -30, 176, 320, visible=False)
          for c in TILE_COLOURS],
    ])


def challenge(kind):
    return layer("match_" + kind, [
        sprite("bg_%s_bg" % kind, "bg_challenge_bg.png", 480, 320, 960, 640),
        sprite("bg_%s_title" % kind, "bg_%s_title.png" % kind, 210, 32, 380, 48),
        sprite("bg_%s_physical" % kind, "bg_physical.png", 610, 32, 32, 32),
        text("font_%s_physical" % kind, 690, 32, 110, 24),
        button("bt_match_%s_add" % kind, "bt_plus", 780, 32, 44, 44),
        button("bt_%s_close" % kind, "bt_challenge_close", 912, 32, 56, 56),
        node("frame_%s_content" % kind, 0, 640),
    ])


def match_country_selection():
    colours = [sprite("frame_frame%s_%s" % (kind, c), "frame_frame%s_%s.png" % (kind, c), 1080, 0, 520, 340,
                      visible=False) for kind in ("club", "country") for c in CARD_COLOURS]
    return node("match_country_selection", children=[
        sprite("bg_framecountry_card", "bg_framecountry_card.png", 480, 0, 920, 360),
        *colours,
        node("frame_frameclub_button", 803, 0, children=[
            sprite("bg_frameclub_button", "bg_frameclub_button.png", 0, 0, 280, 330),
            button("bt_frameclub_button", "bt_frameclub_start", 0, 112, 200, 64)]),
        node("frame_framecountry_fonts", 368, 0, children=[
            # The mirrored card puts this frame between its start panel and the name plates: the
            # plate keeps clear of both.
            sprite("frame_frameclub_demand", "frame_frameclub_demand.png", DEMAND_X, -120, *DEMAND, visible=False),
            sprite("frame_framecountry_demand", "frame_framecountry_demand.png", DEMAND_X, -120, *DEMAND,
                   visible=False),
            sprite("bg_framecountry_energy", "bg_physical.png", -45, -60, 28, 28),
            text("font_framecountry_energy", 20, -60, 90, 22),
            sprite("bg_framecountry_formation", "bg_formation.png", -45, 0, 28, 28),
            text("font_framecountry_formation", 20, 0, 90, 22),
            sprite("bg_framecountry_fight", "bg_fight.png", -45, 60, 28, 28),
            text("font_framecountry_fight", 20, 60, 90, 22)]),
        node("frame_framecountry_move", 775, 0, children=[
            sprite("bg_framecountry_remain", "bg_framecountry_remain.png", -250, -10, 110, 30),
            text("font_framecountry_remain", -270, 34, 60, 22),
            button("bt_framecountry_increase", "bt_plus", -215, 34, 36, 36)]),
        node("frame_frameclub_rolename", 150, -143),
    ])


def write(name, root):
    layout.write(name, {"pictures": layout.picture_list(layout.pictures_of(root)),
                        "documents": [layout.document(name, root)]})


# ---- pictures ----

def pictures(d):
    png, Raster, rounded, shade, CLEAR = d["png"], d["Raster"], d["rounded"], d["shade"], d["CLEAR"]
    road_pitch, road_panel, road_buttons = d["road_pitch"], d["road_panel"], d["road_buttons"]
    road_cross, road_ball_mark, ball, star_shape = d["road_cross"], d["road_ball_mark"], d["ball"], d["star_shape"]
    folder = os.path.join(UI, DIR)

    def path(name):
        return os.path.join(folder, name)

    def raster_of(w, h, pixel):
        r = Raster(w, h)
        for y in range(h):
            for x in range(w):
                c = pixel(x, y)
                if c[3]:
                    r.put(x, y, c)
        return r

    def lettered(word, w, h, most=None):
        # Gold on a navy outline, as large as fits, the ink centred in its box.
        return wordplates.lettering(word, w, h, (250, 214, 60), (16, 40, 80), 2, most)

    def centred(r, word, box, most):
        bx, by, bw, bh = box
        draw = lettered(word, bw, bh, most)
        for y in range(bh):
            for x in range(bw):
                c = draw(x, y)
                if c[3]:
                    r.put(bx + x, by + y, c)

    def titled(name, w, h, word, body=(25, 50, 100)):
        # Inside the 4-pixel rim, the word as tall as the plate allows.
        pad = max(8, h // 4)
        draw = lettered(word, w - 2 * pad, h - 8)
        png(path(name), w, h, wordplates.over(lambda x, y: draw(x - pad, y - 4),
                                              road_panel(w, h, body, (250, 210, 70), r=min(20, h // 2 - 2))))

    def trophy(r, cx, top, size, gold=(250, 200, 50, 255)):
        r.ellipse(cx, top + size * 0.28, size * 0.32, size * 0.28, gold)
        r.rect(cx - size * 0.34, top, cx + size * 0.34, top + size * 0.12, gold)
        r.ellipse(cx - size * 0.34, top + size * 0.2, size * 0.1, size * 0.14, gold, inner=0.6)
        r.ellipse(cx + size * 0.34, top + size * 0.2, size * 0.1, size * 0.14, gold, inner=0.6)
        r.rect(cx - size * 0.05, top + size * 0.5, cx + size * 0.05, top + size * 0.72, gold)
        r.rect(cx - size * 0.2, top + size * 0.72, cx + size * 0.2, top + size * 0.82, gold)
        r.rect(cx - size * 0.26, top + size * 0.82, cx + size * 0.26, top + size * 0.92, shade(gold[:3], 0.6))

    def football_at(r, cx, cy, rad):
        f = ball(cx, cy, rad)
        for y in range(int(cy - rad - 1), int(cy + rad + 2)):
            for x in range(int(cx - rad - 1), int(cx + rad + 2)):
                c = f(x, y)
                if c and c[3]:
                    r.put(x, y, c)

    # The menu: a stadium at night over the pitch, the title and the close button.
    pitch = road_pitch(960, 640, stripes=16)
    png(path("bg_stage_bg.png"), 960, 640, lambda x, y: shade(pitch(x, y)[:3], 0.45 + 0.2 * y / 640.0)
        if y > 110 else shade((20, 30, 60), 0.7 + 0.5 * y / 110.0))
    titled("bg_stage_title.png", 300, 60, "比赛")
    road_buttons(folder, "bt_stage_close", 64, 64, (200, 50, 50), road_cross)

    # A tile: a light card that the tint colours, and its picture and name in a frame of its colour.
    for pressed, suffix in ((False, "_n"), (True, "_s")):
        f = 0.8 if pressed else 1.0

        def tile(x, y, f=f):
            if not rounded(200, 420, 24, x, y):
                return CLEAR
            if not rounded(200, 420, 24, x + 6, y) or not rounded(200, 420, 24, x - 6, y) or y < 6 or y > 413:
                return shade((255, 255, 255), f)
            return shade((215, 215, 215), f * (1.1 - 0.3 * y / 420.0))
        png(path("bt_framestage_button" + suffix + ".png"), 200, 420, tile)
    tile_colours = {"green": (40, 150, 50), "blue": (30, 90, 190), "yellow": (210, 150, 20), "purple": (130, 50, 170)}
    words = {"green": "世界巡回赛", "blue": "俱乐部挑战", "yellow": "国家队挑战", "purple": "竞技场"}
    for c, body in tile_colours.items():
        r = raster_of(176, 320, road_panel(176, 320, body, (250, 250, 250), r=18, alpha=255))
        if c == "green":  # the world tour: a globe with a ball in its heart
            r.disc(88, 120, 66, (40, 110, 200, 255))
            for k in range(-2, 3):
                r.ellipse(88, 120, 66, max(4, abs(k) * 22), (120, 200, 250, 255), inner=0.93)
            r.ellipse(88 - 10, 110, 30, 22, (70, 170, 70, 255))
            r.ellipse(88 + 28, 146, 18, 14, (70, 170, 70, 255))
            football_at(r, 88, 120, 16)
        elif c == "blue":  # the club challenge: a crest with a ball
            r.disc(88, 120, 62, (250, 210, 70, 255))
            r.disc(88, 120, 54, (200, 30, 40, 255))
            r.rect(34, 112, 142, 128, (250, 250, 250, 255))
            football_at(r, 88, 120, 24)
        elif c == "yellow":  # the national-team challenge: the cup
            trophy(r, 88, 52, 140)
        else:  # the arena: a pitch in its stands
            r.ellipse(88, 122, 74, 58, (90, 90, 110, 255))
            p = road_pitch(110, 70, stripes=6, margin=4)
            r.blit(raster_of(110, 70, p), 33, 87)
        centred(r, words[c], (10, 238, 156, 48), 34)
        r.save(path("frame_framestage_%s.png" % c))

    # The challenges' backdrop, titles, energy and the small buttons.
    dim = road_pitch(960, 640, stripes=14)
    png(path("bg_challenge_bg.png"), 960, 640,
        lambda x, y: shade(dim(x, y)[:3], 0.35 + 0.25 * y / 640.0) if y > 64 else (16, 30, 60, 255))
    titled("bg_club_title.png", 380, 48, "俱乐部挑战")
    titled("bg_country_title.png", 380, 48, "国家队挑战", body=(90, 30, 30))

    def bolt_pixel(w, h, colour=(250, 210, 40)):
        def pixel(x, y):
            u, v = x / float(w), y / float(h)
            if (0.35 < u < 0.7 and v < 0.55 and u > 0.75 - v) or (0.3 < u < 0.65 and v >= 0.45 and u < 0.75 - (v - 0.45)):
                return colour + (255,)
            return (30, 40, 70, 255) if math.hypot(x - w / 2.0, y - h / 2.0) < w / 2.0 else CLEAR
        return pixel
    png(path("bg_physical.png"), 32, 32, bolt_pixel(32, 32))
    road_buttons(folder, "bt_plus", 44, 44, (40, 160, 60), lambda x, y: (abs(x) < 3 and abs(y) < 13) or
                 (abs(y) < 3 and abs(x) < 13))
    road_buttons(folder, "bt_challenge_close", 56, 56, (200, 50, 50), road_cross)

    # The formation mark (three rows of dots) and the strength mark (a boot's star).
    def formation_pixel(x, y):
        if math.hypot(x - 13.5, y - 13.5) > 13.5:
            return CLEAR
        for row, n in ((6, 4), (13, 3), (20, 3)):
            for k in range(n):
                if math.hypot(x - (4 + k * 19.0 / max(1, n - 1)), y - row) < 2.6:
                    return (250, 250, 250, 255)
        return (40, 130, 60, 255)
    png(path("bg_formation.png"), 28, 28, formation_pixel)
    star = star_shape(13.5, 13.5, 12, 5)
    png(path("bg_fight.png"), 28, 28, lambda x, y: (250, 110, 40, 255) if star(x + 0.5, y + 0.5) else
        ((60, 30, 20, 255) if math.hypot(x - 13.5, y - 13.5) < 13.5 else CLEAR))

    # The stage card: a pitch panel, the tinted start panel with its cup, the frames of colour.
    card = road_pitch(920, 360, stripes=12, margin=18)
    png(path("bg_framecountry_card.png"), 920, 360,
        lambda x, y: CLEAR if not rounded(920, 360, 26, x, y) else
        ((250, 250, 250, 255) if not rounded(920, 360, 26, x + 6, y) or not rounded(920, 360, 26, x - 6, y) or y < 6
         or y > 353 else shade(card(x, y)[:3], 0.8)))
    panel = raster_of(280, 330, road_panel(280, 330, (235, 235, 235), (255, 255, 255), r=20, alpha=255))
    trophy(panel, 140, 40, 150, (180, 180, 180, 255))
    panel.save(path("bg_frameclub_button.png"))
    road_buttons(folder, "bt_frameclub_start", 200, 64, (40, 170, 60), road_ball_mark(18))
    rgb = {"green": (120, 200, 40), "blue": (40, 140, 240), "yellow": (250, 170, 30), "red": (240, 60, 50),
           "purple": (170, 80, 240)}
    for kind in ("club", "country"):
        for c in CARD_COLOURS:
            def band(x, y, base=rgb[c], kind=kind):
                if not rounded(520, 340, 30, x, y):
                    return CLEAR
                stripe = (x // 26) % 2 if kind == "club" else (y // 26) % 2
                return shade(base, 0.85 if stripe else 1.05)
            r = raster_of(520, 340, band)
            # Its ends are the parts in view, in either look: a ball at each.
            football_at(r, 70, 170, 30)
            football_at(r, 450, 170, 30)
            r.save(path("frame_frame%s_%s.png" % (kind, c)))
    titled("frame_frameclub_demand.png", *DEMAND, "俱乐部杯")
    titled("frame_framecountry_demand.png", *DEMAND, "世界杯", body=(90, 30, 30))
    titled("bg_framecountry_remain.png", 110, 30, "挑战次数", body=(20, 40, 70))


def run():
    write("match", match())
    write("match_selection", match_selection())
    write("match_club", challenge("club"))
    write("match_country", challenge("country"))
    write("match_country_selection", match_country_selection())
    # The road's drawing helpers draw the menu too.
    pictures(vars(boot_images))
