"""Writes the layout descriptions of the management centre into tools/layouts/:
the centre "team" with its swap panel "team_adjust" and power badge
"universal_fight_change", the formation screen "team_formation" with its tile
"team_formation_selection", and the tactics screen "team_tactical" with its
tile "team_tactical_selection". It also adds the tiles' property-row members
to the shared row "universal_rolename_selection" (keeping its own).
tools/layout-fixture turns each into its document; managecenter_images
draws the pictures they name. Positions are the design's pixels with y down:
children of a layer from its top-left, children of an empty node from its centre."""

from resgen import layout
from resgen.layout import design

# The shared row keeps its own members; the tiles' rows are put in afresh.
KEEPS = ["tools/layouts/universal_rolename_selection.json"]
WRITES = ["tools/layouts/%s.json" % n for n in (
    "team", "team_adjust", "universal_fight_change", "team_formation", "team_formation_selection", "team_tactical",
    "team_tactical_selection", "universal_rolename_selection")]
UI = "team/"


at, node, text, sprite, button, layer = design.at, design.node, design.text, design.sprite, design.button, \
    design.layer
def write(name, root):
    layout.write(name, {"pictures": layout.picture_list(layout.pictures_of(root)),
                        "documents": [layout.document(name, root)]})


# ---- the centre ----

def team():
    # The three panels the opening timeline slides stand in anchors of their
    # own, so that the timeline's end points land where the design wants them.
    # The radar moves its host to (150, -380) in this group and draws round (119, 119) from
    # there; the host is scaled 5 times, so the centre stands at (745, 215) in the group.
    cx, cy = 745, 215
    places = {1: (cx, cy - 125), 2: (cx + 125, cy - 40), 3: (cx - 125, cy - 40), 4: (cx - 80, cy + 110),
              5: (cx + 80, cy + 110)}
    buttons = node("frame_managecenter_button", 0, 0, children=[
        sprite("bg_managecenter_button", UI + "bg_managecenter_button.png", 0, 0, 500, 80)] + [
        button("bt_managecenter_%d" % k, UI + "bt_managecenter_%d" % k, -200 + 82 * (k - 1), 0, 76, 64)
        for k in range(1, 6)] + [button("bt_managecenter_q", UI + "bt_managecenter_q", 210, 0, 40, 40)])
    info = node("frame_managecenter_info", 20, 35, children=[
        sprite("bg_managecenter_info", UI + "bg_managecenter_info.png", cx, cy, 330, 320),
        node("frame_managecenter_nature", 0, 0, scale=5)] + [
        sprite("bg_managecenter_label_%d" % k, UI + "bg_managecenter_label_%d.png" % k, x, y - 20, 64, 22)
        for k, (x, y) in places.items()] + [
        text("font_managecenter_%d" % k, x, y, 60) for k, (x, y) in places.items()] + [
        # The button bar belongs to the main view; its timeline ends at (710, -67) in this anchor.
        node("frame_managecenter_button_anchor", -30, 605, children=[buttons])])
    header = node("frame_managecenter_header", 0, 0, children=[
        sprite("bg_managecenter_header", UI + "bg_managecenter_header.png", 480, 34, 960, 68),
        text("font_managecenter_leadpower", 560, 34, 120), text("font_managecenter_fightpower", 760, 34, 120),
        sprite("bg_managecenter_lead", UI + "bg_managecenter_lead.png", 500, 34, 40, 40),
        sprite("bg_managecenter_power", UI + "bg_managecenter_power.png", 700, 34, 40, 40)])
    edit_header = node("frame_formation_header", 0, 0, visible=False, children=[
        sprite("bg_formation_header", UI + "bg_managecenter_header.png", 480, 34, 960, 68),
        text("font_lineup_leadership", 560, 34, 120), text("font_lineup_fight", 760, 34, 120),
        sprite("bg_formation_lead", UI + "bg_managecenter_lead.png", 500, 34, 40, 40),
        sprite("bg_formation_power", UI + "bg_managecenter_power.png", 700, 34, 40, 40),
        button("bt_formation_close", UI + "bt_managecenter_close", 920, 34, 56, 56)])
    edit = node("frame_formation_father_content", 0, 0, visible=False, children=[
        node("frame_formation_child_content", 690, 180, scale=0.85),
        node("frame_lineup_content", 440, 292, scale=0.9),
        text("font_lineup_page", 690, 620, 80, 20)])
    return layer("team", [
        sprite("bg_managecenter_bg", UI + "bg_managecenter_bg.png", 480, 320, 960, 640),
        node("frame_managecenter_court_anchor", 0, 0, children=[node("frame_managecenter_court_content", 215, 340)]),
        info,
        node("frame_managecenter_icon_anchor", -140, 500, children=[
            node("frame_managecenter_icon", 670, -370, children=[
                sprite("bg_managecenter_logo", UI + "bg_managecenter_logo.png", 0, 0, 84, 84),
                node("frame_managecenter_teamlogo", 0, 0, w=72, h=72)])]),
        header, edit_header,
        # The club's name and level stand over whichever header bar shows, in both views.
        node("frame_managecenter_club", 0, 0, children=[
            text("font_managecenter_teamname", 190, 22, 280, 24), text("font_managecenter_lv", 130, 50, 80)]),
        edit,
        button("bt_lineup_adjust", UI + "bt_lineup_adjust", 120, 600, 120, 48),
        button("bt_lineup_onebt", UI + "bt_lineup_onebt", 300, 600, 120, 48),
        button("bt_managecenter_close", UI + "bt_managecenter_close", 920, 34, 56, 56),
        sprite("frame_managecenter_best", UI + "bg_managecenter_best.png", 215, 320, 240, 80, visible=False),
        node("frame_managecenter_fightchange", 215, 300)])


# The tactic rows' plate (drawn with the tiles' pictures) and its width inside the 225-wide tile.
TACTIC_ROW, TACTIC_ROW_W = UI + "bg_frametactical_row.png", 210

ATTRS = ["spe", "str", "sho", "int", "ste", "pas", "dri", "awa", "fig"]


def team_adjust():
    rows = []
    for k in range(1, 10):
        y = -108 + 24 * (k - 1)
        rows += [text("font_lineup_l_%d" % k, -95, y, 50), text("font_lineup_name_l_%d" % k, -45, y, 40),
                 text("font_lineup_name_r_%d" % k, 45, y, 40), text("font_lineup_r_%d" % k, 95, y, 50)]
    marks = []
    for group, pic in (("up", "bg_lineup_up"), ("down", "bg_lineup_down"), ("equal", "bg_lineup_equal")):
        marks.append(node("frame_lineup_" + group, 0, 0, visible=False, children=[
            sprite("frame_lineup_%s_%d" % (group, k), UI + pic + ".png", 130, -108 + 24 * (k - 1), 16, 16,
                   visible=False) for k in range(1, 10)]))
    return node("team_adjust", children=[
        sprite("bg_lineup_panel", UI + "bg_lineup_panel.png", 0, 0, 530, 250),
        sprite("bg_lineup_card_l", UI + "bg_lineup_card.png", -190, -8, 120, 160),
        sprite("bg_lineup_card_r", UI + "bg_lineup_card.png", 190, -8, 120, 160),
        node("frame_lineup_card_l", -190, -8, scale=0.8), node("frame_lineup_card_r", 190, -8, scale=0.8),
        button("bt_lineup_leftcard", UI + "bt_lineup_card", -190, -8, 120, 160),
        button("bt_lineup_rightcard", UI + "bt_lineup_card", 190, -8, 120, 160),
        sprite("frame_lineup_hide_1", UI + "bg_lineup_hide.png", -190, -8, 120, 160),
        sprite("frame_lineup_hide", UI + "bg_lineup_hide.png", 190, -8, 120, 160),
        sprite("bg_lineup_twinkle_1", UI + "bg_lineup_twinkle.png", -190, -8, 128, 168),
        sprite("bg_lineup_twinkle", UI + "bg_lineup_twinkle.png", 190, -8, 128, 168),
        sprite("bg_lineup_takeoff", UI + "bg_lineup_takeoff.png", -190, -100, 90, 26, visible=False),
        text("font_lineup_leader_l", -190, 100, 80), text("font_lineup_att_l", -190, 82, 80),
        text("font_lineup_leader_r", 190, 100, 80), text("font_lineup_att_r", 190, 82, 80),
        button("bt_lineup_replace", UI + "bt_lineup_replace", 0, 108, 110, 36)] + rows + marks)


def universal_fight_change():
    return node("universal_fight_change", children=[
        sprite("bg_fightchange_green", UI + "bg_fightchange_green.png", 0, 0, 220, 64, visible=False),
        sprite("bg_fightchange_red", UI + "bg_fightchange_red.png", 0, 0, 220, 64, visible=False),
        text("font_fightchange", 30, 0, 120, 32)])


# ---- formations and tactics ----

def team_formation():
    return layer("team_formation", [
        sprite("bg_formation_bg", UI + "bg_formation_bg.png", 480, 320, 960, 640),
        node("frame_formation_content", 40, 78, scale=0.92),
        node("frame_formation_dot", 480, 618),
        button("bt_formation_close", UI + "bt_managecenter_close", 920, 34, 56, 56)])


def team_formation_selection():
    # Children stand round the tile's centre; the tile's origin is its top-left corner.
    return node("team_formation_selection", children=[node("frame_frameformation_body", 112, 280, children=[
        sprite("bg_frameformation", UI + "bg_frameformation.png", 0, 0, 225, 560),
        button("bt_frameformation_formation", UI + "bt_frameformation", 0, 0, 225, 560),
        text("font_frameformation_formation", -55, -262, 120, 26), text("font_frameformation_level", 25, -262, 60),
        node("frame_frameformation_court", 0, -10, children=[
            sprite("bg_frameformation_court", UI + "bg_frameformation_court.png", 0, -100, 210, 230)]),
        node("frame_frameformation_exp", 0, 272, w=162, h=10),
        # A row's position name is centred on the row's origin: far enough in for "RWB" to stay inside.
        node("frame_frameformation_list_content", -86, 14),
        sprite("frame_frameformation_current", UI + "bg_frame_current.png", 80, -262, 50, 22, visible=False)])])


def team_tactical():
    return layer("team_tactical", [
        sprite("bg_tactical_bg", UI + "bg_formation_bg.png", 480, 320, 960, 640),
        node("frame_tactical_content", 40, 90, scale=0.92),
        button("bt_tactical_close", UI + "bt_managecenter_close", 920, 34, 56, 56)])


def team_tactical_selection():
    return node("team_tactical_selection", children=[node("frame_frametactical_body", 112, 260, children=[
        sprite("bg_frametactical_bg", UI + "bg_frametactical.png", 0, 0, 225, 520),
        button("bt_frametactical_bg", UI + "bt_frameformation", 0, 0, 225, 520)] + [
        sprite("frame_frametactical_%d" % k, UI + "bg_frametactical_%d.png" % k, 0, -120, 180, 180, visible=False)
        for k in range(1, 5)] + [
        text("font_frametactical_lv", 0, -240, 80),
        # Rows are centred on their plate (150 wide), so the list stands at the tile's middle.
        node("frame_frametactical_list_content", 0, 40),
        node("frame_frametactical_exp", 0, 160, w=162, h=10),
        sprite("frame_frametactical_current", UI + "bg_frame_current.png", 80, -240, 50, 22, visible=False)])])


def rolename_rows():
    """The formation and tactic tiles' rows inside the shared row layout."""
    desc = layout.load("universal_rolename_selection")
    root = desc["documents"][0]["root"]
    # The plate belongs to the plate look frame_framerolename_1, first under everything, which
    # the tiles' rows hide; their own texts are in frame_framerolename_4.
    kids = root["children"]
    plate = [c for c in kids if c.get("name") == "bg_rolename_plate"]
    for c in kids:
        if c.get("name") == "frame_framerolename_1":
            plate = plate or [p for p in c.get("children", []) if p.get("name") == "bg_rolename_plate"]
    kids[:] = [c for c in kids if c.get("name") not in ("bg_rolename_plate", "frame_framerolename_1",
                                                        "frame_framerolename_4", "frame_framerolename_5")]
    kids.insert(0, node("frame_framerolename_1", 0, 0, children=plate))
    kids.append(node("frame_framerolename_4", 0, 0, visible=False, children=[
        text("font_framerolename_4_position", 0, 0, 40), text("font_framerolename_4_property", 20, 0, 160)]))
    # A tactic's row: two properties at 14 pixels on a plate nearly as wide as the tile, its line
    # badge at the plate's left end.
    kids.append(node("frame_framerolename_5", 0, 0, visible=False, children=[
        sprite("bg_framerolename_5_plate", TACTIC_ROW, 0, 0, TACTIC_ROW_W, 28)] + [
        sprite("frame_framerolename_5_" + line, "role/bg_role_%s.png" % line, -TACTIC_ROW_W // 2 + 19, 0, 34, 18,
               visible=False) for line in ("cf", "mf", "df")] + [
        text("font_framerolename_5_property", 16, 0, TACTIC_ROW_W - 50)]))
    desc["pictures"] = [p for p in desc["pictures"] if p["uri"] != "res/ui/Resources/" + TACTIC_ROW] + [
        {"uri": "res/ui/Resources/" + TACTIC_ROW, "w": TACTIC_ROW_W, "h": 28}]
    layout.write("universal_rolename_selection", desc)


def run():
    for name, build in (("team", team), ("team_adjust", team_adjust), ("universal_fight_change", universal_fight_change),
                        ("team_formation", team_formation), ("team_formation_selection", team_formation_selection),
                        ("team_tactical", team_tactical), ("team_tactical_selection", team_tactical_selection)):
        write(name, build())
    rolename_rows()
