"""Writes the match's cut-ins: the layout descriptions in tools/layouts/
(which tools/layout-fixture turns into the layout documents) and their
timelines in res/settings/actions/balance/ and activeSkill/, so that every
layer of a timeline names a member its layout holds. The pictures and
sheets the layouts name come from boot_images.

Timelines run at 12 frames a second. A position is (x, y) in the symbol's
parent, y growing downward, scales and alpha are percentages, rotations
degrees. Every layer is hidden when its action starts and shown at its show
key; an action ends at its last key, which is the length the cut-in table
("settings.AI.cutins") gives it."""
import os

from resgen import layout as descriptions
from resgen import matchwords
from resgen import paths
from resgen.files import write_json as write
from resgen.layout import editor

WRITES = ["tools/layouts/battle_action_*.json", "tools/layouts/skill_action_*.json",
          "res/settings/actions/balance/battle_action_*.json", "res/settings/actions/activeSkill/skill_*.json"]

HERE = paths.TOOLS
ROOT = os.path.join(HERE, "..")
ACTIONS = os.path.join(ROOT, "res", "settings", "actions")
STAR = "res://res/ui/Resources/battle/battle_star.plist"
SKILL2 = "res://res/ui/Resources/battle/skill2.plist"
SKILL3 = "res://res/ui/Resources/battle/skill3.plist"
SKILL45 = "res://res/ui/Resources/battle/skill45.plist"
SKILL45BG = "res://res/ui/Resources/battle/skill45bg.plist"

# Picture sizes, as boot_images draws them.
SIZES = {
    "battle/bg_kick_bg.png": (600, 96), "battle/bg_foul_bg.png": (600, 96), "battle/bg_kick_light.png": (240, 16),
    "battle/bg_kick_referee.png": (96, 140), "battle/bg_foul_referee.png": (96, 140),
    "battle/bg_goal_flashlamp.png": (64, 64), "battle/bg_goal_bg.png": (960, 200),
    "battle/bg_goal_player.png": (200, 260), "battle/bg_end_ball.png": (64, 64), "battle/bg_end_crown.png": (96, 64),
    "battle/bg_end_crown_grey.png": (96, 64), "battle/bg_end_red.png": (480, 72), "battle/bg_end_blue.png": (480, 72),
    "battle/bg_end_vs.png": (96, 80), "battle/bg_passive_whitebg.png": (150, 34),
    "skill/bg_skill_goal.png": (240, 320), "skill/bg_skill_net.png": (100, 140),
    "skill/bg_skill_lightning.png": (60, 120), "skill/bg_skill_flash.png": (960, 640),
}
for n in (1, 2, 4, 5):
    SIZES["skill/bg_skill_%d_strip.png" % n] = (480, 120)
for n in ("kick", "turn", "slide"):
    SIZES["skill/bg_skill_shot_%s.png" % n] = (200, 200)


def caption_size(text, cell, outline):
    # The pixel font's glyphs: 5 cells wide with a cell between, 7 high.
    return (len(text) * 6 - 1) * cell + 2 * outline, 7 * cell + 2 * outline


CAPTIONS = matchwords.KICKS
for name, text in (("f", "F"), ("o", "O"), ("u", "U"), ("l", "L"), ("exclamation", "!")):
    SIZES["battle/font_foul_%s.png" % name] = caption_size(text, 8, 3)
SIZES["battle/bg_passive_exclamation.png"] = caption_size("!", 2, 1)
SIZES["battle/bg_goal_dash.png"] = caption_size("-", 6, 3)


# ---- layout members; positions as the timelines give them (y downward) ----

def sprite(name, picture, at, anchor=(0.5, 0.5), visible=True, children=()):
    # Positions here count y downward from their frame; the editor's y grows upward.
    folder, _, base = picture.partition("/")
    w, h = matchwords.size(base[:-4]) if folder == "battle" and base[:-4] in matchwords.WORDS else SIZES[picture]
    return editor.sprite(name, picture, at[0], -at[1], w, h, visible=visible, anchor=anchor, children=children)


def node(name, at, children=()):
    return editor.node(name, at[0], -at[1], children)


def label(name, at, text="0", visible=True):
    m = {"kind": "CCLabelBMFont", "name": name, "pos": [at[0], -at[1], 0],
         "props": {"fntFile": "battle/font_battle_score.fnt", "string": text}}
    if not visible:
        m["visible"] = False
    return m


def layout(name, members, top=False):
    """A full-screen layout: its members in a frame that follows the middle of
    the screen, at the design area's bottom-left corner (negative y upward) or
    its top-left corner (`top`, positive y downward)."""
    frame = {"kind": "CCNode", "name": "frame_%s_MM" % name, "pos": [0, 640 if top else 0, 0], "size": [0, 0, 0],
             "children": members}
    root = {"kind": "CCLayer", "name": name, "size": [960, 640, 0], "anchor": [0, 0], "children": [frame]}
    return document(name, root)


def document(name, root):
    return {"documents": [{"uri": "res/ui/Resources/%s.ccb" % name, "fileVersion": 5,
                           "resolutions": [{"name": "iphone", "width": 960, "height": 640}], "root": root}]}


# ---- timeline layers ----

def keys(d):
    return {str(f): v for f, v in sorted(d.items())}


def L(symbol, show, hide=None, pos=None, scale=None, rot=None, alpha=None, mask=None, act=None, plist=None):
    """One layer: show and hide keys, then frame → value tables."""
    tr = {"show": {str(show): True}}
    if hide is not None:
        tr["hide"] = {str(hide): True}
    if pos:
        tr["position"] = keys({f: [x, y] for f, (x, y) in pos.items()})
    tr["scale"] = keys({f: ([v, v] if isinstance(v, (int, float)) else list(v))
                        for f, v in (scale or {0: 100}).items()})
    tr["rotation"] = keys({f: [0, v] for f, v in (rot or {0: 0}).items()})
    tr["setAlpha"] = keys(alpha or {0: 100})
    if mask:
        tr["setMaskColor"] = keys({f: list(v) for f, v in mask.items()})
    layer = {"symbol": symbol, "fps": 12}
    if act:
        layer["act"], layer["plist"] = act, plist
    layer["transitions"] = tr
    return layer


def exit_fade(at=34, to=36):
    return {at: 100, to: 30}




def timeline(actions):
    data = {"isReplay": False}
    data.update(actions)
    return data


# ---- set pieces ----

def streaks(prefix, start, end):
    """The two light sweeps of a banner: shown at `start`, full size two frames
    later, opaque until `end` - 3, transparent at `end`, hidden a frame after."""
    a = {start: 100, end - 3: 100, end: 0}
    s = {start: (50, 30), start + 2: (100, 100)}
    return [L(prefix + "_light_1", start, end + 1, pos={start: (373, -288), end: (653, -288)}, scale=s, alpha=a),
            L(prefix + "_light_2", start, end + 1, pos={start: (628, -335), end: (368, -335)}, scale=s, alpha=a)]


def band_and_referee(band, referee):
    return [L(band, 1, 19, pos={1: (280, -310), 4: (470, -310)}, scale={1: (10, 100), 4: (100, 100)},
              alpha={1: 0, 4: 100}),
            L(referee, 1, 19, pos={1: (271, -325), 3: (271, -345)}, alpha={1: 30, 3: 100})]


def kick():
    actions = {}
    for name in CAPTIONS:
        caption = L("font_kick_" + name, 3, 19, pos={3: (491, -315)}, scale={3: 80, 5: 120, 6: 100})
        layers = band_and_referee("bg_kick_bg", "bg_kick_referee")
        actions[name] = [layers[0], caption] + streaks("bg_kick", 4, 12) + [layers[1]]
    write(os.path.join(ACTIONS, "balance", "battle_action_kick.json"), timeline(actions))
    members = [sprite("bg_kick_bg", "battle/bg_kick_bg.png", (470, -310)),
               sprite("bg_kick_referee", "battle/bg_kick_referee.png", (271, -345)),
               sprite("bg_kick_light_1", "battle/bg_kick_light.png", (373, -288)),
               sprite("bg_kick_light_2", "battle/bg_kick_light.png", (628, -335))]
    members += [sprite("font_kick_" + n, "battle/font_kick_%s.png" % n, (491, -315), visible=False) for n in CAPTIONS]
    descriptions.write("battle_action_kick", layout("battle_action_kick", members))


def foul():
    letters = [("f", 397, -315), ("o", 447, -315), ("u", 503, -315), ("l", 548, -315), ("exclamation", 587, -317)]
    layers = band_and_referee("bg_battle_action_foul_bg", "bg_battle_action_foul_referee")
    for n, (letter, x, y) in enumerate(letters):
        layers.append(L("font_battle_action_foul_" + letter, 3 + n, 19, pos={3 + n: (x, y)},
                        scale={3 + n: 80, 5 + n: 120, 6 + n: 100}))
    layers += streaks("bg_battle_action_foul", 7, 15)
    layers.append(L("frame_battle_action_foul_stars", 10, 16, pos={10: (595, -390)}, scale={10: 70},
                    act="action", plist=STAR))
    write(os.path.join(ACTIONS, "balance", "battle_action_foul.json"), timeline({"bg": layers}))
    members = [sprite("bg_battle_action_foul_bg", "battle/bg_foul_bg.png", (470, -310)),
               sprite("bg_battle_action_foul_referee", "battle/bg_foul_referee.png", (271, -345)),
               sprite("bg_battle_action_foul_light_1", "battle/bg_kick_light.png", (373, -288)),
               sprite("bg_battle_action_foul_light_2", "battle/bg_kick_light.png", (628, -335))]
    members += [sprite("font_battle_action_foul_" + l, "battle/font_foul_%s.png" % l, (x, y)) for l, x, y in letters]
    members.append(node("frame_battle_action_foul_stars", (595, -390)))
    descriptions.write("battle_action_foul", layout("battle_action_foul", members))


# ---- the goal ----

LAMPS = [((804, 396), 3, (150, 250)), ((384, 185), 3, (80, 150)), ((760, 210), 5, (100, 200)),
         ((164, 242), 5, (100, 200)), ((560, 272), 7, (60, 120)), ((94, 422), 9, (80, 160))]
SCORE_Y = 470
SIDE_X = {"left": 400, "right": 560}


def goal():
    actions = {}
    for side, other, mirror in (("left", "right", False), ("right", "left", True)):
        layers = []
        for n, ((x, y), show, (s0, s1)) in enumerate(LAMPS, 1):
            x = 960 - x if mirror else x
            layers.append(L("frame_goal_flashlamp_%d" % n, show, show + 8, pos={show: (x, y)},
                            scale={show: s0, show + 2: s1}, rot={show: 0, show + 7: 180},
                            alpha={show: 100, show + 4: 100, show + 7: 0}))
        card_x = 770 if mirror else 190
        out = {21: 100, 23: 0}
        layers += [
            L("bg_battle_action_goal_bg", 1, 24, pos={1: (480, 330)}, scale={1: (100, 10), 3: (100, 100)},
              alpha={**{1: 0, 3: 100}, **out}),
            L("font_battle_action_goal_title", 2, 24, pos={2: (480, 190)}, scale={2: 300, 4: 90, 5: 100},
              alpha={**{2: 0, 4: 100}, **out}),
            L("bg_battle_action_goal_player", 3, 24, pos={3: (1100 if mirror else -140, 330), 6: (card_x, 330)},
              scale={3: 100, 6: 100, 7: 108, 8: 100}, alpha={**{3: 100}, **out}),
            L("bg_battle_action_goal_dash", 5, 24, pos={5: (480, SCORE_Y)}, alpha={**{5: 0, 7: 100}, **out}),
            L("font_battle_action_goal_%s_unchg" % other, 5, 24, pos={5: (SIDE_X[other], SCORE_Y)},
              alpha={**{5: 0, 7: 100}, **out}),
            L("font_battle_action_goal_%s_before" % side, 5, 13, pos={5: (SIDE_X[side], SCORE_Y)},
              scale={5: 100, 11: 100, 13: 60}, alpha={5: 0, 7: 100, 11: 100, 13: 0}),
            L("font_battle_action_goal_%s_after" % side, 13, 24, pos={13: (SIDE_X[side], SCORE_Y)},
              scale={13: 220, 15: 90, 16: 100}, alpha={**{13: 30, 15: 100}, **out}),
        ]
        actions[side + "goal"] = layers
    write(os.path.join(ACTIONS, "balance", "battle_action_goal.json"), timeline(actions))
    members = [sprite("bg_battle_action_goal_bg", "battle/bg_goal_bg.png", (480, 330)),
               sprite("font_battle_action_goal_title", "battle/font_goal_title.png", (480, 190)),
               sprite("bg_battle_action_goal_player", "battle/bg_goal_player.png", (190, 330)),
               sprite("bg_battle_action_goal_dash", "battle/bg_goal_dash.png", (480, SCORE_Y))]
    for side in ("left", "right"):
        for what in ("before", "after", "unchg"):
            members.append(label("font_battle_action_goal_%s_%s" % (side, what), (SIDE_X[side], SCORE_Y),
                                 visible=False))
    members += [sprite("frame_goal_flashlamp_%d" % n, "battle/bg_goal_flashlamp.png", at)
                for n, (at, _, _) in enumerate(LAMPS, 1)]
    descriptions.write("battle_action_goal", layout("battle_action_goal", members, top=True))


# ---- the end panel ----

def end():
    bars = [L("bg_end_blue", 3, pos={3: (960, 540), 5: (470, 540), 7: (480, 540)},
              scale={3: 100, 5: (90, 100), 7: 100}),
            L("bg_end_red", 1, pos={3: (0, 540), 5: (490, 540), 7: (480, 540)}, scale={3: 100, 5: (90, 100), 7: 100}),
            L("bg_end_vs", 5, pos={5: (480, 540)}, scale={5: 150, 7: 100})]
    light = {7: 100, 12: 100, 15: 0}
    win = [L("bg_end_win_you", 1, pos={1: (0, 310), 3: (370, 310), 4: (330, 310)}),
           L("bg_end_win_win", 1, pos={1: (960, 310), 3: (570, 310), 4: (610, 310)}),
           L("bg_end_win_light_1", 7, 16, pos={7: (270, 332), 15: (683, 332)}, scale={7: (50, 30), 9: 100},
             alpha=light),
           L("bg_end_win_light_2", 7, 16, pos={7: (643, 280), 15: (263, 280)}, scale={7: (50, 30), 9: 100},
             alpha=light),
           L("bg_end_win_ball", 3, pos={3: (480, 305)}, scale={3: 50, 4: 120, 6: 100}),
           L("bg_end_win_crown", 4, pos={4: (486, 200), 6: (486, 242), 7: (491, 245)}, rot={4: 5, 6: 5, 7: 11},
             alpha={4: 30, 6: 100}),
           L("frame_end_win_stars_1", 4, 10, pos={4: (376, 277)}, scale={4: 140}, act="action", plist=STAR),
           L("frame_end_win_stars_2", 6, 13, pos={6: (697, 328)}, scale={6: 100}, act="action", plist=STAR),
           L("frame_end_win_stars_3", 7, 13, pos={7: (495, 213)}, scale={7: 70}, act="action", plist=STAR)] + bars
    loss = [L("bg_end_loss_you", 1, pos={1: (0, 310), 4: (300, 310)}),
            L("bg_end_loss_loss", 1, pos={1: (960, 310), 4: (625, 310)}),
            L("bg_end_loss_crown", 3, pos={3: (452, 215), 5: (452, 297), 7: (455, 302)}, rot={3: 0, 5: 10, 7: 20},
              alpha={3: 30, 5: 100})] + bars
    write(os.path.join(ACTIONS, "balance", "battle_action_end.json"), timeline({"win": win, "loss": loss}))

    def hidden(name, picture, at, anchor=(0.5, 0.5)):
        return sprite(name, picture, at, anchor, visible=False)
    # The names and scores ride on the plates (in each plate's own box), so they come in with them.
    red = sprite("bg_end_red", "battle/bg_end_red.png", (0, 540), anchor=(1, 0.5),
                 children=[label("font_end_teamname_1", (200, -44), ""), label("font_end_left_score", (385, -36))])
    blue = sprite("bg_end_blue", "battle/bg_end_blue.png", (960, 540), anchor=(0, 0.5),
                  children=[label("font_end_teamname_2", (280, -44), ""), label("font_end_right_score", (95, -36))])
    members = [red, blue, sprite("bg_end_vs", "battle/bg_end_vs.png", (480, 540)),
               hidden("bg_end_win_you", "battle/font_end_you.png", (330, 310)),
               hidden("bg_end_win_win", "battle/font_end_win.png", (610, 310)),
               hidden("bg_end_win_light_1", "battle/bg_kick_light.png", (270, 332)),
               hidden("bg_end_win_light_2", "battle/bg_kick_light.png", (643, 280)),
               hidden("bg_end_win_ball", "battle/bg_end_ball.png", (480, 305)),
               hidden("bg_end_win_crown", "battle/bg_end_crown.png", (491, 245)),
               node("frame_end_win_stars_1", (376, 277)), node("frame_end_win_stars_2", (697, 328)),
               node("frame_end_win_stars_3", (495, 213)),
               hidden("bg_end_loss_you", "battle/font_end_you.png", (300, 310)),
               hidden("bg_end_loss_loss", "battle/font_end_lose.png", (625, 310)),
               hidden("bg_end_loss_crown", "battle/bg_end_crown_grey.png", (455, 302))]
    descriptions.write("battle_action_end", layout("battle_action_end", members, top=True))


# ---- the passive-skill captions ----

PASSIVES = ["marsellesa", "save", "steal", "volley"]


def passive():
    actions = {}
    for name in PASSIVES:
        actions[name] = [
            L("bg_passive_whitebg", 1, 19,
              pos={1: (0, -697), 3: (0, -708), 4: (0, -705), 16: (0, -705), 18: (0, -697)},
              scale={1: 50, 3: (100, 120), 4: 100, 16: 100, 18: 50}, alpha={1: 100, 16: 100, 18: 20}),
            L("bg_passive_" + name, 3, 19, pos={3: (-26, -708), 5: (-6, -708), 16: (-6, -708), 18: (-3, -699)},
              scale={3: 100, 16: 100, 18: 50}, alpha={3: 30, 5: 100, 16: 100, 18: 20}),
            L("bg_passive_exclamation", 4, 19, pos={4: (20, -709), 16: (20, -709), 18: (10, -699)},
              scale={4: 50, 6: 120, 7: 100, 16: 100, 18: 50}, alpha={4: 100, 16: 100, 18: 20}),
        ]
    write(os.path.join(ACTIONS, "balance", "battle_action_passive.json"), timeline(actions))
    members = [sprite("bg_passive_whitebg", "battle/bg_passive_whitebg.png", (0, -705))]
    members += [sprite("bg_passive_" + n, "battle/bg_passive_%s.png" % n, (-6, -708), anchor=(0.75, 0.5), visible=False)
                for n in PASSIVES]
    members.append(sprite("bg_passive_exclamation", "battle/bg_passive_exclamation.png", (20, -709)))
    # Built under a node, the root stands a screen's height below it (its father's box is the
    # screen), so the positions the timeline gives put the caption just over the footballer's head.
    root = {"kind": "CCNode", "name": "battle_action_passive", "size": [0, 0, 0], "children": members}
    descriptions.write("battle_action_passive", document("battle_action_passive", root))


# ---- the active-skill shots: entrance 1 to 10, the skill's moment 9 to 23, exit 34 to 36, hidden at 37 ----

def shot(symbol, start, whole, drift, exit_x, squeeze, grown):
    return L(symbol, 1, 37, pos={1: start, 2: whole, 34: drift, 36: (exit_x, drift[1])},
             scale={1: squeeze, 2: 100, 34: grown}, alpha=exit_fade())


def shake(symbol, show, path, rest_frame, exit_x, scale=200, hide=37, scales=None):
    """A layer that comes in and shakes through `path` (one position a frame)
    to rest, then leaves to the left."""
    pos = {show + i: p for i, p in enumerate(path)}
    rest = path[-1]
    if hide == 37:
        pos.update({34: rest, 36: (exit_x, rest[1])})
    return L(symbol, show, hide, pos=pos, scale=scales or {show: scale}, alpha=exit_fade() if hide == 37 else None)


def skill_layout(n, name, members):
    descriptions.write("skill_action_%d_%s" % (n, name), layout("skill_action_%d_%s" % (n, name),
                                                                               members))


def goal_members(n):
    return [sprite("bg_skill_%d_bg_3" % n, "skill/bg_skill_goal.png", (274, -320))]


def boom():
    flash = {1: 100}
    for f in range(3, 33, 4):
        flash[f], flash[f + 2] = 30, 100
    flash[36] = 30
    layers = [
        L("frame_skill_3_bg_2", 7, 37, pos={7: (570, -320), 34: (570, -320), 36: (570, -672)},
          scale={7: (200, 20), 8: (200, 230), 10: 200}, alpha=exit_fade(), act="bg2", plist=SKILL3),
        L("frame_skill_3_bg_1", 1, 37, pos={0: (822, -320), 34: (822, -320), 36: (994, -320)},
          scale={0: (28, 200), 1: 200}, alpha=exit_fade(), act="bg1", plist=SKILL3),
        shake("bg_skill_3_bg_3", 14, [(262, -390), (280, -300), (268, -335), (278, -315), (271, -324), (274, -320)],
              19, -75),
        shake("bg_skill_3_net_3", 14, [(262, -370), (280, -300), (270, -318), (275, -310)], 17, None, hide=18),
        L("frame_skill_3_circle", 14, 23,
          pos={14: (739, -256), 15: (620, -240), 16: (640, -255), 17: (624, -244), 18: (632, -250), 19: (629, -248)},
          scale={14: (640, 665)}, rot={14: 15}, act="circle", plist=SKILL3),
        L("frame_skill_3_boom", 14, 22,
          pos={14: (301, -389), 15: (318, -330), 16: (305, -350), 17: (314, -338), 18: (309, -343), 19: (311, -341)},
          scale={14: 330}, rot={14: 3}, act="boom", plist=SKILL3),
        shake("bg_skill_3_net_1", 14, [(265, -370), (282, -302), (270, -316), (275, -310)], 17, None, scale=100,
              hide=18),
        shake("bg_skill_3_net_4", 18, [(320, -330), (240, -318), (282, -322), (252, -319), (260, -320)], 22, -90,
              scales={18: (156, 200), 19: (219, 200), 20: (161, 200), 21: (211, 200), 22: 200}),
        shake("bg_skill_3_net_2", 18, [(322, -330), (250, -318), (290, -320), (262, -319), (268, -319)], 22, -81,
              scales={18: (70, 100), 19: (110, 100), 20: (80, 100), 21: (102, 100), 22: 100}),
        L("bg_skill_3_shot", 1, 37, pos={1: (829, -298), 2: (879, -309), 34: (711, -430), 36: (871, -438)},
          scale={1: (10, 105), 2: 105, 34: 144}, alpha={1: 100, 34: 100, 36: 30}),
        L("bg_skill_3_lightning", 1, 5, pos={1: (822, -259), 2: (840, -330), 4: (866, -430)},
          scale={1: (16, 75), 2: (240, 120), 4: (540, 380)}, mask={1: (1, 1, 1), 2: (1, 1, 1), 4: (0.5, 0.5, 0.5)}),
        L("bg_skill_3_flashbg", 1, 37, pos={1: (480, -320)}, scale={1: 100}, alpha=flash),
    ]
    write(os.path.join(ACTIONS, "activeSkill", "skill_3.json"), timeline({"skill": layers}))
    members = [sprite("bg_skill_3_flashbg", "skill/bg_skill_flash.png", (480, -320)),
               node("frame_skill_3_bg_1", (822, -320)), node("frame_skill_3_bg_2", (570, -320))]
    members += goal_members(3)
    members += [sprite("bg_skill_3_net_3", "skill/bg_skill_net.png", (275, -310)),
                sprite("bg_skill_3_net_1", "skill/bg_skill_net.png", (275, -310)),
                sprite("bg_skill_3_net_4", "skill/bg_skill_net.png", (260, -320)),
                sprite("bg_skill_3_net_2", "skill/bg_skill_net.png", (268, -319)),
                node("frame_skill_3_boom", (311, -341)), node("frame_skill_3_circle", (629, -248)),
                sprite("bg_skill_3_shot", "skill/bg_skill_shot_kick.png", (879, -309)),
                sprite("bg_skill_3_lightning", "skill/bg_skill_lightning.png", (866, -430))]
    skill_layout(3, "boom", members)


def arc():
    layers = [
        L("frame_skill_2_bg_1", 1, 37, pos={1: (818, -316), 2: (820, -319), 34: (820, -319), 36: (990, -319)},
          scale={1: (28, 200), 2: 200}, alpha=exit_fade(), act="bg1", plist=SKILL2),
        L("bg_skill_2_bg_2", 7, 37, pos={7: (534, -131), 9: (534, -330), 34: (534, -330), 36: (534, -668)},
          scale={7: (200, 20), 8: (200, 20), 9: (200, 240), 10: 200}, alpha=exit_fade()),
        L("frame_skill_2_tail_1", 9, 16, pos={9: (568, -164), 10: (546, -317), 12: (548, -334)},
          scale={9: 37, 10: 180, 12: 200}, rot={9: -16, 10: 0}, act="tail1", plist=SKILL2),
        L("frame_skill_2_ball_4", 9, 10, pos={9: (557, -140)}, scale={9: 18}, rot={9: -28}, act="ball",
          plist=SKILL2),
        L("frame_skill_2_ball_3", 10, 13, pos={10: (510, -348), 12: (682, -448)}, scale={10: 221, 12: 348},
          rot={10: 54, 12: 70}, act="ball", plist=SKILL2),
        # The shot picture, the goal, the ball curling into it and the net it shakes.
        shot("bg_skill_2_shot", (829, -300), (868, -312), (760, -420), 960, (10, 105), 130),
        shake("bg_skill_2_bg_3", 14, [(250, -380), (262, -305), (255, -328), (260, -318), (258, -321), (258, -320)],
              19, -60),
        L("frame_skill_2_ball_2", 13, 20, pos={13: (430, -420), 15: (310, -340), 17: (285, -322), 19: (282, -318)},
          scale={13: 200, 17: 90}, rot={13: 70, 17: 300}, act="ball", plist=SKILL2),
        shake("bg_skill_2_net", 16, [(290, -330), (246, -318), (270, -322), (252, -320), (262, -320)], 20, -40,
              scales={16: (120, 180), 17: (210, 200), 18: (170, 200), 19: (205, 200), 20: 200}),
    ]
    write(os.path.join(ACTIONS, "activeSkill", "skill_2.json"), timeline({"skill": layers}))
    members = [node("frame_skill_2_bg_1", (820, -319)),
               sprite("bg_skill_2_bg_2", "skill/bg_skill_2_strip.png", (534, -330)),
               sprite("bg_skill_2_bg_3", "skill/bg_skill_goal.png", (258, -320)),
               node("frame_skill_2_ball_2", (282, -318)),
               sprite("bg_skill_2_net", "skill/bg_skill_net.png", (262, -320)),
               sprite("bg_skill_2_shot", "skill/bg_skill_shot_kick.png", (868, -312)),
               node("frame_skill_2_tail_1", (548, -334)), node("frame_skill_2_ball_4", (557, -140)),
               node("frame_skill_2_ball_3", (682, -448))]
    skill_layout(2, "arc", members)


def elevator():
    layers = [
        L("bg_skill_5_bg_3", 14, 37,
          pos={14: (230, -140), 15: (230, -360), 16: (230, -280), 17: (230, -340), 18: (230, -320), 34: (230, -320),
               36: (-57, -320)}, scale={8: (20, 200), 9: 200}, alpha=exit_fade()),
        L("bg_skill_5_bg_2", 6, 37, pos={6: (567, -320), 34: (567, -320), 36: (567, -668)},
          scale={6: (200, 20), 8: (200, 240), 9: 200}, alpha=exit_fade()),
        L("frame_skill_5_bg_1", 1, 37, pos={1: (790, -320), 34: (790, -320), 36: (1000, -320)},
          scale={1: (40, 200), 2: 200}, alpha=exit_fade(), act="5bg1", plist=SKILL45BG),
        L("bg_skill_5_shot", 1, 37, pos={1: (797, -315), 2: (835, -330), 34: (883, -468), 36: (1093, -468)},
          scale={1: (20, 100), 2: 100, 34: 120}, alpha=exit_fade()),
        L("frame_skill_5_track", 9, 17, pos={9: (563, -310)}, scale={9: 200}, act="5track", plist=SKILL45),
        # The ball rising high over the keeper and dropping into the goal, and the net it shakes.
        L("frame_skill_5_ball", 10, 20, pos={10: (640, -230), 13: (440, -560), 16: (300, -390), 18: (250, -320)},
          scale={10: 80, 13: 160, 18: 100}, rot={10: 0, 18: 360}, act="5ball", plist=SKILL45),
        shake("bg_skill_5_net", 17, [(240, -330), (225, -318), (236, -322), (230, -320)], 20, -60,
              scales={17: (150, 200), 18: (215, 200), 19: (170, 200), 20: 200}),
    ]
    write(os.path.join(ACTIONS, "activeSkill", "skill_5.json"), timeline({"skill": layers}))
    members = [node("frame_skill_5_bg_1", (790, -320)),
               sprite("bg_skill_5_bg_2", "skill/bg_skill_5_strip.png", (567, -320)),
               sprite("bg_skill_5_bg_3", "skill/bg_skill_goal.png", (230, -320)),
               node("frame_skill_5_ball", (250, -320)),
               sprite("bg_skill_5_net", "skill/bg_skill_net.png", (230, -320)),
               sprite("bg_skill_5_shot", "skill/bg_skill_shot_kick.png", (835, -330)),
               node("frame_skill_5_track", (563, -310))]
    skill_layout(5, "elevator", members)


def turn():
    layers = [
        L("frame_skill_1_bg_1", 1, 37, pos={1: (800, -320), 34: (800, -320), 36: (990, -320)},
          scale={1: (40, 200), 2: 200}, alpha=exit_fade(), act="1bg1", plist=SKILL45BG),
        L("bg_skill_1_bg_2", 6, 37, pos={6: (560, -320), 34: (560, -320), 36: (560, -665)},
          scale={6: (200, 20), 7: (200, 240), 8: 200}, alpha=exit_fade()),
        shot("bg_skill_1_shot", (800, -315), (830, -325), (870, -450), 1060, (20, 100), 120),
        # The ball circling the footballer as he turns his marker, then struck into the goal.
        L("frame_skill_1_ball", 9, 23,
          pos={9: (700, -300), 12: (560, -220), 15: (430, -300), 18: (560, -400), 21: (420, -330), 23: (290, -320)},
          scale={9: 150, 21: 150, 23: 90}, rot={9: 0, 23: 720}, act="1ball", plist=SKILL45),
        shake("bg_skill_1_bg_3", 14, [(250, -380), (262, -305), (255, -328), (260, -318), (258, -320)], 18, -60),
    ]
    write(os.path.join(ACTIONS, "activeSkill", "skill_1.json"), timeline({"skill": layers}))
    members = [node("frame_skill_1_bg_1", (800, -320)),
               sprite("bg_skill_1_bg_2", "skill/bg_skill_1_strip.png", (560, -320)),
               sprite("bg_skill_1_bg_3", "skill/bg_skill_goal.png", (258, -320)),
               sprite("bg_skill_1_shot", "skill/bg_skill_shot_turn.png", (830, -325)),
               node("frame_skill_1_ball", (290, -320))]
    skill_layout(1, "turn", members)


def sliding():
    layers = [
        L("frame_skill_4_bg_1", 1, 37, pos={1: (790, -320), 34: (790, -320), 36: (1000, -320)},
          scale={1: (40, 200), 2: 200}, alpha=exit_fade(), act="4bg1", plist=SKILL45BG),
        L("bg_skill_4_bg_2", 7, 37, pos={7: (560, -320), 34: (560, -320), 36: (560, -664)},
          scale={7: (200, 20), 8: (200, 230), 10: 200}, alpha=exit_fade()),
        shot("bg_skill_4_shot", (800, -320), (840, -340), (880, -450), 1080, (10, 100), 125),
        # The dust of the slide and the goal the ball is poked into.
        L("frame_skill_4_slide", 9, 20, pos={9: (720, -250), 14: (520, -250), 20: (420, -260)},
          scale={9: 120, 14: 200, 20: 160}, act="4slide", plist=SKILL45),
        shake("bg_skill_4_bg_3", 14, [(250, -380), (262, -305), (255, -328), (260, -318), (258, -320)], 18, -60),
    ]
    write(os.path.join(ACTIONS, "activeSkill", "skill_4.json"), timeline({"skill": layers}))
    members = [node("frame_skill_4_bg_1", (790, -320)),
               sprite("bg_skill_4_bg_2", "skill/bg_skill_4_strip.png", (560, -320)),
               sprite("bg_skill_4_bg_3", "skill/bg_skill_goal.png", (258, -320)),
               sprite("bg_skill_4_shot", "skill/bg_skill_shot_slide.png", (840, -340)),
               node("frame_skill_4_slide", (420, -260))]
    skill_layout(4, "sliding", members)


def run():
    for make in (kick, foul, goal, end, passive, boom, arc, elevator, turn, sliding):
        make()
