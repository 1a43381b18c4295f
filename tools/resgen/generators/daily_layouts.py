"""Writes the layout descriptions of the daily screens into tools/layouts/:
the activity centre with its tab, notice and level-gift rows, the daily
quests with their rows, the sign-in calendar with its cells, and the lottery
wheel with its bulb. tools/layout-fixture turns each into its document and
placeholder pictures; boot_images then draws the pictures.

Positions are the layout editor's: y grows upward from the parent's origin."""
from resgen import layout
from resgen.generators import earlier_hub_screens
from resgen.layout import editor

WRITES = ["tools/layouts/%s.json" % n for n in (
    "activity", "activity_betatest_selection", "activity_giftlevel_selection", "activity_selection", "daily",
    "daily_selection", "lottery", "lottery_light", "sign", "sign_selection")]
RES = "res/ui/Resources/"
node, sprite, button, switch, layer, widget = (editor.node, editor.sprite, editor.button, editor.switch, editor.layer,
                                               editor.widget)


def doc(uri, root):
    return layout.document(None, root, uri=RES + uri)


def write(name, documents, pictures, sheets=()):
    desc = {"pictures": [{"uri": RES + p, "w": w, "h": h} for p, w, h in pictures], "documents": documents}
    if sheets:
        desc["sheets"] = [{"uri": RES + s, "frames": [{"name": n, "w": w, "h": h} for n, w, h in frames]}
                          for s, frames in sheets]
    if name == "activity":
        # The cumulative-recharge and daily-reward tabs come from the earlier hub screens.
        earlier_hub_screens.add_tab_panels(desc)
    layout.write(name, desc)


def pictures_of(*members):
    """Every image a member tree names, with its size from the member."""
    return layout.pictures_of(*members, first=True)


def switch_sheet(sheet, w, h):
    return (sheet, [(n, w, h) for n in ("on.png", "on_s.png", "off.png", "off_s.png")])


def activity():
    a = "activity/"
    close = button("bt_activity_close", a + "bt_activity_close", 445, 290, 48, 48)
    # Panel 1: the notices list; the scroll view hangs from its content frame's top-left.
    p1 = node("frame_activity_type_1", visible=False, children=[
        sprite(None, a + "bg_activity_type_1.png", 135, -10, 670, 580),
        node("frame_activity_type_1_content", -195, 270)])
    # Panel 2: the gold exchange (coins for crystals).
    p2 = node("frame_activity_type_2", visible=False, children=[
        sprite(None, a + "bg_activity_type_2.png", 135, -10, 670, 580),
        sprite(None, a + "bg_activity_type_5_coins.png", 135, 110, 300, 200),
        node("font_activity_type_5_1", 135, -40, w=300, h=24),
        node("font_activity_type_5_2", 135, -80, w=300, h=24),
        node("font_activity_type_5_3", 135, -120, w=300, h=24),
        button("bt_activity_type_5_recharge", a + "bt_activity_type_5_recharge", 135, -200, 200, 60,
               selector="bt_activity_type_6_recharge")])
    # Panel 3: the level gifts, a banner and the rows below it.
    p3 = node("frame_activity_type_3", visible=False, children=[
        sprite(None, a + "bg_activity_type_2.png", 135, -10, 670, 580),
        sprite(None, a + "bg_activity_type_3_banner.png", 135, 220, 640, 100),
        node("frame_activity_type_3_content", -190, 165)])
    # Panel 4: free energy, the drink bottles and the two looks of the claim.
    p4 = node("frame_activity_type_4", visible=False, children=[
        sprite(None, a + "bg_activity_type_2.png", 135, -10, 670, 580),
        sprite("bg_activity_type_4_get", a + "bg_activity_type_4_get.png", 135, 90, 320, 220),
        sprite("bg_activity_type_4_got", a + "bg_activity_type_4_got.png", 135, 90, 320, 220, visible=False),
        node("font_activity_type_4", 135, -70, w=400, h=28),
        button("bt_activity_type_4_get", a + "bt_activity_type_4_get", 135, -170, 200, 60)])
    mm = node("frame_activity_MM", 480, 320, children=[
        sprite(None, a + "bg_activity.png", 0, 0, 960, 640),
        node("frame_activity_leftside", -470, 280),
        p1, p2, p3, p4, close])
    root = layer("activity", [mm])

    tab_sheet = a + "activity_tab.plist"
    captions = [sprite("frame_activityselection_%d" % t, a + "frame_activityselection_%d.png" % t, 137, -62, 200, 60,
                       visible=False) for t in range(1, 5)]
    tab = widget("activity_selection", [
        switch("bt_activity_type", tab_sheet, 137, -62, 260, 116),
        sprite("bg_activity_type_s", a + "bg_activity_type_s.png", 137, -62, 270, 122, visible=False)] + captions)

    beta_sheet = a + "activitybeta_switch.plist"
    titles = [sprite("frame_activitybeta_%d" % p, a + "frame_activitybeta_%d.png" % p, 300, -70, 560, 110, visible=False)
              for p in range(1, 9)]
    drawer = node("frame_activitybeta_drawer", 330, -90, visible=False, children=[
        sprite(None, a + "bg_activitybeta_drawer.png", 0, -40, 640, 180),
        node("font_activitybeta", -300, 35, w=600, h=150)])
    beta = widget("activity_betatest_selection",
                  [drawer, switch("bt_activitybeta", beta_sheet, 330, -70, 640, 130)] + titles)

    gift = widget("activity_giftlevel_selection", [
        sprite(None, a + "bg_giftlevel.png", 325, -47, 640, 90),
        node("font_activityselect", 100, -47, w=200, h=24),
        node("frame_activityselect_gift", 225, -47),
        sprite("frame_giftlevel_0", a + "frame_giftlevel_0.png", 490, -47, 60, 60, visible=False),
        sprite("frame_giftlevel_1", a + "frame_giftlevel_1.png", 490, -47, 60, 60, visible=False),
        button("bt_activityselect_get", a + "bt_activityselect_get", 575, -47, 110, 46)])

    write("activity", [doc("activity.ccb", root)], pictures_of(root))
    write("activity_selection", [doc("activity_selection.ccb", tab)], pictures_of(tab),
          [switch_sheet(tab_sheet, 260, 116)])
    write("activity_betatest_selection", [doc("activity_betatest_selection.ccb", beta)], pictures_of(beta),
          [switch_sheet(beta_sheet, 640, 130)])
    write("activity_giftlevel_selection", [doc("activity_giftlevel_selection.ccb", gift)], pictures_of(gift))


# The gift boxes' places as the box timeline sets them (x from the left, y up from the bottom).
BOX_X = (214, 352, 554, 850)
BOX_Y = 527


def daily():
    d = "daily/"
    members = [sprite(None, d + "bg_daily.png", 480, 320, 960, 640)]
    for i, x in enumerate(BOX_X, 1):
        members += [
            sprite("bg_daily_%d_1" % i, d + "bg_daily_box_1.png", x, BOX_Y, 80, 80),
            sprite("frame_daily_%d_2" % i, d + "frame_daily_box_2.png", x, BOX_Y, 80, 80, visible=False),
            sprite("bg_daily_%d_3" % i, d + "bg_daily_box_3.png", x, BOX_Y, 80, 80, visible=False),
            button("bt_daily_%d" % i, d + "bt_daily_box", x, BOX_Y, 84, 84)]
    # The box effect's layers, hidden until it plays.
    for i, x in enumerate(BOX_X, 1):
        members += [sprite("bg_daily_gift_%d_light" % i, d + "bg_daily_gift_light.png", x, BOX_Y, 110, 110,
                           visible=False),
                    sprite("bg_daily_gift_%d_box" % i, d + "bg_daily_gift_box.png", x, BOX_Y, 80, 80, visible=False)]
    members += [
        sprite(None, d + "bg_daily_exp_track.png", 480, 470, 780, 22),
        node("frame_daily_exp", 480, 470),
        node("frame_daily_content", 32, 440),
        button("bt_daily_question", d + "bt_daily_question", 60, 600, 48, 48),
        button("bt_daily_close", d + "bt_daily_close", 915, 600, 48, 48)]
    root = layer("daily", members)
    row = widget("daily_selection", [
        sprite(None, d + "bg_daily_selection.png", 447, -48, 890, 94),
        node("font_daily_selection_name", 260, -30, w=260, h=24),
        node("font_daily_selection_activity", 260, -66, w=200, h=22),
        node("frame_daily_selection_icon", 50, -48),
        node("font_daily_selection_reward", 470, -48, w=140, h=24),
        node("font_daily_selection_complete", 620, -48, w=100, h=24),
        node("frame_daily_selection_1", 790, -48, visible=False, children=[
            button("bt_daily_selection_go", d + "bt_daily_selection_go", 0, 0, 120, 50)]),
        node("frame_daily_selection_2", 790, -48, visible=False, children=[
            button("bt_daily_selection_receive", d + "bt_daily_selection_receive", 0, 0, 120, 50)]),
        sprite("frame_daily_selection_3", d + "frame_daily_selection_3.png", 790, -48, 110, 60, visible=False)])
    write("daily", [doc("daily.ccb", root)], pictures_of(root))
    write("daily_selection", [doc("daily_selection.ccb", row)], pictures_of(row))


def sign():
    s = "sign/"
    root = layer("sign", [
        sprite(None, s + "bg_sign.png", 480, 320, 900, 420),
        node("frame_signin_content", 132, 330),
        button("bt_sign_close", s + "bt_sign_close", 900, 500, 48, 48)])
    cell = widget("sign_selection", [
        sprite(None, s + "bg_sign_selection.png", 0, 0, 108, 180),
        node("font_sign_selection_day", 0, 70, w=90, h=22),
        node("frame_sign_selection_signingift", 0, 10),
        node("font_sign_selection_count", 0, -30, w=90, h=20),
        button("bt_sign_selection_tips", s + "bt_sign_selection_tips", 0, 10, 80, 80),
        sprite("bg_sign_selection_today", s + "bg_sign_selection_today.png", 0, 0, 112, 184, visible=False),
        node("frame_sign_selection_reward", 0, -64, visible=False, children=[
            button("bt_sign_selection", s + "bt_sign_selection", 0, 0, 92, 36)]),
        sprite("bg_sign_selection_get", s + "bg_sign_selection_get.png", 0, 10, 90, 90, visible=False)])
    write("sign", [doc("sign.ccb", root)], pictures_of(root))
    write("sign_selection", [doc("sign_selection.ccb", cell)], pictures_of(cell))


def lottery():
    l = "lottery/"
    # The prize ring: 5 x 5 places 88 apart; the bulb ring 22 x 22 places 22 apart,
    # both hanging from their frame's top-left corner.
    root = layer("lottery", [
        sprite(None, l + "bg_lottery.png", 480, 320, 620, 620),
        node("frame_framelottery_1", 480 - 231, 320 + 231),
        node("frame_framelottery_2", 480 - 176, 320 + 176),
        button("bt_lottery_bt", l + "bt_lottery_bt", 480, 320, 200, 200),
        button("bt_lottery_close", l + "bt_lottery_close", 770, 600, 48, 48)])
    bulb = widget("lottery_light", [
        sprite(None, l + "bg_light_off.png", 0, 0, 18, 18),
        sprite("bg_light_on", l + "bg_light_on.png", 0, 0, 18, 18, visible=False)])
    write("lottery", [doc("lottery.ccb", root)], pictures_of(root))
    write("lottery_light", [doc("lottery_light.ccb", bulb)], pictures_of(bulb))


def run():
    activity()
    daily()
    sign()
    lottery()
