"""Writes the layout descriptions of the card and social screens (card draw
and its machine tile, footballer detail, album, friends with its row and the
friend's team panel, mailbox with its row) under
tools/layouts/, for tools/layout-fixture. Positions are the layout editor's:
y grows upward from a parent's origin. The pictures they name are drawn by
boot_images (cards_social_pictures)."""
import os

from resgen import cover, layout
from resgen.layout import editor

WRITES = ["tools/layouts/%s.json" % n for n in (
    "books", "dealcenter", "dealcenter_selection", "friend", "friend_info", "friend_selection", "mail",
    "mail_selection", "universal_role_desc")]


class Doc:
    def __init__(self, name):
        self.name = name
        self.pictures = {}
        self.sheets = {}  # sheet -> frame -> (w, h): switches take their looks from a sheet

    def pic(self, frame, w, h):
        self.pictures[frame] = (w, h)
        return frame

    def node(self, name, x=0, y=0, children=(), visible=None, w=0, h=0):
        return editor.node(name, x, y, children, w, h, visible=visible is not False)

    def label(self, name, x, y, w=120, h=24):
        return self.node(name, x, y, w=w, h=h)

    def sprite(self, name, x, y, w, h, frame, visible=None, children=(), anchor=None):
        return editor.sprite(name, self.pic(frame, w, h), x, y, w, h, visible=visible is not False, children=children,
                             anchor=anchor)

    def button(self, name, x, y, w, h, base, visible=None):
        for look in ("_n.png", "_s.png", "_d.png"):
            self.pic(base + look, w, h)
        return editor.button(name, base, x, y, w, h, visible=visible is not False)

    def frame(self, sheet, name, w, h):
        self.sheets.setdefault(sheet, {})[name] = (w, h)
        return name

    def switch(self, name, x, y, w, h, base, on=False):
        sheet = "%s/%s_switches.plist" % (base.split("/")[0], self.name)
        look = os.path.basename(base)
        return {"kind": "CCSwitch", "name": name, "pos": [x, y, 0], "size": [w, h, 0],
                "frames": {"normalSpriteFrame": [sheet, self.frame(sheet, look + "_on_n.png", w, h)],
                           "selectedSpriteFrame": [sheet, self.frame(sheet, look + "_on_s.png", w, h)],
                           "disabledSpriteFrame": [sheet, self.frame(sheet, look + "_d.png", w, h)]},
                "props": {"normalOff": self.frame(sheet, look + "_off_n.png", w, h),
                          "selectedOff": self.frame(sheet, look + "_off_s.png", w, h),
                          "isEnabled": True, "defaultState": on}}

    def group(self, name, x, y, children):
        return {"kind": "CCGroup", "name": name, "pos": [x, y, 0], "size": [0, 0, 0], "anchor": [0, 0],
                "children": list(children)}

    def write(self, root):
        pictures = [{"uri": "res/ui/Resources/" + f, "w": w, "h": h} for f, (w, h) in sorted(self.pictures.items())]
        sheets = [{"uri": "res/ui/Resources/" + sheet, "frames": [{"name": n, "w": w, "h": h}
                                                                  for n, (w, h) in sorted(frames.items())]}
                  for sheet, frames in sorted(self.sheets.items())]
        layout.write(self.name, {"pictures": pictures, "sheets": sheets,
                                 "documents": [layout.document(self.name, root)]})


def screen(d, children):
    return {"kind": "CCLayer", "name": d.name, "size": [960, 640, 0], "anchor": [0, 0], "children": children}


def container(d, children):
    return {"kind": "CCNode", "name": d.name, "pos": [0, 0, 0], "size": [0, 0, 0], "children": children}


def close(d, name, x=910, y=590):
    return d.button(name, x, y, 44, 44, "universal_social/bt_social_close")


# --- card draw -------------------------------------------------------------------

def dealcenter():
    d = Doc("dealcenter")
    top = [d.sprite("bg_dealcenter_bg", 480, 320, 960, 640, "dealcenter/bg_dealcenter_bg.png"),
           d.sprite("bg_dealcenter_title", 480, 600, 300, 56, "dealcenter/bg_dealcenter_title.png"),
           d.sprite("bg_dealcenter_contractbar", 330, 548, 600, 40, "dealcenter/bg_dealcenter_contractbar.png")]
    for k in range(1, 5):
        top.append(d.sprite("bg_dealcenter_contract_%d" % k, 70 + 150 * (k - 1), 548, 28, 28,
                            "dealcenter/bg_dealcenter_contract_%d.png" % k))
        top.append(d.label("font_dealcenter_contract_%d" % k, 125 + 150 * (k - 1), 548, 70))
    top += [d.sprite("bg_dealcenter_diamondbar", 760, 548, 200, 40, "dealcenter/bg_dealcenter_diamondbar.png"),
            d.sprite("bg_dealcenter_diamond", 690, 548, 28, 28, "dealcenter/bg_dealcenter_diamond.png"),
            d.label("font_dealcenter_diamond", 765, 548, 100),
            d.button("bt_dealcenter_adddiamond", 840, 548, 36, 36, "dealcenter/bt_dealcenter_adddiamond"),
            d.button("bt_dealcenter_q", 70, 600, 44, 44, "dealcenter/bt_dealcenter_q"),
            close(d, "bt_dealcenter_close"),
            d.node("frame_dealcenter_content", 45, 515)]
    d.write(screen(d, top))


def dealcenter_selection():
    d = Doc("dealcenter_selection")
    machines = []
    for k in range(1, 5):
        # The crank turns on the machine's body (its picture's ring, 44 above the picture's foot).
        knob = d.node("frame_dealcenter_start_%d" % k, 85, 44, [
            d.sprite("bg_dealcenter_knob_%d" % k, 0, 0, 44, 44, "dealcenter/bg_dealcenter_knob.png")])
        machines.append(d.sprite("frame_dealcenter_%d" % k, 102, -175, 170, 240,
                                 "dealcenter/bg_dealcenter_machine_%d.png" % k, visible=False, children=[knob]))
    c = [d.sprite("frame_dealcenter_color", 102, -215, 205, 430, "dealcenter/bg_dealcenter_tile.png")] + machines + [
        d.node("frame_dealcenter_ball", 102, -140),
        d.sprite("frame_dealcenter_green", 102, -318, 150, 26, "dealcenter/bg_dealcenter_green.png", visible=False),
        d.sprite("frame_dealcenter_twinkle_0", 102, -318, 170, 30, "dealcenter/bg_dealcenter_twinkle_0.png",
                 visible=False),
        d.sprite("frame_dealcenter_twinkle_1", 60, -60, 40, 40, "dealcenter/bg_dealcenter_twinkle_1.png",
                 visible=False),
        d.sprite("frame_dealcenter_freenow", 102, -318, 170, 30, "dealcenter/bg_dealcenter_freenow.png",
                 visible=False),
        d.label("font_dealcenter_countdown", 80, -318, 90),
        d.label("font_dealcenter_free", 150, -318, 60),
        d.node("frame_dealcenter_icon_green", 72, -350),
        d.label("font_dealcenter_need_green", 38, -350, 50),
        d.label("font_dealcenter_times_green", 112, -350, 40),
        d.node("frame_dealcenter_icon", 52, -350),
        d.label("font_dealcenter_need", 20, -350, 44),
        d.label("font_dealcenter_times", 88, -350, 36),
        d.label("font_dealcenter_or", 124, -350, 20),
        d.label("font_dealcenter_diamonds", 166, -350, 56)]
    for k in range(1, 5):
        c.append(d.button("bt_dealcenter_start_%d" % k, 102, -395, 150, 50, "dealcenter/bt_dealcenter_start",
                          visible=False))
    d.write(container(d, c))


# --- footballer detail --------------------------------------------------------------

def universal_role_desc():
    d = Doc("universal_role_desc")
    right = [d.sprite("bg_teamrole_panel", 240, 0, 480, 600, "roledesc/bg_teamrole_panel.png"),
             d.node("frame_teamrole_teamlogo", 50, 250),
             d.label("font_teamrole_name", 190, 262, 200),
             d.sprite("bg_teamrole_leader", 330, 262, 24, 24, "roledesc/bg_teamrole_leader.png"),
             d.label("font_teamrole_leadership", 370, 262, 60)]
    for s in range(1, 6):
        right.append(d.sprite("bg_teamrole_star_%d" % s, 100 + 26 * s, 232, 24, 24, "roledesc/bg_teamrole_star.png",
                              visible=False))
    for f in range(1, 5):
        right.append(d.sprite("frame_teamrole_fame_%d" % f, 400, 232, 60, 24, "roledesc/frame_teamrole_fame_%d.png" % f,
                              visible=False))
    info = [("1", 40, 195), ("3", 260, 195), ("4", 40, 168), ("5", 260, 168), ("6", 40, 141), ("7", 260, 141),
            ("8", 40, 114)]
    for n, x, y in info:
        right.append(d.label("font_teamrole_info_0_" + n, x, y, 60))
        right.append(d.label("font_teamrole_info_" + n, x + 90, y, 120))
    right.append(d.label("font_teamrole_information", 240, 72, 400, 48))
    # The nine bars in the order their labels name them: 速度 力量 射门 拦截 抢断 传球 盘带 意识 扑救.
    labels = ["0_1", "0_2", "0_3", "0_7", "0_9", "0_4", "0_5", "0_6", "0_8"]
    for i in range(1, 10):
        y = 20 - 30 * i
        right += [d.label("font_teamrole_" + labels[i - 1], 50, y, 60),
                  d.sprite("bg_teamrole_bar_%d" % i, 230, y, 264, 18, "roledesc/bg_teamrole_bar.png"),
                  d.node("frame_teamrole_%d" % i, 230, y),
                  d.sprite("bg_roledesc_explight_%d" % i, 100, y, 16, 24, "roledesc/bg_roledesc_explight.png"),
                  d.label("font_teamrole_%d" % i, 410, y, 50)]
    right.append(d.button("bt_teamrole_close", 450, 280, 44, 44, "universal_social/bt_social_close"))
    father = d.node("frame_roledesc_father", 0, 640, [
        d.node("frame_teamrole_role", 240, -320, [
            d.sprite("bg_teamrole_cardstand", 0, 0, 260, 360, "roledesc/bg_teamrole_cardstand.png")]),
        d.node("frame_teamrole_R", 460, -320, right)])
    d.write(screen(d, [d.sprite("bg_teamrole_shade", 480, 320, 960, 640, "roledesc/bg_teamrole_shade.png"), father]))


# --- album ----------------------------------------------------------------------

def books():
    d = Doc("books")
    tabs = []
    for i, t in enumerate(["cf", "mf", "df", "gk", "all", "got"]):
        tabs.append(d.switch("bt_books_" + t, 160 + 110 * i, 585, 100, 40, "books/bt_books_" + t, on=(t == "all")))
    # Its picture is drawn from the design area's corner (resgen.cover).
    c = [d.sprite("bg_books_bg", 480, 320, 960, 640, "books/bg_books_bg.png", anchor=cover.CORNER_ANCHOR),
         d.group("group_books_tabs", 0, 0, tabs),
         d.node("pos_books_list", 78, 555, [d.node("pos_books_list_1", 66, -85)]),
         d.sprite("bg_books_pagebar", 480, 24, 160, 30, "books/bg_books_pagebar.png"),
         d.label("font_books_page", 480, 24, 100),
         d.label("font_books_note", 760, 24, 340),
         close(d, "bt_books_close", 915, 600)]
    d.write(screen(d, c))


# --- friends ---------------------------------------------------------------------

def friend():
    d = Doc("friend")
    bars = [
        d.node("frame_social_friend", 0, 0, [
            d.button("bt_social_allrecive", 80, -560, 120, 44, "friend/bt_social_allrecive"),
            d.button("bt_social_allgot", 205, -560, 120, 44, "friend/bt_social_allgot"),
            d.button("bt_social_addfriend", 330, -560, 120, 44, "friend/bt_social_addfriend"),
            d.button("bt_social_applylist", 440, -560, 80, 44, "friend/bt_social_applylist"),
            d.sprite("bg_social_newapply", 470, -540, 20, 20, "friend/bg_social_newapply.png", visible=False),
            d.sprite("bg_social_energy", 300, -30, 28, 28, "friend/bg_social_energy.png"),
            d.label("font_social_allgot", 360, -30, 80)]),
        d.node("frame_social_addfriend", 0, 0, [
            d.button("bt_social_replace", 80, -560, 120, 44, "friend/bt_social_replace"),
            d.button("bt_social_alladd", 205, -560, 120, 44, "friend/bt_social_alladd"),
            d.button("bt_addsocial_addfriend", 330, -560, 120, 44, "friend/bt_addsocial_addfriend"),
            d.button("bt_social_friendlist", 440, -560, 80, 44, "friend/bt_social_friendlist")], visible=False),
        d.node("frame_social_apply", 0, 0, [
            d.button("bt_social_friendlist_2", 440, -560, 80, 44, "friend/bt_social_friendlist")], visible=False)]
    panel = d.node("frame_social", 0, 0, [
        d.sprite("bg_social_panel", 245, -300, 490, 600, "friend/bg_social_panel.png"),
        d.sprite("bg_social_title", 120, -30, 180, 40, "friend/bg_social_title.png"),
        d.node("frame_social_content", 12, -55)] + bars + [
        d.button("bt_social_close", 465, -25, 44, 44, "universal_social/bt_social_close")])
    d.write(screen(d, [d.node("frame_social_LT", 10, 630, [panel])]))


def friend_selection():
    d = Doc("friend_selection")
    c = [d.sprite("bg_framesocial_bg", 232, -63, 460, 122, "friend/bg_framesocial_bg.png")]
    for k in range(1, 4):
        c.append(d.sprite("frame_friend_selection_%d" % k, 232, -63, 460, 122, "friend/frame_friend_selection_%d.png" % k,
                          visible=False))
    c += [d.button("bt_socialselect_bg", 232, -63, 460, 122, "friend/bt_socialselect_bg"),
          d.sprite("bg_framesocial_bt_s", 232, -63, 464, 126, "friend/bg_framesocial_bt_s.png", visible=False),
          d.node("frame_socialselect_teamlogo", 55, -63),
          d.label("font_socialselect_teamname", 190, -40, 160),
          d.label("font_socialselect_lv", 150, -85, 80)]
    c += [d.node("frame_friend_selection_1_bts", 0, 0, [
              d.button("bt_socialselect_give", 300, -40, 64, 40, "friend/bt_socialselect_give"),
              d.button("bt_socialselect_study", 370, -40, 64, 40, "friend/bt_socialselect_study"),
              d.button("bt_socialselect_mail", 300, -88, 64, 40, "friend/bt_socialselect_mail"),
              d.button("bt_socialselect_delete", 370, -88, 64, 40, "friend/bt_socialselect_delete")]),
          d.node("frame_friend_selection_2_bts", 0, 0, [
              d.sprite("frame_framesocial_addfriend_0", 380, -63, 90, 44, "friend/frame_framesocial_addfriend_0.png"),
              d.sprite("frame_framesocial_addfriend_1", 380, -63, 90, 44, "friend/frame_framesocial_addfriend_1.png",
                       visible=False),
              d.button("bt_framesocial_addfriend", 380, -63, 90, 44, "friend/bt_framesocial_addfriend")]),
          d.node("frame_friend_selection_3_bts", 0, 0, [
              d.button("bt_socialselect2_agree", 330, -63, 70, 40, "friend/bt_socialselect2_agree"),
              d.button("bt_socialselect2_reject", 410, -63, 70, 40, "friend/bt_socialselect2_reject")])]
    d.write(container(d, c))


def friend_info():
    d = Doc("friend_info")
    values = [("attck", -170, 205), ("def", -30, 205), ("speed", 110, 205), ("tec", -100, 170), ("cooperate", 40, 170)]
    panel = d.node("frame_friendinfo", 0, 0, [
        d.sprite("bg_friendinfo_panel", 0, 0, 460, 600, "friend/bg_friendinfo_panel.png"),
        # The team's name and level stand clear of the panel's pitch band.
        d.label("font_social_teamname", -40, 242, 220),
        d.label("font_social_teamlv", 150, 242, 80)] +
        [d.sprite("bg_social_" + n, x, y, 40, 24, "friend/bg_social_%s.png" % n) for n, x, y in values] +
        [d.label("font_social_" + n, x + 50, y, 50) for n, x, y in values] +
        [d.node("frame_friendinfo_content", 0, -75),
         d.button("bt_friendinfo_close", 200, 270, 44, 44, "universal_social/bt_social_close")])
    d.write(screen(d, [d.node("frame_friendinfo_RM", 720, 320, [panel])]))


# --- mail -----------------------------------------------------------------------

def mail():
    d = Doc("mail")
    left = d.node("frame_mail", 0, 0, [
        d.sprite("bg_mail_panel", 245, -300, 490, 600, "mail/bg_mail_panel.png"),
        d.group("group_mail_tabs", 0, 0, [
            d.switch("bt_mail_unread", 80, -30, 120, 40, "mail/bt_mail_unread"),
            d.switch("bt_mail_read", 205, -30, 120, 40, "mail/bt_mail_read")]),
        d.node("frame_mail_content_father", 0, 0, [d.node("frame_mail_content", 14, -60)]),
        d.switch("bt_mail_all", 60, -565, 44, 44, "mail/bt_mail_all"),
        d.sprite("bg_mail_all", 60, -565, 30, 30, "mail/bg_mail_all.png", visible=False),
        d.button("bt_mail_delete", 180, -565, 120, 44, "mail/bt_mail_delete"),
        d.button("bt_mail_close", 465, -25, 44, 44, "universal_social/bt_social_close")])
    right = d.node("frame_mailright", 0, 0, [
        d.sprite("bg_mailright_panel", 0, 0, 440, 560, "mail/bg_mailright_panel.png"),
        d.label("font_mailright_theme", 0, 215, 300),
        d.label("font_mailright_name", 0, 185, 120),
        d.label("font_mailright_content", 0, 120, 380, 120)] +
        [d.node("frame_mailright_equip_%d" % n, -190 + 95 * n, -80) for n in range(1, 5)] +
        [d.node("frame_mailright_receive", 0, -220, [
            d.button("bt_mailright_receive", 0, 0, 140, 50, "mail/bt_mailright_receive")], visible=False),
         d.button("bt_mailright_close", 195, 255, 44, 44, "universal_social/bt_social_close")])
    d.write(screen(d, [d.node("frame_mail_LT", 10, 630, [left]), d.node("frame_mailright_RM", 720, 320, [right])]))


def mail_selection():
    d = Doc("mail_selection")
    c = [d.sprite("bg_framemail_bg", 229, -41, 458, 80, "mail/bg_framemail_bg.png"),
         d.button("bt_framemail_bg", 229, -41, 458, 80, "mail/bt_framemail_bg"),
         d.switch("bt_switch_framemail_switch", 35, -41, 44, 44, "mail/bt_switch_framemail_switch"),
         d.sprite("bg_switch_framemail_switch", 35, -41, 30, 30, "mail/bg_switch_framemail_switch.png", visible=False),
         d.sprite("bg_framemail_unread", 95, -41, 48, 40, "mail/bg_framemail_unread.png", visible=False),
         d.sprite("bg_framemail_read", 95, -41, 48, 40, "mail/bg_framemail_read.png", visible=False),
         d.sprite("bg_framemail_accessory", 95, -41, 48, 40, "mail/bg_framemail_accessory.png", visible=False),
         d.sprite("bg_framemail_emptybox", 95, -41, 48, 40, "mail/bg_framemail_emptybox.png", visible=False),
         d.label("font_framemail_mailtittle", 180, -22, 80),
         d.label("font_framemail_mailcontent", 290, -56, 300),
         d.label("font_framemail_date", 390, -22, 80),
         d.label("font_framemail_time", 430, -22, 40)]
    d.write(container(d, c))


def run():
    dealcenter()
    dealcenter_selection()
    universal_role_desc()
    books()
    friend()
    friend_selection()
    friend_info()
    mail()
    mail_selection()
