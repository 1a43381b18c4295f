"""Writes the layout descriptions of the star-training, break-through and
awakening screens ("train_scoop", "train_break", "train_awake") under
tools/layouts/. Positions are the layout editor's: y grows upward from a
parent's origin. The pictures they name are drawn by boot_images
(train_b_pictures); the card tile "universal_role_selection" that the
star-training tile turns (its position and rate frames) is kept by hand."""
from resgen.generators import cards_social_layouts as social

WRITES = ["tools/layouts/train_scoop.json", "tools/layouts/train_break.json", "tools/layouts/train_awake.json"]
Doc, screen = social.Doc, social.screen


def top_bar(d, prefix, title):
    return [d.sprite("bg_%s_bg" % prefix, 480, 320, 960, 640, "train/bg_train_pitch.png"),
            d.sprite("bg_%s_titlebar" % prefix, 480, 610, 960, 60, "train/bg_train_titlebar.png"),
            d.sprite("bg_%s_title" % prefix, 120, 610, 180, 44, "train/bg_%s_title.png" % title),
            d.label("font_%s_card" % prefix, 560, 610, 120),
            d.node("frame_%s_gold" % prefix, 760, 610),
            d.button("bt_%s_close" % prefix, 915, 610, 44, 44, "train/bt_train_close")]


def strip(d, prefix, content, y):
    # The strip's clip starts at its holder's top-left corner: the tiles hang 100 below it.
    return [d.sprite("bg_%s_strip" % prefix, 480, y, 960, 214, "train/bg_train_strip.png"),
            d.node(content, 10, y + 105),
            d.sprite("frame_%s_nocard" % prefix, 480, y, 320, 90, "train/frame_train_nocard.png", visible=False)]


def train_scoop():
    d = Doc("train_scoop")
    p = "trainscoop"
    c = top_bar(d, p, "scoop")
    c += [d.sprite("frame_trainscoop_role_bg", 200, 410, 190, 250, "train/frame_train_role_bg.png"),
          d.sprite("frame_trainscoop_role_show", 200, 410, 200, 262, "train/frame_train_role_show.png",
                   visible=False),
          d.node("frame_trainscoop_role", 200, 410),
          d.sprite("bg_trainscoop_rolefont", 200, 262, 150, 40, "train/bg_train_rolefont.png"),
          d.sprite("frame_trainscoop_changerole", 285, 515, 40, 40, "train/frame_train_changerole.png",
                   visible=False),
          d.sprite("bg_trainscoop_panel", 640, 430, 480, 250, "train/bg_train_panel.png")]
    for s in range(1, 6):
        c.append(d.sprite("bg_trainscoop_star%d" % s, 520 + 40 * s, 515, 34, 34, "train/bg_train_star.png",
                          visible=False))
    c += [d.node("frame_trainscoop_yellowfont", 640, 450, [
              d.sprite("bg_trainscoop_rate", -130, 10, 40, 40, "train/bg_train_rate.png"),
              d.label("font_trainscoop_successrate", -40, 10, 120),
              d.sprite("bg_trainscoop_coin", 50, 10, 30, 30, "train/bg_train_coin.png"),
              d.label("font_trainscoop_spendgold", 130, 10, 110)], visible=False),
          d.button("bt_trainscoop_start", 640, 355, 170, 56, "train/bt_train_start"),
          d.label("font_trainscoop_warn", 480, 255, 600)]
    c += strip(d, p, "frame_trainscoop_target_content", 110)
    d.write(screen(d, c))


def copy_screen(name, p, title, cut, with_names):
    d = Doc(name)
    # The panel slides 240 up over the strip once a footballer is chosen; the
    # mask under it then takes the taps that bring it down again.
    row_y = 190
    panel = [d.sprite("bg_%s_panel" % p, 480, row_y, 900, 290, "train/bg_train_panel_wide.png"),
             d.sprite("bg_%s_rolefont" % p, 480, row_y + 175, 200, 40, "train/bg_train_rolefont_up.png")]
    for side, x in (("L", 200), ("R", 760)):
        panel += [d.sprite("frame_%s_role_%s" % (p, side), x, row_y, 190, 250, "train/frame_train_role_bg.png"),
                  d.node("frame_%s_role_%s_content" % (p, side), x, row_y)]
    panel += [d.sprite("bg_%s_role_mid" % p, 480, row_y, 130, 170, "train/bg_train_role_mid.png"),
              d.node("frame_%s_role_mid" % p, 480, row_y),
              d.sprite("bg_%s_arrow_1" % p, 340, row_y, 60, 40, "train/bg_train_arrow.png"),
              d.sprite("bg_%s_arrow_2" % p, 620, row_y, 60, 40, "train/bg_train_arrow.png"),
              d.button("bt_%s_role_L" % p, 200, row_y, 190, 250, "train/bt_train_role_l"),
              d.sprite("frame_%s_changerole" % p, 285, row_y + 105, 40, 40, "train/frame_train_changerole.png",
                       visible=False)]
    if with_names:
        panel.append(d.node("frame_train_break_names", 0, 0, [
            d.label("font_train_break_name_1", 200, row_y - 150, 180),
            d.label("font_train_break_name_2", 760, row_y - 150, 180)], visible=False))
    mask = dict(d.button("bt_%s_mask" % p, 480, 320, 960, 640, "train/bt_train_mask"), visible=False)
    content = strip(d, p, "frame_%s_role_content" % p, 530) + [mask,
        d.node("frame_%s_up" % p, 0, 0, panel),
        d.sprite("frame_%s_nomaterial" % p, 480, 115, 300, 40, "train/frame_train_nomaterial.png", visible=False),
        d.button("bt_%s_start" % p, 820, 45, 170, 56, "train/bt_train_start"),
        d.label("font_%s_tips" % p, 400, 45, 560)]
    # The cut member stands at the screen's top-left corner, where its clip
    # starts; the panel rests at 0 inside it, its members below.
    for m in content:
        for k in (m["children"] if m["name"] == "frame_%s_up" % p else [m]):
            k["pos"][1] -= 640
    c = [d.sprite("bg_%s_bg" % p, 480, 320, 960, 640, "train/bg_train_pitch.png"),
         d.node(cut, 0, 640, content)] + top_bar(d, p, title)[1:]
    d.write(screen(d, c))


def run():
    train_scoop()
    copy_screen("train_break", "trainbreak", "break", "frame_train_break_cut_content", True)
    copy_screen("train_awake", "trainawake", "awake", "frame_train_awake_cut_content", False)
