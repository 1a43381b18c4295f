"""The words of the match's cut-ins, drawn in the system font (resgen.lettering):
the set-piece captions, the goal title, the end banner and the passive-skill
captions. cutins.py sizes the layouts' members from them and boot_images
draws them, so that a picture and its member always agree:

    w, h = matchwords.size("font_kick_cornerkick")
    w, h, pixel = matchwords.picture("font_kick_cornerkick")"""
from resgen import lettering

GOLD = ((255, 236, 140), (240, 180, 30))
SILVER = ((235, 235, 240), (160, 160, 175))
NAVY = (16, 40, 80)
WHITE = (255, 255, 255)
INK = ((16, 65, 93), (16, 65, 93))
SHADOW = (3, 4, (0, 0, 0, 130))

KICKS = {"cornerkick": "角球", "goalkick": "球门球", "freekick": "任意球", "throwin": "界外球", "kickoff": "开球",
         "halftime": "中场休息"}
END = {"you": "我方", "win": "胜利", "lose": "失败"}
PASSIVES = {"save": "扑救", "volley": "凌空抽射", "steal": "抢断", "marsellesa": "助威"}

# Each picture under battle/: (word, pixel size, fill from top to foot, edge, outline, shadow).
WORDS = {"font_goal_title": ("进球!", 88, GOLD, NAVY, 5, SHADOW)}
for _name, _word in KICKS.items():
    WORDS["font_kick_" + _name] = (_word, 44, GOLD, NAVY, 3, None)
for _name, _word in END.items():
    WORDS["font_end_" + _name] = (_word, 72, SILVER if _name == "lose" else GOLD, NAVY, 4, SHADOW)
for _name, _word in PASSIVES.items():
    # The caption stands left of the "!" on a 150 x 34 plate, so even the longest stays within it.
    WORDS["bg_passive_" + _name] = (_word, 18, INK, WHITE, 1, None)


def size(name):
    """(w, h) of the picture battle/<name>.png: its word's line box, outline and shadow."""
    word, px, _, _, outline, shadow = WORDS[name]
    return lettering.size_of(word, px, outline, shadow)


def picture(name):
    """(w, h, pixel) of the picture battle/<name>.png."""
    word, px, (top, bottom), edge, outline, shadow = WORDS[name]
    return lettering.word(word, px, top, bottom, edge, outline, shadow)
