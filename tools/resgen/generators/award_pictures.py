"""Draws the pictures of the award popup ("obtain": its panel, title ribbon,
title word and confirm button) and of the reward tile that every reward list
shows ("giftsignin": the icon plate, the count bar, the glow, the sign-in
page, today's frame, the claimed stamp, the double tag, the claim button,
the lottery's highlight). Their layouts are the hand-made descriptions
tools/layouts/obtain.json and activity_giftsignin_selection.json."""
import math
import os

from resgen import paths
from resgen import wordplates as wp
from resgen.picture import png

WRITES = ["res/res/ui/Resources/obtain/*.png", "res/res/ui/Resources/giftsignin/*.png"]

UI = os.path.join(paths.RES, "res/ui/Resources")
CLEAR = wp.CLEAR
GOLD = (230, 190, 60)
NAVY = (16, 65, 93)


def award_panel(w, h):
    """A navy panel with a gold line, lit from behind its middle by soft rays."""
    cx, cy = (w - 1) / 2.0, h * 0.55
    rx, ry = 2.0 / w, 2.0 / h

    def pixel(x, y):
        if not wp.rounded(w, h, 18, x, y):
            return CLEAR
        e = min(x, y, w - 1 - x, h - 1 - y)
        if e < 5:
            return (14, 36, 56, 250)
        if e < 8:
            return GOLD + (255,)
        dx, dy = (x - cx) * rx, (y - cy) * ry
        d = min(1.0, math.sqrt(dx * dx + dy * dy))
        # Twelve rays: cos(6a) from the angle's double-angle forms, without atan2.
        q = (x - cx) + 1j * (y - cy)
        c6 = ((q / abs(q)) ** 6).real if q else 1.0
        light = 70 * c6 ** 6 * (1 - d)
        f = 1.1 - 0.55 * d
        return (min(255, int(34 * f + light)), min(255, int(96 * f + light)), min(255, int(140 * f + light)), 255)
    return pixel


def icon_plate(w, h):
    """Light, so that an equipment's quality colour tints it; a darker rim."""
    def pixel(x, y):
        if not wp.rounded(w, h, 10, x, y):
            return CLEAR
        if not wp.rounded(w - 6, h - 6, 7, x - 3, y - 3):
            return (92, 110, 138, 255)
        d = math.hypot(x - w / 2.0, y - h * 0.4) / (w * 0.7)
        g = 1.0 - 0.18 * min(1.0, d)
        return wp.shade((238, 242, 250), g) + (255,)
    return pixel


def glow(w, h, colour, strength):
    cx, cy = (w - 1) / 2.0, (h - 1) / 2.0

    def pixel(x, y):
        d = math.hypot(x - cx, y - cy) / (w / 2.0)
        if d >= 1:
            return CLEAR
        return colour + (int(strength * (1 - d) ** 2),)
    return pixel


def frame_ring(w, h, colour, width, r=10):
    def pixel(x, y):
        if not wp.rounded(w, h, r, x, y):
            return CLEAR
        e = min(x, y, w - 1 - x, h - 1 - y)
        if e < width:
            return wp.shade(colour, 1.2 - 0.4 * e / width) + (255,)
        if e < width + 4:
            return colour + (int(90 * (1 - (e - width) / 4.0)),)
        return CLEAR
    return pixel


def run():
    obtain, gift = os.path.join(UI, "obtain"), os.path.join(UI, "giftsignin")
    png(os.path.join(obtain, "bg_framelottery_frame.png"), 460, 280, award_panel(460, 280))
    png(os.path.join(obtain, "bg_framelottery_banner.png"), 320, 56, wp.ribbon(320, 56, (200, 40, 50), GOLD))
    # The title sits on the ribbon: the word alone, gold on a dark edge.
    png(os.path.join(obtain, "bg_framelottery_yellowfont.png"), 160, 36,
        wp.lettering("恭喜获得", 160, 36, (255, 226, 90), (90, 20, 10), 3))
    for suffix in ("n", "s"):
        png(os.path.join(obtain, "bt_lottery_close_%s.png" % suffix), 120, 44,
            wp.button(120, 44, (230, 150, 30), "确定", suffix))

    png(os.path.join(gift, "bg_framelottery_icon.png"), 72, 72, icon_plate(72, 72))
    # The count's bar and the tip button's face are plain: a dark strip, a clear tap area.
    png(os.path.join(gift, "bg_framelottery_blackbar.png"), 72, 18,
        lambda x, y: (10, 20, 30, 170) if wp.rounded(72, 18, 5, x, y) else CLEAR)
    png(os.path.join(gift, "bt_framesignin_tips_n.png"), 80, 80, lambda x, y: CLEAR)
    png(os.path.join(gift, "bg_framelottery_light.png"), 110, 110, glow(110, 110, (255, 230, 140), 110))
    png(os.path.join(gift, "bg_framelottery_signin.png"), 84, 100, wp.calendar_page(84, 100, 22, 3, 16, GOLD))
    png(os.path.join(gift, "bg_framelottery_today.png"), 80, 80, frame_ring(80, 80, (255, 210, 60), 4))
    png(os.path.join(gift, "bg_framelottery_get.png"), 48, 48, wp.stamp(48, 48, (60, 160, 70), "已领"))
    png(os.path.join(gift, "bg_framelottery_double.png"), 28, 20, wp.tag(28, 20, (220, 50, 40), "双倍", r=5))
    for suffix in ("n", "s"):
        png(os.path.join(gift, "bt_framesignin_%s.png" % suffix), 70, 28,
            wp.button(70, 28, (230, 150, 30), "领取", suffix))
    # The lottery's highlight: inside the 88 pitch of the wheel's cells, so no neighbour covers it.
    png(os.path.join(gift, "s9_framelottery_s.png"), 86, 86, frame_ring(86, 86, (255, 232, 90), 5))
