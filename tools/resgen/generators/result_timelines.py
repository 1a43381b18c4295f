"""Writes the effect timelines of the match result screen and the country
stage map into res/settings/actions/: the result screen's entrance with its
win or loss banner, the looping stars of a win, the unlock of a stage
button (one action per quadrant of its name label), the pulsing reward box
and the national-team logo. 12 frames a second, y downward, scales and
alpha in percent, rotations in degrees."""
from resgen import stage_buttons
from resgen.timeline import write

WRITES = ["res/settings/actions/balance_action.json", "res/settings/actions/balance/battle_finish_stars.json",
          "res/settings/actions/balance/match_mapicon.json",
          "res/settings/actions/match_3box.json", "res/settings/actions/match_national_team_logo.json"]

FPS = 12


def layer(symbol, **channels):
    return {"symbol": symbol, "fps": FPS,
            "transitions": {k: {str(f): v for f, v in keys} for k, keys in channels.items()}}


def pos(*keys):
    return [(f, [x, y]) for f, x, y in keys]


def scale(*keys):
    return [(f, [s, s]) if not isinstance(s, tuple) else (f, list(s)) for f, s in keys]


def rot(*keys):
    return [(f, [r, r]) for f, r in keys]


def still(f=0):
    return dict(rotation=rot((f, 0)), setAlpha=[(f, 100)])




def slide(symbol, keys):
    return layer(symbol, show=[(1, True)], position=pos(*keys), scale=scale((0, 100)), **still())


def pop(symbol, at, frame, keys):
    return layer(symbol, show=[(frame, True)], position=pos((0,) + at), scale=scale(*keys), **still())


def wheat(symbol, start, end, turn):
    return layer(symbol, show=[(6, True)], position=pos((6,) + start, (10,) + end),
                 rotation=rot((6, turn), (10, 0)), setAlpha=[(0, 100)])


def streak(symbol, start, end):
    return layer(symbol, show=[(7, True)], hide=[(16, True)], position=pos((7,) + start, (15,) + end),
                 scale=scale((7, (20, 50)), (9, (30, 100))), **still())


balance_action = {
    "isReplay": False,
    "bg": [
        pop("bg_battle_finish_get", (480, 335), 5, [(5, 100), (7, 120), (8, 100)]),
        slide("frame_battle_finish_right", [(1, 960, 134), (3, 610, 134), (5, 480, 134)]),
        slide("frame_battle_finish_left", [(1, 0, 134), (3, 350, 134), (5, 480, 134)]),
        pop("bg_battle_finish_vs", (480, 133), 3, [(3, 150), (5, 100)]),
        pop("font_balance_right_score", (530, 132), 5, [(5, 120), (7, 100)]),
        pop("font_balance_left_score", (430, 132), 5, [(5, 120), (7, 100)]),
        slide("frame_balance_leftbt", [(1, -80, 574), (4, 180, 574)]),
        slide("frame_balance_midbt", [(1, 1040, 574), (4, 600, 574)]),
        slide("frame_balance_rightbt", [(1, 1040, 574), (4, 780, 574)]),
    ],
    "win": [
        pop("bg_battle_finish_win_light", (0, -260), 5, [(5, 80), (6, 120), (8, 100)]),
        pop("bg_battle_finish_win_banner", (480, 85), 3, [(3, 50), (4, 110), (6, 100)]),
        wheat("bg_battle_finish_win_wheat_left", (448, 86), (436, 90), 20),
        wheat("bg_battle_finish_win_wheat_right", (512, 86), (524, 90), 20),
        pop("bg_balance_win", (480, 60), 5, [(5, 50), (6, 120), (7, 100)]),
        streak("bg_battle_finish_win_light_2", (415, 35), (545, 35)),
        streak("bg_battle_finish_win_light_1", (525, 80), (410, 80)),
    ],
    "fall": [
        pop("bg_battle_finish_loss_banner", (480, 85), 3, [(3, 50), (4, 110), (6, 100)]),
        wheat("bg_battle_finish_loss_wheat_left", (448, 86), (436, 90), 20),
        wheat("bg_battle_finish_loss_wheat_right", (512, 86), (524, 90), -20),
        layer("bg_balance_fail", show=[(5, True)], position=pos((5, 480, 40), (8, 480, 60)),
              setAlpha=[(5, 30), (8, 100)], scale=scale((0, 100)), rotation=rot((0, 0))),
    ],
}
# The wheats carry no scale key (the right one is spelled out so).
for l in balance_action["win"] + balance_action["fall"]:
    assert "wheat" not in l["symbol"] or "scale" not in l["transitions"]

STARS = [  # start frame, base size, start angle, start point, end point
    (1, 80, 100, (456, 15), (456, 13)),
    (2, 56, -100, (563, 30), (570, 29)),
    (4, 72, -48, (550, 82), (557, 88)),
    (4, 64, 0, (396, 71), (396, 81)),
    (7, 40, 0, (503, 95), (503, 105)),
    (9, 48, 90, (410, 26), (404, 26)),
    (10, 80, 35, (456, 94), (450, 102)),
    (13, 40, -130, (440, 22), (436, 19)),
]


def toward(a, b, most=3):
    d = round((b - a) / 3)
    return a + max(-most, min(most, d))


def star(n, s, b, r, p, end):
    mid = (toward(p[0], end[0]), toward(p[1], end[1]))
    return layer("bg_battle_finish_win_star_%d" % n, show=[(s, True)], hide=[(s + 12, True)],
                 scale=scale((s, b), (s + 2, 1.5 * b), (s + 5, 1.125 * b), (s + 7, 1.375 * b), (s + 11, 0.25 * b)),
                 setAlpha=[(s, 100), (s + 2, 100), (s + 5, 70), (s + 7, 100), (s + 11, 50)],
                 rotation=rot((s, r), (s + 11, r + 90)),
                 position=pos((s,) + p, (s + 2,) + p, (s + 5,) + mid, (s + 11,) + end))


stars = {"isReplay": True, "bg": [star(n + 1, *row) for n, row in enumerate(STARS)]}


def unlock(quadrant, mx, dy):
    """The unlock of a stage button whose name label sits in `quadrant`: the
    given action is the upper-left one (3); the others mirror its leader
    lines and name plate across the button (mx = -1 to the right) and move
    them below it (dy)."""
    q = quadrant
    # The plate ends where the button's name frame of that side stands; the leader lines follow it.
    ex, ey = stage_buttons.PLATES[q]
    k, shift = ex / (-82.0 * mx), ey - 2 - dy

    def at(x, y):
        return (round(mx * x * k), y + dy + shift)
    def frag(symbol, a, b, turn):
        return layer(symbol, show=[(7, True)], hide=[(12, True)], position=pos((7, 0, 0), (9,) + a, (11,) + b),
                     rotation=rot((7, 0), (9, turn[0]), (11, turn[1])), setAlpha=[(7, 100), (9, 100), (11, 30)],
                     scale=scale((0, 100)))
    return [
        layer("bg_icon_teamaction_golden", show=[(1, True)], hide=[(8, True)],
              position=pos((1, 0, 0), (3, 0, -5), (4, 3, -2), (5, 2, -5), (6, -2, -2), (7, 0, -2)),
              scale=scale((1, 65), (3, 100)), **still()),
        frag("bg_icon_teamaction_ru", (10, -5), (10, -4), (17, 30)),
        frag("bg_icon_teamaction_lu", (-10, -8), (-15, -11), (-25, -50)),
        frag("bg_icon_teamaction_ld", (-15, 7), (-18, 12), (-18, -25)),
        frag("bg_icon_teamaction_rd", (13, 7), (16, 11), (15, 40)),
        layer("frame_icon_teamaction_bomb", show=[(8, True)], hide=[(13, True)], position=pos((8, 0, 0)),
              scale=scale((8, 200))),
        layer("frame_icon_icon", show=[(9, True)], position=pos((9, 0, 0)), scale=scale((9, 120), (11, 100)), **still()),
        layer("bg_mapicon_line_%d_1" % q, show=[(12, True)], position=pos((12,) + at(-3, 8), (15,) + at(-19, 8)),
              scale=scale((12, (10, 100)), (15, (50, 100))), rotation=rot((12, -20 * mx if dy == 0 else 20 * mx)),
              setAlpha=[(12, 100)]),
        layer("bg_mapicon_line_%d_2" % q, show=[(16, True)], position=pos((16,) + at(-43, 15), (21,) + at(-82, 15)),
              scale=scale((16, (10, 100)), (21, (100, 100))), **still(16)),
        layer("bg_people_%d_1_name" % q, show=[(16, True)], position=pos((16,) + at(-35, 2), (21,) + at(-82, 2)),
              scale=scale((16, (10, 100)), (21, (100, 100))), **still(16)),
        layer("font_icon_teamname_%d_1" % q, show=[(21, True)], position=pos((21,) + at(-82, 2)),
              setAlpha=[(21, 0), (23, 100)], scale=scale((21, 100)), rotation=rot((21, 0))),
    ]


def fix_bomb(action):
    for l in action:
        if l["symbol"] == "frame_icon_teamaction_bomb":
            l["act"] = "action"
            l["plist"] = "res://res/ui/Resources/match/bg_match_lockbomb.plist"
    return action


mapicon = {"isReplay": False,
           "RU": fix_bomb(unlock(1, -1, 0)), "RD": fix_bomb(unlock(2, -1, 30)),
           "LU": fix_bomb(unlock(3, 1, 0)), "LD": fix_bomb(unlock(4, 1, 30))}


def box(d):
    return [
        layer("bg_match_box_light_%d" % d, show=[(1, True)], position=pos((1, 0, 0)),
              scale=scale((1, 80), (4, 100), (7, 80), (10, 100), (12, 87))),
        layer("bg_diamond_%d_2" % d, show=[(1, True)], position=pos((1, 0, 0)),
              scale=scale((1, 100), (4, (90, 110)), (7, 100), (10, (90, 110)), (12, (97, 103)))),
    ]


three_box = {"isReplay": True, "showing": True, "normal": box(1), "difficult": box(2), "verydifficult": box(3)}

SPARKLES = [  # start frame, from, to (at s + 5), scale from and to
    (1, (511, 298), (513, 308), 70, 40), (1, (499, 296), (499, 311), 70, 40),
    (2, (492, 286), (499, 286), 100, 50), (3, (468, 291), (476, 276), 70, 40),
    (5, (451, 296), (454, 286), 100, 50), (7, (450, 303), (446, 288), 70, 40),
    (8, (453, 308), (460, 297), 70, 40), (11, (449, 328), (442, 318), 100, 50),
    (11, (450, 313), (451, 300), 70, 40), (13, (466, 338), (460, 330), 70, 40),
    (14, (476, 343), (467, 348), 100, 50), (16, (488, 338), (478, 343), 70, 40),
    (18, (503, 333), (510, 340), 70, 40),
]


def sparkle(n, s, a, b, sa, sb):
    return layer("bg_main_national_action_star_%d" % n, show=[(s, True)], hide=[(s + 6, True)],
                 position=pos((s,) + a, (s + 5,) + b), scale=scale((s, sa), (s + 2, sa), (s + 5, sb)),
                 setAlpha=[(s, 100), (s + 2, 100), (s + 5, 20)])


logo = {"isReplay": False, "bg": [
    layer("bg_main_natn_logo_challenge", show=[(1, True)], position=pos((1, 0, 0)),
          scale=scale((1, 80), (3, 130), (5, 100)), setAlpha=[(1, 20), (3, 50), (5, 100)]),
    layer("bg_main_national_action_light", show=[(0, True)], position=pos((0, 480, 315)),
          rotation=rot((0, 0), (24, -345))),
] + [sparkle(n + 1, *row) for n, row in enumerate(SPARKLES)] + [
    layer("bg_main_national_action_star_14", show=[(20, True)], position=pos((20, 504, 321), (24, 497, 330)),
          scale=scale((20, 100), (24, 60)), setAlpha=[(20, 100), (24, 50)]),
    layer("bg_main_national_action_star_15", show=[(1, True)], hide=[(2, True)], position=pos((1, 495, 332)),
          scale=scale((1, 50)), setAlpha=[(1, 20)]),
    layer("bg_main_national_action_star_16", show=[(22, True)], position=pos((22, 513, 315), (24, 513, 320)),
          scale=scale((22, 70), (24, 60)), setAlpha=[(22, 100), (23, 100), (24, 0)]),
]}


def run():
    write("balance_action", balance_action)
    write("balance.battle_finish_stars", stars)
    write("balance.match_mapicon", mapicon)
    write("match_3box", three_box)
    write("match_national_team_logo", logo)
