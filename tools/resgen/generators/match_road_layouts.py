"""Writes the layout descriptions of the match road into tools/layouts/: the
small pitch "universal_court", the versus screen "battle_prepare_teaminfo"
and its loading display "battle_prepare_roleinfo", the world tour
"match_continents" with its tile "match_continents_selection", the stage map
"match_map" with its country map "match_map_selection", stage button
"match_mapicon_selection" and flag tile "match_mapicon_flag_selection".
tools/layout-fixture turns each into its document; boot_images
(match_road_pictures) then draws the pictures they name. Positions are in
the design's pixels with y down: children of a layer from its top-left,
children of an empty node from its centre."""

from resgen import cover, layout, stage_buttons
from resgen.generators import earlier_match_screens

# The stage map's reward boxes and the stage button's unlock pieces are kept from the last description.
KEEPS = ["tools/layouts/match_map.json", "tools/layouts/match_mapicon_selection.json"]
WRITES = ["tools/layouts/%s.json" % n for n in (
    "battle_prepare_roleinfo", "battle_prepare_teaminfo", "match_continents", "match_continents_selection",
    "match_map", "match_map_selection", "match_mapicon_flag_selection", "match_mapicon_selection", "universal_court")]


# Buttons here have no disabled look.
road = layout.Builders(layout.DESIGN, disabled=None)
at, node, text, sprite, button, layer = road.at, road.node, road.text, road.sprite, road.button, road.layer
SWITCH_SHEET = "match/mapicon_switch.plist"


def switch(name, x, y, w, h):
    """A switch of the toolkit: its four looks are frames of one sheet."""
    return road.switch(name, SWITCH_SHEET, x, y, w, h, looks={
        "normalOn": "sw_on.png", "selectedOn": "sw_on_s.png", "normalOff": "sw_off.png", "selectedOff": "sw_off_s.png",
        "disabled": "sw_off.png"})


PICTURES = {}


def picture(uri, w, h):
    PICTURES[uri] = (w, h)


def write(name, root, pictures):
    desc = {"pictures": [{"uri": "res/ui/Resources/" + p, "w": w, "h": h} for p, (w, h) in sorted(pictures.items())],
            "documents": [layout.document(name, root)]}
    if any(m.get("class") == "KilnSwitch" for m in layout.members(root)):
        desc["sheets"] = [{"uri": "res/ui/Resources/" + SWITCH_SHEET,
                           "frames": [{"name": f, "w": stage_buttons.RING, "h": stage_buttons.RING}
                                      for f in ("sw_on.png", "sw_on_s.png", "sw_off.png", "sw_off_s.png")]}]
    layout.write(name, earlier_match_screens.with_earlier_members(name, desc))


def pictures_of(member, found):
    """Every picture a member names, with its size (a button's three)."""
    frames = member.get("frames", {})
    w, h = member["size"][0], member["size"][1]
    for _, (_, pic) in frames.items():
        if pic:
            found[pic] = (w, h)
    for key in ("normalOff", "selectedOff"):
        if key in member.get("props", {}):
            found[member["props"][key]] = (w, h)
    for c in member.get("children", []):
        pictures_of(c, found)
    return found


def emit(name, root):
    write(name, root, pictures_of(root, {}))


# ---- the small pitch ----

def universal_court():
    # Heads stand at twice the slot table from the content frame: the keeper at
    # (0, 0), the forwards up to 330 above it.
    return node("universal_court", children=[
        sprite("bg_framecourt", "court/bg_framecourt.png", 0, 0, 400, 440),
        node("frame_framecourt_role_content", 0, 170)])


# ---- the versus screen ----

def team_panel(side, x0, flip):
    s = -1 if flip else 1
    return [
        sprite("bg_vs_panel_" + side, "battle/bg_vs_panel_%s.png" % side, x0 + s * 150, 70, 300, 110),
        node("icon_vs_logo_" + side, x0 + s * 55, 70, w=80, h=80),
        text("font_vs_name_" + side, x0 + s * 190, 42, 190, 22),
        text("font_vs_lv_" + side, x0 + s * 190, 72, 120, 20),
        text("font_vs_fight_" + side, x0 + s * 190, 100, 160, 20),
        node("frame_vs_" + side, x0 + s * 240, 370, scale=0.6),
    ]


def battle_prepare_teaminfo():
    rows = []
    for k in range(1, 6):
        y = 230 + (k - 1) * 44
        rows.append(sprite("bg_vs_row_%d" % k, "battle/bg_vs_row.png", 480, y, 200, 36))
        rows.append(text("font_vs_%d_L" % k, 430, y, 90, 20))
        rows.append(text("font_vs_%d_R" % k, 530, y, 90, 20))
    return layer("battle_prepare_teaminfo", [
        sprite("bg_vs_bg", "battle/bg_vs_bg.png", 480, 320, 960, 640),
        *team_panel("L", 0, False),
        *team_panel("R", 960, True),
        sprite("bg_vs_badge", "battle/bg_vs_badge.png", 480, 120, 120, 100),
        *rows,
        button("bt_vs_back", "battle/bt_vs_back", 60, 596, 80, 56),
        node("frame_prepare_botton", 480, 596, children=[button("bt_vs_start", "battle/bt_vs_start", 0, 0, 200, 64)]),
    ])


def ready_side(side, x):
    return node("frame_bg_" + side, x, 300, visible=False, children=[
        sprite("bg_ready_panel_" + side, "battle/bg_ready_panel_%s.png" % side, 0, 0, 420, 440),
        node("icon_ready_logo_" + side, -150, -175, w=80, h=80),
        text("font_ready_name_" + side, 40, -175, 220, 24),
        node("frame_ready_%s_content" % side, -60, -120)])


def battle_prepare_roleinfo():
    dots = [sprite("bg_battle_prepare_point_%d" % k, "battle/bg_battle_prepare_point.png", 548 + k * 14, 520, 10, 10,
                   visible=False) for k in (1, 2, 3)]
    return layer("battle_prepare_roleinfo", [
        sprite("bg_battle_prepare_bg", "battle/bg_battle_prepare_bg.png", 480, 320, 960, 640),
        ready_side("L", 240),
        ready_side("R", 720),
        sprite("bg_battle_prepare_loading", "battle/bg_battle_prepare_loading.png", 480, 520, 120, 24),
        *dots,
        node("frame_battle_prepare_bar", 480, 560, children=[
            sprite("bg_battle_prepare_barframe", "battle/bg_battle_prepare_barframe.png", 0, 0, 496, 28),
            node("frame_battle_prepare_ball", -240, -14, children=[
                sprite("bg_battle_prepare_ball", "battle/bg_battle_prepare_ball.png", 0, 0, 30, 30)])]),
        text("font_battle_prepare_percent", 480, 596, 80, 22),
    ])


# ---- the world tour ----

def match_continents():
    return layer("match_continents", [
        sprite("bg_continents_bg", "continents/bg_continents_bg.png", 480, 320, 960, 640),
        sprite("bg_continents_title", "continents/bg_continents_title.png", 480, 44, 300, 56),
        node("frame_continents_point", 480, 340),
        button("bt_continents_close", "continents/bt_continents_close", 910, 44, 64, 64),
    ])


def match_continents_selection():
    # A continent's picture reaches up over the title band with its name.
    pics = [sprite("bg_framecontinents_%d" % k, "continents/bg_framecontinents_%d.png" % k, 0, -40, 400, 340,
                   visible=False) for k in range(1, 6)]
    return node("match_continents_selection", children=[
        sprite("bg_framecontinents_setcolor_2", "continents/bg_framecontinents_setcolor_2.png", 0, 0, 420, 440),
        sprite("bg_framecontinents_setcolor_1", "continents/bg_framecontinents_setcolor_1.png", 0, -190, 380, 40),
        *pics,
        sprite("bg_framecontinents_lock", "continents/bg_framecontinents_lock.png", 0, -20, 96, 110, visible=False),
        button("bt_main_normal", "continents/bt_main_normal", -130, 175, 116, 52),
        button("bt_main_difficult", "continents/bt_main_difficult", 0, 175, 116, 52),
        button("bt_main_verydifficult", "continents/bt_main_verydifficult", 130, 175, 116, 52),
    ])


# ---- the stage map ----

def match_map():
    """The result screen's boxes, kept as they are, with the stage map around them."""
    old = layout.load("match_map")
    root = old["documents"][0]["root"]
    # The box glow of each degree (its light and its box) plays inside the degree's box frame.
    glow = {}
    for m in layout.members(root):
        if m.get("name", "").startswith(("bg_match_box_light_", "bg_diamond_")) and m.get("kind") == "CCSprite":
            m["pos"] = at(0, 0)
            glow[m["name"]] = m
    boxes = [node("frame_match_map_box_%d" % d, 880, 530, visible=False,
                  children=[glow["bg_match_box_light_%d" % d], glow["bg_diamond_%d_2" % d]]) for d in (1, 2, 3)]
    titles = [sprite("title_main_%d" % d, "match/title_main_%d.png" % d, 330, 34, 220, 44, visible=False)
              for d in (1, 2, 3)]
    banners = [sprite("bg_main_national_banner_%d" % d, "match/bg_main_national_banner.png", 880, 150, 120, 30,
                      visible=False) for d in (1, 2, 3)]
    panel = [
        sprite("bg_main_panel", "match/bg_main_panel.png", 790, 340, 320, 420),
        node("icon_main_teamlogo", 690, 230, w=64, h=64),
        sprite("bg_main_label_ability", "match/bg_main_label_ability.png", 760, 210, 24, 24),
        text("font_main_ability", 830, 210, 110, 20),
        sprite("bg_main_label_position", "match/bg_main_label_position.png", 760, 250, 24, 24),
        text("font_main_position", 830, 250, 110, 20),
        text("font_main_introduction", 790, 320, 280, 70),
        sprite("bg_main_label_expend", "match/bg_main_label_expend.png", 680, 400, 24, 24),
        text("font_main_expend", 720, 400, 60, 20),
        sprite("bg_main_label_physical", "match/bg_main_label_physical.png", 800, 400, 24, 24),
        text("font_main_physical", 860, 400, 90, 20),
        sprite("bg_main_label_exp", "match/bg_main_label_exp.png", 680, 440, 24, 24),
        text("font_main_exp", 730, 440, 80, 20),
        sprite("bg_main_label_gold", "match/bg_main_label_gold.png", 800, 440, 24, 24),
        text("font_main_gold", 860, 440, 90, 20),
    ]
    # The kept background's picture is drawn from the design area's corner (resgen.cover).
    background = dict(root["children"][0], anchor=list(cover.CORNER_ANCHOR))
    children = [
        background,
        *titles,
        sprite("bg_main_mapframe", "match/bg_main_mapframe.png", 330, 335, 520, 530),
        node("frame_main_map", 330, 335),
        node("icon_main_flag", 120, 608),
        button("bt_main_left", "match/bt_main_left", 42, 335, 56, 80),
        button("bt_main_right", "match/bt_main_right", 618, 335, 56, 80),
        node("icon_main_country", 700, 80, w=72, h=72),
        node("icon_main_countryname", 790, 80, w=120, h=30),
        button("bt_matchmap_nationalteam", "match/bt_matchmap_nationalteam", 880, 92, 90, 90, visible=False),
        sprite("bg_matchmap_country_s", "match/bg_matchmap_country_s.png", 880, 92, 100, 100, visible=False),
        sprite("bg_main_natn_logo_challenge", "match/bg_main_natn_badge.png", 910, 58, 40, 40),
        *banners,
        *panel,
        node("frame_match_map_bar", 740, 530, w=196, h=16),
        sprite("bg_main_bar_frame", "match/bg_main_bar_frame.png", 740, 530, 204, 24),
        *boxes,
        sprite("bg_diamond_1", "match/bg_diamond_1.png", 880, 530, 72, 60, visible=False),
        sprite("bg_diamond_1_3", "match/bg_diamond_1_3.png", 880, 530, 72, 60, visible=False),
        button("bt_match_map_diamond", "match/bt_match_map_diamond", 880, 530, 80, 70, visible=False),
        button("bt_match_map_diamond_tips", "match/bt_match_map_diamond_tips", 880, 530, 80, 70, visible=False),
        button("bt_main_start", "match/bt_main_start", 790, 594, 200, 60),
        button("bt_main_close", "match/bt_main_close", 918, 40, 64, 64),
    ]
    return {"kind": "CCLayer", "name": "match_map", "size": [960, 640, 0], "anchor": [0, 0], "children": children}


def match_map_selection():
    # Stage buttons stand at twice the table's (x, y) from the content frame,
    # the map's bottom-left corner: the table spans x 21 to 205, y -222 to -27.
    return node("match_map_selection", children=[
        node("icon_map_country", 0, 0, scale=2),
        node("frame_map_country_content", -250, 255)])


def match_mapicon_selection():
    """The result screen's unlock pieces, kept (its second name text `font_icon_teamname_<s>_1` among them), with
    the switch, the logo and the name frames."""
    old = layout.load("match_mapicon_selection")
    root = old["documents"][0]["root"]
    frame = [c for c in root["children"] if c.get("name") == "frame_mapicon"][0]
    kept = []
    for c in frame["children"]:
        if c.get("name", "").startswith("frame_icon_teamname_") or c.get("name") in ("bt_switch_icon", "icon_icon"):
            continue
        if c.get("name") not in ("frame_icon_icon",):
            c["visible"] = False
        kept.append(c)
    for c in kept:
        if c.get("name") == "frame_icon_icon":
            c["size"] = [stage_buttons.CREST, stage_buttons.CREST, 0]
        elif c.get("name", "").startswith("bg_people_"):
            c["size"] = [stage_buttons.PLATE_W, stage_buttons.PLATE_H, 0]
        elif c.get("name", "").startswith("font_icon_teamname_"):
            c["size"] = [stage_buttons.PLATE_W - 4, stage_buttons.PLATE_H - 2, 0]
    w, h = stage_buttons.PLATE_W, stage_buttons.PLATE_H
    frames = []
    for s, (x, y) in sorted(stage_buttons.PLATES.items()):
        # A sized node's children stand from its top-left: the plate and its text at the frame's centre.
        frames.append(node("frame_icon_teamname_%d" % s, x, y, w=w, h=h, visible=False, children=[
            sprite("bg_icon_teamname_%d" % s, "match/bg_people_name.png", w // 2, h // 2, w, h),
            text("font_icon_teamname_%d" % s, w // 2, h // 2, w - 4, h - 2)]))
    # The crest over the badge picture the unlock scales in, the names over both; the club sheet's
    # crests are drawn large for the panels, so the button's holder shrinks them to its ring.
    badge = [c for c in kept if c.get("name") == "frame_icon_icon"]
    pieces = [c for c in kept if c.get("name") != "frame_icon_icon"]
    ring = stage_buttons.RING
    frame["children"] = [switch("bt_switch_icon", 0, 0, ring, ring)] + badge + \
        [node("icon_icon", 0, 0, w=64, h=64, scale=stage_buttons.CREST_SCALE)] + pieces + frames
    return root


def match_mapicon_flag_selection():
    return node("match_mapicon_flag_selection", children=[
        button("bt_mapicon_flag", "match/bt_mapicon_flag", 0, 0, 64, 48),
        node("frame_mapicon_flag", 0, 0, w=56, h=40),
        sprite("bg_mapicon_flag_red", "match/bg_mapicon_flag_red.png", 0, 0, 68, 52, visible=False)])


def run():
    for name, build in (("universal_court", universal_court), ("battle_prepare_teaminfo", battle_prepare_teaminfo),
                        ("battle_prepare_roleinfo", battle_prepare_roleinfo), ("match_continents", match_continents),
                        ("match_continents_selection", match_continents_selection), ("match_map", match_map),
                        ("match_map_selection", match_map_selection), ("match_mapicon_selection", match_mapicon_selection),
                        ("match_mapicon_flag_selection", match_mapicon_flag_selection)):
        emit(name, build())
