"""Writes the layout descriptions of the squad screens and the equipment
screen under tools/layouts/, for tools/layout-fixture: the squad list and its
detail panel ("team_role", "team_role_selection"), the equipment list and its
row ("team_equip", "universal_equip_selection", which keeps the equip
flash's two members), the warehouse and its cell ("team_storage",
"team_storage_selection") and the training centre's equipment screen
("train_equip"). Positions are the layout editor's: y grows upward from a
parent's origin. The pictures they name are drawn by boot_images
(squad_pictures)."""
from resgen.generators import cards_social_layouts as social

WRITES = ["tools/layouts/%s.json" % n for n in (
    "team_role", "team_role_selection", "team_equip", "universal_equip_selection", "team_storage",
    "team_storage_selection", "train_equip")]
Doc, screen, container = social.Doc, social.screen, social.container

# A grid cell of the equipment list and the warehouse; the rows hang from their centre.
CELL_W, CELL_H = 134, 186
ROW_W, ROW_H = 126, 178


def close(d, name, x=925, y=610):
    return d.button(name, x, y, 44, 44, "universal_social/bt_social_close")


def backdrop(d, folder, title):
    return [d.sprite("bg_%s_bg" % title, 480, 320, 960, 640, "team_role/bg_squad_backdrop.png"),
            d.sprite("bg_%s_title" % title, 480, 612, 300, 44, folder + "/bg_%s_title.png" % title)]


# --- squad list -------------------------------------------------------------------

def team_role():
    d = Doc("team_role")
    pages = d.node("frame_teamrole_2_content_f", 14, 582, [d.node("frame_teamrole_2_content_c", 66, -85)])
    c = backdrop(d, "team_role", "teamrole_2") + [
        d.sprite("bg_teamrole_2_pages", 480, 400, 944, 368, "team_role/bg_teamrole_2_pages.png"),
        pages,
        d.sprite("bg_teamrole_2_pagebar", 480, 213, 140, 24, "team_role/bg_teamrole_2_pagebar.png"),
        d.label("font_teamrole_2_page", 480, 213, 100),
        d.node("frame_teamrole_2_roleinfo", 10, 200),
        close(d, "bt_teamrole_2_close")]
    d.write(screen(d, c))


PROPERTY_COLUMNS = 3  # six rows to a column


def team_role_selection():
    d = Doc("team_role_selection")
    c = [d.sprite("bg_teamrole_2_panel", 470, -97, 940, 194, "team_role/bg_teamrole_2_panel.png"),
         d.sprite("bg_teamrole_2_cardstand", 75, -97, 140, 180, "team_role/bg_teamrole_2_cardstand.png"),
         d.node("frame_teamrole_2_card", 75, -97),
         d.label("font_teamrole_2_title", 330, -18, 160)]
    for k in range(1, 19):
        col, row = (k - 1) // 6, (k - 1) % 6
        x, y = 170 + 125 * col, -44 - 26 * row
        c.append(d.label("font_teamrole_2_property_%d" % k, x, y, 40, 20))
        c.append(d.label("font_teamrole_2_%d" % k, x + 62, y, 80, 20))
    c += [d.sprite("bg_teamrole_2_leader", 560, -22, 24, 24, "team_role/bg_teamrole_2_leader.png"),
          d.label("font_teamrole_2_leadership", 600, -22, 50),
          d.sprite("bg_teamrole_2_fight", 660, -22, 24, 24, "team_role/bg_teamrole_2_fight.png"),
          d.label("font_teamrole_2_fight", 705, -22, 60)]
    for k in range(1, 5):
        x = 560 + 64 * (k - 1)
        c.append(d.sprite("bg_teamrole_2_equip_%d" % k, x, -72, 56, 56, "team_role/bg_teamrole_2_equipslot.png"))
        c.append(d.node("frame_teamrole_2_equip_%d" % k, x, -72))
    c += [d.label("font_teamrole_2_introduction", 660, -140, 265, 70),
          d.button("bt_teamrole_2_sell", 870, -60, 100, 44, "team_role/bt_teamrole_2_sell"),
          d.button("bt_teamrole_2_lock", 870, -140, 100, 44, "team_role/bt_teamrole_2_lock")]
    d.write(container(d, c))


# --- equipment list and its row ------------------------------------------------------

def team_equip():
    d = Doc("team_equip")
    c = backdrop(d, "team_equip", "teamequip") + [
        d.sprite("bg_teamequip_list", 480, 308, 950, 570, "team_equip/bg_teamequip_list.png"),
        d.node("frame_teamequip_content", 11, 587),
        d.sprite("bg_teamequip_noequip", 480, 320, 320, 60, "team_equip/bg_teamequip_noequip.png", visible=False),
        close(d, "bt_teamequip_close")]
    d.write(screen(d, c))


def universal_equip_selection():
    d = Doc("universal_equip_selection")
    frames = []
    for n in (1, 2, 3):
        h = 18 + 22 * n
        frames.append(d.sprite("frame_frameequip_property_%d" % n, 0, -86 + h / 2, 112, h,
                               "team_equip/frame_frameequip_property_%d.png" % n, visible=False,
                               children=[d.label("font_frameequip_property_%d" % n, 56, h / 2, 104, h - 8)]))
    c = [d.sprite("bg_frameequip_setcolor", 0, 0, ROW_W, ROW_H, "team_equip/bg_frameequip_setcolor.png"),
         d.button("bt_frameequip_bt", 0, 0, ROW_W, ROW_H, "team_equip/bt_frameequip_bt"),
         d.label("font_frameequip_name", 0, 72, 116, 24),
         # The equip flash plays over these two.
         d.sprite("bg_equip_card", 0, 18, 72, 72, "team_equip/bg_equip_card.png"),
         d.sprite("bg_equip_card_action_3", 0, 18, 116, 116, "equip_selection/bg_equip_card_action_3.png",
                  visible=False),
         d.node("icon_frameequip_res", 0, 18)] + frames + [
         # On the icon's shoulder, clear of the name above it.
         d.sprite("bg_frameequip_equipped", 38, 34, 44, 44, "team_equip/bg_frameequip_equipped.png", visible=False)]
    d.write(container(d, c))


# --- warehouse and its cell ------------------------------------------------------------

def team_storage():
    d = Doc("team_storage")
    c = backdrop(d, "team_storage", "teamstorage") + [
        d.sprite("bg_teamstorage_list", 480, 308, 950, 570, "team_equip/bg_teamequip_list.png"),
        d.node("frame_teamstorage_content", 11, 587),
        d.sprite("bg_teamstorage_noitem", 480, 320, 320, 60, "team_storage/bg_teamstorage_noitem.png", visible=False),
        close(d, "bt_teamstorage_close")]
    d.write(screen(d, c))


def team_storage_selection():
    d = Doc("team_storage_selection")
    c = [d.sprite("bg_framestorage_setcolor", 0, 0, ROW_W, ROW_H, "team_storage/bg_framestorage_setcolor.png"),
         d.label("font_framestorage_name", 0, 72, 116, 24),
         d.sprite("bg_framestorage_icon", 0, 24, 64, 64, "team_storage/bg_framestorage_icon.png"),
         d.node("icon_framestorage_res", 0, 24),
         d.sprite("bg_framestorage_number", 38, 0, 44, 22, "team_storage/bg_framestorage_number.png"),
         d.label("font_framestorage_number", 38, 0, 40, 20),
         d.label("font_framestorage_property", 0, -52, 110, 60)]
    d.write(container(d, c))


# --- the training centre's equipment screen ------------------------------------------------

# Slot n's place around the big card: boots and jersey on the left, the rest on the right.
SLOTS = {1: (250, 455), 2: (250, 265), 3: (710, 455), 4: (710, 265)}


def train_equip():
    d = Doc("train_equip")
    # The plus sits under the slot's row, which covers it while the slot is worn.
    slots = []
    for n, (x, y) in SLOTS.items():
        slots.append(d.sprite("frame_trainequip_equipbg_%d" % n, x, y, ROW_W, ROW_H,
                              "train_equip/frame_trainequip_equipbg_%d.png" % n))
        slots.append(d.sprite("icon_trainequip_plus_%d" % n, x, y - 62, 32, 32, "train_equip/icon_trainequip_plus.png"))
        slots.append(d.node("frame_trainequip_equip_%d" % n, x, y))
    switches = d.group("group_trainequip_slots", 0, 0, [
        d.switch("bt_switch_trainequip_%d" % n, x, y, ROW_W, ROW_H, "train_equip/bt_switch_trainequip")
        for n, (x, y) in SLOTS.items()])
    card = [d.sprite("bg_trainequip_cardstand", 480, 350, 250, 340, "train_equip/bg_trainequip_cardstand.png"),
            d.node("frame_trainequip_role_1", 480, 350),
            d.node("frame_trainequip_role_0", 480, 350, [
                d.sprite("bg_trainequip_role_0", 0, 0, 200, 280, "train_equip/bg_trainequip_role_0.png"),
                d.sprite("bg_trainequip_rolefont", 0, -100, 180, 36, "train_equip/bg_trainequip_rolefont.png")]),
            d.button("bt_trainequip_role_0", 480, 350, 220, 300, "train_equip/bt_trainequip_role_0")]
    top = [d.sprite("bg_trainequip_topbar", 480, 612, 960, 56, "train_equip/bg_trainequip_topbar.png"),
           d.node("frame_trainequip_gold", 110, 612),
           d.sprite("bg_trainequip_card", 600, 612, 28, 28, "train_equip/bg_trainequip_card.png"),
           d.label("font_trainequip_card", 660, 612, 90),
           close(d, "bt_trainequip_close", 925, 612)]
    # The tray rests below the screen; the screen lifts it (and the shade) by moving the two frames.
    mask = d.node("frame_trainequip_up", 0, 0, [
        d.sprite("bg_trainequip_mask", 480, -290, 960, 580, "train_equip/bg_trainequip_mask.png")])
    tray = d.node("frame_trainequip_down", 0, 0, [
        d.sprite("bg_trainequip_tray", 480, -105, 960, 215, "train_equip/bg_trainequip_tray.png"),
        # The strip's top-left corner: the shared strip clips 940 x 200 from here.
        d.node("frame_trainequip_down_content", 10, -8),
        d.sprite("frame_trainequip_noequipment", 480, -105, 320, 60, "train_equip/frame_trainequip_noequipment.png",
                 visible=False),
        # The tray's handle rides on its top edge.
        d.button("bt_trainequip_up", 880, 16, 100, 34, "train_equip/bt_trainequip_up")])
    # The root sits at the top-left corner, so that its clip covers the screen; the page under it
    # puts the members back at the screen's bottom-left.
    page = d.node("frame_trainequip_page", 0, -640, [
        d.sprite("bg_trainequip_bg", 480, 320, 960, 640, "team_role/bg_squad_backdrop.png")] + card + slots +
        [switches] + top + [mask, tray])
    root = d.node("frame_trainequip_root", 0, 640, [page])
    d.write(screen(d, [root]))


def run():
    team_role()
    team_role_selection()
    team_equip()
    universal_equip_selection()
    team_storage()
    team_storage_selection()
    train_equip()
