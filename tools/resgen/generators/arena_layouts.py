"""Writes the layout descriptions of the arena and the honours screens into
tools/layouts/: the arena "match_arena" with its opponent card
"match_arena_team_selection" and news row "match_arena_news_selection", the
ranking "rank" with its row "rank_selection", the line-up view
"rank_team_info", the honours "memorial", the achievements "achievement"
with its row "frameachievement_selection". tools/layout-fixture turns each
into its document; arena_images then draws the pictures they name.
Positions are in the design's pixels with y down: children of a layer from
its top-left, children of an empty node from its origin. Frames that hold a
list, a logo or a bar are empty nodes at the list's top-left, the logo's centre or the bar's left end."""

from resgen import layout
from resgen.layout import design

WRITES = ["tools/layouts/%s.json" % n for n in (
    "match_arena", "match_arena_team_selection", "match_arena_news_selection", "rank", "rank_selection",
    "rank_team_info", "memorial", "achievement", "frameachievement_selection")]


at, node, text, sprite, button, layer = design.at, design.node, design.text, design.sprite, design.button, design.layer
SHEETS = {}


def tab(name, x, y, sheet, w, h):
    """A switch of the toolkit: its four looks are the frames `name` + "_on", "_on_s", "_off", "_off_s" of the
    sheet (a disabled one looks off)."""
    looks = {"normalOn": "_on.png", "selectedOn": "_on_s.png", "normalOff": "_off.png", "selectedOff": "_off_s.png",
             "disabled": "_off.png"}
    props = {k: [sheet, name + v] for k, v in looks.items()}
    SHEETS.setdefault(sheet, {}).update({name + v: (w, h) for v in looks.values()})
    props.update({"isEnabled": True, "defaultState": False})
    return {"kind": "CCMenuItemImage", "class": "KilnSwitch", "name": name, "pos": at(x, y), "size": [w, h, 0],
            "customProps": props}


def emit(name, root):
    desc = {"pictures": layout.picture_list(layout.pictures_of(root)), "documents": [layout.document(name, root)]}
    sheets = {v[0] for m in layout.members(root) if m.get("class") == "KilnSwitch"
              for v in m["customProps"].values() if isinstance(v, list)}
    if sheets:
        desc["sheets"] = [{"uri": "res/ui/Resources/" + sh,
                           "frames": [{"name": f, "w": w, "h": h} for f, (w, h) in sorted(SHEETS[sh].items())]}
                          for sh in sorted(sheets)]
    layout.write(name, desc)


# ---- the arena ----

def match_arena():
    a = "arena/"
    own = [
        sprite(None, a + "bg_arena_myteam.png", 155, 165, 290, 250),
        node("frame_arena_teamlogo", 65, 100),
        text("font_arena_teamname", 195, 80, 150, 24),
        sprite(None, a + "bg_arena_label_lv.png", 130, 112, 28, 22),
        text("font_arena_lv", 195, 112, 100, 20),
        sprite(None, a + "bg_arena_label_rank.png", 45, 160, 28, 28),
        text("font_arena_rank", 120, 160, 110, 22),
        sprite(None, a + "bg_arena_label_fight.png", 45, 195, 28, 28),
        text("font_arena_fightpower", 120, 195, 110, 20),
        sprite(None, a + "bg_arena_label_physical.png", 45, 230, 28, 28),
        text("font_arena_physical", 120, 230, 110, 20),
        button("bt_arena_physical_add", a + "bt_arena_add", 205, 230, 36, 36),
        sprite(None, a + "bg_arena_label_remainder.png", 45, 265, 28, 28),
        text("font_arena_remainder", 120, 265, 110, 22),
        button("bt_arena_remainder_add", a + "bt_arena_add", 205, 265, 36, 36),
    ]
    news = [
        sprite(None, a + "bg_arena_newsbox.png", 625, 137, 650, 125),
        node("frame_arena_news", 310, 85),
    ]
    refresh = [
        button("bt_arena_update", a + "bt_arena_update", 860, 240, 150, 48),
        node("bt_arena_update_move", 860, 240, children=[
            sprite(None, a + "bg_arena_update_cover.png", 0, 0, 150, 48)]),
        text("font_arena_update_time", 860, 232, 140, 40),
    ]
    bottom = [
        button("bt_arena_shop", a + "bt_arena_shop", 80, 600, 120, 56),
        button("bt_arena_reward", a + "bt_arena_reward", 215, 600, 120, 56),
        button("bt_arena_rank", a + "bt_arena_rank", 350, 600, 120, 56),
    ]
    return layer("match_arena", [
        sprite("bg_arena_bg", a + "bg_arena_bg.png", 480, 320, 960, 640),
        sprite(None, a + "bg_arena_title.png", 480, 32, 300, 56),
        *own,
        *news,
        *refresh,
        node("frame_arena_team", 115, 420),
        *bottom,
        button("bt_arena_q", a + "bt_arena_q", 840, 40, 56, 56),
        button("bt_arena_close", a + "bt_arena_close", 918, 40, 64, 64),
    ])


def match_arena_team_selection():
    a = "arena/"
    return node("match_arena_team_selection", children=[
        button("bt_arena_team_selection", a + "bt_arena_team_selection", 0, 0, 176, 250),
        node("frame_arenasel_logo", 0, -62),
        text("font_arenasel_name", 0, 2, 160, 24),
        sprite(None, a + "bg_arenasel_label_rank.png", -50, 38, 24, 24),
        text("font_arenasel_rank", 15, 38, 90, 22),
        sprite(None, a + "bg_arenasel_label_lv.png", -50, 68, 24, 20),
        text("font_arenasel_lv", 15, 68, 90, 20),
        sprite(None, a + "bg_arenasel_label_fight.png", -50, 98, 24, 24),
        text("font_arenasel_ability", 15, 98, 90, 20),
    ])


def match_arena_news_selection():
    a = "arena/"
    return node("match_arena_news_selection", children=[
        sprite(None, a + "bg_arenasel_news.png", 315, 17, 626, 32),
        text("font_arenasel_news", 260, 17, 500, 24),
        node("frame_arenasel_showbt", 575, 17, visible=False, children=[
            button("bt_arenasel_fightback", a + "bt_arenasel_fightback", 0, 0, 96, 28)]),
    ])


# ---- the ranking and the line-up view ----

def medals(prefix, x, y, size):
    return [sprite("%s%d" % (prefix, k), "rank/%s%d.png" % (prefix, k), x, y, size, size, visible=False)
            for k in (1, 2, 3)]


def rank():
    r = "rank/"
    tabs = [tab("bt_rank_type%d" % k, 120 + (k - 1) * 150, 88, r + "rank_tabs.plist", 140, 48) for k in range(1, 6)]
    mine = [
        sprite(None, r + "bg_rank_mybar.png", 480, 525, 900, 70),
        *medals("icon_rank_", 85, 525, 56),
        text("font_rank_myrank", 85, 525, 90, 26),
        text("font_rank_myteamname", 330, 525, 220, 24),
        text("font_rank_mylv", 560, 525, 100, 22),
        text("font_rank_myteamfight", 740, 525, 140, 22),
    ]
    return layer("rank", [
        sprite("bg_rank_bg", r + "bg_rank_bg.png", 480, 320, 960, 640),
        sprite(None, r + "bg_rank_title.png", 480, 32, 300, 56),
        *tabs,
        sprite(None, r + "bg_rank_list.png", 480, 290, 920, 350),
        node("frame_rank_content", 30, 125),
        *mine,
        text("font_rank_tips", 480, 600, 600, 22),
        button("bt_rank_close", r + "bt_rank_close", 918, 40, 64, 64),
    ])


def rank_selection():
    r = "rank/"
    return node("rank_selection", children=[
        sprite(None, r + "bg_rankselect.png", 450, 30, 890, 56),
        *medals("icon_rankselect_", 60, 30, 48),
        text("font_rankselect_rank", 60, 30, 80, 24),
        node("frame_rankselect_logo", 150, 30),
        text("font_rankselect_teamname", 320, 30, 220, 24),
        text("font_rankselect_lv", 520, 30, 90, 22),
        text("font_rankselect_fighting", 660, 30, 120, 22),
        button("bt_rankselect_teaminfo", r + "bt_rankselect_teaminfo", 820, 30, 110, 44),
    ])


def rank_team_info():
    r = "rank/"
    return layer("rank_team_info", [
        sprite(None, r + "bg_rankteaminfo_dim.png", 480, 320, 960, 640),
        sprite(None, r + "bg_rankteaminfo_panel.png", 480, 330, 470, 590),
        node("frame_rankteaminfo_court", 480, 335),
        button("bt_rankteaminfo_close", r + "bt_rankteaminfo_close", 690, 62, 56, 56),
    ])


# ---- the honours and the achievements ----

def memorial():
    m = "memorial/"

    def panel(side, x, caption_y):
        return node("frame_memorial_" + side, x, 330, children=[
            sprite("bg_memorial_" + side, m + "bg_memorial_panel.png", 0, 0, 260, 400),
            sprite(None, m + "bg_memorial_%s_mark.png" % side, 0, -40, 160, 160),
            button("bt_memorial_" + side, m + "bt_memorial_" + side, 0, caption_y, 200, 60)])
    return layer("memorial", [
        sprite("bg_memorial_bg", m + "bg_memorial_bg.png", 480, 320, 960, 640),
        sprite(None, m + "bg_memorial_title.png", 480, 60, 300, 56),
        panel("rank", -135, 130),
        panel("achi", 1095, 130),
        button("bt_memorial_close", m + "bt_memorial_close", 918, 40, 64, 64),
    ])


ACHIEVEMENT_TYPES = ("game", "collect", "gold", "lv", "other")


def achievement():
    c = "achievement/"
    tabs = []
    for k, name in enumerate(ACHIEVEMENT_TYPES):
        x = 130 + k * 150
        tabs.append(node("frame_achievement_" + name, x, 100, visible=False, children=[
            sprite(None, c + "bg_achievement_tab_light.png", 0, 0, 150, 60)]))
        tabs.append(button("bt_achievement_" + name, c + "bt_achievement_" + name, x, 100, 140, 48))
    return layer("achievement", [
        sprite("bg_achievement_bg", c + "bg_achievement_bg.png", 480, 320, 960, 640),
        sprite(None, c + "bg_achievement_title.png", 200, 36, 300, 56),
        sprite(None, c + "bg_achievement_barframe.png", 640, 36, 212, 33),
        node("frame_achievement_exp", 640, 36),  # the bar is centred on it, in its frame
        text("font_achievement_exp", 640, 36, 120, 22),
        *tabs,
        sprite(None, c + "bg_achievement_list.png", 480, 362, 920, 470),
        node("frame_achievement_content", 30, 135),
        button("bt_achievement_close", c + "bt_achievement_close", 918, 40, 64, 64),
    ])


def frameachievement_selection():
    c = "achievement/"
    return node("frameachievement_selection", children=[
        sprite(None, c + "bg_frameachievement.png", 450, 30, 890, 56),
        sprite(None, c + "bg_frameachievement_cup.png", 40, 30, 44, 44),
        text("font_frameachievement_name", 160, 18, 180, 24),
        text("font_frameachievement_content", 160, 44, 200, 22),
        sprite(None, c + "bg_frameachievement_gold.png", 470, 30, 32, 32),
        text("font_frameachievement_number", 550, 30, 110, 22),
        sprite("bg_frameachievement_finish", c + "bg_frameachievement_finish.png", 700, 30, 110, 44, visible=False),
        sprite("bg_frameachievement_unfinish", c + "bg_frameachievement_unfinish.png", 700, 30, 110, 44,
               visible=False),
        button("bt_frameachievement_get", c + "bt_frameachievement_get", 830, 30, 100, 44),
    ])


def run():
    for name, build in (("match_arena", match_arena), ("match_arena_team_selection", match_arena_team_selection),
                        ("match_arena_news_selection", match_arena_news_selection), ("rank", rank),
                        ("rank_selection", rank_selection), ("rank_team_info", rank_team_info),
                        ("memorial", memorial), ("achievement", achievement),
                        ("frameachievement_selection", frameachievement_selection)):
        emit(name, build())
