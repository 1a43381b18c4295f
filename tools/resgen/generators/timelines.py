"""Writes the effect timelines that follow a rule or a table into
res/settings/actions/: the hub's menu slide and button glows, the login
entrance and white flash, the daily gift boxes, and the equipment flash,
management-centre entrance and stadium upgrade glow. Rules live here,
values are the tables below. Output is committed; tools/make-res writes it."""
import json

from resgen import layout
from resgen.layout import editor
from resgen.timeline import symbols_of, write

WRITES = ["res/settings/actions/%s.json" % n for n in (
    "blueegg_effect", "daily_4gift", "equip_card", "girl", "greenegg_effect", "mainui", "mainui_activity_bt",
    "mainui_boat", "mainui_button", "mainui_car1", "mainui_car2", "mainui_day", "mainui_day_replay", "mainui_icon",
    "mainui_night", "mainui_night_replay", "mainui_olgift_bt", "mainui_recharge_bt", "managecenter_first",
    "stadium_upgrade", "team_upgrade", "universal_obtain_stars", "yellowegg_effect", "games/gamesassess",
    "games/gamesend", "games/gamesstart", "games/stadium_first", "games/stadium_fourth", "games/stadium_second",
    "games/stadium_third")] + [
    "res/settings/actions/launcher/*.json", "res/settings/actions/tenEffect/*.json",
    "res/settings/actions/traincenterEffect/*.json", "res/settings/actions/uiAction/*.json"] + [
    "tools/layouts/%s.json" % n for n in (
        "dealcenter_action", "dealcenter_action_tencards", "guide", "stadium_games_action_first",
        "train_action_awake", "train_action_break", "train_action_scoop", "train_action_third")]

FPS = 12


def layer(symbol, show=None, hide=None, position=None, scale=None, rotation=None, alpha=None, act=None,
          plist=None, extra=None):
    """One layer; a missing channel takes the constant key at frame 0."""
    tr = {}
    if show is not None:
        tr["show"] = {str(show): True}
    if hide is not None:
        tr["hide"] = {str(hide): True}
    tr["position"] = keys(position if position is not None else {0: (0, 0)})
    tr["scale"] = keys(scale if scale is not None else {0: (100, 100)})
    tr["rotation"] = {str(f): [0, d] for f, d in (rotation or {0: 0}).items()}
    tr["setAlpha"] = keys(alpha if alpha is not None else {0: 100})
    tr.update(extra or {})
    out = {"symbol": symbol, "fps": FPS}
    if act:
        out["act"] = act
        out["plist"] = plist
    out["transitions"] = tr
    return out


def keys(m):
    if not isinstance(m, dict):
        return {"0": list(m)}
    return {str(f): (list(v) if isinstance(v, (tuple, list)) else v) for f, v in m.items()}


# --- the hub's slide-out menu -------------------------------------------------
MENU = [  # symbol, shown at, start, farthest, rest, frames (start, farthest, rest)
    ("frame_mainui_gift_0", 1, (-41, -45), (-152, -45), (-132, -45)),
    ("bt_mainui_set", 1, (-44, -45), (-44, -152), (-44, -132)),
    ("frame_mainui_sign_0", 2, (-41, -45), (-237, -45), (-217, -45)),
    ("frame_mainui_friend_0", 2, (-44, -45), (-44, -232), (-44, -212)),
    ("frame_mainui_task_0", 3, (-41, -45), (-322, -45), (-302, -45)),
    ("frame_mainui_book_0", 3, (-44, -45), (-44, -312), (-44, -292)),
]
# "close" swings out at frame 2 (the sign item to -273 as the table has it).
CLOSE_OUT = {"frame_mainui_sign_0": (-273, -45)}


def menu():
    opened, closed = [], []
    for i, (sym, s, start, far, rest) in enumerate(MENU):
        # "open": start at s, farthest at s + 1 (rows 1-2) or s + 2, rest one frame later.
        far_at = s + 1 if s == 1 else s + 2
        opened.append(layer(sym, show=s, position={s: start, far_at: far, far_at + 1: rest},
                            alpha={s: 0, s + 1: 100}))
        back = 3 + i // 2
        closed.append(layer(sym, show=1, hide=back + 1,
                            position={1: rest, 2: CLOSE_OUT.get(sym, far), back: start},
                            alpha={back - 1: 100, back: 0}))
    return {"isReplay": False, "open": opened, "close": dict_list(closed, showing=True)}


def dict_list(layers, showing):
    # A JSON list cannot carry `showing`, so such an action is an object.
    return {"showing": showing, "layers": layers}


# --- the hub's button glows ---------------------------------------------------
GLOW_STARS = {  # star: (s, scale at s, scale at s + 5)
    1: (1, 70, 40), 2: (1, 70, 40), 3: (2, 100, 50), 4: (3, 70, 40), 5: (5, 100, 50), 6: (7, 70, 40),
    7: (8, 70, 40), 8: (11, 100, 50), 9: (11, 70, 40), 10: (13, 70, 40), 11: (14, 100, 50), 12: (16, 70, 40),
    13: (18, 70, 40),
}
LIGHT = (480, 315)


def glow_path(k):
    """Start and end of star k: star 1 as given, the others on a ring round
    the light, each drifting a few units outward (all within 40 units)."""
    if k == 1:
        return (511, 298), (513, 308)
    import math
    a = math.radians(k * 360 / 13 * 5 % 360)
    r0, r1 = 24 + (k % 3) * 4, 30 + (k % 3) * 4
    p0 = (round(LIGHT[0] + r0 * math.cos(a)), round(LIGHT[1] + r0 * math.sin(a)))
    p1 = (round(LIGHT[0] + r1 * math.cos(a)), round(LIGHT[1] + r1 * math.sin(a)))
    return p0, p1


def glow(word, action):
    prefix = "bg_mainui_%s_bt_" % word
    out = [layer(prefix + "light", show=1, position={0: LIGHT}, rotation={0: 0, 24: -345})]
    for k in range(1, 14):
        s, a, b = GLOW_STARS[k]
        p0, p1 = glow_path(k)
        out.append(layer(prefix + "star_%d" % k, show=s, hide=s + 6, position={s: p0, s + 5: p1},
                         scale={s: (a, a), s + 5: (b, b)}, alpha={s: 100, s + 2: 100, s + 5: 20}))
    out.append(layer(prefix + "star_14", show=20, position={20: (504, 321), 24: (497, 330)},
                     scale={20: (100, 100), 24: (60, 60)}, alpha={20: 100, 24: 50}))
    out.append(layer(prefix + "star_15", show=1, hide=2, position={0: (495, 332)}, scale={0: (50, 50)},
                     alpha={0: 20}))
    out.append(layer(prefix + "star_16", show=22, position={22: (513, 315), 24: (513, 320)},
                     scale={22: (70, 70), 24: (60, 60)}, alpha={22: 100, 23: 100, 24: 0}))
    return {"isReplay": True, action: out}


# --- login entrance and white flash --------------------------------------------
def launcher():
    mask = lambda on, off, first: {"setMaskColor": {str(first): [1, 1, 1], str(on): [30, 30, 30],
                                                    str(off): [1, 1, 1]}}
    purple = [
        layer("frame_launcher_action_info", show=1, position={0: (10, 300)}),
        layer("bt_launcher_server", show=1, position={1: (620, 60), 4: (260, 60), 5: (290, 60)}),
        layer("bt_launcher_entergame", show=2, position={2: (620, 133), 5: (260, 133), 6: (290, 133)}),
        layer("bt_launcher_switching", show=3, position={3: (620, 213), 6: (260, 213), 7: (290, 213)}),
        layer("bg_launcher_action_fire", show=1, hide=6, position={1: (-77, -99), 3: (117, -142), 4: (213, -156)},
              scale={1: (200, 280), 3: (250, 350), 4: (250, 250)}, rotation={0: -100}, alpha={1: 100, 3: 100, 5: 0}),
        layer("bg_launcher_action_logo", show=3, position={0: (273, -155)}),
        layer("bg_launcher_action_velmora", show=4, position={4: (445, -99), 6: (335, -99)}, alpha={4: 30, 6: 100},
              extra=mask(6, 8, 4)),
        layer("bg_launcher_action_fontfootball", show=4, position={4: (167, -157), 6: (257, -157)},
              alpha={4: 30, 6: 100}, extra=mask(6, 8, 4)),
        layer("bg_launcher_action_subtitle", show=7, position={7: (411, -39), 9: (301, -39)}, alpha={7: 30, 9: 100}),
        layer("bg_launcher_role_1", show=7, position={7: (-170, 20), 9: (-317, 0)}, alpha={7: 0, 9: 100},
              extra=mask(9, 10, 7)),
        layer("bg_launcher_role_2", show=8, position={8: (-170, 30), 10: (-21, -20)}, alpha={8: 0, 10: 100},
              extra=mask(10, 11, 8)),
        layer("bg_launcher_role_3", show=10, position={10: (-170, 30), 12: (-120, 15)}, alpha={10: 0, 12: 100},
              extra=mask(12, 13, 10)),
        layer("frame_launcher_logolight", show=10, hide=17, position={10: (242, -38), 16: (377, -38)},
              alpha={10: 100, 14: 100, 16: 0}),
    ]
    write("launcher.launcherEffect", {"isReplay": False, "purple": purple})
    write("launcher.entergameEffect", {"isReplay": False, "enterGame": [
        layer("bg_end_white", show=6, hide=8, position={0: (0, 0)}, alpha={6: 50, 7: 100})]})


GIFTS = {1: ((214, -527), (211, -527)), 2: ((352, -527), (349, -527)), 3: ((554, -527), (552, -527)),
         4: ((850, -527), (851, -527))}


def daily():
    data = {"isReplay": True}
    for n, (light, box) in GIFTS.items():
        data["gift_%d" % n] = [
            layer("bg_daily_gift_%d_light" % n, show=1, position={0: light}, rotation={1: 0, 12: 82}),
            layer("bg_daily_gift_%d_box" % n, show=1, position={0: box},
                  scale={1: (110, 100), 4: (90, 110), 7: (110, 100), 10: (90, 110), 12: (103, 103)}),
        ]
    write("daily_4gift", data)


OBTAIN = "res://res/ui/Resources/universal/obtain.plist"


def cards_and_upgrades():
    write("equip_card", {"isReplay": False, "equip": [
        layer("bg_equip_card_action_3", show=1, hide=6, position={0: (0, 0)}, scale={1: (98, 98), 5: (105, 105)},
              alpha={1: 100, 3: 100, 5: 0})]})
    write("managecenter_first", {"isReplay": False, "movie": [
        layer("frame_managecenter_icon", show=1, position={1: (1100, -370), 3: (800, -370), 4: (670, -370)}),
        layer("frame_managecenter_button", show=1, position={1: (710, 50), 4: (710, -67)}),
        layer("frame_managecenter_court_content", show=1, position={1: (-200, 340), 4: (215, 340)})]})
    stars = [("frame_stadium_selection_star_1", 4, (286, 25), 40), ("frame_stadium_selection_star_2", 6, (340, -3), 30),
             ("frame_stadium_selection_star_3", 7, (385, 0), 40)]
    write("stadium_upgrade", {"isReplay": False, "frame": [
        layer("bg_stadium_selection_action_2", show=1, hide=25, position={1: (298, 25), 4: (335, 13)},
              scale={1: (20, 25), 4: (100, 100)}),
        layer("bg_stadium_selection_action_1", show=4, hide=25, position={0: (330, 20)},
              scale={4: (50, 50), 6: (110, 110), 7: (100, 100)}),
    ] + [layer(sym, show=s, hide=25, position={0: p}, scale={0: (k, k)}, act="star", plist=OBTAIN)
         for sym, s, p, k in stars]})


# --- the hub's scenery ----------------------------------------------------------
SHEET = "res://res/ui/Resources/userinterface/mainui_action.plist"
UI = "res://res/ui/Resources/userinterface/"
MAINUI = [("bg_mainui_action_1", (397, -87)), ("bg_mainui_action_2", (655, -455)), ("bg_mainui_action_3", (217, -449)),
          ("bg_mainui_action_4", (807, -340)), ("bg_mainui_action_5", (490, -328)),
          ("bg_mainui_action_6", (163, -267)), ("bg_mainui_action_7", (681, -168))]
# The first street light as given; two more down the avenue, all lit at frame 1.
STREET = [("bg_mainui_night_action_streetlight_1", (138, -236)), ("bg_mainui_night_action_streetlight_2", (236, -300)),
          ("bg_mainui_night_action_streetlight_3", (334, -364))]
ICON = [("frame_mainui_physical", "heart", 1, 0), ("frame_mainui_diamond", "jewel", 3, 0),
        ("frame_mainui_gold", "gold", 6, -10)]
DAY = [  # symbol, animation (None: an image), position, shown at, scale, rotation
    ("frame_mainui_action_day_train", "train_day", (392, -145)),
    ("frame_mainui_action_day_drill_s", "drill_day_s", (661, -158)),
    ("frame_mainui_action_day_drill_p", "drill_day_p", (678, -166)),
    ("frame_mainui_action_day_drill_d", "drill_day_d", (608, -158)),
    ("frame_mainui_action_day_team", "team_day", (163, -267)),
    ("frame_mainui_action_day_gym_star", "gym_day_srar", (495, -350)),
    ("frame_mainui_action_day_honor_star_2", "honor_day_srar", (170, -520)),
    ("frame_mainui_action_day_honor_star_1", "honor_day_srar", (292, -492), 3, 80),
    ("frame_mainui_action_day_honor_light", "honor_day_light", (218, -466)),
    ("bg_mainui_action_day_honor_yellow", None, (218, -466)),
    ("frame_mainui_action_day_honor_ball", "honor_day_ball", (221, -486)),
    ("frame_mainui_action_day_deal_light_yellow", "deal_day_yellow", (620, -451)),
    ("bg_mainui_action_day_deal_yellow", None, (620, -451)),
    ("frame_mainui_action_day_deal_light", "deal_day_light", (698, -421)),
    ("frame_mainui_action_day_deal_particle", "deal_day_particle", (687, -560)),
    ("bg_mainui_action_day_deal_pink", None, (687, -582)),
    ("frame_mainui_action_day_water_2", "water", (370, -488)),
    ("frame_mainui_action_day_water_1", "water", (1030, -360), 1, 90, 5),
]
# symbol, base, offset at 13, rotation from frame 1 (else from 0), scale, rotation
BOBS = [("mainui_action_day_replay_red_boat_1", (1025, -365), -360, False, 90, 5),
        ("mainui_action_day_replay_red_boat_2", (365, -493), -488, False, 100, 0),
        ("mainui_action_night_replay_boat_light_1", (1029, -360), -355, True, 90, 5),
        ("mainui_action_night_replay_boat_light_2", (370, -488), -483, True, 100, 0),
        ("mainui_action_day_replay_balloon_purple", (800, -522), -518, False, 100, 0),
        ("mainui_action_day_replay_balloon_red", (473, -555), -565, False, 100, 0),
        # Two flags on the stadium roof that flutter with the boats.
        ("mainui_action_day_replay_flag_1", (520, -300), -297, False, 100, 0),
        ("mainui_action_day_replay_flag_2", (560, -302), -299, False, 100, 0)]
NIGHT = [("bg_mainui_action_night_light_%d" % (k + 1), p) for k, p in
         enumerate([(862, -243), (882, -246), (902, -246), (921, -242), (940, -235), (955, -226)])]
# Two lit stadium windows beside the six floodlights.
NIGHT_WINDOWS = [("bg_mainui_action_night_window_1", (500, -330)), ("bg_mainui_action_night_window_2", (540, -326))]
LAMPS = [("mainui_action_night_replay_train_light_1", (449, -160), (-80, 80), (10, -30, 9)),
         ("mainui_action_night_replay_train_light_2", (469, -147), (-90, 90), (20, -20, 19)),
         ("mainui_action_night_replay_train_light_3", (320, -120), (90, 90), (-30, 10, -29)),
         ("mainui_action_night_replay_train_light_4", (340, -100), (100, 100), (-20, 15, -19))]


def hub():
    icon = [layer(sym, show=at, position={0: (0, 0)}, rotation={0: rot}, act="mainui", plist=UI + sheet + ".plist")
            for sym, sheet, at, rot in ICON]
    write("mainui", {"isReplay": False,
                     "mainUi": [layer(sym, show=1, position={0: p}) for sym, p in MAINUI],
                     "streetLight": [layer(sym, show=1, position={0: p}) for sym, p in STREET],
                     "icon": icon})
    write("mainui_icon", {"isReplay": False, "icon": icon})
    day = []
    for row in DAY:
        sym, act, p = row[:3]
        at, sc, rot = (row[3:] + (1, 100, 0)[len(row) - 3:])[:3]
        day.append(layer(sym, show=at, position={0: p}, scale={0: (sc, sc)}, rotation={0: rot},
                         act=act, plist=SHEET if act else None))
    write("mainui_day", {"isReplay": False, "day": day})
    bobs = [layer(sym, show=1, position={0: base, 13: (base[0], y13), 20: (base[0], base[1] + (1 if y13 > base[1] else -1))},
                  scale={0: (sc, sc)}, rotation={1 if late else 0: rot}) for sym, base, y13, late, sc, rot in BOBS]
    write("mainui_day_replay", {"isReplay": True, "dayReplay": bobs})
    night = [layer(sym, show=1, position={0: p}, scale={0: (90, 90)}, act="light", plist=SHEET) for sym, p in NIGHT]
    night += [layer(sym, show=1, position={0: p}) for sym, p in NIGHT_WINDOWS]
    write("mainui_night", {"isReplay": False, "night": night})
    lamps = [layer(sym, show=1, position={0: p}, scale={0: sc}, rotation={0: r[0], 11: r[1], 20: r[2]})
             for sym, p, sc, r in LAMPS]
    write("mainui_night_replay", {"isReplay": True, "nightReplay": dict_list(lamps, showing=True)})
    write("mainui_boat", {"isReplay": False, "frame": [layer(
        "frame_mainui_action_boat", show=1, hide=201,
        position={1: (270, 155), 50: (358, 152), 100: (447, 153), 150: (536, 156), 200: (626, 163)},
        rotation={1: -5, 200: 4})]})
    write("mainui_car1", {"isReplay": False, "frame": [layer(
        "frame_mainui_action_car_1", show=1, hide=41, position={1: (1135, 470), 40: (704, 378)})]})
    write("mainui_car2", {"isReplay": False, "frame": [layer(
        "frame_mainui_action_car_2", show=1, hide=51,
        position={1: (17, 732), 20: (170, 613), 35: (280, 488), 50: (327, 426)})]})


# --- reward and upgrade effects -----------------------------------------------
def stars_row(symbol, s, p0, p1, a, b, c, r):
    """Shown at s, hidden at s + 8; moves P0 -> P1 over s..s + 7; scale a, b, c
    at s, s + 3, s + 7; turns 90 degrees; alpha 0, 80, 50."""
    return layer(symbol, show=s, hide=s + 8, position={s: p0, s + 7: p1},
                 scale={s: (a, a), s + 3: (b, b), s + 7: (c, c)}, rotation={s: r, s + 7: r + 90},
                 alpha={s: 0, s + 3: 80, s + 7: 50})


OBTAIN_STARS = [("frame_framelottery_stars_1", 3, (433, 323), (422, 329), 60, 100, 20, 35),
                ("frame_framelottery_stars_2", 4, (500, 290), (503, 278), 60, 100, 20, 100),
                ("frame_framelottery_stars_3", 4, (452, 360), (447, 367), 40, 70, 15, 0),
                ("frame_framelottery_stars_4", 5, (526, 317), (532, 323), 50, 90, 15, -48),
                ("frame_framelottery_stars_5", 6, (447, 291), (434, 285), 40, 60, 10, -100)]

TEAM_STAR = "res://res/ui/Resources/team_upgrade/battle_star.plist"


def pop(symbol, at, p, small=50):
    """Scale small at `at`, 110 % two frames later, 100 % one after."""
    return layer(symbol, show=at, position={0: p}, scale={at: (small, small), at + 2: (110, 110), at + 3: (100, 100)})


def raw(symbol, transitions):
    return {"symbol": symbol, "fps": FPS, "transitions": transitions}


def pos(m):
    return {"position": keys(m)}


def rewards():
    write("universal_obtain_stars", {"isReplay": True, "bg": [stars_row(*r) for r in OBTAIN_STARS]})
    write("team_upgrade", {"isReplay": False, "bg": [
        layer("frame_team_upgrade_bg", show=1, position={0: (345, -159)}, scale={1: (80, 80), 3: (120, 120), 5: (100, 100)},
              alpha={1: 30, 3: 100}),
        layer("bg_team_upgrade_beauty", show=1, position={1: (1040, -178), 4: (561, -178), 5: (621, -178)}),
        layer("frame_team_upgrade_logo", show=3, position={0: (248, -307)},
              scale={3: (80, 80), 5: (110, 110), 6: (100, 100)}),
        layer("bg_team_upgrade_arrow_2", show=4, position={4: (312, -279), 6: (391, -292)},
              scale={4: (20, 25), 6: (100, 100)}),
        layer("bg_team_upgrade_arrow_1", show=7, position={0: (472, -328)}),
        pop("bg_team_upgrade_q", 7, (334, -302)), pop("bg_team_upgrade_d", 8, (379, -301)),
        pop("bg_team_upgrade_s", 9, (424, -302)), pop("bg_team_upgrade_j", 10, (468, -301)),
        layer("frame_team_upgrade_stars_1", show=9, hide=15, position={0: (360, -286)}, scale={0: (60, 60)},
              act="action", plist=TEAM_STAR),
        layer("frame_team_upgrade_stars_2", show=11, hide=17, position={0: (440, -341)}, scale={0: (70, 70)},
              act="action", plist=TEAM_STAR),
        layer("frame_team_upgrade_stars_3", show=12, hide=18, position={0: (488, -328)}, scale={0: (80, 80)},
              act="action", plist=TEAM_STAR)]})
    write("uiAction.honorEffect", {"isReplay": False,
        "appear": [raw("bt_memorial_achi", {"show": {"1": True}, **pos({1: (-300, 320), 3: (320, 320), 4: (280, 320)})}),
                   raw("bt_memorial_rank", {"show": {"1": True}, **pos({1: (1260, 320), 3: (640, 320), 4: (680, 320)})})],
        "out": [raw("bt_memorial_achi", pos({1: (-140, 320), 3: (320, 320), 4: (280, 320)})),
                raw("bt_memorial_rank", pos({1: (1100, 320), 3: (640, 320), 4: (680, 320)}))]})


# --- mini-game panels and the guide figure ---------------------------------------
CIRCLE = "res://res/ui/Resources/userinterface/countdown_circle.plist"
TICK, GO = "sound_games_reciprocal.ogg", "sound_games_start.ogg"


def games():
    start = []
    for n, (s, e) in zip((3, 2, 1), ((1, 9), (9, 17), (17, 26))):
        k = 4 - n
        start.append(layer("frame_gamesfirst_circle_%d" % k, show=s, hide=e, position={0: (480, 320)}, act="seq",
                           plist=CIRCLE, extra={"audioPlay": {str(s): TICK}}))
        start.append(layer("bg_gamesfirst_countdown_%d" % n, show=s, hide=e, position={0: (480, 320)},
                           scale={s: (120, 120), s + 2: (100, 100)}, alpha={s: 50, s + 2: 100}))
    start.append(layer("bg_gamesfirst_start", show=26, hide=33, position={26: (480, 290), 30: (480, 290), 32: (480, 180)},
                       scale={26: (100, 100), 28: (120, 120), 30: (100, 100)}, alpha={26: 100, 30: 100, 32: 0},
                       extra={"audioPlay": {"26": GO}}))
    write("games.gamesstart", {"isReplay": False, "gamesstart": start})
    write("games.gamesend", {"isReplay": False, "gameEnd": [
        layer("frame_gamessecond_ground", show=1, position={0: (0, 40)}, scale={1: (90, 90), 3: (110, 110), 4: (100, 100)}),
        layer("bg_gamessecond_banner_l", show=2, position={2: (0, -207), 4: (1, -207), 5: (0, -207)},
              scale={2: (50, 100), 4: (120, 100), 5: (100, 100)}),
        layer("bg_gamessecond_banner_r", show=2, position={2: (0, -207), 4: (-1, -207), 5: (0, -207)},
              scale={2: (-50, 100), 4: (-120, 100), 5: (-100, 100)}),
        layer("bt_gamessecond_once", show=3, position={3: (-100, 170), 5: (20, 170), 6: (0, 170)}, alpha={3: 0, 5: 100}),
        layer("bt_gamessecond_exit", show=4, position={4: (-100, 230), 6: (20, 230), 7: (0, 230)}, alpha={4: 0, 6: 100}),
        layer("frame_gamessecond_card_f", show=4, position={0: (0, 0)}),
        layer("bg_gamessecond_round", show=5, position={0: (0, -210)}, scale={5: (50, 50), 7: (110, 110), 8: (100, 100)}),
        layer("bg_gamessecond_light", show=8, position={0: (0, -210)}, scale={8: (80, 80), 9: (120, 120), 12: (100, 100)}),
    ]})
    assess = {"isReplay": False}
    for grade, x, left, right in (("d", 485, 435, 530), ("a", 482, 435, 530), ("s", 483, 435, 530),
                                  ("sss", 482, 395, 570)):
        assess["assess_" + grade] = [
            layer("font_gamesthird_" + grade, show=8, position={0: (x, -530)}, scale={8: (150, 150), 10: (100, 100)}),
            layer("bg_gamesthird_%s_l" % grade, show=10, position={10: (left + 17, -530), 13: (left, -526)},
                  rotation={10: 30, 13: 0}, alpha={10: 30, 13: 100}),
            layer("bg_gamesthird_%s_r" % grade, show=10, position={10: (right - 12, -530), 13: (right, -526)},
                  scale={0: (-100, 100)}, rotation={10: -30, 13: 0}, alpha={10: 30, 13: 100}),
        ]
    write("games.gamesassess", assess)
    write("games.stadium_first", {"isReplay": False, "movie": [
        layer("frame_stadium_icon", show=1, position={1: (-230, -477), 4: (230, -477)}),
        layer("frame_stadium_switch", show=1, position={1: (172, 50), 4: (172, -70)})]})
    rows = lambda prefix, left, right: (
        [layer(prefix + str(i), show=s, position={s: (-110, y), s + 2: (145, y), s + 4: (135, y)}) for i, s, y in left] +
        [layer(prefix + str(i), show=s, position={s: (-110, y), s + 3: (360, y), s + 5: (350, y)}) for i, s, y in right])
    eight = ([(1, 3, -360), (2, 6, -300), (3, 9, -240), (4, 12, -180)],
             [(5, 1, -360), (6, 4, -300), (7, 7, -240), (8, 10, -180)])
    write("games.stadium_second", {"isReplay": False, "movie": rows("frame_stadium_1_", *eight)})
    write("games.stadium_third", {"isReplay": False, "movie": rows("frame_stadium_2_", *eight)})
    write("games.stadium_fourth", {"isReplay": False, "movie": rows(
        "frame_stadium_3_", [(1, 3, -320), (2, 6, -240)], [(3, 1, -320), (4, 4, -240)])})
    write("girl", girl())


# The guide figure breathes on a 12-frame period: rest at 1, 13, 25, breath at
# 7, 19, 31, near rest at 36. (rest, breath, at 36) per channel.
BREATH = [1, 7, 13, 19, 25, 31, 36]


def breathe(symbol, position, scale=None, rotation=None, hair=None):
    def seq(triple):
        rest, breath, end = triple
        return {f: (rest if i % 2 == 0 else breath) for i, f in enumerate(BREATH[:-1])} | {36: end}
    sc = seq(scale) if scale else {0: (100, 100)}
    if hair:
        sc.update({f: hair for f in (11, 23, 35)})
        sc = dict(sorted(sc.items()))
    return layer(symbol, show=1, position=seq(position), scale=sc, rotation=seq(rotation) if rotation else None)


def girl():
    left = [
        breathe("guide_action_hair_5", ((295, 377), (295, 378), (295, 377)), scale=((-100, 100), (-100, 97), (-100, 101)),
                hair=(-100, 103)),
        breathe("guide_action_rightarm", ((365, 534), (368, 539), (365, 535)), rotation=(-20, -22, -20)),
        breathe("guide_action_righthand", ((431, 639), (439, 638), (432, 639)),
                scale=((-100, 100), (-100, 100), (-100, 100)), rotation=(-40, -45, -41)),
        breathe("guide_action_back", ((297, 513), (297, 519), (297, 514)), scale=((-100, 100), (-100, 100), (-100, 100))),
        # The rest of the figure breathes with the back: body, head and the other arm.
        breathe("guide_action_body", ((300, 470), (300, 474), (300, 471)), scale=((-100, 100), (-100, 100), (-100, 100))),
        breathe("guide_action_head", ((298, 390), (298, 393), (298, 391)), scale=((-100, 100), (-100, 100), (-100, 100))),
        breathe("guide_action_leftarm", ((240, 520), (238, 525), (240, 521)), rotation=(15, 17, 15)),
    ]
    # The right head position mirrors the figure about the screen's middle.
    right = []
    for l in left:
        m = json.loads(json.dumps(l))
        m["symbol"] = l["symbol"].replace("guide_action_", "guide_action_r_")
        tr = m["transitions"]
        tr["position"] = {f: [960 - v[0], v[1]] for f, v in tr["position"].items()}
        tr["scale"] = {f: [-v[0], v[1]] for f, v in tr["scale"].items()}
        tr["rotation"] = {f: [0, -v[1]] for f, v in tr["rotation"].items()}
        right.append(m)
    return {"isReplay": True, "Girl_left": dict_list(left, showing=True), "Girl_right": right}


# --- card draw ------------------------------------------------------------------
QUALITIES = ["white", "green", "blue", "purple", "yellow"]
EGGS = "res://res/ui/Resources/userinterface/egg_action.plist"
MACHINES = {"greenegg_effect": (136, 579), "blueegg_effect": (365, 579), "yellowegg_effect": (590, 579)}
SLOTS = [(x, y) for y in (210, 470) for x in (140, 310, 480, 650, 820)]
TEN_MACHINE = (820, 579)


def egg_action(machine, q):
    """The capsule leaves the machine, bursts and opens onto the card holder,
    which stays shown."""
    toy = "bg_toy_" + q
    return [
        layer("coloregg", show=1, hide=3, position={0: machine}, act=q, plist=EGGS),
        layer(toy, show=3, hide=11, position={3: machine, 6: (480, 320), 10: (480, 350)},
              scale={3: (25, 18), 6: (100, 100), 10: (100, 75)}),
        layer("light_1", show=8, hide=11, position={0: (480, 483)}, scale={0: (200, 200)}, act="seq", plist=UI + "light1.plist"),
        layer("start_1", show=11, hide=16, position={0: (480, 200)}, scale={0: (200, 200)}, act="seq",
              plist=UI + "start2.plist"),
        layer(toy + "_up", show=11, hide=15, position={11: (390, 125), 12: (320, 200), 14: (300, 350)},
              rotation={11: -25, 14: -130}, alpha={11: 100, 14: 0}),
        layer("bg_back_light_3", show=11, hide=18, position={11: (480, 230), 13: (480, 265)},
              scale={11: (40, 40), 13: (130, 130)}, alpha={11: 100, 13: 100, 17: 0}),
        # The card holder opens sideways behind the lid and stays.
        layer("frame_dealcenter_action_role", show=13, position={0: (480, 320)},
              scale={13: (10, 100), 15: (110, 100), 16: (100, 100)}, alpha={13: 50, 15: 100}),
    ]


def ten_slot(k, q):
    d = 3 * (k - 1)
    p = SLOTS[k - 1]
    return [
        layer("frame_tencards_role_%d" % k, show=11 + d, position={0: p},
              scale={11 + d: (10, 40), 13 + d: (50, 50), 14 + d: (40, 40)},
              extra={"setMaskColor": {str(11 + d): [100, 100, 100], str(13 + d): [50, 5, 5], str(15 + d): [1, 1, 1]}}),
        layer("frame_tencards_egg_%d" % k, show=1 + d, hide=3 + d, position={0: TEN_MACHINE}, act=q, plist=EGGS),
        layer("bg_tencards_%segg_%d" % (q, k), show=3 + d, hide=11 + d, position={3 + d: TEN_MACHINE, 6 + d: p},
              scale={d: (25, 18), 6 + d: (50, 50)}),
    ]


# The darkness and light over a whole moving frame stand at its middle, so that they cover every content size.
MIDDLE = (480, 320)


def draws():
    for name, machine in MACHINES.items():
        write(name, {"isReplay": False, **{q: egg_action(machine, q) for q in QUALITIES}})
    write("tenEffect.ten_cards_effect", {"isReplay": False, **{
        "mode_%d_%s" % (k, q): ten_slot(k, q) for k in range(1, 11) for q in QUALITIES}})
    light = [layer("start_2_%d" % k, show=11 + 3 * (k - 1), hide=16 + 3 * (k - 1), position={0: SLOTS[k - 1]},
                   act="seq", plist=UI + "start2.plist") for k in range(1, 11)]
    light += [layer("light_2_%d" % k, show=6 + 3 * (k - 1), hide=10 + 3 * (k - 1), position={0: SLOTS[k - 1]},
                    act="seq", plist=UI + "light2.plist") for k in range(1, 11)]
    light.append(layer("bg_tencards_black_1", show=1, position={0: MIDDLE}, alpha={1: 20, 3: 70}))
    write("tenEffect.ten_light_effect", {"isReplay": False, "powerful": light})


# --- training flashes and results ------------------------------------------------
def white_flash(y):
    return layer("bg_end_white" if y < 0 else "bg_awakenaction_white", show=1, hide=4,
                 position={0: (0, y) if y < 0 else MIDDLE},
                 alpha={1: 70, 3: 0})


def training():
    T = "traincenterEffect."
    write(T + "teamerbreakEffect", {"isReplay": False, "light": [
        layer("teamerlight", show=1, hide=7, position={0: (480, 250)}, scale={0: (200, 200)}, act="seq",
              plist=UI + "teamerlight.plist"),
        layer("lightcircle_2", show=5, hide=10, position={0: (480, 250)}, scale={5: (50, 50), 9: (1000, 1000)})]})
    cards = [(1, 5, (180, 450), 1), (2, 6, (780, 450), 2), (3, 7, (380, 450), 3), (4, 9, (580, 450), 5)]
    scoop = [layer("whitecard_%d" % k, show=s, hide=h, position={s: p, s + 3: (480, 200)},
                   scale={s: (100, 100), s + 3: (50, 50)}, alpha={s: 50, s + 3: 100}) for k, h, p, s in cards]
    scoop += [
        layer("light_4", show=1, hide=9, position={0: (480, 200)}, scale={0: (200, 200)}, act="seq", plist=UI + "light4.plist"),
        layer("frame_teamerscoop_role", show=1, hide=13, position={0: (480, 200)}, scale={0: (55, 55)}),
        layer("bg_teamerscoop_action_light_1", show=7, hide=13, position={7: (480, 200), 9: (480, 200), 12: (480, 320)},
              scale={7: (60, 60), 9: (120, 120), 12: (1400, 1400)}, rotation={7: -90, 9: 0, 12: 90})]
    write(T + "teamerscoopEffect", {"isReplay": False, "light": scoop})
    # Feeding: two cards from the sides are fed into the footballer, who glows.
    write(T + "teamertrainEffect", {"isReplay": False, "light": [
        layer("frame_teamerscoop_role", show=1, hide=11, position={0: (480, 200)}, scale={1: (55, 55), 8: (65, 65), 10: (55, 55)}),
        layer("whitecard_1", show=1, hide=5, position={1: (180, 300), 4: (480, 200)}, scale={1: (80, 80), 4: (40, 40)},
              alpha={1: 50, 4: 100}),
        layer("whitecard_2", show=2, hide=6, position={2: (780, 300), 5: (480, 200)}, scale={2: (80, 80), 5: (40, 40)},
              alpha={2: 50, 5: 100}),
        layer("light_4", show=5, hide=11, position={0: (480, 200)}, scale={0: (150, 150)}, act="seq", plist=UI + "light4.plist")]})
    write(T + "teamerawakeEffect", {"isReplay": False, "success": [
        white_flash(640),
        layer("role_2", show=1, position={1: (220, 340), 4: (220, 340), 7: (480, 340)},
              scale={0: (100, 100), 7: (100, 100), 8: (110, 110), 10: (100, 100)}, alpha={0: 100, 8: 100, 10: 0}),
        layer("role_1", show=1, position={1: (740, 340), 4: (740, 340), 7: (480, 340)},
              extra={"setMaskColor": {"0": [0.7, 0.7, 0.7, 0.5], "8": [0.7, 0.7, 0.7, 0.5], "10": [1, 1, 1, 1]}}),
        layer("lightcircle_4_1", show=7, hide=17, position={7: (480, 500), 9: (480, 390), 13: (480, 200), 16: (480, 110)},
              scale={7: (180, 180), 9: (300, 300), 13: (300, 300), 16: (240, 240)}, alpha={7: 100, 13: 100, 16: 0}),
        layer("lightcircle_4_2", show=10, hide=20, position={10: (480, 500), 12: (480, 390), 16: (480, 200), 19: (480, 110)},
              scale={10: (180, 180), 12: (340, 340), 16: (340, 340), 19: (260, 260)}, alpha={10: 100, 16: 100, 19: 0}),
        layer("awaken_light_2", show=7, hide=30, position={0: (480, 320)}, scale={7: (200, 200), 8: (240, 240)},
              rotation={7: 0, 14: 90, 21: 180, 28: 270, 29: 283}),
        layer("bg_awakenaction_1", show=13, position={13: (480, 380), 16: (480, 320), 19: (480, 310), 22: (480, 300)},
              alpha={13: 0, 16: 100})]})
    role = layer("frame_end_role", show=1, position={0: (480, 150)}, scale={0: (50, 50)})
    arrow = layer("arrow", show=1, position={0: (480, 324)}, act="seq", plist=UI + "arrow.plist")
    title = lambda sym: layer(sym, show=8, position={7: (480, 260), 11: (480, 190)}, alpha={8: 0, 11: 100})
    write(T + "teamertrainSuccEffect", {"isReplay": False, "success": [white_flash(-640), role, arrow, title("bg_end_2")]})
    write(T + "teamerbreakSuccEffect", {"isReplay": False, "success": [
        white_flash(-640), role, arrow, title("bg_end_4"),
        layer("bg_train_action_third_star_8", show=7, hide=19, position={7: (43, -145), 9: (43, -145), 12: (43, -147), 18: (43, -135)},
              scale={7: (40, 40), 9: (60, 60), 12: (45, 45), 14: (55, 55), 18: (10, 10)},
              alpha={7: 100, 9: 100, 12: 70, 14: 100, 18: 50}, rotation={7: 0, 18: 90})]})
    scoop_succ = {"isReplay": False, "success": [white_flash(-640), role, title("bg_end_3")]}
    for n in range(1, 6):
        p = (412 + 34 * (n - 1), 323)
        scoop_succ["star%d" % n] = [
            layer("startdown_%d" % n, show=1, hide=23, position={0: p},
                  scale={1: (100, 100), 3: (100, 100), 4: (130, 130), 6: (100, 100)}),
            layer("startup_%d" % n, show=4, hide=23, position={0: p}, scale={4: (130, 130), 6: (100, 100)}),
            layer("startlight_%d" % n, show=4, hide=8, position={0: p}, act="seq", plist=UI + "startlight.plist")]
    write(T + "teamerscoopSuccEffect", scoop_succ)
    write(T + "teamerscoopLoseEffect", {"isReplay": False, "lose": [
        white_flash(-640), role,
        layer("bg_end_5", show=4, position={4: (480, 120), 9: (480, 190)}, alpha={4: 0, 9: 100}),
        layer("bg_end_black", show=4, hide=23, position={0: MIDDLE}, alpha={4: 0, 9: 50})]})


# --- training result stars -----------------------------------------------------
# star: (s, base scale %, point at s, turn from, drift at s + 5, drift at s + 11)
TRAIN_STARS = {
    1: (1, 100, (-34, -287), 100, (3, 0), (-9, -2)), 2: (2, 70, (73, -250), -100, (-2, 1), (7, -1)),
    3: (4, 90, (70, -88), -48, (-1, -1), (7, 6)), 4: (4, 80, (-74, -119), 0, (0, -2), (0, 10)),
    5: (7, 50, (43, -135), 0, (0, -2), (0, 10)), 6: (9, 60, (-70, -234), 90, (2, 0), (-6, 0)),
    7: (10, 100, (-34, -26), 35, (0, -3), (-6, 8)), 8: (13, 50, (40, -268), -130, (-1, 1), (4, -3)),
}


def twinkle(symbol, s, b, p0, r, d1, d2):
    """Shown at s, hidden at s + 12; keys at s, s + 2, s + 5, s + 7, s + 11."""
    at = lambda d: (p0[0] + d[0], p0[1] + d[1])
    sc = lambda f: (round(b * f, 4), round(b * f, 4))
    return layer(symbol, show=s, hide=s + 12, position={s: p0, s + 2: p0, s + 5: at(d1), s + 11: at(d2)},
                 scale={s: sc(0.8), s + 2: sc(1.2), s + 5: sc(0.9), s + 7: sc(1.1), s + 11: sc(0.2)},
                 rotation={s: r, s + 11: r + 90}, alpha={s: 100, s + 2: 100, s + 5: 70, s + 7: 100, s + 11: 50})


def train_stars():
    write("traincenterEffect.train_stars", {"isReplay": True, "bg": [
        twinkle("bg_train_action_third_star_%d" % k, *v) for k, v in TRAIN_STARS.items()]})


# --- the least layouts the effects play over ------------------------------------
# Layout -> (timelines whose symbols it holds, further members the presenters
# and screens look up). Written as descriptions under tools/layouts/ for
# tools/layout-fixture; the screens' own issues add their art and members
# (the hub's and the level-up panel's come from hub).
LAYOUTS = {
    "daily": (["daily_4gift"], []),
    "team": (["managecenter_first"], ["bt_managecenter_close", "bt_managecenter_q", "bt_lineup_adjust",
                                      "bt_formation_close"]),
    "stadium_selection": (["stadium_upgrade"], []),
    "stadium_games_action_first": (["games.gamesstart"], []),
    "stadium_games_action_second": (["games.gamesend", "games.gamesassess"], ["frame_gamessecond_stars"]),
    "dealcenter_action": (["greenegg_effect", "blueegg_effect", "yellowegg_effect"],
                          ["frame_dealcenter_action_share", "bt_dealcenter_close"]),
    "dealcenter_action_tencards": (["tenEffect.ten_cards_effect", "tenEffect.ten_light_effect"],
                                   ["frame_tencards_share", "bt_tencards_close"]),
    "train_action_break": (["traincenterEffect.teamerbreakEffect"], []),
    "train_action_scoop": (["traincenterEffect.teamerscoopEffect", "traincenterEffect.teamertrainEffect"], []),
    "train_action_awake": (["traincenterEffect.teamerawakeEffect"],
                           ["frame_train_action_awake_share", "bt_awakenaction_close"]),
    "train_action_third": (["traincenterEffect.teamertrainSuccEffect", "traincenterEffect.teamerbreakSuccEffect",
                            "traincenterEffect.teamerscoopSuccEffect", "traincenterEffect.teamerscoopLoseEffect",
                            "traincenterEffect.train_stars"], []),
    "guide": (["girl"], ["font_guide_1", "bg_guide_left", "bg_guide_right", "frame_guide_s9", "frame_guide_sprite"]),
}
# The daily quest screen's whole description, its box effect's layers included, comes from
# daily_layouts.
LAYOUTS.pop("daily")
# The management centre's whole description comes from managecenter_layouts.
LAYOUTS.pop("team")


def close_button(name):
    # A panel's close button, top right, with the confirm dialog's close art.
    return editor.button(name, "confirm/bt_confirm_close", 910, 590, 44, 44, disabled=None)


# The guide figure's parts as pictures (drawn by boot_images), back
# to front, under a zero-size container at the design's top-left, so that the
# figure's timeline positions hold; then the bubble's members under one at the
# bottom centre, where the guide's steps measure them from. The right-hand
# figure uses the same pictures; its timeline mirrors them.
GIRL_PARTS = [("back", 110, 190), ("leftarm", 30, 116), ("body", 116, 176), ("rightarm", 30, 116),
              ("righthand", 48, 180), ("head", 74, 88), ("hair_5", 90, 54)]


def guide_layout(children):
    by_name = {c["name"]: c for c in children}
    figure = []
    for side in ("guide_action_", "guide_action_r_"):
        for part, w, h in GIRL_PARTS:
            node = by_name.pop(side + part)
            node.update({"kind": "CCSprite", "pos": [0, 0, 1], "size": [w, h, 0],
                         "frames": {"displayFrame": ["", "guide/girl_%s.png" % part]}})
            figure.append(node)
    bubble = []
    for name in ("frame_guide_s9", "font_guide_1", "bg_guide_left", "bg_guide_right", "frame_guide_sprite"):
        node = by_name.pop(name)
        node["pos"] = [0, 0, 1]
        bubble.append(node)
    return ([{"kind": "CCNode", "name": "frame_guide_figure", "pos": [0, 0, 1], "size": [0, 0, 0], "children": figure},
             {"kind": "CCNode", "name": "frame_guide_bubble", "pos": [480, 640, 1], "size": [0, 0, 0],
              "children": bubble}] + list(by_name.values()))


def layouts():
    for name, (timelines, extra) in LAYOUTS.items():
        if name in PICTURED:
            continue
        members = []
        for t in timelines:
            members += [m for m in symbols_of(t) if m not in members]
        members += [m for m in extra if m not in members]
        children = []
        for m in members:
            if m in extra and m.startswith("bt_") and m.endswith("close"):
                children.append(close_button(m))
            else:
                children.append(editor.node(m))
        if name == "guide":
            children = guide_layout(children)
        doc = {"documents": [{"uri": "res/ui/Resources/%s.ccb" % name, "fileVersion": 5,
                              "resolutions": [{"name": "iphone", "width": 960, "height": 640}],
                              "root": {"kind": "CCLayer", "name": name, "size": [960, 640, 0], "anchor": [0, 0],
                                       "children": children}}]}
        layout.write(name, doc)


# --- the effect panels with their pictures ----------------------------------------
# The card-draw, training, equipment, stadium-row and mini-game layouts, drawn
# by boot_images at the sizes given here. Members sit in a frame at
# the screen's top-left (positive y downward), at its middle, or at the
# layout's origin, as the timelines that play over them count; every member a
# timeline shows starts hidden, so that only the played action shows.
ART = {"dealcenter_action": "dealcenter_action/", "train_action": "train_action/", "games": "games_action/",
       "stadium": "stadium_selection/", "equip": "equip_selection/"}


def sprite(name, picture, size, at=(0, 0), anchor=(0.5, 0.5), visible=False, scale=None, children=()):
    # Positions here count y downward from their frame; the editor's y grows upward.
    return editor.sprite(name, picture, at[0], -at[1], size[0], size[1], visible=visible, anchor=anchor, scale=scale,
                         children=children)


def node(name, at=(0, 0), visible=False, children=()):
    return editor.node(name, at[0], -at[1], children, visible=visible)


def backdrop(picture, at=(480, 320)):
    # A full-screen picture drawn at a quarter of the size, shown four times as large.
    return sprite(None, picture, (240, 160), at, visible=True, scale=(4, 4))


def button(name, picture, size, at):
    return editor.button(name, picture, at[0], -at[1], size[0], size[1], visible=False, disabled=None)


def top_left(name, children):
    return {"kind": "CCNode", "name": name, "pos": [0, 640, 0], "size": [0, 0, 0], "children": children}


def middle(name, children):
    return {"kind": "CCNode", "name": name, "pos": [480, 320, 0], "size": [0, 0, 0], "children": children}


def draw_panels():
    d = ART["dealcenter_action"]
    toys = [sprite("bg_toy_" + q, d + "bg_toy_%s.png" % q, (120, 120)) for q in QUALITIES]
    lids = [sprite("bg_toy_%s_up" % q, d + "bg_toy_%s_up.png" % q, (120, 64)) for q in QUALITIES]
    single = [top_left("frame_dealcenter_action_MM", [
        backdrop(d + "bg_dealcenter_action_bg.png"),
        sprite("bg_back_light_3", d + "bg_back_light_3.png", (300, 300)),
        node("coloregg"), *toys, node("light_1"),
        node("frame_dealcenter_action_role", (480, 320)),
        node("start_1"), *lids,
        node("frame_dealcenter_action_share", (480, 585), visible=True)]),
        close_button("bt_dealcenter_close")]
    ten = [node("frame_tencards_role_%d" % k, p) for k, p in enumerate(SLOTS, 1)]
    ten += [node("frame_tencards_egg_%d" % k) for k in range(1, 11)]
    ten += [sprite("bg_tencards_%segg_%d" % (q, k), d + "bg_toy_%s.png" % q, (120, 120)) for k in range(1, 11)
            for q in QUALITIES]
    ten += [node("light_2_%d" % k, p) for k, p in enumerate(SLOTS, 1)]
    ten += [node("start_2_%d" % k, p) for k, p in enumerate(SLOTS, 1)]
    tens = [top_left("frame_tencards_MM", [
        sprite("bg_tencards_black_1", d + "bg_tencards_black.png", (960, 640), MIDDLE), *ten,
        node("frame_tencards_share", (480, 600), visible=True)]),
        close_button("bt_tencards_close")]
    return {"dealcenter_action": single, "dealcenter_action_tencards": tens}


def train_panels():
    t = ART["train_action"]
    white = lambda name, y: sprite(name, t + "white.png", (960, 640), *(((0, y), (0, 1)) if y < 0 else (MIDDLE,)))
    breaks = [top_left("frame_train_action_break_MM", [
        node("teamerlight", (480, 250)), sprite("lightcircle_2", t + "lightcircle.png", (96, 96), (480, 250))])]
    scoop = [top_left("frame_train_action_scoop_MM", [
        sprite("frame_teamerscoop_role", t + "frame_teamerscoop_role.png", (180, 240), (480, 200)),
        *[sprite("whitecard_%d" % k, t + "whitecard.png", (180, 240)) for k in range(1, 5)],
        node("light_4", (480, 200)),
        sprite("bg_teamerscoop_action_light_1", t + "bg_teamerscoop_action_light.png", (64, 64), (480, 200))])]
    awake = [top_left("frame_train_action_awake_MM", [
        backdrop(t + "bg_awakenaction_bg.png"),
        sprite("awaken_light_2", t + "awaken_light.png", (200, 200), (480, 320)),
        sprite("bg_awakenaction_1", t + "bg_awakenaction_1.png", (440, 300), (480, 300)),
        sprite("lightcircle_4_1", t + "lightcircle.png", (96, 96)), sprite("lightcircle_4_2", t + "lightcircle.png", (96, 96)),
        node("role_1", (740, 340)), node("role_2", (220, 340)),
        white("bg_awakenaction_white", 640),
        node("frame_train_action_awake_share", (480, 585), visible=True)]),
        close_button("bt_awakenaction_close")]
    row = [(412 + 34 * (n - 1), 323) for n in range(1, 6)]
    # The panel frames the card, the title, the arrow and the stars in the top middle, clear of the result
    # screen's rows below it and of its levels or stars on its right.
    third = [top_left("frame_train_action_third_MM", [
        sprite(None, t + "bg_end_panel.png", (340, 312), (480, 196), visible=True),
        sprite("bg_end_black", t + "black.png", (960, 640), MIDDLE),
        node("frame_end_role", (480, 150), children=[sprite(None, t + "bg_end_role_glow.png", (300, 380), visible=True)]),
        node("arrow", (480, 324)),
        *[sprite("bg_end_%d" % n, t + "bg_end_%d.png" % n, (300, 46), (480, 190)) for n in range(2, 6)],
        *[sprite("startdown_%d" % n, t + "star_slot.png", (32, 32), p) for n, p in enumerate(row, 1)],
        *[sprite("startup_%d" % n, t + "star_gold.png", (32, 32), p) for n, p in enumerate(row, 1)],
        *[node("startlight_%d" % n, p) for n, p in enumerate(row, 1)],
        node("frame_train_action_third_stars", (480, 345), visible=True, children=[
            sprite("bg_train_action_third_star_%d" % k, t + "sparkle.png", (36, 36)) for k in range(1, 9)])]),
        white("bg_end_white", -640)]
    return {"train_action_break": breaks, "train_action_scoop": scoop, "train_action_awake": awake,
            "train_action_third": third}


def games_panels():
    g = ART["games"]
    first = [top_left("frame_gamesfirst_MM", [
        backdrop(g + "bg_gamesfirst_bg.png"),
        *[node("frame_gamesfirst_circle_%d" % k, (480, 320)) for k in (1, 2, 3)],
        *[sprite("bg_gamesfirst_countdown_%d" % n, g + "bg_gamesfirst_countdown_%d.png" % n, (100, 130), (480, 320))
          for n in (3, 2, 1)],
        sprite("bg_gamesfirst_start", g + "bg_gamesfirst_start.png", (360, 70), (480, 290))])]
    grades = []
    for grade, x, left, right in (("d", 485, 435, 530), ("a", 482, 435, 530), ("s", 483, 435, 530),
                                  ("sss", 482, 395, 570)):
        grades.append(sprite("font_gamesthird_" + grade, g + "font_gamesthird_%s.png" % grade,
                             (170, 84) if grade == "sss" else (88, 88), (x, -530)))
        wing = g + "bg_gamesthird_%s_wing.png" % ("sss" if grade == "sss" else grade)
        grades.append(sprite("bg_gamesthird_%s_l" % grade, wing, (60, 96), (left, -526), anchor=(1, 0.5)))
        grades.append(sprite("bg_gamesthird_%s_r" % grade, wing, (60, 96), (right, -526), anchor=(1, 0.5)))
    second = [middle("frame_gamessecond_MM", [
        sprite("frame_gamessecond_ground", g + "frame_gamessecond_ground.png", (520, 440), (0, 40)),
        sprite("bg_gamessecond_light", g + "bg_gamessecond_light.png", (280, 280), (0, -210)),
        sprite("frame_gamessecond_card_f", g + "frame_gamessecond_card_f.png", (150, 200)),
        sprite("bg_gamessecond_banner_l", g + "bg_gamessecond_banner.png", (250, 64), (0, -207), anchor=(1, 0.5)),
        sprite("bg_gamessecond_banner_r", g + "bg_gamessecond_banner.png", (250, 64), (0, -207), anchor=(1, 0.5)),
        sprite("bg_gamessecond_round", g + "bg_gamessecond_round.png", (150, 150), (0, -210)),
        node("frame_gamessecond_stars", (0, -210), visible=True),
        button("bt_gamessecond_once", g + "bt_gamessecond_once", (200, 54), (0, 170)),
        button("bt_gamessecond_exit", g + "bt_gamessecond_exit", (200, 54), (0, 230))]), *grades]
    return {"stadium_games_action_first": first, "stadium_games_action_second": second}


def tile_and_row():
    s = ART["stadium"]
    row = [sprite("bg_stadium_selection_bg", s + "bg_stadium_selection_bg.png", (440, 90), (0, 10), anchor=(0, 0.5),
                  visible=True),
           sprite("bg_stadium_selection_action_2", s + "bg_stadium_selection_action_2.png", (40, 48)),
           sprite("bg_stadium_selection_action_1", s + "bg_stadium_selection_action_1.png", (70, 34)),
           *[node("frame_stadium_selection_star_%d" % k) for k in (1, 2, 3)]]
    # The equipment row's layout, with the flash's members, comes from squad_layouts.
    return {"stadium_selection": row}


def panel_groups():
    return {**draw_panels(), **train_panels(), **games_panels(), **tile_and_row()}


PICTURED = {"dealcenter_action", "dealcenter_action_tencards", "train_action_break", "train_action_scoop",
            "train_action_awake", "train_action_third", "stadium_games_action_first", "stadium_games_action_second",
            "stadium_selection"}
# A widget's layout (a tile, a row) hangs from its origin; a panel fills the screen.
WIDGETS = {"stadium_selection"}


def names_in(members):
    out = []
    for m in members:
        if "name" in m:
            out.append(m["name"])
        out += names_in(m.get("children", []))
    return out


# The stadium row and the mini-games' end panel gain their own members in
# their screens' generators, which write them.
OWNED_ELSEWHERE = {"stadium_selection", "stadium_games_action_second"}


def pictured_description(name, children=None):
    """The description of a pictured layout: its members, checked to hold every
    member its timelines play."""
    children = panel_groups()[name] if children is None else children
    timelines, extra = LAYOUTS[name]
    held = set(names_in(children))
    for t in timelines:
        for m in symbols_of(t) + extra:
            assert m in held, "%s lacks %s" % (name, m)
    if name in WIDGETS:
        root = {"kind": "CCNode", "name": name, "size": [0, 0, 0], "children": children}
    else:
        root = {"kind": "CCLayer", "name": name, "size": [960, 640, 0], "anchor": [0, 0], "children": children}
    return {"documents": [{"uri": "res/ui/Resources/%s.ccb" % name, "fileVersion": 5,
                           "resolutions": [{"name": "iphone", "width": 960, "height": 640}], "root": root}]}


def pictured_layouts():
    for name, children in panel_groups().items():
        if name not in OWNED_ELSEWHERE:
            layout.write(name, pictured_description(name, children))


def run():
    hub()
    write("mainui_button", menu())
    for word, action in (("activity", "activityBt"), ("recharge", "rechargeBt"), ("olgift", "olgiftBt")):
        write("mainui_%s_bt" % word, glow(word, action))
    launcher()
    daily()
    cards_and_upgrades()
    train_stars()
    rewards()
    draws()
    training()
    games()
    layouts()
    pictured_layouts()
