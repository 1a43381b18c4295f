"""Writes the placeholder images of the boot screens (spinner and update
screen), the sprite sheet of the unread badge, the card pictures, the match
(footballers, ball, pitch, goals, crests, the in-match display), the loading
screens and the placeholder sounds and music into res/. They are our own drawings."""
import json
import math
import os
import shutil

from resgen import cover, lettering, paths
from resgen import wordplates
from resgen.files import read_json
from resgen.generators import timelines
from resgen.picture import png, png_of
from resgen.sheets import named_sheet
from resgen import panelframes, roadwords, stage_buttons
from resgen import matchwords

READS = ["tools/layouts/books.json", "tools/layouts/dealcenter.json", "tools/layouts/dealcenter_selection.json",
         "tools/layouts/friend.json", "tools/layouts/friend_info.json", "tools/layouts/friend_selection.json",
         "tools/layouts/mail.json", "tools/layouts/mail_selection.json", "tools/layouts/universal_role_desc.json",
         "tools/layouts/team_equip.json", "tools/layouts/team_role.json", "tools/layouts/team_role_selection.json",
         "tools/layouts/team_storage.json", "tools/layouts/team_storage_selection.json",
         "tools/layouts/train_equip.json", "tools/layouts/universal_equip_selection.json",
         "tools/layouts/train_awake.json", "tools/layouts/train_break.json", "tools/layouts/train_scoop.json",
         "res/settings/actions/*.json", "res/settings/actions/*/*.json"]
WRITES = ["res/launcher/images/*", "res/prelauncher/*", "res/res/ball/*", "res/res/cards/*", "res/res/cards_small/*",
          "res/res/country/*", "res/res/effect/*", "res/res/effect_ingame/*", "res/res/field/*", "res/res/icon/*",
          "res/res/ingame/*", "res/res/roles/*", "res/res/sound/music/music_battle_ingame.ogg",
          "res/res/sound/music/music_main_launcher.ogg", "res/res/sound/music/music_battle_pvp.ogg",
          "res/res/sound/music/music_main_mainui.ogg", "res/res/sound/music/music_stadium_games.ogg",
          "res/res/sound/sound/*", "res/res/special/*",
          "res/res/teamicon/*", "res/res/ui/Resources/*/*"]

ROOT = paths.RES





def loading_ring(radius, width, colour, gap):
    def pixel(x, y):
        dx, dy = x - radius, y - radius
        d = math.hypot(dx, dy)
        angle = math.atan2(dy, dx)
        inside = radius - width <= d <= radius - 1 and not (0 <= angle < gap)
        return colour + (255,) if inside else (0, 0, 0, 0)
    return pixel




def sheet(folder, base, size, frames, action="action"):
    """A row of size x size frames in base.png and its XML property list,
    one frame per drawing in `frames`, named "action_01.png" on (or after
    `action`), so that the sheet reader groups them into that one action."""
    n = len(frames)
    png(os.path.join(folder, base + ".png"), size * n, size,
        lambda x, y: frames[x // size](x % size, y))
    entries = ""
    for i in range(n):
        entries += ("<key>" + action + "_%02d.png</key><dict>"
                    "<key>frame</key><string>{{%d,0},{%d,%d}}</string>"
                    "<key>offset</key><string>{0,0}</string>"
                    "<key>rotated</key><false/>"
                    "<key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>"
                    "<key>sourceSize</key><string>{%d,%d}</string></dict>\n"
                    % (i + 1, i * size, size, size, size, size, size, size))
    doc = ('<?xml version="1.0" encoding="UTF-8"?>\n'
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
           '<plist version="1.0">\n<dict><key>frames</key><dict>\n' + entries +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>realTextureFileName</key><string>%s.png</string>"
           "<key>textureFileName</key><string>%s.png</string>"
           "<key>size</key><string>{%d,%d}</string></dict></dict>\n</plist>\n"
           % (base, base, size * n, size))
    with open(os.path.join(folder, base + ".plist"), "w", encoding="utf-8") as f:
        f.write(doc)


def dot(radius, red):
    def pixel(x, y):
        return (red, 30, 30, 255) if math.hypot(x - 7.5, y - 7.5) <= radius else (0, 0, 0, 0)
    return pixel


# The unread badge: a red dot that swells and shrinks.


def sparkle(size, reach):
    """A gold four-pointed sparkle: the star of rewards and upgrades."""
    c = (size - 1) / 2

    def pixel(x, y):
        dx, dy = abs(x - c), abs(y - c)
        if dx * dy <= reach and max(dx, dy) <= reach * 2.2:
            glow = 255 - int(120 * max(dx, dy) / (reach * 2.2 + 1))
            return (255, 215, 60, glow)
        return (0, 0, 0, 0)
    return pixel


# The upgrade and reward stars: a sparkle that flares and fades.


def near_segment(px, py, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) <= width


def ball(cx, cy, r):
    """A football: white with a dark centre patch and dark seams."""
    def colour(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return None
        if d > r - 1.2:
            return (40, 40, 40, 255)
        a = math.atan2(y - cy, x - cx)
        if d < r * 0.35:
            return (30, 30, 30, 255)
        seam = abs(((a / (2 * math.pi / 5)) % 1) - 0.5) < 0.06 and d < r * 0.8
        return (40, 40, 40, 255) if seam else (250, 250, 250, 255)
    return colour


def loading_sign():
    """The busy overlay's sheet: a pitch-green ring with a white arc that goes
    round in eight frames, and a footballer in a red shirt running with the
    ball in six."""
    def ring(k):
        def pixel(x, y):
            d = math.hypot(x - 47.5, y - 47.5)
            if not 38 <= d <= 46:
                return (0, 0, 0, 0)
            a = (math.atan2(y - 47.5, x - 47.5) / (2 * math.pi)) % 1
            lead = (a - k / 8.0) % 1
            if lead < 0.3:
                return (255, 255, 255, int(255 * (1 - lead / 0.3 * 0.6)))
            return (40, 150, 60, 200)
        return pixel

    def runner(k):
        phase = 2 * math.pi * k / 6
        swing = math.sin(phase)

        def pixel(x, y):
            # head, shirt, shorts, two legs and two arms swinging opposite, the ball at the feet
            if math.hypot(x - 24, y - 8) <= 6:
                return (240, 200, 160, 255)
            if 14 <= y <= 32 and abs(x - 24) <= 8 - (y - 14) * 0.15:
                return (210, 40, 40, 255) if (x // 3) % 3 else (250, 250, 250, 255)
            if 32 < y <= 40 and abs(x - 24) <= 7:
                return (250, 250, 250, 255)
            for side in (1, -1):
                fx, fy = 24 + side * 9 * swing, 58
                if near_segment(x, y, 24 + side * 3, 40, fx, fy, 2.6):
                    return (30, 30, 30, 255) if y > 53 else (240, 200, 160, 255)
                if near_segment(x, y, 24 + side * 7, 17, 24 - side * 10 * swing, 30, 2.2):
                    return (210, 40, 40, 255)
            b = ball(24 + 14 + 2 * swing, 58, 5)(x, y)
            return b if b else (0, 0, 0, 0)
        return pixel

    frames = [("circle_%02d.png" % (k + 1), 96, 96, ring(k)) for k in range(8)]
    frames += [("player_%02d.png" % (k + 1), 48, 64, runner(k)) for k in range(6)]
    named_sheet(os.path.join(ROOT, "res/ui/Resources/loading/loading_pre_action.plist"), frames)




def rounded(w, h, r, x, y):
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    return math.hypot(x - cx, y - cy) <= r


def card_panel(w, h, centre=True):
    """A dialog panel drawn as a card: a navy frame with a gold line round a
    cream body, and a band of striped pitch along the top with its halfway
    line and centre circle (without them where a title plate stands)."""
    band = 44

    def pixel(x, y):
        if not rounded(w, h, 14, x, y):
            return (0, 0, 0, 0)
        if not rounded(w, h, 14, x, y) or x < 6 or y < 6 or x >= w - 6 or y >= h - 6:
            return (16, 65, 93, 255)
        if x < 9 or y < 9 or x >= w - 9 or y >= h - 9:
            return (220, 180, 70, 255)
        if y < band:
            cx, cy = w / 2.0, band + 4
            if centre and (abs(x - cx) < 1.5 or abs(math.hypot(x - cx, y - cy) - 30) < 1.5) or y > band - 3:
                return (245, 245, 245, 255)
            return (60, 150, 70, 255) if (x // 24) % 2 else (45, 125, 55, 255)
        return (250, 244, 226, 255)
    return pixel


def pill(w, h, colour, mark, pressed):
    shade = 0.75 if pressed else 1.0

    def pixel(x, y):
        if not rounded(w, h, h // 2 - 1, x, y):
            return (0, 0, 0, 0)
        edge = not rounded(w, h, h // 2 - 1, x + 3, y) or not rounded(w, h, h // 2 - 1, x - 3, y) or y < 3 or y >= h - 3
        if mark(x - w / 2.0, y - h / 2.0):
            return (255, 255, 255, 255)
        c = tuple(int(v * shade * (0.6 if edge else 1.0)) for v in colour)
        return c + (255,)
    return pixel


def tick(x, y):
    return near_segment(x, y, -12, 0, -4, 9, 3) or near_segment(x, y, -4, 9, 13, -10, 3)


def cross(x, y):
    return near_segment(x, y, -9, -9, 9, 9, 3) or near_segment(x, y, -9, 9, 9, -9, 3)


def coin(x, y):
    return 7 <= math.hypot(x, y) <= 11 or (abs(x) < 2 and abs(y) < 6)


def whistle_ball(x, y):
    return abs(math.hypot(x, y) - 10) < 2 or (abs(x) < 1.5 and abs(y) < 10) or (abs(y) < 1.5 and abs(x) < 10)


def shirt(x, y):
    return (-7 <= x <= 7 and -8 <= y <= 11) or (-14 <= x <= 14 and -11 <= y <= -4)


def confirm_pictures():
    folder = os.path.join(ROOT, "res/ui/Resources/confirm")
    png(os.path.join(folder, "bg_confirm_panel.png"), 440, 260, card_panel(440, 260))
    png(os.path.join(folder, "bg_confirm_panel_small.png"), 360, 150, card_panel(360, 150))
    buttons = {"bt_confirm_yes": ((60, 160, 70), tick), "bt_confirm_no": ((200, 60, 50), cross),
               "bt_confirm_sell": ((220, 170, 40), coin), "bt_confirm_train": ((50, 110, 200), whistle_ball),
               "bt_confirm_squad": ((140, 70, 180), shirt)}
    for name, (colour, mark) in buttons.items():
        for suffix, pressed in (("n", False), ("s", True)):
            png(os.path.join(folder, "%s_%s.png" % (name, suffix)), 150, 52, pill(150, 52, colour, mark, pressed))
    for suffix, pressed in (("n", False), ("s", True)):
        png(os.path.join(folder, "bt_confirm_close_%s.png" % suffix), 44, 44, pill(44, 44, (200, 60, 50), cross, pressed))
    png(os.path.join(folder, "bg_confirm_pricebar.png"), 190, 34,
        lambda x, y: (16, 65, 93, 230) if rounded(190, 34, 16, x, y) else (0, 0, 0, 0))
    png(os.path.join(folder, "bg_confirm_diamond.png"), 32, 28,
        lambda x, y: ((120, 220, 250, 255) if abs(x - 15.5) / 16 + abs(y - 11) / 17 <= 1 and y >= 3 else (0, 0, 0, 0)))

    def warning(x, y):
        inside = y >= 2 and abs(x - 21.5) <= (y - 2) * 0.58 and y <= 38
        if not inside:
            return (0, 0, 0, 0)
        mark = abs(x - 21.5) < 2.2 and (14 <= y <= 27 or 31 <= y <= 34)
        return (30, 30, 30, 255) if mark else (250, 200, 40, 255)
    png(os.path.join(folder, "bg_confirm_warning.png"), 44, 40, warning)




def team_logos():
    """The seven club logos of team creation: shields in two team colours,
    striped, halved or hooped, with a football in the middle."""
    kits = [((200, 30, 40), (250, 250, 250), "stripes"), ((30, 80, 190), (250, 250, 250), "halves"),
            ((30, 140, 60), (250, 220, 60), "hoops"), ((20, 20, 20), (230, 190, 50), "stripes"),
            ((120, 30, 120), (240, 240, 240), "hoops"), ((240, 130, 30), (20, 40, 90), "halves"),
            ((90, 170, 230), (250, 250, 250), "stripes")]
    w, h = 96, 110
    for i, (a, b, pattern) in enumerate(kits, 1):
        def pixel(x, y, a=a, b=b, pattern=pattern):
            half = w / 2.0
            if y < 8 or y > h - 4:
                return (0, 0, 0, 0)
            limit = half - 6 if y < 70 else (half - 6) * max(0.0, (h - 4 - y) / float(h - 74))
            dx = abs(x - half + 0.5)
            if dx > limit:
                return (0, 0, 0, 0)
            if dx > limit - 4 or y < 12:
                return (230, 190, 60, 255)
            c = ball(half - 0.5, 56, 16)(x, y)
            if c:
                return c
            if pattern == "stripes":
                first = (x // 12) % 2 == 0
            elif pattern == "halves":
                first = x < half
            else:
                first = (y // 14) % 2 == 0
            return (a if first else b) + (255,)
        png(os.path.join(ROOT, "res/teamicon/bg_login_found_LOGO_%d.png" % i), w, h, pixel)




QUALITY_COLOURS = [(255, 255, 255), (109, 216, 75), (70, 139, 242), (214, 111, 246), (249, 177, 60), (238, 91, 100)]
SKINS = [(241, 200, 160), (222, 172, 126), (170, 118, 82)]
HAIRS = [(40, 30, 20), (96, 62, 30), (205, 170, 90), (20, 20, 20), (130, 50, 24)]
# Outfield kits (shirt, second colour, pattern) and the goalkeepers' jerseys.
KITS = [((200, 30, 40), (250, 250, 250), "stripes"), ((30, 80, 190), (250, 250, 250), "halves"),
        ((30, 140, 60), (250, 220, 60), "hoops"), ((20, 20, 20), (230, 190, 50), "stripes"),
        ((120, 30, 120), (240, 240, 240), "hoops"), ((240, 130, 30), (20, 40, 90), "halves"),
        ((90, 170, 230), (250, 250, 250), "stripes"), ((250, 250, 250), (200, 30, 40), "sash")]
KEEPER_KITS = [((60, 200, 80), (20, 60, 30), "plain"), ((250, 220, 40), (40, 40, 40), "plain"),
               ((250, 120, 180), (60, 20, 60), "plain")]
CLEAR = (0, 0, 0, 0)


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c[:3]) + (255,)


def head(w, h, skin, hair, style):
    """A footballer's head with its neck at the bottom edge, so that it stands on the point below it."""
    cx, cy = (w - 1) / 2.0, h * 0.42
    rx, ry = w * 0.34, h * 0.36

    def pixel(x, y):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        if dx * dx + dy * dy <= 1:
            if (style == 0 and dy < -0.4) or (style == 1 and (dy < -0.15 or (abs(dx) > 0.82 and dy < 0.3))) \
                    or (style == 2 and dy < -0.62) or (style == 3 and dy < -0.3 and abs(dx) < 0.5):
                return hair + (255,)
            if abs(dy) < 0.09 and 0.22 < abs(dx) < 0.42:
                return (30, 30, 40, 255)  # eyes
            if 0.42 < dy < 0.5 and abs(dx) < 0.25:
                return shade(skin, 0.6)  # mouth
            return skin + (255,)
        if abs(x - cx) <= w * 0.13 and cy + ry * 0.8 <= y < h:
            return shade(skin, 0.85)  # neck
        return CLEAR
    return pixel


def torso(w, h, kit, keeper=False, coach=False):
    """Shoulders and chest in team colours in the lower half, the upper half clear: the head stands on the centre."""
    shirt, second, pattern = kit
    cx, top = (w - 1) / 2.0, h * 0.5

    def pixel(x, y):
        if y < top:
            return CLEAR
        t = (y - top) / (h - top)
        half = w * (0.22 + 0.26 * min(1.0, t * 4))
        dx = abs(x - cx)
        if dx > half:
            return CLEAR
        if dx > half - 2:
            return shade(shirt, 0.55)
        if dx < w * 0.08 and y < top + h * 0.05:
            return second + (255,)  # collar
        sleeve = dx > half - w * 0.12
        if keeper and sleeve and t > 0.7:
            return (245, 245, 245, 255)  # gloves
        if coach:
            if sleeve and (int(dx) // 3) % 2 == 0:
                return (250, 250, 250, 255)
            if t < 0.35 and abs(x - cx - w * 0.1) < w * 0.05 and abs(y - top - h * 0.14) < h * 0.04:
                return (250, 210, 40, 255)  # the whistle
            return (25, 40, 110, 255)
        if pattern == "stripes":
            first = (int(x) // max(3, w // 12)) % 2 == 0
        elif pattern == "halves":
            first = x < cx
        elif pattern == "hoops":
            first = (int(y) // max(3, h // 14)) % 2 == 0
        elif pattern == "sash":
            first = abs((x - cx) - (y - top - h * 0.25)) > w * 0.09
        else:
            first = True
        c = shirt if first or sleeve else second
        return c + (255,)
    return pixel


def portrait(w, h, hw, hh, head_px, torso_px):
    """A head standing on the centre over its torso, as one picture."""
    ox, oy = (w - hw) // 2, h // 2 - hh

    def pixel(x, y):
        if ox <= x < ox + hw and oy <= y < oy + hh:
            c = head_px(x - ox, y - oy)
            if c[3]:
                return c
        return torso_px(x, y)
    return pixel


def card_base(w, h, colour, band):
    """A card: a frame in the quality's colour round a striped pitch with its lines, and a dark name band."""
    def pixel(x, y):
        if not rounded(w, h, 10, x, y):
            return CLEAR
        if x < 3 or y < 3 or x >= w - 3 or y >= h - 3:
            return shade(colour, 0.6)
        if x < 7 or y < 7 or x >= w - 7 or y >= h - 7:
            return colour + (255,)
        if y >= h - 7 - band:
            return (16, 40, 60, 255)
        cx, cy = w / 2.0, (h - band) / 2.0
        if abs(x - 10) < 1 or abs(x - (w - 11)) < 1 or abs(y - 10) < 1 or abs(y - cy) < 1 \
                or abs(math.hypot(x - cx, y - cy) - w * 0.18) < 1:
            return (235, 245, 235, 255)
        return (60, 150, 70, 255) if (y // 14) % 2 else (45, 125, 55, 255)
    return pixel


def kit_of(res_id, line):
    if line == 4:
        return KEEPER_KITS[res_id % 3]
    return KITS[res_id % 8]


def card_pictures():
    """The card pictures: the card backgrounds by quality, single portraits of
    the quality 4 to 6 sample types (and two coaches of the training cards),
    and for qualities 1 to 3 the ten heads and eleven torsos they are put
    together from (torsos 9 to 11 are goalkeepers'), big and small."""
    import json
    big = os.path.join(ROOT, "res/cards")
    small = os.path.join(ROOT, "res/cards_small")
    named_sheet(os.path.join(big, "card_base.plist"),
                [("card_base_bg_%d.png" % q, 180, 240, card_base(180, 240, c, 40))
                 for q, c in enumerate(QUALITY_COLOURS, 1)])
    named_sheet(os.path.join(small, "card_base_small.plist"),
                [("card_base_small_bg_%d.png" % q, 80, 100, card_base(80, 100, c, 0))
                 for q, c in enumerate(QUALITY_COLOURS, 1)])
    heads = [(SKINS[n % 3], HAIRS[n % 5], n % 4) for n in range(10)]
    torsos = [KITS[n] for n in range(8)] + KEEPER_KITS
    for n, (skin, hair, style) in enumerate(heads, 1):
        png(os.path.join(big, "role_bighead_%03d.png" % n), 60, 64, head(60, 64, skin, hair, style))
    for n, kit in enumerate(torsos, 1):
        png(os.path.join(big, "role_bigtorso_%03d.png" % n), 140, 160, torso(140, 160, kit, keeper=n > 8))
    named_sheet(os.path.join(small, "role_smallhead.plist"),
                [("%03d" % n, 28, 32, head(28, 32, skin, hair, style)) for n, (skin, hair, style) in enumerate(heads, 1)])
    named_sheet(os.path.join(small, "role_smalltorso.plist"),
                [("%03d" % n, 56, 64, torso(56, 64, kit, keeper=n > 8)) for n, kit in enumerate(torsos, 1)])
    settings = os.path.join(ROOT, "settings/cards")
    with open(os.path.join(settings, "cardsIndex.json")) as f:
        ids = json.load(f)
    singles = set()
    for tid in ids:
        with open(os.path.join(settings, "role_%d.json" % tid)) as f:
            proto = json.load(f)
        res_id = proto["resId"]
        if res_id // 1000000 > 3:
            singles.add((res_id, proto["location"], proto.get("heroId") == 20))
    for res_id, line, coach in sorted(singles):
        skin, hair, style = heads[res_id % 10]
        kit = kit_of(res_id, line)
        png(os.path.join(big, "role_%d.png" % res_id), 140, 160,
            portrait(140, 160, 60, 64, head(60, 64, skin, hair, style), torso(140, 160, kit, line == 4, coach)))
        png(os.path.join(small, "role_small_%d.png" % res_id), 56, 64,
            portrait(56, 64, 28, 32, head(28, 32, skin, hair, style), torso(56, 64, kit, line == 4, coach)))





class Raster:
    """An RGBA picture drawn shape by shape: later shapes cover earlier ones."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = bytearray(bytes(fill) * (w * h))

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 4
            if len(c) == 4 and c[3] < 255:
                a = c[3] / 255.0
                old = self.px[i:i + 4]
                self.px[i:i + 4] = bytes((int(c[0] * a + old[0] * (1 - a)), int(c[1] * a + old[1] * (1 - a)),
                                          int(c[2] * a + old[2] * (1 - a)), max(old[3], c[3])))
            else:
                self.px[i:i + 4] = bytes(c[:3]) + b"\xff"

    def get(self, x, y):
        i = (y * self.w + x) * 4
        return tuple(self.px[i:i + 4])

    def capsule(self, ax, ay, bx, by, r, c):
        """A thick segment with round ends."""
        x0, x1 = int(min(ax, bx) - r - 1), int(max(ax, bx) + r + 2)
        y0, y1 = int(min(ay, by) - r - 1), int(max(ay, by) + r + 2)
        dx, dy = bx - ax, by - ay
        ll = dx * dx + dy * dy
        rr = r * r
        for y in range(max(0, y0), min(self.h, y1)):
            py = y + 0.5
            for x in range(max(0, x0), min(self.w, x1)):
                px = x + 0.5
                t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / ll))
                ex, ey = px - ax - t * dx, py - ay - t * dy
                if ex * ex + ey * ey <= rr:
                    self.put(x, y, c)

    def disc(self, cx, cy, r, c):
        self.capsule(cx, cy, cx, cy, r, c)

    def ellipse(self, cx, cy, rx, ry, c, inner=0.0):
        for y in range(max(0, int(cy - ry - 1)), min(self.h, int(cy + ry + 2))):
            for x in range(max(0, int(cx - rx - 1)), min(self.w, int(cx + rx + 2))):
                d = ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2
                if inner * inner <= d <= 1:
                    self.put(x, y, c)

    def rect(self, l, t, r, b, c):
        for y in range(max(0, int(t)), min(self.h, int(b))):
            for x in range(max(0, int(l)), min(self.w, int(r))):
                self.put(x, y, c)

    def outline(self, c=(25, 25, 25, 255)):
        """Darkens every clear pixel next to a drawn one, so figures read on grass."""
        w, h, px = self.w, self.h, self.px
        edge = []
        for y in range(h):
            for x in range(w):
                if px[(y * w + x) * 4 + 3]:
                    continue
                for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                    if 0 <= nx < w and 0 <= ny < h and px[(ny * w + nx) * 4 + 3] > 128:
                        edge.append((x, y))
                        break
        for x, y in edge:
            self.put(x, y, c)

    def blit(self, other, ox, oy):
        for y in range(other.h):
            row = other.px[y * other.w * 4:(y + 1) * other.w * 4]
            i = ((oy + y) * self.w + ox) * 4
            self.px[i:i + len(row)] = row

    def save(self, path):
        png_of(path, self.w, self.h, self.px)


DIGITS = {"0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
          "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "011", "001", "111"],
          "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
          "6": ["111", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
          "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "111"],
          "S": ["111", "100", "111", "001", "111"], "T": ["111", "010", "010", "010", "010"],
          "N": ["101", "111", "111", "111", "101"], "D": ["110", "101", "101", "101", "110"],
          "H": ["101", "101", "111", "101", "101"], "A": ["010", "101", "111", "101", "101"],
          "L": ["100", "100", "100", "100", "111"], "F": ["111", "100", "110", "100", "100"],
          " ": ["000", "000", "000", "000", "000"]}


def pixel_text(r, text, x, y, scale, c):
    for ch in text:
        for j, row in enumerate(DIGITS[ch]):
            for i, bit in enumerate(row):
                if bit == "1":
                    r.rect(x + i * scale, y + j * scale, x + (i + 1) * scale, y + (j + 1) * scale, c)
        x += 4 * scale


def atlas(plist_path, frames, columns=32):
    """Frames (name, Raster) of one size in a grid texture beside its property list."""
    import plistlib
    fw, fh = frames[0][1].w, frames[0][1].h
    rows = (len(frames) + columns - 1) // columns
    cols = min(columns, len(frames))
    sheet_img = Raster(cols * fw, rows * fh)
    desc = {}
    for n, (name, img) in enumerate(frames):
        x, y = (n % columns) * fw, (n // columns) * fh
        sheet_img.blit(img, x, y)
        desc[name] = {"frame": "{{%d,%d},{%d,%d}}" % (x, y, fw, fh), "offset": "{0,0}", "rotated": False,
                      "sourceColorRect": "{{0,0},{%d,%d}}" % (fw, fh), "sourceSize": "{%d,%d}" % (fw, fh)}
    texture = plist_path[:-len(".plist")] + ".png"
    sheet_img.save(texture)
    name = os.path.basename(texture)
    with open(plist_path, "wb") as f:
        plistlib.dump({"frames": desc, "metadata": {"format": 2, "realTextureFileName": name,
                                                    "textureFileName": name,
                                                    "size": "{%d,%d}" % (sheet_img.w, sheet_img.h)}}, f)


# ---- footballers ----

SKIN, HAIR, BOOT = (236, 196, 160, 255), (70, 45, 30, 255), (30, 30, 30, 255)
MATCH_KITS = {
    "Battle_Red_Member": {"shirt": (205, 35, 40, 255), "shorts": (245, 245, 245, 255), "socks": (205, 35, 40, 255),
                          "number": (250, 250, 250, 255)},
    "Battle_Blue_Member": {"shirt": (35, 85, 205, 255), "shorts": (245, 245, 245, 255), "socks": (35, 85, 205, 255),
                           "number": (250, 250, 250, 255)},
    "Battle_Red_Keeper": {"shirt": (250, 165, 25, 255), "shorts": (30, 30, 30, 255), "socks": (250, 165, 25, 255),
                          "number": (30, 30, 30, 255), "gloves": (250, 250, 250, 255)},
    "Battle_Blue_Keeper": {"shirt": (140, 60, 190, 255), "shorts": (30, 30, 30, 255), "socks": (140, 60, 190, 255),
                           "number": (250, 250, 250, 255), "gloves": (250, 250, 250, 255)},
    "Batter_Black_Referee": {"shirt": (28, 28, 28, 255), "shorts": (28, 28, 28, 255), "socks": (28, 28, 28, 255),
                             "number": (250, 215, 40, 255), "collar": (250, 215, 40, 255)},
}
# How far the facing leans sideways on the frame (left is negative) and
# whether the face or the back shows.
FACINGS = {"DD": (0.0, "front"), "LD": (-0.75, "front"), "LL": (-1.0, "side"), "LU": (-0.75, "back"),
           "UU": (0.0, "back")}


def pose_frames(action, n):
    """Per frame: legs (left, right) and arms (left, right) as swing angles
    (0 down, positive forward), the body's lean, a lift off the ground and a
    fall angle (0 upright, about 1.5 lying)."""
    out = []
    for k in range(n):
        p = k / float(n)
        s = math.sin(2 * math.pi * p)
        legs, arms, lean, lift, fall = (0, 0), (0.15, -0.15), 0.0, 0.0, 0.0
        if action == "Run":
            legs, arms, lean, lift = (0.65 * s, -0.65 * s), (-0.8 * s, 0.8 * s), 0.2, 2 * abs(s)
        elif action == "Wait":
            arms, lift = (0.12, -0.12), 1 if k % 2 else 0
        elif action == "Cheer":
            arms, lift, legs = (2.9 + 0.2 * s, 2.9 - 0.2 * s), 7 * abs(math.sin(math.pi * p * 2)), (0.2, -0.2)
        elif action == "Dismay":
            arms, lean, lift = (0.45, 0.45), 0.55, -1 if k % 2 else 0
        elif action == "PrePass":
            legs, arms, lean = (0.0, -0.25 - 0.35 * p), (0.4, -0.4), 0.1
        elif action == "Pass":
            legs, arms, lean = (0.0, [-0.6, 0.9, 0.5, 0.1][k]), (-0.4, 0.4), 0.1
        elif action == "PreKick":
            legs, arms, lean = (0.1, -0.3 - 0.7 * p), (0.9, -0.9), -0.1
        elif action == "Kick":
            legs, arms, lean = (0.1, [-1.0, 1.3, 1.1][k]), (-0.9, 0.9), 0.1
        elif action == "PostKick":
            legs, arms, lean = (0.1, 1.0 * (1 - p)), (-0.6 * (1 - p), 0.6 * (1 - p)), 0.2 * (1 - p)
        elif action == "Tackling":
            # a slide goes in feet first: the body leans back as the front leg reaches out
            legs, arms, fall = (0.2, 1.3), (2.2, 1.6), -min(1.2, 0.5 + 0.35 * k)
        elif action == "PreBreak":
            legs, arms, lean = (-0.4, 0.8 * min(1.0, p * 2)), (0.9, -0.5), 0.4
        elif action == "Fall":
            legs, arms, fall = (0.3, -0.2), (1.5 + s, 2.0 - s), min(1.5, 0.25 * k)
        elif action == "Catching":
            up = math.sin(math.pi * p)
            legs, arms, fall, lift = (0.3 * up, -0.3 * up), (2.3, 2.3), 1.1 * up, 4 * up
        out.append((legs, arms, lean, lift, fall))
    return out


def footballer(kit, facing, pose, keeper):
    """One 64 x 96 frame of a footballer: boots, socks, shorts, a numbered
    shirt, arms and a head. The feet stand 8 below the frame's centre, where
    the match places him, as the ball's shadow lies under the ball."""
    r = Raster(64, 96)
    side, view = FACINGS[facing]
    (leg_l, leg_r), (arm_l, arm_r), lean, lift, fall = pose
    hip = (32.0, 36.0 - lift)
    spread = 4.0 * (1 - abs(side)) + 1.0  # legs apart when seen from the front or back

    def swing(origin, angle, length, lateral):
        # A limb swung forward by `angle`, seen from this facing: sideways it
        # moves along the facing, head-on it only looks shorter.
        ox, oy = origin[0] + lateral, origin[1]
        fx = math.sin(angle) * length * side
        fy = math.cos(angle) * length
        if side == 0:
            fy = length * (1 - 0.35 * abs(math.sin(angle))) * (1 if math.cos(angle) >= 0 else -1)
            fx = 0.0
        return (ox + fx, oy + fy)

    shoulder = (hip[0] + math.sin(lean) * 15 * side, hip[1] - math.cos(lean) * 15)
    head = (shoulder[0] + math.sin(lean) * 7 * side, shoulder[1] - 7 - (1 if view == "back" else 0))
    if view == "back" and side == 0:
        head = (shoulder[0], shoulder[1] - 7 + math.sin(lean) * 3)

    pts = {"hip": hip, "shoulder": shoulder, "head": head}
    feet = [swing(hip, leg_l, 20, -spread), swing(hip, leg_r, 20, spread)]
    knees = [((hip[0] - spread + f[0]) / 2, (hip[1] + f[1]) / 2) for f in feet[:1]] + \
            [((hip[0] + spread + feet[1][0]) / 2, (hip[1] + feet[1][1]) / 2)]
    width = 5.5 if side == 0 else (4.0 if abs(side) == 1 else 5.0)
    hands = [swing(shoulder, arm_l, 13, -width - 0.5), swing(shoulder, arm_r, 13, width + 0.5)]

    # A fall turns the whole figure about the feet, toward the facing (head-on:
    # it looks squashed), and slides it back so that a lying figure stays in its frame.
    pivot = (32.0, 56.0)
    slide = (24 * math.sin(fall) * (-1 if side > 0 else 1), -6 * math.sin(fall))

    def turned(p):
        if fall == 0:
            return p
        dx, dy = p[0] - pivot[0], p[1] - pivot[1]
        if side == 0:
            return (p[0], pivot[1] + dy * max(0.4, math.cos(fall)))
        a = fall * (1 if side > 0 else -1)
        return (pivot[0] + dx * math.cos(a) - dy * math.sin(a) + slide[0],
                pivot[1] + dx * math.sin(a) + dy * math.cos(a) + slide[1])

    def T(p):
        return turned(p)

    far_first = [0, 1] if side <= 0 else [1, 0]
    # Legs: the shorts cover the top, socks and boots the bottom.
    for i in far_first:
        top = (hip[0] + (-spread if i == 0 else spread), hip[1])
        k, f = knees[i], feet[i]
        r.capsule(*T(top), *T(k), 2.6, SKIN)
        r.capsule(*T(k), *T(f), 2.6, kit["socks"])
        tip = (f[0] + 3 * side, f[1] + 0.5)
        r.capsule(*T(f), *T(tip), 2.4, BOOT)
    r.capsule(*T((hip[0] - spread, hip[1] + 1)), *T((hip[0] + spread, hip[1] + 1)), 4.2, kit["shorts"])
    # Arms behind the body when seen from the back, else in front of it.
    arm_colour = kit["shirt"]
    hand_colour = kit.get("gloves", SKIN)

    def arms():
        for i, sx in ((0, -width - 0.5), (1, width + 0.5)):
            s0 = (shoulder[0] + sx * (1 - abs(side) * 0.7), shoulder[1] + 1)
            h = hands[i]
            mid = ((s0[0] + h[0]) / 2, (s0[1] + h[1]) / 2)
            r.capsule(*T(s0), *T(mid), 2.3, arm_colour)
            r.capsule(*T(mid), *T(h), 2.0, SKIN)
            r.disc(*T(h), 2.3, hand_colour)
    if view == "back":
        arms()
    r.capsule(*T((hip[0], hip[1] - 2)), *T((shoulder[0], shoulder[1] + 2)), width, kit["shirt"])
    if "collar" in kit:
        r.capsule(*T((shoulder[0] - 3, shoulder[1] + 1)), *T((shoulder[0] + 3, shoulder[1] + 1)), 1.2, kit["collar"])
    # The shirt's number: large on the back, small on the chest.
    if fall < 0.6:
        c = T(((hip[0] + shoulder[0]) / 2, (hip[1] + shoulder[1]) / 2))
        if view == "back" and side == 0:
            pixel_text(r, "10", int(c[0] - 3.5), int(c[1] - 5), 1, kit["number"])
            pixel_text(r, "10", int(c[0] - 3), int(c[1] - 5), 1, kit["number"])
        elif view == "front" and side == 0:
            pixel_text(r, "1" if keeper else "7", int(c[0] + 1), int(c[1] - 4), 1, kit["number"])
        else:
            pixel_text(r, "1" if keeper else "7", int(c[0] - 1 - 2 * side), int(c[1] - 3), 1, kit["number"])
    if view != "back":
        arms()
    # Head: hair on top (all hair from behind), eyes toward the facing.
    hx, hy = T(head)
    r.disc(hx, hy, 5.6, SKIN)
    if view == "back":
        r.disc(hx, hy - 0.5, 5.6, HAIR)
    else:
        r.capsule(hx - 5 - side, hy - 3, hx + 5 - side, hy - 3.5, 2.4, HAIR)
        eye = (30, 30, 30, 255)
        if side == 0:
            r.put(int(hx - 2), int(hy), eye)
            r.put(int(hx + 2), int(hy), eye)
        else:
            r.put(int(hx + 3 * side), int(hy), eye)
            r.put(int(hx + 3 * side - 2), int(hy), eye)
    r.outline()
    return r


# The loops and the one-shot actions with their frame counts (the one-shots
# as long as the action table times them).
LOOPS = [("Run", 8), ("Wait", 4), ("Cheer", 6), ("Dismay", 4)]


def one_shots():
    import json
    table = json.load(open(os.path.join(ROOT, "settings/AI/role_actions.json"), encoding="utf-8"))
    return sorted(table["frames"].items())


def footballer_sheets():
    folder = os.path.join(ROOT, "res/roles")
    shots = one_shots()
    for base, kit in sorted(MATCH_KITS.items()):
        if "Member" in base:
            continue  # the outfield sheets, with the mini-games' and the developer's actions, come later
        keeper = "Keeper" in base
        actions = LOOPS + [(a, n) for a, n in shots if a != "Catching" or keeper]
        if "Referee" in base:
            actions = [("Run", 8), ("Wait", 4)]
        frames = []
        for action, n in actions:
            for facing in ("DD", "LD", "LL", "LU", "UU"):
                for k, pose in enumerate(pose_frames(action, n)):
                    frames.append(("%s_%s_%02d.png" % (action, facing, k + 1), footballer(kit, facing, pose, keeper)))
        atlas(os.path.join(folder, base + ".plist"), frames)


# ---- the ball, its shadow, its tail and the quality star ----

def match_ball_pictures():
    frames = []
    for k in range(8):
        r = Raster(32, 32)
        cx = cy = 16
        for y in range(32):
            for x in range(32):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d > 12:
                    continue
                if d > 11:
                    r.put(x, y, (40, 40, 40, 255))
                    continue
                a = math.atan2(y + 0.5 - cy, x + 0.5 - cx) + k * math.pi / 20
                # pentagon patches that turn with the frame
                patch = False
                for j in range(5):
                    pa = j * 2 * math.pi / 5 + k * math.pi / 20
                    if math.hypot(x + 0.5 - cx - 7 * math.cos(pa), y + 0.5 - cy - 7 * math.sin(pa)) < 2.6:
                        patch = True
                if d < 3.4 or patch:
                    r.put(x, y, (35, 35, 35, 255))
                else:
                    shade = int(255 - 40 * max(0.0, (x + y - 32) / 24.0))
                    seam = abs(((a / (2 * math.pi / 5)) % 1) - 0.5) < 0.05 and 4 < d < 9
                    r.put(x, y, (90, 90, 90, 255) if seam else (shade, shade, shade, 255))
        frames.append(("turn_%02d.png" % (k + 1), r))
    atlas(os.path.join(ROOT, "res/ball/battle_football.plist"), frames)

    shadow = Raster(32, 14)
    for y in range(14):
        for x in range(32):
            d = ((x + 0.5 - 16) / 15.5) ** 2 + ((y + 0.5 - 7) / 6.5) ** 2
            if d <= 1:
                shadow.put(x, y, (0, 0, 0, int(150 * (1 - d * 0.6))))
    shadow.save(os.path.join(ROOT, "res/ingame/football_shadow.png"))

    dot_img = Raster(16, 16)
    for y in range(16):
        for x in range(16):
            d = math.hypot(x + 0.5 - 8, y + 0.5 - 8) / 8
            if d < 1:
                dot_img.put(x, y, (255, 255, 255, int(255 * (1 - d) ** 1.5)))
    dot_img.save(os.path.join(ROOT, "res/ingame/blockpot03.png"))

    import plistlib
    tail = {"configName": "ball_tail", "emitterType": 0, "maxParticles": 40, "duration": -1,
            "particleLifespan": 0.35, "particleLifespanVariance": 0.1,
            "sourcePositionx": 0, "sourcePositiony": 0, "sourcePositionVariancex": 2, "sourcePositionVariancey": 2,
            "startColorRed": 1, "startColorGreen": 0.95, "startColorBlue": 0.7, "startColorAlpha": 0.9,
            "startColorVarianceRed": 0, "startColorVarianceGreen": 0, "startColorVarianceBlue": 0,
            "startColorVarianceAlpha": 0,
            "finishColorRed": 1, "finishColorGreen": 0.6, "finishColorBlue": 0.2, "finishColorAlpha": 0,
            "finishColorVarianceRed": 0, "finishColorVarianceGreen": 0, "finishColorVarianceBlue": 0,
            "finishColorVarianceAlpha": 0,
            "startParticleSize": 18, "startParticleSizeVariance": 4, "finishParticleSize": 4,
            "finishParticleSizeVariance": 0, "angle": 0, "angleVariance": 360, "speed": 8, "speedVariance": 4,
            "gravityx": 0, "gravityy": 0, "radialAcceleration": 0, "radialAccelVariance": 0,
            "tangentialAcceleration": 0, "tangentialAccelVariance": 0, "rotationStart": 0,
            "rotationStartVariance": 0, "rotationEnd": 0, "rotationEndVariance": 0,
            "blendFuncSource": 770, "blendFuncDestination": 1, "textureFileName": "blockpot03.png"}
    with open(os.path.join(ROOT, "res/ingame/ball_tail.plist"), "wb") as f:
        plistlib.dump(tail, f)

    stars = []
    for k in range(8):
        # the ring lies round the feet, a little below the sprite's point
        r = Raster(72, 48)
        r.ellipse(36, 31, 30, 12, (250, 210, 60, 200), inner=0.78)
        for j in range(4):
            a = 2 * math.pi * (j / 4.0 + k / 32.0)
            x, y = 36 + 30 * math.cos(a), 31 + 12 * math.sin(a)
            glow = 1.6 + (1.2 if (j + k) % 2 else 0)
            r.capsule(x - glow - 1, y, x + glow + 1, y, 0.8, (255, 250, 200, 255))
            r.capsule(x, y - glow, x, y + glow, 0.8, (255, 250, 200, 255))
        stars.append(("action_%02d.png" % (k + 1), r))
    atlas(os.path.join(ROOT, "res/effect_ingame/ingame_effect_stars.plist"), stars)

    # The name stands 8 units above the label's centre, so the plate fills only
    # the texture's top rows (the bottom inset is drawn unstretched): the name
    # sits in the middle of what is seen instead of against its top rim.
    label = Raster(32, 32)
    body = 20
    for y in range(body):
        for x in range(32):
            if rounded(32, body, 6, x, y):
                edge = not rounded(32, body, 6, x + 2, y) or not rounded(32, body, 6, x - 2, y) or y < 1 or y >= body - 1
                label.put(x, y, (240, 210, 90, 230) if edge else (15, 40, 70, 200))
    label.save(os.path.join(ROOT, "res/ingame/s9_ingame_1.png"))


# ---- the pitch ----

NEAR_SY, DEPTH = 493.0, 1942.0
PROJ = 0.38 * 2 * DEPTH


def logic_of_screen(sx, sy):
    """The logic point a screen point shows, by the match's projection turned round."""
    u = NEAR_SY - sy
    if u >= PROJ:
        return None
    d = DEPTH * u / (PROJ - u)
    k = 0.51 + 0.49 * (sy + 248) / 741
    return sx / k, 971 - d


GRASS_A, GRASS_B = (58, 140, 62), (47, 122, 52)
WHITE = (245, 245, 240)


def pitch_colour(x, y, px_size):
    """The colour of a logic point of the pitch picture; px_size is how many
    logic units one pixel spans there, so lines keep their width."""
    line = max(4.0, px_size * 1.1)
    ax, ay = abs(x), abs(y)
    on = False
    if ax <= 1500 + line / 2 and ay <= 971 + line / 2:
        if abs(ay - 971) < line / 2 or abs(ax - 1500) < line / 2 or ax < line / 2:
            on = True
        elif abs(math.hypot(x, y) - 262) < line / 2 or math.hypot(x, y) < line * 1.2:
            on = True
        else:
            gx = 1500 - ax  # from the goal line
            if (abs(gx - 470) < line / 2 and ay <= 575) or (abs(ay - 575) < line / 2 and gx <= 470):
                on = True
            elif (abs(gx - 158) < line / 2 and ay <= 276) or (abs(ay - 276) < line / 2 and gx <= 158):
                on = True
            elif math.hypot(gx - 314, y) < line * 1.2:
                on = True
            elif gx > 470 and abs(math.hypot(gx - 314, y) - 262) < line / 2:
                on = True
            elif abs(math.hypot(gx, ay - 971) - 28) < line / 2 and gx < 28 and ay < 971:
                on = True
    if on:
        return WHITE
    inside = ax < 1500 and ay < 971
    stripe = int((x + 1500) // 150) % 2
    g = GRASS_A if stripe else GRASS_B
    if not inside:
        g = tuple(int(c * 0.82) for c in g)
    return g


def pitch_picture():
    """The left half of the pitch seen in perspective from above the near
    touchline: the right edge is the halfway line; the match mirrors it for
    the right half."""
    w, h = 1700, 1100
    r = Raster(w, h, (0, 0, 0, 255))
    px = r.px
    for row in range(h):
        sy = row - h / 2.0
        base = row * w * 4
        back = logic_of_screen(0, sy)
        if back is None or back[1] < -1250:
            # the stand behind the far touchline: rows of seats and spectators
            shade = 40 + (row % 6) * 6
            for col in range(w):
                crowd = ((col * 7 + row * 13) % 23) < 3
                c = (200, 60, 60) if crowd and (col // 9) % 3 == 0 else (
                    (230, 220, 80) if crowd else (shade, shade + 10, shade + 30))
                px[base + col * 4:base + col * 4 + 4] = bytes(c) + b"\xff"
            continue
        k = 0.51 + 0.49 * (sy + 248) / 741
        y = back[1]
        nxt = logic_of_screen(0, sy + 1)
        units = abs(nxt[1] - y) if nxt else 8.0
        size = max(units, 1.0 / k)
        for col in range(w):
            sx = col - w
            c = pitch_colour(sx / k, y, size)
            if -1030 < y < -990:
                c = (235, 235, 235) if (col // 40) % 2 else (30, 90, 170)  # advertising boards
            px[base + col * 4:base + col * 4 + 4] = bytes(c) + b"\xff"
    r.save(os.path.join(ROOT, "res/field/map2.png"))


def logic_map():
    """The flat plan of the logic pitch, one pixel a unit, for checking play unprojected."""
    w, h = 3000, 1942
    r = Raster(w, h, (0, 0, 0, 255))
    px = r.px
    for row in range(h):
        y = row - 971 + 0.5
        line = bytearray()
        for col in range(w):
            line += bytes(pitch_colour(col - 1500 + 0.5, y, 1.0)) + b"\xff"
        px[row * w * 4:(row + 1) * w * 4] = line
    r.save(os.path.join(ROOT, "res/field/LogicMap.png"))


def goal_frames():
    """The goal as two frames: "002" the back (far post, crossbar, net) and
    "001" the front (near post), each drawn round its sprite's point."""
    import plistlib
    size = 160
    k_far, k_near = 0.652, 0.699
    far, near = (-978.0, -33.0), (-1048.0, 38.0)
    height = 48
    back = 44

    def net(r, a, b, c, d):
        # a quad of netting between four points
        for t in [i / 8.0 for i in range(9)]:
            r.capsule(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t,
                      d[0] + (c[0] - d[0]) * t, d[1] + (c[1] - d[1]) * t, 0.5, (235, 235, 235, 150))
            r.capsule(a[0] + (d[0] - a[0]) * t, a[1] + (d[1] - a[1]) * t,
                      b[0] + (c[0] - b[0]) * t, b[1] + (c[1] - b[1]) * t, 0.5, (235, 235, 235, 150))

    def frame(centre, draw):
        r = Raster(size, size)

        def L(p):
            return (p[0] - centre[0] + size / 2, p[1] - centre[1] + size / 2)
        draw(r, L)
        return r

    def back_part(r, L):
        ft, nt = (far[0], far[1] - height * k_far), (near[0], near[1] - height * k_near)
        fb, nb = (far[0] - back * k_far, far[1]), (near[0] - back * k_near, near[1])
        fbt, nbt = (fb[0], fb[1] - height * k_far * 0.8), (nb[0], nb[1] - height * k_near * 0.8)
        net(r, L(fb), L(nb), L(nbt), L(fbt))      # back netting
        net(r, L(ft), L(nt), L(nbt), L(fbt))      # roof
        net(r, L(far), L(fb), L(fbt), L(ft))      # far side
        r.capsule(*L(far), *L(ft), 2.2, (250, 250, 250, 255))
        r.capsule(*L(ft), *L(nt), 2.2, (250, 250, 250, 255))

    def front_part(r, L):
        nt = (near[0], near[1] - height * k_near)
        nb = (near[0] - back * k_near, near[1])
        nbt = (nb[0], nb[1] - height * k_near * 0.8)
        net(r, L(near), L(nb), L(nbt), L(nt))     # near side
        r.capsule(*L(near), *L(nt), 2.4, (250, 250, 250, 255))
        r.capsule(*L(nb), *L(near), 1.0, (220, 220, 220, 255))

    frames = [("001", frame((-1050, 45), front_part)), ("002", frame((-975, -30), back_part))]
    for _, img in frames:
        img.outline((60, 60, 60, 255))
    sheet_img = Raster(size * 2, size)
    desc = {}
    for n, (name, img) in enumerate(frames):
        sheet_img.blit(img, n * size, 0)
        desc[name] = {"frame": "{{%d,0},{%d,%d}}" % (n * size, size, size), "offset": "{0,0}", "rotated": False,
                      "sourceColorRect": "{{0,0},{%d,%d}}" % (size, size), "sourceSize": "{%d,%d}" % (size, size)}
    sheet_img.save(os.path.join(ROOT, "res/ingame/battle_goal.png"))
    with open(os.path.join(ROOT, "res/ingame/battle_goal.plist"), "wb") as f:
        plistlib.dump({"frames": desc, "metadata": {"format": 2, "realTextureFileName": "battle_goal.png",
                                                    "textureFileName": "battle_goal.png",
                                                    "size": "{%d,%d}" % (size * 2, size)}}, f)


# ---- the in-match display and the loading screens ----


def pill_image(w, h, colour, mark=None):
    r = Raster(w, h)
    for y in range(h):
        for x in range(w):
            if rounded(w, h, h // 2 - 1, x, y):
                edge = not rounded(w, h, h // 2 - 1, x + 2, y) or not rounded(w, h, h // 2 - 1, x - 2, y) or \
                    y < 2 or y >= h - 2
                r.put(x, y, (230, 190, 60, 255) if edge else colour)
    if mark:
        mark(r)
    return r


def battle_pictures():
    folder = os.path.join(ROOT, "res/ui/Resources/battle")
    # The score banner: red at the player's end, blue at the opponent's, navy between.
    w, h = 560, 64
    banner = Raster(w, h)
    for y in range(h):
        for x in range(w):
            slant = (h - y) * 0.35
            if x < slant or x >= w - slant:
                continue
            edge = y < 3 or y >= h - 3 or x < slant + 3 or x >= w - slant - 3
            if edge:
                c = (230, 190, 60, 255)
            elif x < 150:
                c = (180, 30, 40, 235)
            elif x >= w - 150:
                c = (30, 70, 180, 235)
            else:
                c = (14, 30, 60, 235)
            banner.put(x, y, c)
    banner.rect(w / 2 - 2, 16, w / 2 + 2, 48, (230, 190, 60, 255))
    banner.save(os.path.join(folder, "bg_battle_banner.png"))

    def jersey(colour):
        r = Raster(28, 28)
        r.rect(9, 6, 19, 25, colour)
        r.capsule(4, 9, 9, 7, 2.5, colour)
        r.capsule(24, 9, 19, 7, 2.5, colour)
        r.rect(12, 5, 16, 7, (250, 250, 250, 255))
        r.outline()
        return r
    jersey((205, 35, 40, 255)).save(os.path.join(folder, "bg_ingame_redjersey.png"))
    jersey((35, 85, 205, 255)).save(os.path.join(folder, "bg_ingame_bluejersey.png"))

    def half_badge(second):
        r = Raster(64, 28)
        for y in range(28):
            for x in range(64):
                if rounded(64, 28, 12, x, y):
                    r.put(x, y, (230, 190, 60, 255) if not rounded(64, 28, 12, x + 2, y) or
                          not rounded(64, 28, 12, x - 2, y) or y < 2 or y > 25 else (14, 30, 60, 255))
        # A moon half or wholly lit, and the half's name beside it.
        r.disc(12, 14, 7, (250, 250, 250, 255))
        r.disc(12, 14, 5, (14, 30, 60, 255))
        for y in range(28):
            for x in range(24):
                if math.hypot(x + 0.5 - 12, y + 0.5 - 14) <= 5 and (x >= 12 if not second else True):
                    r.put(x, y, (250, 210, 60, 255))
        word = wordplates.lettering("下半场" if second else "上半场", 42, 24, (250, 250, 250), (14, 30, 60), 1)
        for y in range(24):
            for x in range(42):
                c = word(x, y)
                if c[3]:
                    r.put(20 + x, 2 + y, c)
        return r
    half_badge(False).save(os.path.join(folder, "bg_ingame_half.png"))
    half_badge(True).save(os.path.join(folder, "bg_ingame_secondhalf.png"))

    clock_tab = Raster(132, 34)
    for y in range(34):
        for x in range(132):
            if rounded(132, 34, 10, x, y):
                clock_tab.put(x, y, (10, 22, 45, 220))
    clock_tab.save(os.path.join(folder, "bg_ingame_timetab.png"))

    end = Raster(28, 28)
    end.disc(14, 14, 12, (220, 40, 40, 255))
    end.disc(14, 14, 9, (250, 250, 250, 255))
    end.capsule(14, 14, 14, 8, 1.3, (30, 30, 30, 255))
    end.capsule(14, 14, 18, 14, 1.3, (30, 30, 30, 255))
    end.save(os.path.join(folder, "bg_ingame_timeend.png"))

    def arrows(n, bar):
        def mark(r):
            cx = r.w / 2.0 - (n - 1) * 5 - (3 if bar else 0)
            for i in range(n):
                x0 = cx + i * 10 - 5
                for y in range(r.h):
                    for x in range(r.w):
                        dy = abs(y + 0.5 - r.h / 2.0)
                        if x0 <= x + 0.5 <= x0 + 10 and dy <= (x0 + 10 - x - 0.5) * 0.9 and dy <= 9:
                            r.put(x, y, (250, 250, 250, 255))
            if bar:
                bx = cx + n * 10 - 3
                r.rect(bx, r.h / 2 - 9, bx + 3, r.h / 2 + 9, (250, 250, 250, 255))
        return mark
    for suffix, shade in (("n", 1.0), ("s", 0.75)):
        skip_colour = tuple(int(c * shade) for c in (40, 150, 70)) + (255,)
        pill_image(120, 48, skip_colour, arrows(2, True)).save(os.path.join(folder, "bt_ingame_jumpover_%s.png" % suffix))
        speed_colour = tuple(int(c * shade) for c in (20, 60, 110)) + (255,)
        pill_image(56, 44, speed_colour, arrows(1, False)).save(os.path.join(folder, "bt_ingame_speed_%s.png" % suffix))
        pill_image(56, 44, speed_colour, arrows(2, False)).save(
            os.path.join(folder, "bt_ingame_speedup_%s.png" % suffix))

    # The pre-match display's bar: gold over green.
    bar = Raster(480, 16)
    for y in range(16):
        for x in range(480):
            if rounded(480, 16, 7, x, y):
                g = 0.75 + 0.25 * (1 - abs(y - 7.5) / 8)
                bar.put(x, y, (int(240 * g), int(190 * g), int(50 * g), 255))
    bar.save(os.path.join(folder, "bg_battle_bar.png"))


def loading_pictures():
    folder = os.path.join(ROOT, "res/ui/Resources/loading")
    # The background: a darkened pitch from above with its halfway line and centre circle.
    w, h = 960, 640
    r = Raster(w, h, (0, 0, 0, 255))
    px = r.px
    for y in range(h):
        for x in range(w):
            stripe = (x // 80) % 2
            c = (30, 82, 38) if stripe else (25, 70, 33)
            d = math.hypot(x - 480, y - 300)
            if abs(x - 480) < 2 or abs(d - 120) < 2 or abs(y - 40) < 2 or abs(y - 560) < 2 or \
                    (abs(x - 40) < 2 or abs(x - 920) < 2) and 40 <= y <= 560:
                c = (120, 150, 120)
            if 40 <= y <= 560 and ((x < 170 and abs(y - 300) < 150 and abs(x - 170) < 2) or
                                   (x > 790 and abs(y - 300) < 150 and abs(x - 790) < 2) or
                                   (abs(abs(y - 300) - 150) < 2 and (x < 170 or x > 790) and 40 <= x <= 920)):
                c = (120, 150, 120)
            i = (y * w + x) * 4
            px[i:i + 4] = bytes(c) + b"\xff"
    # Past the design area the stripes go on, without the lines.
    cover.save(os.path.join(folder, "bg_loading_bg.png"), r.px,
               lambda x, y: (30, 82, 38, 255) if (x // 80) % 2 else (25, 70, 33, 255), cover.FROM_CORNER, period=160,
               corner=True)

    bar = Raster(480, 16)
    for y in range(16):
        for x in range(480):
            if rounded(480, 16, 7, x, y):
                g = 0.75 + 0.25 * (1 - abs(y - 7.5) / 8)
                bar.put(x, y, (int(80 * g), int(200 * g), int(90 * g), 255))
    bar.save(os.path.join(folder, "bg_loading_bar.png"))

    frame = Raster(500, 30)
    for y in range(30):
        for x in range(500):
            if rounded(500, 30, 13, x, y):
                edge = not rounded(500, 30, 13, x + 2, y) or not rounded(500, 30, 13, x - 2, y) or y < 2 or y > 27
                frame.put(x, y, (230, 190, 60, 255) if edge else (10, 25, 15, 230))
    frame.save(os.path.join(folder, "bg_loading_barframe.png"))

    pt = Raster(12, 12)
    pt.disc(6, 6, 4.5, (250, 250, 250, 255))
    pt.save(os.path.join(folder, "bg_loading_point.png"))

    ball_img = Raster(36, 36)
    for y in range(36):
        for x in range(36):
            c = ball(17.5, 17.5, 16)(x, y)
            if c:
                ball_img.put(x, y, c)
    ball_img.save(os.path.join(folder, "bg_loading_ball.png"))

    Raster(400, 40).save(os.path.join(folder, "bt_loading_empty.png"))






# ---- the match's cut-ins, skill button and shot effects ----

# A 5 x 7 pixel font for the captions of the cut-ins.
GLYPHS = {
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "C": [" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"],
    "E": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    "F": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    "G": [" ####", "#    ", "#    ", "# ###", "#   #", "#   #", " ####"],
    "H": ["#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "I": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"],
    "K": ["#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "M": ["#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "S": [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "U": ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "V": ["#   #", "#   #", "#   #", "#   #", " # # ", " # # ", "  #  "],
    "W": ["#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"],
    "Y": ["#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "],
    "!": ["  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "],
    "-": ["     ", "     ", "     ", "#####", "     ", "     ", "     "],
    " ": ["     "] * 7,
}


def caption(text, cell, fill, edge, outline):
    """A word in the pixel font: `cell` pixels a font pixel, the fill lighter
    at the top, and an outline `outline` pixels wide. Returns (w, h, pixel)."""
    cols = []
    for i, ch in enumerate(text):
        if i:
            cols.append([False] * 7)
        for c in range(5):
            cols.append([GLYPHS[ch][r][c] == "#" for r in range(7)])
    w = len(cols) * cell + 2 * outline
    h = 7 * cell + 2 * outline

    def on(x, y):
        cx, cy = (x - outline) // cell, (y - outline) // cell
        return 0 <= cx < len(cols) and 0 <= cy < 7 and cols[cx][cy]

    def pixel(x, y):
        if on(x, y):
            t = (y - outline) / float(7 * cell)
            return shade(fill, 1.15 - 0.35 * t)
        for dx in (-outline, 0, outline):
            for dy in (-outline, 0, outline):
                if on(x + dx, y + dy):
                    return edge + (255,)
        return CLEAR
    return w, h, pixel


def caption_png(path, text, cell, fill=(250, 214, 60), edge=(16, 40, 80), outline=3):
    w, h, pixel = caption(text, cell, fill, edge, outline)
    png(path, w, h, pixel)


def figure(w, h, pose, shirt, shorts, skin=SKINS[0], hair=HAIRS[0], ball_at=None, card=None):
    """A footballer (or the referee) in a pose: limbs as thick strokes with a
    dark edge, the head with its hair, and the ball or a card when given.
    Poses are joints in parts of the picture's size, y downward."""
    P = {k: (x * w, y * h) for k, (x, y) in pose.items()}
    socks = shade(shirt, 0.8)[:3]
    lw = w * 0.055
    strokes = [  # far side first
        ("shoulder", "felbow", lw, shirt), ("felbow", "fhand", lw * 0.85, skin),
        ("hip", "fknee", lw * 1.2, shorts), ("fknee", "ffoot", lw, socks),
        ("neck", "hip", w * 0.12, shirt),
        ("hip", "nknee", lw * 1.2, shorts), ("nknee", "nfoot", lw, socks),
        ("shoulder", "nelbow", lw, shirt), ("nelbow", "nhand", lw * 0.85, skin),
    ]
    boots = [P["ffoot"], P["nfoot"]]
    hx, hy = P["head"]
    hr = h * 0.075

    def pixel(x, y):
        d = math.hypot(x - hx, y - hy)
        if d <= hr:
            return (hair + (255,)) if y < hy - hr * 0.35 else (skin + (255,))
        if d <= hr + 1.5:
            return (30, 25, 20, 255)
        if card and abs(x - card[0]) < w * 0.05 and abs(y - card[1]) < w * 0.07:
            return card[2] + (255,)
        if ball_at:
            b = ball(ball_at[0] * w, ball_at[1] * h, w * 0.07)(x, y)
            if b:
                return b
        for bx, by in boots:
            if math.hypot(x - bx, y - by) <= lw * 1.1:
                return (25, 25, 25, 255)
        for a, b, width, colour in reversed(strokes):
            (ax, ay), (bx, by) = P[a], P[b]
            if near_segment(x, y, ax, ay, bx, by, width):
                return colour + (255,)
            if near_segment(x, y, ax, ay, bx, by, width + 1.5):
                return (25, 25, 35, 255)
        return CLEAR
    return pixel


POSES = {
    "kick": {"head": (0.50, 0.14), "neck": (0.50, 0.24), "hip": (0.46, 0.54), "shoulder": (0.50, 0.27),
             "nelbow": (0.68, 0.36), "nhand": (0.80, 0.28), "felbow": (0.34, 0.36), "fhand": (0.24, 0.46),
             "fknee": (0.42, 0.74), "ffoot": (0.40, 0.93), "nknee": (0.62, 0.66), "nfoot": (0.80, 0.62)},
    "turn": {"head": (0.50, 0.13), "neck": (0.50, 0.23), "hip": (0.50, 0.55), "shoulder": (0.50, 0.26),
             "nelbow": (0.70, 0.30), "nhand": (0.86, 0.26), "felbow": (0.32, 0.32), "fhand": (0.16, 0.30),
             "fknee": (0.40, 0.74), "ffoot": (0.52, 0.93), "nknee": (0.62, 0.72), "nfoot": (0.70, 0.92)},
    "slide": {"head": (0.24, 0.46), "neck": (0.30, 0.52), "hip": (0.52, 0.72), "shoulder": (0.31, 0.54),
              "nelbow": (0.22, 0.70), "nhand": (0.16, 0.86), "felbow": (0.40, 0.44), "fhand": (0.50, 0.38),
              "fknee": (0.62, 0.60), "ffoot": (0.70, 0.78), "nknee": (0.72, 0.80), "nfoot": (0.90, 0.84)},
    "referee": {"head": (0.50, 0.14), "neck": (0.50, 0.24), "hip": (0.50, 0.56), "shoulder": (0.50, 0.27),
                "nelbow": (0.66, 0.16), "nhand": (0.70, 0.06), "felbow": (0.38, 0.40), "fhand": (0.36, 0.54),
                "fknee": (0.44, 0.76), "ffoot": (0.43, 0.95), "nknee": (0.56, 0.76), "nfoot": (0.57, 0.95)},
    "point": {"head": (0.50, 0.14), "neck": (0.50, 0.24), "hip": (0.50, 0.56), "shoulder": (0.50, 0.27),
              "nelbow": (0.68, 0.28), "nhand": (0.86, 0.27), "felbow": (0.38, 0.40), "fhand": (0.36, 0.54),
              "fknee": (0.44, 0.76), "ffoot": (0.43, 0.95), "nknee": (0.56, 0.76), "nfoot": (0.57, 0.95)},
}


def banner(w, h, colour, rim=(230, 190, 60)):
    """A cut-in band: a gradient body between two gold lines, with faint
    diagonal highlights, fading out at both ends."""
    def pixel(x, y):
        fade = min(1.0, x / (w * 0.12), (w - 1 - x) / (w * 0.12))
        if fade <= 0:
            return CLEAR
        if y < 4 or y >= h - 4:
            c = rim
        elif y < 7 or y >= h - 7:
            c = shade(colour, 0.5)
        else:
            t = abs(y - h / 2.0) / (h / 2.0)
            c = shade(colour, 1.1 - 0.5 * t)
            if (x + y) % 28 < 3:
                c = shade(c, 1.25)
        return c[:3] + (int(235 * fade),)
    return pixel


def streak(w, h):
    """A light streak: a white core fading upward and downward and toward both ends."""
    def pixel(x, y):
        a = max(0.0, 1 - abs(y - (h - 1) / 2.0) / (h / 2.0)) * max(0.0, 1 - abs(x - (w - 1) / 2.0) / (w / 2.0))
        return (255, 250, 210, int(255 * min(1.0, a * 1.6)))
    return pixel


def burst(w, rays, core, tip, phase=0.0):
    """A star burst: `rays` pointed rays round a bright core."""
    c = (w - 1) / 2.0

    def pixel(x, y):
        d = math.hypot(x - c, y - c) / c
        a = math.atan2(y - c, x - c) + phase
        ray = abs(math.cos(a * rays / 2.0)) ** 6
        reach = 0.35 + 0.65 * ray
        if d > reach:
            return CLEAR
        t = d / reach
        col = tuple(int(core[i] * (1 - t) + tip[i] * t) for i in range(3))
        return col + (int(255 * (1 - t * 0.7)),)
    return pixel


def digit_font(folder, base, cw, ch):
    """A bitmap font of the ten digits as seven-segment figures in gold with a
    navy edge, in the text form of the .fnt format."""
    segs = {0: "abcdef", 1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd", 6: "afgedc", 7: "abc",
            8: "abcdefg", 9: "abcdfg"}
    t = cw * 0.2

    def seg_hit(name, x, y, grow):
        m, top, mid, bot = t / 2 + 2, t / 2 + 2, ch / 2.0, ch - t / 2 - 2
        lines = {"a": (m, top, cw - m, top), "g": (m, mid, cw - m, mid), "d": (m, bot, cw - m, bot),
                 "f": (m, top, m, mid), "b": (cw - m, top, cw - m, mid), "e": (m, mid, m, bot),
                 "c": (cw - m, mid, cw - m, bot)}
        ax, ay, bx, by = lines[name]
        return near_segment(x, y, ax, ay, bx, by, t / 2 + grow)

    def glyph(n):
        def pixel(x, y):
            if any(seg_hit(s, x, y, 0) for s in segs[n]):
                return shade((250, 214, 60), 1.15 - 0.3 * y / ch)
            if any(seg_hit(s, x, y, 2.5) for s in segs[n]):
                return (16, 40, 80, 255)
            return CLEAR
        return pixel
    png(os.path.join(folder, base + ".png"), cw * 10, ch, lambda x, y: glyph(x // cw)(x % cw, y))
    lines = ['info face="%s" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             'padding=0,0,0,0 spacing=1,1' % (base, ch),
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (ch, ch - 4, cw * 10, ch),
             'page id=0 file="%s.png"' % base, "chars count=10"]
    for n in range(10):
        lines.append("char id=%d x=%d y=0 width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15"
                     % (48 + n, n * cw, cw, ch, cw + 2))
    with open(os.path.join(folder, base + ".fnt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def crown(w, h, gold, jewel):
    def pixel(x, y):
        u, v = x / float(w), y / float(h)
        if 0.1 <= u <= 0.9 and 0.62 <= v <= 0.9:
            return jewel + (255,) if abs(u - 0.5) < 0.06 and abs(v - 0.76) < 0.08 else shade(gold, 0.9)
        for px in (0.1, 0.3, 0.5, 0.7, 0.9):
            if v >= 0.12 and v < 0.62 and abs(u - px) <= (v - 0.12) * 0.22 + 0.02 and \
                    (px in (0.1, 0.5, 0.9) or v > 0.32):
                return shade(gold, 1.1 - v * 0.3)
            if math.hypot(u - px, (v - 0.1) * h / w) < 0.045 and px in (0.1, 0.5, 0.9):
                return jewel + (255,)
        return CLEAR
    return pixel


def plate(w, h, colour, flip):
    """A team plate: a slanted bar in the team colour with a white stripe."""
    def pixel(x, y):
        u = (w - 1 - x) if flip else x
        if u < (h - y) * 0.5:
            return CLEAR
        if y < 3 or y >= h - 3:
            return (240, 240, 240, 255)
        c = shade(colour, 1.15 - 0.4 * y / h)
        if 10 <= y < 14:
            c = (250, 250, 250, 255)
        return c
    return pixel


def round_button(w, body, rim):
    c = (w - 1) / 2.0

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        if d > c:
            return CLEAR
        if d > c - 6:
            return shade(rim, 1.2 - 0.4 * y / w)
        return shade(body, 1.2 - 0.6 * d / c)
    return pixel


def skill_icon(kind, w):
    """The skill button's icons: 1 the elevator (a ball with an arrow up),
    2 the arc (a ball on a curved path), 3 the boom (a ball in a burst)."""
    c = (w - 1) / 2.0
    flame = burst(w, 10, (255, 250, 200), (240, 80, 30))

    def pixel(x, y):
        b = ball(c, c + (6 if kind == 1 else 0), w * 0.22)(x, y)
        if b:
            return b
        if kind == 1 and (near_segment(x, y, c, c - 10, c, 6, 3) or near_segment(x, y, c, 6, c - 10, 16, 3)
                          or near_segment(x, y, c, 6, c + 10, 16, 3)):
            return (250, 214, 60, 255)
        if kind == 2 and abs(math.hypot(x - c, y - w * 1.1) - w * 0.85) < 2.5 and y < c:
            return (250, 214, 60, 255)
        if kind == 3:
            return flame(x, y)
        return CLEAR
    return pixel


def skill_band(w, h, colour, k):
    """The first band of a skill: a vertical band with slanted speed lines that move from frame to frame."""
    def pixel(x, y):
        edge = min(1.0, x / 18.0, (w - 1 - x) / 18.0)
        if edge <= 0:
            return CLEAR
        c = shade(colour, 0.7 + 0.5 * (1 - abs(x - w / 2.0) / (w / 2.0)))
        if (y * 2 + x + k * 14) % 42 < 5:
            c = shade(c, 1.5)
        return c[:3] + (int(230 * edge),)
    return pixel


def skill_strip(w, h, colour, k=0):
    def pixel(x, y):
        edge = min(1.0, y / 10.0, (h - 1 - y) / 10.0)
        if edge <= 0:
            return CLEAR
        c = shade(colour, 0.8 + 0.4 * (1 - abs(y - h / 2.0) / (h / 2.0)))
        if (x + k * 20) % 60 < 30 and (y % 16) < 2:
            c = (255, 255, 255, 255)
        return c[:3] + (int(220 * edge),)
    return pixel


def goal_frame(w, h):
    """A goal seen from in front, the left part of a skill's picture: posts, the net and the grass."""
    def pixel(x, y):
        if y > h * 0.82:
            return (60, 150, 70, 255) if (x // 20) % 2 else (45, 125, 55, 255)
        post = (abs(x - w * 0.15) < 5 or abs(x - w * 0.92) < 5) and y > h * 0.2
        if post or (abs(y - h * 0.2) < 5 and w * 0.15 - 5 <= x <= w * 0.92 + 5):
            return (250, 250, 250, 255)
        if w * 0.15 < x < w * 0.92 and y > h * 0.2:
            if x % 12 == 0 or y % 12 == 0:
                return (230, 230, 235, 200)
            return (20, 40, 30, 90)
        return CLEAR
    return pixel


def net_piece(w, h):
    def pixel(x, y):
        bulge = math.sin(math.pi * y / h) * w * 0.12
        u = x - bulge
        if u < 0 or u >= w * 0.85:
            return CLEAR
        if int(u) % 10 == 0 or y % 10 == 0:
            return (245, 245, 250, 230)
        return CLEAR
    return pixel


def ring(w, k):
    c = (w - 1) / 2.0
    r = c * (0.6 + 0.12 * k)

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        if abs(d - r) < 2.5:
            return (255, 240, 180, 200)
        if abs(d - r) < 5:
            return (255, 160, 60, 90)
        return CLEAR
    return pixel


def comet(w, h, k):
    def pixel(x, y):
        t = x / float(w)
        half = h / 2.0 * t
        if abs(y - h / 2.0) > half:
            return CLEAR
        a = t * (1 - abs(y - h / 2.0) / max(half, 1)) * (0.8 + 0.2 * ((x // 6 + k) % 2))
        return (255, 245, 200, int(255 * min(1.0, a * 1.5)))
    return pixel


def spun_ball(w, k):
    c = (w - 1) / 2.0

    def pixel(x, y):
        a = math.radians(-45 * k)
        rx = c + (x - c) * math.cos(a) - (y - c) * math.sin(a)
        ry = c + (x - c) * math.sin(a) + (y - c) * math.cos(a)
        b = ball(c, c, c - 1)(rx, ry)
        return b if b and math.hypot(x - c, y - c) <= c - 1 else CLEAR
    return pixel


def dust(w, h, k):
    def pixel(x, y):
        for i in range(5):
            cx, cy, r = w * (0.15 + 0.17 * i), h * (0.65 - 0.08 * ((i + k) % 3)), h * (0.18 + 0.05 * ((i + k) % 2))
            if math.hypot(x - cx, y - cy) < r:
                return (200, 180, 140, int(200 * (1 - i * 0.15)))
        return CLEAR
    return pixel


def track(w, h, k):
    """The elevator's path: a dotted arc rising and dropping."""
    def pixel(x, y):
        t = x / float(w)
        cy = h * (0.9 - 3.2 * t * (1 - t))
        if abs(y - cy) < 3 and (x // 8 + k) % 2 == 0:
            return (255, 240, 160, 230)
        return CLEAR
    return pixel


def bolt(w, h):
    pts = [(0.55, 0.0), (0.35, 0.38), (0.6, 0.42), (0.3, 1.0)]

    def pixel(x, y):
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            if near_segment(x, y, ax * w, ay * h, bx * w, by * h, 3):
                return (255, 255, 255, 255)
            if near_segment(x, y, ax * w, ay * h, bx * w, by * h, 7):
                return (150, 200, 255, 140)
        return CLEAR
    return pixel


def glow(w, h, colour, centre, edge):
    def pixel(x, y):
        d = min(1.0, math.hypot((x - w / 2.0) / (w / 2.0), (y - h / 2.0) / (h / 2.0)) / 1.42)
        return colour + (int(centre * (1 - d) + edge * d),)
    return pixel


def match_cutins():
    ui = os.path.join(ROOT, "res/ui/Resources")
    battle = os.path.join(ui, "battle")
    skill = os.path.join(ui, "skill")
    # Set-piece and foul banners.
    png(os.path.join(battle, "bg_kick_bg.png"), 600, 96, banner(600, 96, (20, 70, 120)))
    png(os.path.join(battle, "bg_foul_bg.png"), 600, 96, banner(600, 96, (170, 30, 40)))
    png(os.path.join(battle, "bg_kick_light.png"), 240, 16, streak(240, 16))
    # The words of the set pieces, the goal, the end banner and the passive skills.
    for name in matchwords.WORDS:
        png(os.path.join(battle, name + ".png"), *matchwords.picture(name))
    for name, text in (("f", "F"), ("o", "O"), ("u", "U"), ("l", "L"), ("exclamation", "!")):
        caption_png(os.path.join(battle, "font_foul_%s.png" % name), text, 8, (250, 250, 250), (170, 30, 40))
    black, white = (30, 30, 30), (240, 240, 240)
    png(os.path.join(battle, "bg_kick_referee.png"), 96, 140, figure(96, 140, POSES["point"], black, black))
    png(os.path.join(battle, "bg_foul_referee.png"), 96, 140,
        figure(96, 140, POSES["referee"], black, black, card=(67, 6, (250, 214, 40))))
    sheet_frames = [("action_%02d.png" % (k + 1), 48, 48, burst(48, 4 + 2 * (k % 2), (255, 255, 240),
                                                                 (250, 200, 60), phase=k * 0.4))
                    for k in range(6)]
    named_sheet(os.path.join(battle, "battle_star.plist"), sheet_frames)
    # The goal: flash lamps, the scorer's plate, the title and the score digits.
    png(os.path.join(battle, "bg_goal_flashlamp.png"), 64, 64, burst(64, 8, (255, 255, 255), (255, 230, 140)))
    png(os.path.join(battle, "bg_goal_bg.png"), 960, 200, banner(960, 200, (20, 90, 60)))

    def card_plate(x, y):
        if not rounded(200, 260, 16, x, y):
            return CLEAR
        if x < 6 or y < 6 or x >= 194 or y >= 254:
            return (230, 190, 60, 255)
        return (16, 40, 80, 230)
    png(os.path.join(battle, "bg_goal_player.png"), 200, 260, card_plate)
    caption_png(os.path.join(battle, "bg_goal_dash.png"), "-", 6)
    digit_font(battle, "font_battle_score", 36, 52)
    # The end panel.
    png(os.path.join(battle, "bg_end_ball.png"), 64, 64, lambda x, y: ball(31.5, 31.5, 30)(x, y) or CLEAR)
    png(os.path.join(battle, "bg_end_crown.png"), 96, 64, crown(96, 64, (240, 190, 50), (200, 30, 40)))
    png(os.path.join(battle, "bg_end_crown_grey.png"), 96, 64, crown(96, 64, (150, 150, 160), (90, 90, 100)))
    png(os.path.join(battle, "bg_end_red.png"), 480, 72, plate(480, 72, (200, 30, 40), False))
    png(os.path.join(battle, "bg_end_blue.png"), 480, 72, plate(480, 72, (30, 80, 190), True))
    vs_w, vs_h, vs_pixel = caption("VS", 5, (250, 214, 60), (16, 40, 80), 2)

    def vs_badge(x, y):
        d = math.hypot(x - 47.5, y - 39.5)
        ox, oy = x - (96 - vs_w) // 2, y - (80 - vs_h) // 2
        if 0 <= ox < vs_w and 0 <= oy < vs_h and vs_pixel(ox, oy)[3]:
            return vs_pixel(ox, oy)
        if d <= 38:
            return (230, 190, 60, 255) if d > 33 else (16, 40, 80, 255)
        return CLEAR
    png(os.path.join(battle, "bg_end_vs.png"), 96, 80, vs_badge)
    # The passive-skill captions over a footballer.
    png(os.path.join(battle, "bg_passive_whitebg.png"), 150, 34,
        lambda x, y: (255, 255, 255, 220) if rounded(150, 34, 15, x, y) else CLEAR)
    caption_png(os.path.join(battle, "bg_passive_exclamation.png"), "!", 2, (220, 40, 40), (255, 255, 255), 1)
    # The skill shots: their sheets and pictures.
    named_sheet(os.path.join(battle, "skill2.plist"),
                [("bg1_%02d.png" % (k + 1), 220, 320, skill_band(220, 320, (30, 90, 200), k)) for k in range(3)] +
                [("tail1_%02d.png" % (k + 1), 96, 48, comet(96, 48, k)) for k in range(2)] +
                [("ball_%02d.png" % (k + 1), 48, 48, spun_ball(48, k)) for k in range(4)])
    named_sheet(os.path.join(battle, "skill3.plist"),
                [("bg1_%02d.png" % (k + 1), 220, 320, skill_band(220, 320, (200, 60, 30), k)) for k in range(3)] +
                [("bg2_%02d.png" % (k + 1), 480, 120, skill_strip(480, 120, (230, 120, 30), k)) for k in range(2)] +
                [("circle_%02d.png" % (k + 1), 64, 64, ring(64, k)) for k in range(3)] +
                [("boom_%02d.png" % (k + 1), 96, 96, burst(96, 12, (255, 250, 210), (230, 70, 20), k * 0.3))
                 for k in range(3)])
    named_sheet(os.path.join(battle, "skill45bg.plist"),
                [("5bg1_%02d.png" % (k + 1), 220, 320, skill_band(220, 320, (40, 150, 70), k)) for k in range(3)] +
                [("4bg1_%02d.png" % (k + 1), 220, 320, skill_band(220, 320, (130, 50, 170), k)) for k in range(3)] +
                [("1bg1_%02d.png" % (k + 1), 220, 320, skill_band(220, 320, (20, 150, 170), k)) for k in range(3)])
    named_sheet(os.path.join(battle, "skill45.plist"),
                [("5track_%02d.png" % (k + 1), 160, 80, track(160, 80, k)) for k in range(2)] +
                [("5ball_%02d.png" % (k + 1), 48, 48, spun_ball(48, k)) for k in range(4)] +
                [("1ball_%02d.png" % (k + 1), 48, 48, spun_ball(48, 3 - k)) for k in range(4)] +
                [("4slide_%02d.png" % (k + 1), 120, 60, dust(120, 60, k)) for k in range(3)])
    for n, colour in ((1, (20, 150, 170)), (2, (30, 90, 200)), (4, (130, 50, 170)), (5, (40, 150, 70))):
        png(os.path.join(skill, "bg_skill_%d_strip.png" % n), 480, 120, skill_strip(480, 120, colour))
    red = KITS[0]
    for name, pose, ball_at in (("kick", "kick", (0.88, 0.62)), ("turn", "turn", (0.28, 0.9)),
                                ("slide", "slide", (0.95, 0.8))):
        png(os.path.join(skill, "bg_skill_shot_%s.png" % name), 200, 200,
            figure(200, 200, POSES[pose], red[0], (250, 250, 250), ball_at=ball_at))
    png(os.path.join(skill, "bg_skill_goal.png"), 240, 320, goal_frame(240, 320))
    png(os.path.join(skill, "bg_skill_net.png"), 100, 140, net_piece(100, 140))
    png(os.path.join(skill, "bg_skill_lightning.png"), 60, 120, bolt(60, 120))
    png(os.path.join(skill, "bg_skill_flash.png"), 960, 640, glow(960, 640, (255, 230, 150), 150, 20))
    # The skill button and the shot effects.
    ingame = os.path.join(ROOT, "res/ingame")
    named_sheet(os.path.join(ingame, "battle_skill.plist"),
                [("battle_skill_bg.png", 132, 132, round_button(132, (20, 60, 120), (230, 190, 60)))] +
                [("battle_skill_icon_%d.png" % n, 80, 80, skill_icon(n, 80)) for n in (1, 2, 3)] +
                [("battle_skill_mask.png", 132, 132,
                  lambda x, y: (255, 255, 255, 70) if math.hypot(x - 66, y - 50) < 46 and y < 60 else CLEAR)])

    def charge_ring(x, y):
        d = math.hypot(x - 65.5, y - 65.5)
        return (255, 230, 120, 220) if 56 <= d <= 65 else CLEAR
    png(os.path.join(ingame, "battle_skill_cd.png"), 132, 132, charge_ring)
    effects = os.path.join(ROOT, "res/effect_ingame")
    named_sheet(os.path.join(effects, "ingame_effect_light.plist"),
                [("action_%02d.png" % (k + 1), 96, 96,
                  burst(96, 12, (255, 255, 230), (250, 190, 40), k * 0.25)) for k in range(8)])

    def spotlight(k):
        def pixel(x, y):
            d = math.hypot((x - 47.5) / 46.0, (y - 31.5) / (20.0 + 2 * k))
            return (255, 250, 200, int(160 * (1 - d))) if d < 1 else CLEAR
        return pixel
    named_sheet(os.path.join(effects, "shooting_spotlight.plist"),
                [("action_%02d.png" % (k + 1), 96, 64, spotlight(k)) for k in range(6)])




MUSIC = ["music_battle_ingame.ogg", "music_main_launcher.ogg"]


def silent_sounds():
    """The sound cues' files: a tenth of a second of silence each, encoded
    as Ogg Vorbis with the system's libvorbisenc (skipped without it)."""
    import ctypes
    import ctypes.util
    import re
    names = [n for n in re.findall(r'"([A-Za-z0-9_]+\.ogg)"', open(os.path.join(
        paths.TOOLS, "..", "src/scripts/ui/soundDispose.cpp"), encoding="utf-8").read())]
    try:
        ogg = ctypes.CDLL(ctypes.util.find_library("ogg") or "libogg.so.0")
        vorbis = ctypes.CDLL(ctypes.util.find_library("vorbis") or "libvorbis.so.0")
        enc = ctypes.CDLL(ctypes.util.find_library("vorbisenc") or "libvorbisenc.so.2")
    except OSError:
        print("make-boot-images: no libvorbisenc, the sound files are left as they are")
        return

    class Packet(ctypes.Structure):
        _fields_ = [("packet", ctypes.c_void_p), ("bytes", ctypes.c_long), ("b_o_s", ctypes.c_long),
                    ("e_o_s", ctypes.c_long), ("granulepos", ctypes.c_int64), ("packetno", ctypes.c_int64)]

    class Page(ctypes.Structure):
        _fields_ = [("header", ctypes.POINTER(ctypes.c_ubyte)), ("header_len", ctypes.c_long),
                    ("body", ctypes.POINTER(ctypes.c_ubyte)), ("body_len", ctypes.c_long)]

    vorbis.vorbis_analysis_buffer.restype = ctypes.POINTER(ctypes.POINTER(ctypes.c_float))
    rate, samples = 22050, 2205

    def encode(path, serial):
        # Opaque library structs, given generous room.
        vi, vc, vd, vb, os_ = (ctypes.create_string_buffer(4096) for _ in range(5))
        vorbis.vorbis_info_init(vi)
        enc.vorbis_encode_init_vbr(vi, ctypes.c_long(1), ctypes.c_long(rate), ctypes.c_float(0.1))
        vorbis.vorbis_comment_init(vc)
        vorbis.vorbis_analysis_init(vd, vi)
        vorbis.vorbis_block_init(vd, vb)
        ogg.ogg_stream_init(os_, serial)
        out = bytearray()
        page = Page()

        def flush(fn):
            while fn(os_, ctypes.byref(page)):
                out.extend(ctypes.string_at(page.header, page.header_len))
                out.extend(ctypes.string_at(page.body, page.body_len))
        header, comm, code = Packet(), Packet(), Packet()
        vorbis.vorbis_analysis_headerout(vd, vc, ctypes.byref(header), ctypes.byref(comm), ctypes.byref(code))
        for p in (header, comm, code):
            ogg.ogg_stream_packetin(os_, ctypes.byref(p))
        flush(ogg.ogg_stream_flush)
        buf = vorbis.vorbis_analysis_buffer(vd, samples)
        for i in range(samples):
            buf[0][i] = 0.0
        vorbis.vorbis_analysis_wrote(vd, samples)
        vorbis.vorbis_analysis_wrote(vd, 0)
        packet = Packet()
        while vorbis.vorbis_analysis_blockout(vd, vb) == 1:
            vorbis.vorbis_analysis(vb, None)
            vorbis.vorbis_bitrate_addblock(vb)
            while vorbis.vorbis_bitrate_flushpacket(vd, ctypes.byref(packet)):
                ogg.ogg_stream_packetin(os_, ctypes.byref(packet))
                flush(ogg.ogg_stream_pageout)
        flush(ogg.ogg_stream_flush)
        ogg.ogg_stream_clear(os_)
        vorbis.vorbis_block_clear(vb)
        vorbis.vorbis_dsp_clear(vd)
        vorbis.vorbis_comment_clear(vc)
        vorbis.vorbis_info_clear(vi)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(bytes(out))
    for i, name in enumerate(sorted(set(names))):
        encode(os.path.join(ROOT, "res/sound/sound", name), 1000 + i)
    # Placeholder music of the match and the login screen; the arena plays the match's, the hub and the
    # mini-games the login screen's.
    music = os.path.join(ROOT, "res/sound/music")
    for i, name in enumerate(MUSIC):
        encode(os.path.join(music, name), 2000 + i)
    for source, copy in (("music_battle_ingame.ogg", "music_battle_pvp.ogg"),
                         ("music_main_launcher.ogg", "music_main_mainui.ogg"),
                         ("music_main_launcher.ogg", "music_stadium_games.ogg")):
        shutil.copyfile(os.path.join(music, source), os.path.join(music, copy))




def star_shape(cx, cy, r_out, r_in):
    """A five-pointed star, point up."""
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))

    def inside(x, y):
        c = False
        for i in range(10):
            (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % 10]
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                c = not c
        return c
    return inside


def widget_pictures():
    """The shared widgets: the card tile (a white plate the quality tints, fame
    frames in bronze, silver, gold and purple, line badges, stars and marks),
    the big card, the name plate, the pitch head, the page dot and the panels
    of the tooltip, help, locked notice and add-friend popups."""
    ui = os.path.join(ROOT, "res/ui/Resources")
    role = os.path.join(ui, "role")

    def plate(w, h):
        # White, so the quality colour tints it; faint pitch lines show through.
        def pixel(x, y):
            if not rounded(w, h, 10, x, y):
                return CLEAR
            if x < 3 or y < 3 or x >= w - 3 or y >= h - 3:
                return (200, 200, 200, 255)
            cx, cy = w / 2.0, h / 2.0 - 8
            if abs(y - cy) < 1 or abs(math.hypot(x - cx, y - cy) - 22) < 1 or abs(x - 12) < 1 or abs(x - (w - 13)) < 1:
                return (215, 215, 215, 255)
            g = 255 - int(40 * y / h)
            return (g, g, g, 255)
        return pixel
    png(os.path.join(role, "bg_role_cardcolor.png"), 120, 160, plate(120, 160))
    fames = {1: (176, 112, 60), 2: (190, 198, 210), 3: (236, 190, 60), 4: (170, 90, 220)}
    for n, c in fames.items():
        def frame(x, y, c=c, n=n):
            if not rounded(120, 160, 10, x, y):
                return CLEAR
            e = min(x, y, 119 - x, 159 - y)
            if e < 2:
                return shade(c, 0.55)
            if e < 6:
                return c + (255,)
            # A gem in each top corner for the higher fames.
            if n >= 3 and (math.hypot(x - 12, y - 12) < 5 or math.hypot(x - 107, y - 12) < 5):
                return shade(c, 1.2)
            return CLEAR
        png(os.path.join(role, "frame_role_fame_%d.png" % n), 120, 160, frame)
    png(os.path.join(role, "frame_role_banner.png"), 116, 30,
        lambda x, y: (16, 40, 60, 220) if rounded(116, 30, 6, x, y) else CLEAR)
    lines = {"cf": ((210, 60, 50), lambda x, y: near_segment(x, y, -6, 4, 0, -4, 2) or near_segment(x, y, 0, -4, 6, 4, 2)),
             "mf": ((60, 160, 70), lambda x, y: abs(math.hypot(x, y) - 4) < 1.5),
             "df": ((50, 110, 200), lambda x, y: abs(y) < 1.5 and abs(x) < 7),
             "gk": ((230, 170, 40), lambda x, y: abs(x) < 5 and abs(y) < 5 and (abs(x) > 3 or abs(y) > 3))}
    for name, (c, mark) in lines.items():
        png(os.path.join(role, "bg_role_%s.png" % name), 34, 18, pill(34, 18, c, mark, False))
    star = star_shape(7, 7.5, 7, 3)
    png(os.path.join(role, "bg_role_star.png"), 14, 14, lambda x, y: (250, 200, 40, 255) if star(x + .5, y + .5) else CLEAR)
    png(os.path.join(role, "s9_role_s.png"), 128, 168,
        lambda x, y: (120, 255, 90, 255) if rounded(128, 168, 12, x, y) and min(x, y, 127 - x, 167 - y) < 5 else CLEAR)
    png(os.path.join(role, "bg_role_infield.png"), 30, 30,
        lambda x, y: ((255, 255, 255, 255) if tick((x - 15) * 0.8, (y - 15) * 0.8) else (40, 150, 60, 255))
        if math.hypot(x - 14.5, y - 14.5) < 14 else CLEAR)
    png(os.path.join(role, "bg_role_curtain.png"), 120, 160,
        lambda x, y: ((255, 255, 255, 235) if (x + y) // 10 % 2 else (200, 200, 200, 235)) if rounded(120, 160, 10, x, y) else CLEAR)
    nstar = star_shape(22, 11, 8, 3.5)
    png(os.path.join(role, "bg_role_action_new.png"), 44, 22,
        lambda x, y: ((255, 255, 255, 255) if nstar(x, y) else (220, 40, 40, 255)) if rounded(44, 22, 10, x, y) else CLEAR)
    png(os.path.join(role, "bg_role_sparkle.png"), 16, 16,
        lambda x, y: (255, 255, 220, 255) if abs(x - 7.5) * abs(y - 7.5) < 4 and max(abs(x - 7.5), abs(y - 7.5)) < 8 else CLEAR)
    png(os.path.join(role, "frame_role_count_tag.png"), 40, 22,
        lambda x, y: (16, 40, 60, 230) if rounded(40, 22, 10, x, y) else CLEAR)
    png(os.path.join(role, "bg_role_cancle.png"), 28, 28,
        lambda x, y: ((255, 255, 255, 255) if cross((x - 14) * 1.1, (y - 14) * 1.1) else (200, 50, 40, 255))
        if math.hypot(x - 13.5, y - 13.5) < 13.5 else CLEAR)
    png(os.path.join(role, "bg_role_obtainlight.png"), 140, 140,
        lambda x, y: (255, 240, 150, int(max(0, 1 - math.hypot(x - 70, y - 70) / 70) * 200)))
    for suffix, a in (("n", 0), ("s", 50)):
        png(os.path.join(role, "bt_role_button_%s.png" % suffix), 120, 160,
            lambda x, y, a=a: (255, 255, 255, a) if rounded(120, 160, 10, x, y) else CLEAR)
        png(os.path.join(role, "bt_people_3_role_%s.png" % suffix), 220, 300, lambda x, y, a=a: (255, 255, 255, a))
        png(os.path.join(role, "bt_people_2_role_%s.png" % suffix), 70, 80, lambda x, y, a=a: (255, 255, 255, a))
    png(os.path.join(role, "bg_people_3_frame.png"), 220, 300, card_base(220, 300, (236, 190, 60), 40))
    png(os.path.join(role, "frame_people_3_name.png"), 180, 34,
        lambda x, y: (16, 40, 60, 230) if rounded(180, 34, 8, x, y) else CLEAR)
    png(os.path.join(role, "bg_rolename_plate.png"), 150, 28,
        lambda x, y: ((16, 65, 93, 255) if not rounded(150, 28, 13, x + 2, y) or not rounded(150, 28, 13, x - 2, y)
                      or y < 2 or y > 25 else (250, 244, 226, 255)) if rounded(150, 28, 13, x, y) else CLEAR)
    png(os.path.join(role, "bg_people_2_s.png"), 70, 70,
        lambda x, y: (250, 220, 60, 255) if abs(math.hypot(x - 34.5, (y - 34.5) * 2.2) - 30) < 3 else CLEAR)
    png(os.path.join(role, "bg_people_2_name.png"), 90, 22,
        lambda x, y: (16, 40, 60, 220) if rounded(90, 22, 10, x, y) else CLEAR)
    sheet(os.path.join(ROOT, "res/effect"), "effect_role", 72,
          [lambda x, y, r=r: (250, 220, 60, 255) if abs(math.hypot(x - 35.5, (y - 35.5) * 2.2) - r) < 2.5 else CLEAR
           for r in (24, 27, 30, 27)], action="circle")
    dots = os.path.join(ui, "dot")
    png(os.path.join(dots, "bg_dot_base.png"), 14, 14,
        lambda x, y: (120, 130, 140, 255) if math.hypot(x - 6.5, y - 6.5) < 6 else CLEAR)
    png(os.path.join(dots, "bg_dot.png"), 14, 14,
        lambda x, y: (255, 220, 70, 255) if math.hypot(x - 6.5, y - 6.5) < 6.5 else CLEAR)
    # The reward tooltip's texts are amber and white: its panel is dark.
    tip = social_dark_panel(420, 260)
    png(os.path.join(ui, "itemtips", "bg_itemtips_panel.png"), 420, 260,
        lambda x, y: (lambda p: p[:3] + (255,) if p[3] else p)(tip(x, y)))  # opaque: it opens over lists
    for folder, name, w, h in (("instructions", "bg_instructions_panel", 540, 400),
                               ("levelstart", "bg_levelstart_panel", 360, 150)):
        png(os.path.join(ui, folder, name + ".png"), w, h, card_panel(w, h))
    # The add-friend popup asks for the id between its band and its field.
    prompt = wordplates.lettering("请输入好友ID", 400, 28, (16, 65, 93), None, 0, most=18)
    png(os.path.join(ui, "friend", "bg_addfriend_panel.png"), 400, 220, over(shifted(prompt, 0, 48), card_panel(400, 220)))
    for folder, name in (("itemtips", "bt_itemtips_close"), ("instructions", "bt_instructions_close"),
                         ("levelstart", "bt_levelstart_close"), ("friend", "bt_addfriend_close")):
        for suffix, pressed in (("n", False), ("s", True)):
            png(os.path.join(ui, folder, "%s_%s.png" % (name, suffix)), 44, 44, pill(44, 44, (200, 60, 50), cross, pressed))
    for suffix in ("n", "s"):
        png(os.path.join(ui, "friend", "bt_addfriend_add_%s.png" % suffix), 120, 44,
            social_button("bt_addfriend_add", 120, 44, suffix))
    png(os.path.join(ui, "friend", "bg_addfriend_field.png"), 220, 44,
        lambda x, y: ((16, 65, 93, 255) if min(x, y, 219 - x, 43 - y) < 2 else (255, 255, 255, 255))
        if rounded(220, 44, 6, x, y) else CLEAR)
    png(os.path.join(ui, "reward", "bg_reward_equip.png"), 72, 72,
        lambda x, y: (shade((70, 90, 120), 0.6) if min(x, y, 71 - x, 71 - y) < 3 else (70, 90, 120, 255))
        if rounded(72, 72, 10, x, y) else CLEAR)




# ---- the login screen and team creation ----

def scaled(src, k):
    out = Raster(src.w * k, src.h * k)
    for y in range(out.h):
        for x in range(out.w):
            c = src.get(x // k, y // k)
            if c[3]:
                out.put(x, y, c)
    return out


NAVY = (16, 65, 93)
GOLD = (220, 180, 70)


def launcher_ground(x, y):
    """The title background past the design area: the evening sky, the crowd
    in the stand and the pitch's stripes below its near touchline."""
    if y < 150:
        k = max(0, y)
        return (20, 40 + k // 6, 70 + k // 4, 255)
    if y < 190:
        return (60, 60, 70, 255) if (x // 6) % 2 else (80, 80, 90, 255)
    if y in (192, 193, 638, 639):  # the far and near touchlines run across the whole screen
        return (240, 240, 240, 255)
    return (60, 150, 70, 255) if ((x + (y - 190) // 2) // 60) % 2 else (45, 125, 55, 255)


def launcher_pitch(x, y):
    """The title background: a striped pitch seen from the stand, its halfway line and centre circle."""
    cx, cy = 480, 430
    if y >= 190 and (abs(x - cx) < 2 or abs(math.hypot((x - cx) / 1.6, y - cy) - 90) < 2):
        return (240, 240, 240, 255)
    return launcher_ground(x, y)


def word_pill(w, h, colour, mark, pressed, word, size=None):
    """A pill button with its caption, the mark (if any) at its left end."""
    size = size or int(h * 0.42)
    left = h * 0.75 if mark else 0
    shape = pill(w, h, colour, (lambda x, y: mark(x + w / 2.0 - h * 0.55, y)) if mark else (lambda x, y: False), pressed)
    face = (255, 255, 255) if not pressed else (225, 225, 225)
    caption = lettering.fitted(word, int(w - left - h * 0.5), h - 8, face, edge=tuple(int(v * 0.45) for v in colour),
                               outline=2, largest=size)
    return lettering.on(shape, shifted(caption, int(left + h * 0.25), 4))


def titled_panel(w, h, title):
    """The dialog card with its title on a navy plate in the band along its top."""
    body = card_panel(w, h, centre=False)
    tw, th = lettering.size_of(title, 22, outline=2)
    pw, ph = tw + 40, 34
    px0, py0 = (w - pw) // 2, 5

    def plate(x, y):
        x, y = x - px0, y - py0
        if not (0 <= x < pw and 0 <= y < ph) or not rounded(pw, ph, ph // 2 - 1, x, y):
            return CLEAR
        rim = not rounded(pw, ph, ph // 2 - 1, x + 2, y) or not rounded(pw, ph, ph // 2 - 1, x - 2, y) or y < 2 or y >= ph - 2
        return GOLD + (255,) if rim else NAVY + (255,)
    word = shifted(lettering.fitted(title, pw - 16, ph - 4, (255, 244, 200), edge=(8, 30, 45), outline=2), px0 + 8, py0 + 2)
    return lettering.on(body, plate, word)


def switch_box(on, pressed):
    """The account panel's remember switch: a box, ticked when on."""
    def pixel(x, y):
        if not rounded(36, 36, 7, x, y) or not (2 <= x < 34 and 2 <= y < 34):
            return CLEAR
        if x < 5 or y < 5 or x >= 31 or y >= 31:
            return NAVY + (255,)
        if on and tick((x - 18) * 1.1, (y - 18) * 1.1):
            return (40, 160, 60, 255)
        return (230, 230, 230, 255) if pressed else (255, 255, 255, 255)
    return pixel


def launcher_pictures():
    L = os.path.join(ROOT, "res/ui/Resources/launcher")
    F = os.path.join(ROOT, "res/ui/Resources/found")
    cover.save(os.path.join(L, "bg_launcher.png"), launcher_pitch, launcher_ground, cover.FROM_CORNER, period=120,
               corner=True)
    kits = [{"shirt": (205, 35, 40, 255), "shorts": (245, 245, 245, 255), "socks": (205, 35, 40, 255),
             "number": (250, 250, 250, 255)},
            {"shirt": (35, 85, 205, 255), "shorts": (245, 245, 245, 255), "socks": (35, 85, 205, 255),
             "number": (250, 250, 250, 255)},
            {"shirt": (250, 200, 40, 255), "shorts": (20, 60, 30, 255), "socks": (250, 200, 40, 255),
             "number": (20, 60, 30, 255)}]
    poses = [pose_frames("Run", 8)[2], pose_frames("Wait", 4)[0], pose_frames("Run", 8)[5]]
    for i, (kit, pose) in enumerate(zip(kits, poses)):
        figure = scaled(footballer(kit, "DD" if i == 1 else "LD", pose, False), 2)
        r = Raster(150, 260)
        r.blit(figure, 11, 40)
        r.save(os.path.join(L, "bg_launcher_role_%d.png" % (i + 1)))
    png(os.path.join(L, "bg_launcher_action_fire.png"), 120, 60,
        lambda x, y: (255, 120 + x, 30, max(0, 255 - int(abs(y - 30) * 8.5))) if x < 120 else (0, 0, 0, 0))
    # The title, where the entrance leaves it: "足球" beside the club's crest (a ball in a ring, at the
    # right of the logo's picture, clear of the word), the game's name beneath, the line under it on a ribbon.
    logo = Raster(120, 120)
    cx, cy = 86, 44
    logo.ellipse(cx, cy, 33, 33, NAVY + (255,))
    logo.ellipse(cx, cy, 29, 29, GOLD + (255,))
    logo.ellipse(cx, cy, 25, 25, (250, 250, 250, 255))
    for a in range(5):
        t = a * 2 * math.pi / 5
        logo.disc(cx + 14 * math.sin(t), cy - 14 * math.cos(t), 4, (25, 25, 25, 255))
    logo.disc(cx, cy, 5, (25, 25, 25, 255))
    logo.save(os.path.join(L, "bg_launcher_action_logo.png"))
    png(os.path.join(L, "bg_launcher_logolight.png"), 60, 120,
        lambda x, y: (255, 255, 220, max(0, 160 - int(abs(x - 30) * 6))))
    png(os.path.join(L, "bg_launcher_action_fontfootball.png"), 180, 50,
        lettering.fitted("足球", 180, 50, (255, 255, 255), (175, 215, 255), edge=NAVY, outline=3,
                         shadow=(2, 3, (0, 0, 0, 130)), align=0))
    png(os.path.join(L, "bg_launcher_action_velmora.png"), 200, 50,
        lettering.fitted("维尔莫拉", 200, 50, (255, 240, 150), (230, 150, 30), edge=(70, 35, 10), outline=3,
                         shadow=(2, 3, (0, 0, 0, 130))))

    def ribbon(x, y):
        if not rounded(220, 30, 14, x, y):
            return CLEAR
        return GOLD + (255,) if y < 2 or y >= 28 or not rounded(220, 30, 14, x + 2, y) or \
            not rounded(220, 30, 14, x - 2, y) else NAVY + (225,)
    png(os.path.join(L, "bg_launcher_action_subtitle.png"), 220, 30,
        lettering.on(ribbon, lettering.fitted("绿茵经理人", 200, 28, (255, 255, 255), edge=(8, 30, 45), outline=1)))
    # Buttons: pills with their captions (and a mark where one helps), pressed darker.
    def play(x, y):
        return -10 <= x <= 12 and abs(y) <= (12 - x) * 0.55
    def swap(x, y):
        return near_segment(x, y, -14, -5, 14, -5, 2) or near_segment(x, y, 14, 5, -14, 5, 2) or \
            near_segment(x, y, 14, -5, 8, -11, 2) or near_segment(x, y, -14, 5, -8, 11, 2)
    def server(x, y):
        return any(abs(y - d) <= 3 and abs(x + 100) <= 14 for d in (-10, 0, 10))
    for base, w, h, colour, mark, word in (("bt_launcher_entergame", 280, 66, (40, 160, 60), play, "进入游戏"),
                                           ("bt_launcher_switching", 280, 60, (30, 90, 180), swap, "切换账号"),
                                           ("bt_launcher_notice", 90, 44, (220, 140, 40), None, "公告"),
                                           ("bt_launcher_login_enter", 150, 52, (40, 160, 60), None, "确定"),
                                           ("bt_launcher_login_regist", 150, 52, (120, 120, 120), None, "注册")):
        png(os.path.join(L, base + "_n.png"), w, h, word_pill(w, h, colour, mark, False, word))
        png(os.path.join(L, base + "_s.png"), w, h, word_pill(w, h, colour, mark, True, word))
        png(os.path.join(L, base + "_d.png"), w, h, word_pill(w, h, (110, 110, 110), mark, False, word))
    # The server button and a server row are bars the server's name is laid over; the close button is its cross.
    for base, w, h, colour, mark in (("bt_launcher_server", 280, 60, NAVY, server),
                                     ("bt_launcher_close", 44, 44, (200, 40, 40), cross),
                                     ("bt_cover_server", 240, 44, (30, 70, 110), lambda x, y: False)):
        png(os.path.join(L, base + "_n.png"), w, h, pill(w, h, colour, mark, False))
        png(os.path.join(L, base + "_s.png"), w, h, pill(w, h, colour, mark, True))
        png(os.path.join(L, base + "_d.png"), w, h, pill(w, h, (110, 110, 110), mark, False))
    # The account panel names its fields and its two remember switches (at the switches' right).
    login = titled_panel(460, 300, "账号登录")
    remember = [shifted(lettering.fitted(t, 96, 24, NAVY, align=0), x, 198) for t, x in (("记住账号", 192), ("记住密码", 352))]
    png(os.path.join(L, "bg_launcher_login_panel.png"), 460, 300, lettering.on(login, *remember))
    png(os.path.join(L, "bg_launcher_server_panel.png"), 640, 420, titled_panel(640, 420, "选择服务器"))
    png(os.path.join(L, "bg_launcher_notice_panel.png"), 960, 560, titled_panel(960, 560, "游戏公告"))
    # The size of the native field the login screen opens over it, so the field covers it.
    png(os.path.join(L, "bg_launcher_login_field.png"), 210, 42,
        lambda x, y: ((16, 65, 93, 255) if x < 2 or y < 2 or x > 207 or y > 39 else (255, 255, 255, 255)))
    for name, word in (("account", "账号"), ("password", "密码")):
        png(os.path.join(L, "bg_launcher_login_%s.png" % name), 90, 30,
            lettering.on(pill(90, 30, NAVY, lambda x, y: False, False),
                         lettering.fitted(word, 80, 26, (255, 255, 255), edge=(8, 30, 45), outline=1)))
    named_sheet(os.path.join(L, "launcher_switch.plist"),
                [(n, 36, 36, switch_box(on, pressed)) for n, on, pressed in
                 (("sw_on.png", True, False), ("sw_on_s.png", True, True), ("sw_off.png", False, False),
                  ("sw_off_s.png", False, True))])
    # Team creation: the pitch (round the screen's middle, where its frame stands), the name field and
    # the carousel's arrows and dice.
    cover.save(os.path.join(F, "bg_found_panel.png"), launcher_pitch, launcher_ground, cover.AT_SCREEN, period=120)
    png(os.path.join(F, "bg_found_name_field.png"), 240, 48,
        lambda x, y: ((220, 180, 70, 255) if x < 3 or y < 3 or x > 236 or y > 44 else (255, 255, 255, 235)))
    def left(x, y):
        return x >= -12 and abs(y) <= (x + 12) * 0.9 and x <= 12
    def right(x, y):
        return left(-x, y)
    def dice(x, y):
        return any(math.hypot(x - a, y - b) <= 3 for a, b in ((-8, -8), (8, 8), (0, 0), (8, -8), (-8, 8)))
    for base, w, h, colour, mark in (("bt_found_entername", 240, 48, (250, 250, 250), lambda x, y: False),
                                     ("bt_found_dice", 56, 56, (220, 140, 40), dice),
                                     ("bt_found_left", 70, 90, (16, 65, 93), left),
                                     ("bt_found_right", 70, 90, (16, 65, 93), right),
                                     ("bt_found_close", 44, 44, (200, 40, 40), cross)):
        for suffix, pressed in (("_n", False), ("_s", True), ("_d", False)):
            png(os.path.join(F, base + suffix + ".png"), w, h, pill(w, h, colour, mark, pressed))
    for suffix, colour, pressed in (("_n", (40, 160, 60), False), ("_s", (40, 160, 60), True), ("_d", (110, 110, 110), False)):
        png(os.path.join(F, "bt_found_enter" + suffix + ".png"), 170, 60, word_pill(170, 60, colour, tick, pressed, "创建球队"))
    # The entrance's bare entername button shows the field beneath it.
    png(os.path.join(F, "bt_found_entername_n.png"), 240, 48, lambda x, y: (0, 0, 0, 0))




def hub_sheets():
    """The main screen's animated scenery and status icons: each set a few
    frames of a small drawing that pulses, so the hub reads as a club ground
    with footballers training, lit floodlights and the three currencies."""
    CLEAR = (0, 0, 0, 0)
    ui = os.path.join(ROOT, "res/ui/Resources/userinterface")

    def glow(colour, size):
        def draw(k):
            r = size / 2 - 2 - (k % 2) * 2
            c = (size - 1) / 2

            def pixel(x, y):
                d = math.hypot(x - c, y - c)
                return colour + (int(255 * (1 - d / r)),) if d < r else CLEAR
            return pixel
        return draw

    def footballer(shirt):
        def draw(k):
            swing = (1, 0, -1)[k % 3]

            def pixel(x, y):
                if math.hypot(x - 12, y - 5) <= 4:
                    return (240, 200, 160, 255)
                if 9 <= y <= 20 and abs(x - 12) <= 5:
                    return shirt + (255,)
                if 20 < y <= 31 and abs(x - 12 - swing * (y - 20) / 4 * (1 if x > 12 else -1)) <= 4:
                    return (250, 250, 250, 255) if y < 25 else (30, 30, 30, 255)
                b = ball(20 + swing, 29, 3)(x, y)
                return b if b else CLEAR
            return pixel
        return draw

    def ripple(k):
        def pixel(x, y):
            d = math.hypot(x - 15.5, (y - 7.5) * 2)
            return (120, 190, 240, 200) if abs(d - 6 - 2 * (k % 3)) < 1.5 else CLEAR
        return pixel

    def sparkle_set(k):
        return sparkle(24, (2, 4, 3)[k % 3])

    sets = {"train_day": (footballer((200, 40, 40)), 24, 32), "drill_day_s": (footballer((40, 90, 200)), 24, 32),
            "drill_day_p": (footballer((240, 200, 40)), 24, 32), "drill_day_d": (footballer((40, 160, 70)), 24, 32),
            "team_day": (footballer((200, 40, 40)), 24, 32), "gym_day_srar": (sparkle_set, 24, 24),
            "honor_day_srar": (sparkle_set, 24, 24), "honor_day_light": (glow((255, 230, 120), 40), 40, 40),
            "honor_day_ball": (lambda k: (lambda x, y: ball(12, 12 - (k % 2), 10)(x, y) or CLEAR), 24, 24),
            "deal_day_yellow": (glow((255, 220, 60), 32), 32, 32), "deal_day_light": (glow((255, 255, 220), 32), 32, 32),
            "deal_day_particle": (sparkle_set, 24, 24), "water": (ripple, 32, 16),
            "light": (glow((255, 240, 170), 36), 36, 36)}
    frames = []
    for name, (draw, w, h) in sets.items():
        frames += [("%s_%02d.png" % (name, k + 1), w, h, draw(k)) for k in range(3)]
    named_sheet(os.path.join(ui, "mainui_action.plist"), frames)

    def heart(k):
        s = 1 + 0.1 * (k % 2)

        def pixel(x, y):
            u, v = (x - 15.5) / (12 * s), (13 - y) / (12 * s)
            return (220, 40, 60, 255) if (u * u + v * v - 0.3) ** 3 - u * u * v ** 3 < 0 else CLEAR
        return pixel

    def jewel(k):
        def pixel(x, y):
            d = abs(x - 15.5) / 12 + abs(y - 15.5) / 14
            return ((80, 230, 250, 255) if (x + y + k * 4) % 12 > 2 else (220, 255, 255, 255)) if d < 1 else CLEAR
        return pixel

    def gold(k):
        def pixel(x, y):
            d = math.hypot((x - 15.5) / (1 - 0.25 * (k % 2)), y - 15.5)
            return ((250, 200, 40, 255) if d < 10 else (200, 150, 20, 255)) if d < 13 else CLEAR
        return pixel

    for name, draw in (("heart", heart), ("jewel", jewel), ("gold", gold)):
        named_sheet(os.path.join(ui, name + ".plist"), [("mainui_%02d.png" % (k + 1), 32, 32, draw(k)) for k in range(3)])




def effect_sheets():
    """The bursts, lights and capsules of draws, training and mini-games:
    a few frames each that flare and fade."""
    CLEAR = (0, 0, 0, 0)
    ui = os.path.join(ROOT, "res/ui/Resources/userinterface")

    def burst(colour, size, rays):
        def draw(k):
            c = (size - 1) / 2
            reach = size / 2 * (0.4 + 0.2 * k)

            def pixel(x, y):
                d = math.hypot(x - c, y - c)
                a = math.atan2(y - c, x - c)
                ray = abs(math.cos(a * rays / 2)) ** 6
                if d < reach * (0.35 + 0.65 * ray):
                    return colour + (int(255 * (1 - d / (reach + 1)) * (1 - 0.15 * k)),)
                return CLEAR
            return pixel
        return draw

    def ring(colour, size):
        def draw(k):
            c = (size - 1) / 2
            r = size / 2 - 3

            def pixel(x, y):
                d = math.hypot(x - c, y - c)
                a = (math.atan2(y - c, x - c) / (2 * math.pi) + 0.5) * 8
                return colour + (255,) if abs(d - r) < 2.5 and a <= 8 - k * 2 else CLEAR
            return pixel
        return draw

    def arrow(k):
        def pixel(x, y):
            y2 = (y + k * 3) % 32
            return (90, 230, 90, 255) if abs(x - 11.5) < (12 - y2 if y2 < 12 else 4) and y2 < 28 else CLEAR
        return pixel

    def capsule(colour):
        def draw(k):
            def pixel(x, y):
                dy = y - 16 - (k % 2)
                if math.hypot((x - 15.5) / 12, dy / 15) < 1:
                    return (250, 250, 250, 255) if dy > 0 else colour + (255,)
                return CLEAR
            return pixel
        return draw

    for name, draw, size in (("light1", burst((255, 250, 200), 64, 8), 64), ("light2", burst((200, 230, 255), 128, 6), 128),
                             ("light4", burst((255, 240, 160), 64, 10), 64), ("start2", burst((255, 215, 60), 96, 5), 96),
                             ("startlight", burst((255, 235, 120), 40, 4), 40),
                             ("teamerlight", burst((160, 220, 255), 64, 12), 64),
                             ("countdown_circle", ring((250, 200, 40), 170), 170)):
        named_sheet(os.path.join(ui, name + ".plist"), [("seq_%02d.png" % (k + 1), size, size, draw(k)) for k in range(4)])
    named_sheet(os.path.join(ui, "arrow.plist"), [("seq_%02d.png" % (k + 1), 24, 32, arrow(k)) for k in range(4)])
    qualities = {"white": (230, 230, 230), "green": (60, 180, 70), "blue": (50, 110, 220), "purple": (150, 60, 200),
                 "yellow": (250, 200, 40)}
    frames = []
    for name, colour in qualities.items():
        frames += [("%s_%02d.png" % (name, k + 1), 32, 32, capsule(colour)(k)) for k in range(3)]
    named_sheet(os.path.join(ui, "egg_action.plist"), frames)
    named_sheet(os.path.join(ROOT, "res/ui/Resources/team_upgrade/battle_star.plist"),
                [("action_%02d.png" % (k + 1), 32, 32, burst((255, 215, 60), 32, 5)(k)) for k in range(4)])




# ---- the effect panels: card draw, training, equipment, stadium row, mini-games ----

MORE_GLYPHS = {
    "B": ["#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "],
    "D": ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "P": ["#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    "X": ["#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"],
    "1": ["  #  ", " ##  ", "# #  ", "  #  ", "  #  ", "  #  ", "#####"],
    "2": [" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"],
    "3": [" ### ", "#   #", "    #", "  ## ", "    #", "#   #", " ### "],
    "4": ["   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "],
}


for k, v in MORE_GLYPHS.items():
    GLYPHS.setdefault(k, v)


def fitted_caption(text, w, h, fill, edge, outline):
    """A pixel-font word as large as fits in w x h, centred."""
    cols = 6 * len(text) - 1
    cell = max(1, min((w - 2 * outline) // cols, (h - 2 * outline) // 7))
    cw, ch, draw = caption(text, cell, fill, edge, outline)
    ox, oy = (w - cw) // 2, (h - ch) // 2
    return lambda x, y: draw(x - ox, y - oy) if 0 <= x - ox < cw and 0 <= y - oy < ch else CLEAR


def over(*layers):
    """Pictures stacked: the first that is not clear at a pixel wins."""
    def pixel(x, y):
        for p in layers:
            c = p(x, y)
            if c and c[3]:
                return c
        return CLEAR
    return pixel


def shifted(p, ox, oy):
    return lambda x, y: p(x - ox, y - oy)


def glow_disc(w, h, colour, strength=255, core=0.0):
    cx, cy = (w - 1) / 2.0, (h - 1) / 2.0

    def pixel(x, y):
        d = math.hypot((x - cx) / (w / 2.0), (y - cy) / (h / 2.0))
        if d >= 1:
            return CLEAR
        return colour + (int(strength * min(1.0, (1 - d) * (1 + core))),)
    return pixel


def pitch_panel(w, h, alpha=245):
    """A pitch-green panel: mown stripes, a white touchline, the halfway line
    and the centre circle, inside a navy edge with a gold line."""
    def pixel(x, y):
        if not rounded(w, h, 18, x, y):
            return CLEAR
        e = min(x, y, w - 1 - x, h - 1 - y)
        if e < 5:
            return (16, 40, 60, alpha)
        if e < 8:
            return (226, 186, 70, alpha)
        cx, cy = w / 2.0, h / 2.0
        if 16 <= e < 19 or (e >= 16 and abs(y - cy) < 1.5) or (e >= 16 and abs(math.hypot(x - cx, y - cy) - h * 0.16) < 1.5) \
                or math.hypot(x - cx, y - cy) < 3.5:
            return (240, 248, 240, alpha)
        g = (64, 156, 72) if (x // 40) % 2 else (50, 132, 60)
        return shade(g, 1.08 - 0.2 * y / h)[:3] + (alpha,)
    return pixel


def footballer_card(w, h, frame, kit, pose, ball_at=None):
    """A card in the frame's colour with a footballer in his club's kit on its pitch."""
    shirt, second, _ = kit
    man = figure(int(w * 0.78), int(h * 0.72), POSES[pose], shirt, second, ball_at=ball_at)
    return over(shifted(man, int(w * 0.11), int(h * 0.06)), card_base(w, h, frame, int(h * 0.16)))


def capsule_ball(w, h, colour, lid_only=False):
    """A draw capsule: the quality's colour over a white half, a dark seam and
    a button with a football on it."""
    cx, cy, r = (w - 1) / 2.0, 59.5, 52.0
    fb = ball(cx, cy, 11)

    def pixel(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r or (lid_only and y > cy - 2):
            return CLEAR
        if d > r - 3:
            return shade(colour, 0.5)
        if abs(y - cy) < 3:
            return (40, 40, 50, 255)
        b = fb(x, y)
        if b:
            return b
        if d < 16:
            return shade(colour, 0.6) if d > 13 else (250, 250, 250, 255)
        hl = math.hypot(x - cx + 20, y - cy + 26) < 10
        if y < cy:
            return (255, 255, 255, 255) if hl else shade(colour, 1.15 - 0.35 * (y - cy + r) / r)
        return shade((250, 250, 250), 1.0 - 0.25 * (y - cy) / r)
    return pixel


def rays(w, n, colour, alpha):
    c = (w - 1) / 2.0

    def pixel(x, y):
        d = math.hypot(x - c, y - c) / c
        if d >= 1:
            return CLEAR
        a = math.atan2(y - c, x - c)
        ray = abs(math.cos(a * n / 2.0)) ** 8
        v = ray * (1 - d) + max(0.0, 0.5 - d) * 0.8
        return colour + (int(alpha * min(1.0, v * 1.6)),) if v > 0.02 else CLEAR
    return pixel


def ribbon(w, h, colour, text, ends=(True, False)):
    """A banner ribbon with a gold rim, its ends (left, right) cut in a swallowtail, and a word on it."""
    word = fitted_caption(text, w - 60, h - 16, (255, 250, 235), shade(colour, 0.45)[:3], 2) if text else (lambda x, y: CLEAR)

    def body(x, y):
        for cut, u in zip(ends, (x, w - 1 - x)):
            if cut and u < 22 and abs(y - h / 2.0) < (22 - u) * 0.9:
                return CLEAR
        if y < 4 or y >= h - 4:
            return (230, 190, 60, 255)
        if y < 7 or y >= h - 7:
            return shade(colour, 0.55)
        return shade(colour, 1.15 - 0.4 * abs(y - h / 2.0) / (h / 2.0))
    return over(shifted(word, 30, 8), body)


def laurel(w, h, colour):
    """A laurel branch rising from the bottom right and curving up and out to the left."""
    leaves = []
    for i in range(6):
        t = i / 5.0
        px, py = w - 10 - t * (w - 26) * 0.8, h - 12 - t * (h - 24)
        leaves.append((px - 9, py, 1))
        leaves.append((px + 6, py - 6, -1))

    def pixel(x, y):
        for lx, ly, side in leaves:
            u, v = x - lx, y - ly
            a = 0.7 * side
            ru, rv = u * math.cos(a) + v * math.sin(a), -u * math.sin(a) + v * math.cos(a)
            d = (ru / 11.0) ** 2 + (rv / 5.0) ** 2
            if d <= 1:
                return shade(colour, 1.2 - 0.4 * d) if d < 0.75 else shade(colour, 0.55)
        stem_x = w - 10 - (h - 12 - y) / float(h - 24) * (w - 26) * 0.8
        if 12 <= y <= h - 10 and abs(x - stem_x) < 2:
            return shade(colour, 0.6)
        return CLEAR
    return pixel


def stamp(text, w, h, ink):
    """A grade stamped in ink: the letters with a white line inside a dark edge."""
    word = fitted_caption(text, w, h, ink, (255, 255, 255), 3)
    rim = fitted_caption(text, w, h, ink, (90, 10, 20), 6)
    return over(word, rim)


def wings(w, h, gold):
    """Two gold wings spread behind the card, with a crown above them."""
    cx, cy = w / 2.0, h * 0.55
    top = crown(90, 54, gold, (200, 30, 40))

    def feather(x, y):
        side = 1 if x >= cx else -1
        u = abs(x - cx)
        if u < 70:
            return CLEAR
        for i in range(5):
            fx, fy = 80 + i * 28, cy - 40 + i * 6 - (i * i) * 3
            a = -0.5 - i * 0.12
            du, dv = u - fx, y - fy
            ru, rv = du * math.cos(a) - dv * math.sin(a), du * math.sin(a) + dv * math.cos(a)
            d = (ru / 26.0) ** 2 + (rv / (70.0 - i * 8)) ** 2
            if d <= 1:
                c = shade(gold, 1.25 - 0.5 * d - 0.06 * i)
                return c[:3] + (230,) if d < 0.8 else shade(gold, 0.6)[:3] + (230,)
        return CLEAR
    return over(shifted(top, int(cx - 45), 6), feather)


def boot(w, h):
    """A football boot with its studs on a navy tile with a gold rim."""
    def icon(x, y):
        u, v = x - w * 0.18, y - h * 0.3
        if 0 <= u < w * 0.28 and 0 <= v < h * 0.32:
            return (250, 250, 250, 255) if not (abs(v - h * 0.12) < 2 and u > 4) else (200, 40, 40, 255)
        if ((x - w * 0.45) / (w * 0.32)) ** 2 + ((y - h * 0.66) / (h * 0.09)) ** 2 <= 1 and y >= h * 0.56:
            return (250, 250, 250, 255)
        if abs(y - h * 0.77) < 3 and any(abs(x - w * s) < 3 for s in (0.22, 0.38, 0.54, 0.68)):
            return (40, 40, 40, 255)
        return CLEAR

    def tile(x, y):
        if not rounded(w, h, 14, x, y):
            return CLEAR
        e = min(x, y, w - 1 - x, h - 1 - y)
        if e < 4:
            return (226, 186, 70, 255)
        return shade((30, 70, 110), 1.15 - 0.4 * y / h)
    return over(icon, tile)


def stadium_row(w, h):
    """A formation row: a little pitch with the 4-4-2 in red, the name plate,
    a half-full experience bar and a level disc."""
    dots = [(0.15, 0.5)] + [(0.38, f) for f in (0.2, 0.4, 0.6, 0.8)] + [(0.62, f) for f in (0.2, 0.4, 0.6, 0.8)] + \
           [(0.85, 0.35), (0.85, 0.65)]
    pw, ph, px0, py0 = 110, 70, 10, 10
    name = fitted_caption("442", 80, 26, (250, 214, 60), (16, 40, 80), 2)

    def pixel(x, y):
        if not rounded(w, h, 14, x, y):
            return CLEAR
        if min(x, y, w - 1 - x, h - 1 - y) < 3:
            return (226, 186, 70, 255)
        u, v = x - px0, y - py0
        if 0 <= u < pw and 0 <= v < ph:
            for fx, fy in dots:
                if math.hypot(u - fx * pw, v - fy * ph) < 5:
                    return (210, 40, 40, 255)
            if u < 2 or v < 2 or u >= pw - 2 or v >= ph - 2 or abs(u - pw / 2.0) < 1:
                return (240, 248, 240, 255)
            return (64, 156, 72, 255) if (u // 14) % 2 else (50, 132, 60, 255)
        c = name(x - 140, y - 14)
        if c[3]:
            return c
        if 140 <= x < 290 and 52 <= y < 66:
            return (90, 200, 80, 255) if x < 215 and 54 <= y < 64 else (16, 30, 44, 255)
        if math.hypot(x - 380, y - h / 2.0) < 26:
            return (250, 214, 60, 255) if math.hypot(x - 380, y - h / 2.0) > 22 else (30, 80, 190, 255)
        return shade((30, 60, 96), 1.1 - 0.3 * y / h)
    return pixel


def light_ring(w):
    c = (w - 1) / 2.0

    def pixel(x, y):
        d = abs(math.hypot(x - c, y - c) - w * 0.38)
        return (255, 245, 200, int(255 * (1 - d / 6))) if d < 6 else CLEAR
    return pixel


def up_arrow(w, h):
    def pixel(x, y):
        cx = (w - 1) / 2.0
        head = y < h * 0.5 and abs(x - cx) <= (y / (h * 0.5)) * (w / 2.0 - 1)
        shaft = y >= h * 0.5 and abs(x - cx) < w * 0.22
        if head or shaft:
            inner = (y > 4 and abs(x - cx) <= (y / (h * 0.5)) * (w / 2.0 - 1) - 4) if y < h * 0.5 else \
                    (abs(x - cx) < w * 0.22 - 3 and y < h - 3)
            return (90, 220, 80, 255) if inner else (250, 250, 250, 255)
        return CLEAR
    return pixel


def effect_panel_pictures():
    """Every picture that the effect panels' layout descriptions name, at the
    size the description gives, painted by its name."""
    layouts = os.path.join(paths.TOOLS, "layouts")
    names = ["dealcenter_action", "dealcenter_action_tencards", "train_action_break", "train_action_scoop",
             "train_action_awake", "train_action_third", "stadium_games_action_first", "stadium_games_action_second",
             "universal_equip_selection", "stadium_selection", "universal_action_stars"]
    pictures = {}

    def walk(m):
        for frame in (m.get("frames") or {}).values():
            if frame[1]:
                size = m["size"][:2]
                pictures[frame[1]] = (int(size[0]), int(size[1]))
        for c in m.get("children", []):
            walk(c)
    for name in names:
        # The effect panels' own members, before the screens' generators add theirs.
        desc = timelines.pictured_description(name) if name in timelines.PICTURED else read_json(
            os.path.join(layouts, name + ".json"))
        for doc in desc["documents"]:
            walk(doc["root"])

    qualities = {"white": (225, 225, 230), "green": (60, 180, 70), "blue": (50, 110, 220), "purple": (150, 60, 200),
                 "yellow": (250, 200, 40)}
    gold, navy = (240, 196, 60), (16, 40, 60)
    grade_ink = {"d": (120, 110, 100), "a": (60, 110, 200), "s": (210, 40, 40), "sss": (210, 40, 40)}
    wing_colour = {"d": (176, 112, 60), "a": (190, 198, 210), "s": gold, "sss": gold}

    def night_stadium(w, h):
        # Floodlit stands over a striped pitch, so the draw reads as a night at the ground.
        def pixel(x, y):
            if y > h * 0.58:
                g = (64, 156, 72) if (x // 20) % 2 else (50, 132, 60)
                if abs(y - h * 0.72) < 0.6:
                    return (235, 245, 235, 235)
                return shade(g, 0.7 + 0.4 * (y - h * 0.58) / (h * 0.42))[:3] + (235,)
            lamp = max(0.0, 1 - math.hypot(x - w * 0.12, y - h * 0.08) / 40) + \
                max(0.0, 1 - math.hypot(x - w * 0.88, y - h * 0.08) / 40)
            crowd = 14 if (x * 7 + y * 13) % 11 < 3 and y > h * 0.3 else 0
            c = (14 + crowd + int(200 * lamp), 24 + crowd + int(190 * lamp), 48 + crowd + int(120 * lamp))
            return tuple(min(255, v) for v in c) + (235,)
        return pixel

    def dusk(w, h):
        def pixel(x, y):
            d = math.hypot(x - w / 2.0, (y - h * 0.55) * 1.3) / (w / 2.0)
            c = (int(110 - 80 * min(1, d)), int(40 - 20 * min(1, d)), int(150 - 90 * min(1, d)))
            if abs(math.hypot(x - w / 2.0, y - h * 0.55) - h * 0.3) < 0.7:
                c = tuple(min(255, v + 60) for v in c)
            return c + (240,)
        return pixel

    def kickoff_circle(w, h):
        def pixel(x, y):
            d = math.hypot(x - w / 2.0, y - h / 2.0)
            if abs(d - h * 0.36) < 0.8 or (abs(x - w / 2.0) < 0.6) or d < 2:
                return (230, 245, 230, 110)
            return (10, 30, 20, 140)
        return pixel

    def paint(path, w, h):
        base = os.path.basename(path)[:-4]
        if base.startswith("bg_toy_"):
            q = base[len("bg_toy_"):].replace("_up", "")
            return capsule_ball(w, h, qualities[q], base.endswith("_up"))
        if base.startswith("bg_gamesfirst_countdown_"):
            return fitted_caption(base[-1], w, h, (250, 214, 60), navy, 5)
        if base.startswith("font_gamesthird_"):
            g = base[len("font_gamesthird_"):]
            return stamp(g.upper(), w, h, grade_ink[g])
        if base.startswith("bg_gamesthird_"):
            return laurel(w, h, wing_colour[base.split("_")[2]])
        if base.startswith("bg_end_") and base[-1].isdigit():
            n = int(base[-1])
            # Feeding, star training, break-through, and a star training that failed.
            colour, text = {2: ((40, 150, 60), "等级提升"), 3: ((40, 90, 200), "特训成功"),
                            4: ((140, 50, 190), "突破成功"), 5: ((110, 110, 120), "特训失败")}[n]
            word = wordplates.lettering(text, w - 60, h - 12, (255, 250, 235), shade(colour, 0.45)[:3], 2)
            return wordplates.over(shifted(word, 30, 6), ribbon(w, h, colour, "", (True, True)))
        if base.startswith("bt_gamessecond_"):
            kind, state = base.split("_")[2:4]
            colour = (60, 160, 70) if kind == "once" else (200, 60, 50)
            return wordplates.button(w, h, colour, "再来一次" if kind == "once" else "退出", state)
        table = {
            "bg_dealcenter_action_bg": lambda: night_stadium(w, h),
            "bg_back_light_3": lambda: glow_disc(w, h, (255, 236, 150), 230, 0.6),
            "bg_tencards_black": lambda: (lambda x, y: (8, 14, 28, 255) if (x // 80) % 2 else (12, 20, 36, 255)),
            "white": lambda: (lambda x, y: (255, 255, 255, 255)),
            "black": lambda: (lambda x, y: (6, 10, 18, 255)),
            "lightcircle": lambda: light_ring(w),
            "frame_teamerscoop_role": lambda: footballer_card(w, h, gold, KITS[0], "point"),
            "whitecard": lambda: (lambda x, y: ((255, 255, 255, 235) if min(x, y, w - 1 - x, h - 1 - y) > 4 else (220, 230, 255, 200))
                                  if rounded(w, h, 12, x, y) else CLEAR),
            "bg_teamerscoop_action_light": lambda: burst(w, 8, (255, 255, 255), (255, 220, 120)),
            "bg_awakenaction_bg": lambda: dusk(w, h),
            "awaken_light": lambda: rays(w, 12, (255, 230, 150), 200),
            "bg_awakenaction_1": lambda: wings(w, h, gold),
            "bg_end_panel": lambda: panelframes.open_frame(w, h),
            "bg_end_role_glow": lambda: glow_disc(w, h, (255, 230, 140), 220, 0.8),
            "star_slot": lambda: (lambda x, y, s=star_shape(w / 2.0, h / 2.0 + 1, w / 2.0 - 1, w / 4.5):
                                  ((70, 80, 90, 255) if s(x + .5, y + .5) else CLEAR)),
            "star_gold": lambda: (lambda x, y, s=star_shape(w / 2.0, h / 2.0 + 1, w / 2.0 - 1, w / 4.5),
                                  t=star_shape(w / 2.0, h / 2.0 + 1, w / 2.0 - 4, w / 4.5 - 2):
                                  ((255, 220, 70, 255) if t(x + .5, y + .5) else (170, 110, 20, 255)) if s(x + .5, y + .5) else CLEAR),
            "sparkle": lambda: sparkle(w, w / 5.0),
            "bg_unistars_star": lambda: (lambda x, y, s=star_shape(w / 2.0, h / 2.0 + 1, w / 2.0 - 1, w / 4.5):
                                         shade((255, 215, 60), 1.15 - 0.3 * y / h) if s(x + .5, y + .5) else CLEAR),
            "bg_gamesfirst_bg": lambda: kickoff_circle(w, h),
            "bg_gamesfirst_start": lambda: lettering.fitted("开始!", w, h, (255, 236, 140), (240, 180, 30), navy, 4,
                                                            (3, 4, (0, 0, 0, 130))),
            "frame_gamessecond_ground": lambda: pitch_panel(w, h),
            "bg_gamessecond_light": lambda: rays(w, 14, (255, 225, 120), 210),
            "frame_gamessecond_card_f": lambda: footballer_card(w, h, (50, 110, 220), KITS[1], "kick", ball_at=(0.82, 0.66)),
            "bg_gamessecond_banner": lambda: ribbon(w, h, (200, 40, 50), ""),
            "bg_gamessecond_round": lambda: round_button(w, (250, 244, 226), gold),
            "bg_equip_card": lambda: boot(w, h),
            "bg_equip_card_action_3": lambda: (lambda x, y: (255, 255, 230, int(255 * (1 - min(x, y, w - 1 - x, h - 1 - y) / 10.0)))
                                               if rounded(w, h, 16, x, y) and min(x, y, w - 1 - x, h - 1 - y) < 10 else CLEAR),
            "bg_stadium_selection_bg": lambda: stadium_row(w, h),
            "bg_stadium_selection_action_2": lambda: up_arrow(w, h),
            "bg_stadium_selection_action_1": lambda: over(lambda x, y, word=lettering.fitted("升级", w - 16, h - 6, (255, 255, 255), (255, 236, 170),
                                                                                 (120, 70, 10), 2): word(x - 8, y - 3),
                                                          pill(w, h, (240, 180, 40), lambda x, y: False, False)),
        }
        return table[base]()

    mine = ("dealcenter_action/", "train_action/", "games_action/", "stadium_selection/", "equip_selection/",
            "universal/bg_unistars_star")
    for picture, (w, h) in sorted(pictures.items()):
        if picture.startswith(mine):
            png(os.path.join(ROOT, "res/ui/Resources", picture), w, h, paint(picture, w, h))




# ---- the match road: the small pitch, the versus screen and its loading
# display, the world tour, the stage map with its flags, emblems, names,
# country maps and club crests ----

ROAD_UI = os.path.join(ROOT, "res/ui/Resources")
ROAD_CREST_COLOURS = [
    ((30, 90, 170), (240, 240, 240)), ((200, 40, 50), (250, 210, 60)), ((30, 130, 70), (250, 250, 250)),
    ((110, 110, 30), (240, 200, 60)), ((20, 20, 20), (230, 60, 60)), ((250, 140, 20), (30, 30, 30)),
    ((90, 170, 230), (255, 255, 255)), ((160, 20, 40), (40, 60, 150)), ((250, 230, 40), (30, 110, 60)),
    ((70, 70, 80), (250, 250, 250)), ((0, 120, 130), (250, 200, 40)), ((200, 200, 200), (200, 30, 30)),
    ((120, 70, 30), (240, 220, 170)), ((230, 90, 150), (40, 40, 40)), ((40, 50, 120), (230, 120, 30)),
    ((100, 160, 40), (250, 250, 250)), ((180, 30, 30), (250, 250, 250)), ((20, 70, 40), (240, 200, 60)),
    ((60, 30, 90), (120, 200, 240)), ((240, 240, 240), (30, 90, 170))]
# Flags of the 35 countries: (kind, colours); kinds are stripes across, stripes down, a cross and a disc.
ROAD_FLAG_KINDS = ["across", "down", "cross", "disc", "across", "down", "cross"]
ROAD_PALETTE = [(200, 30, 40), (250, 250, 250), (30, 70, 170), (250, 200, 30), (30, 140, 70), (20, 20, 20),
                (90, 170, 230), (240, 120, 30)]
ROAD_NAMES = {
    101: "维尔纳", 102: "奥斯特拉", 103: "卡勒米", 104: "哈尔维克", 105: "托尔梅斯", 106: "加利斯", 107: "诺尔维亚",
    208: "卡梅鲁", 209: "萨赫拉", 210: "图纳里", 211: "马利维", 212: "几内拉", 213: "阿尚特", 214: "尼格拉",
    315: "奇姆拉", 316: "科里安", 317: "暹莫尔", 318: "曼戈尔", 319: "泰凡", 320: "内瓦尔", 321: "老西尔",
    422: "阿尔根", 423: "奇洛斯", 424: "乌鲁加", 425: "科尔米亚", 426: "维诺萨", 427: "安提加", 428: "玛雅尼",
    529: "澳斯特拉", 530: "纽威尔", 531: "菲安索", 532: "萨莫拉", 533: "汤加尔", 534: "梅拉尼", 535: "基瓦诺"}
CONTINENT_NAMES = ["欧洲", "非洲", "亚洲", "美洲", "大洋洲"]
ROAD_COUNTRIES = [c * 100 + n for c in range(1, 6) for n in range((c - 1) * 7 + 1, c * 7 + 1)]


def road_word(text, w, h, fill, edge):
    """A w x h raster of the word alone, as large as fits."""
    r = Raster(w, h)
    pixel = roadwords.word_only(text, w, h, fill, edge)
    for y in range(h):
        for x in range(w):
            i = (y * w + x) * 4
            r.px[i:i + 4] = bytes(pixel(x, y))
    return r


def road_sheet(plist_path, frames, alias=None):
    """Frames (name, Raster) side by side in one texture beside its property list;
    with `alias`, each frame named by a country id is named alias + id + "_001.png" too."""
    import plistlib
    width = sum(r.w for _, r in frames)
    height = max(r.h for _, r in frames)
    img = Raster(width, height)
    desc, x = {}, 0
    for name, r in frames:
        img.blit(r, x, 0)
        desc[name] = {"frame": "{{%d,0},{%d,%d}}" % (x, r.w, r.h), "offset": "{0,0}", "rotated": False,
                      "sourceColorRect": "{{0,0},{%d,%d}}" % (r.w, r.h), "sourceSize": "{%d,%d}" % (r.w, r.h)}
        x += r.w
    if alias:
        for name in [n for n in desc if n.isdigit()]:
            desc[alias + name + "_001.png"] = dict(desc[name])
    os.makedirs(os.path.dirname(plist_path), exist_ok=True)
    base = os.path.basename(plist_path)[:-len(".plist")] + ".png"
    img.save(os.path.join(os.path.dirname(plist_path), base))
    with open(plist_path, "wb") as f:
        plistlib.dump({"frames": desc, "metadata": {"format": 2, "realTextureFileName": base, "textureFileName": base,
                                                    "size": "{%d,%d}" % (width, height)}}, f)


def road_pitch(w, h, stripes=10, line=(245, 245, 245), margin=12, alpha=255):
    """A pitch seen from above, goals at the top and the bottom: mown stripes, lines and the centre circle."""
    def pixel(x, y):
        band = (y * stripes) // h
        g = (52, 150, 60) if band % 2 else (64, 170, 72)
        l, t, r, b = margin, margin, w - 1 - margin, h - 1 - margin
        cx, cy = (w - 1) / 2.0, (h - 1) / 2.0
        on = False
        if l <= x <= r and t <= y <= b:
            if x - l < 3 or r - x < 3 or y - t < 3 or b - y < 3 or abs(y - cy) < 1.5:
                on = True
            d = math.hypot(x - cx, y - cy)
            if abs(d - w * 0.14) < 1.5 or d < 3:
                on = True
            bw, bh = w * 0.27, h * 0.13
            for gy, sgn in ((t, 1), (b, -1)):
                inside_y = 0 <= (y - gy) * sgn <= bh
                if inside_y and abs(abs(x - cx) - bw) < 1.5:
                    on = True
                if abs((y - gy) * sgn - bh) < 1.5 and abs(x - cx) <= bw:
                    on = True
                sw, sh = w * 0.12, h * 0.05
                if 0 <= (y - gy) * sgn <= sh and abs(abs(x - cx) - sw) < 1.5:
                    on = True
                if abs((y - gy) * sgn - sh) < 1.5 and abs(x - cx) <= sw:
                    on = True
        elif abs(x - (w - 1) / 2.0) < w * 0.07 and (y < t and y > t - margin * 0.7 or y > b and y < b + margin * 0.7):
            return (235, 235, 235, alpha)
        return line + (alpha,) if on else g + (alpha,)
    return pixel


def road_panel(w, h, body, rim, r=16, alpha=230):
    def pixel(x, y):
        if not rounded(w, h, r, x, y):
            return CLEAR
        if not rounded(w, h, r, x + 4, y) or not rounded(w, h, r, x - 4, y) or y < 4 or y >= h - 4:
            return rim + (255,)
        return shade(body, 1.1 - 0.3 * y / float(h))[:3] + (alpha,)
    return pixel


def road_button(w, h, colour, mark, pressed):
    f = 0.75 if pressed else 1.0

    def pixel(x, y):
        if not rounded(w, h, min(h // 2 - 1, 18), x, y):
            return CLEAR
        if mark and mark(x - (w - 1) / 2.0, y - (h - 1) / 2.0):
            return (255, 255, 255, 255)
        edge = y < 3 or y >= h - 4 or not rounded(w, h, min(h // 2 - 1, 18), x + 3, y) or \
            not rounded(w, h, min(h // 2 - 1, 18), x - 3, y)
        return shade(colour, f * (0.6 if edge else 1.15 - 0.35 * y / float(h)))
    return pixel


def road_buttons(folder, name, w, h, colour, mark=None):
    png(os.path.join(folder, name + "_n.png"), w, h, road_button(w, h, colour, mark, False))
    png(os.path.join(folder, name + "_s.png"), w, h, road_button(w, h, colour, mark, True))


def road_arrow(left):
    def mark(x, y):
        x = -x if left else x
        return -10 <= x <= 8 and abs(y) <= (8 - x) * 0.9 and x >= -2 or (-12 <= x <= -2 and abs(y) < 4)
    return mark


def road_cross(x, y):
    return abs(abs(x) - abs(y)) < 3.5 and abs(x) < 14


def road_ball_mark(r):
    def mark(x, y):
        d = math.hypot(x, y)
        return r - 2.5 < d < r or (d < r * 0.35)
    return mark


def road_caption(text, cell, fill=(250, 214, 60), edge=(16, 40, 80), outline=2):
    w, h, pixel = caption(text, cell, fill, edge, outline)
    r = Raster(w, h)
    for y in range(h):
        for x in range(w):
            c = pixel(x, y)
            if c[3]:
                r.put(x, y, c)
    return r


def road_flag(country, w=56, h=40):
    k = ROAD_COUNTRIES.index(country)
    kind = ROAD_FLAG_KINDS[k % len(ROAD_FLAG_KINDS)]
    a = ROAD_PALETTE[k % len(ROAD_PALETTE)]
    b = ROAD_PALETTE[(k * 3 + 1) % len(ROAD_PALETTE)]
    if b == a:
        b = ROAD_PALETTE[(k + 1) % len(ROAD_PALETTE)]
    c = ROAD_PALETTE[(k * 5 + 2) % len(ROAD_PALETTE)]
    if c in (a, b):
        c = (250, 250, 250) if (250, 250, 250) not in (a, b) else (20, 20, 20)
    r = Raster(w, h)
    for y in range(h):
        for x in range(w):
            if x < 2 or y < 2 or x >= w - 2 or y >= h - 2:
                col = (40, 40, 40)
            elif kind == "across":
                col = (a, b, c)[min(2, (y - 2) * 3 // (h - 4))]
            elif kind == "down":
                col = (a, b, c)[min(2, (x - 2) * 3 // (w - 4))]
            elif kind == "cross":
                col = c if abs(x - w * 0.36) < 4 or abs(y - h / 2.0) < 4 else a
            else:
                col = b if math.hypot(x - w / 2.0, y - h / 2.0) < h * 0.28 else a
            r.put(x, y, col + (255,))
    return r


def road_emblem(country, size=72):
    """A shield in the flag's colours with a ball: the national team's emblem."""
    flag = road_flag(country, size, size)
    r = Raster(size, size)
    for y in range(size):
        for x in range(size):
            u, v = (x - size / 2.0) / (size / 2.0), y / float(size)
            inside = abs(u) < 0.85 and (v < 0.6 or abs(u) < 0.85 * (1 - (v - 0.6) / 0.4))
            if not inside or v > 0.98 or v < 0.04:
                continue
            edge = abs(u) > 0.75 or v < 0.1 or (v >= 0.6 and abs(u) > 0.85 * (1 - (v - 0.6) / 0.4) - 0.1)
            r.put(x, y, (230, 190, 60, 255) if edge else flag.get(x, y))
    bc = ball(size / 2.0, size * 0.45, size * 0.16)
    for y in range(size):
        for x in range(size):
            col = bc(x, y)
            if col:
                r.put(x, y, col)
    return r


def road_crest(a, b):
    """A club crest: a round badge in two colours with a ball (drawn as the club sheet draws its crests)."""
    r = Raster(64, 64)
    r.disc(32, 32, 30, (230, 190, 60, 255))
    r.disc(32, 32, 26, a + (255,))
    for y in range(64):
        for x in range(64):
            if math.hypot(x - 31.5, y - 31.5) < 26 and (x // 8) % 2 and y > 34:
                r.put(x, y, b + (255,))
    for y in range(64):
        for x in range(64):
            c = ball(31.5, 26, 10)(x, y)
            if c:
                r.put(x, y, c)
    return r


def road_country_map(country, w=250, h=255):
    """A country on its sea: the land in the flag's main colour, washed with green, a road of dots and a stadium."""
    rnd = __import__("random").Random(country)
    k = ROAD_COUNTRIES.index(country)
    base = ROAD_PALETTE[k % len(ROAD_PALETTE)]
    land = tuple(int(a + (b - a) * 0.25) for a, b in zip((96, 160, 80), base))
    bumps = [(rnd.uniform(0.1, 0.9) * w, rnd.uniform(0.1, 0.9) * h, rnd.uniform(30, 70)) for _ in range(7)]

    def height(x, y):
        v = 1.0 - math.hypot((x - w / 2.0) / (w * 0.55), (y - h / 2.0) / (h * 0.55))
        for bx, by, br in bumps:
            v += 0.35 * max(0.0, 1 - math.hypot(x - bx, y - by) / br)
        return v

    def pixel(x, y):
        v = height(x, y)
        if v < 0.25:
            wave = 0.92 + 0.08 * math.sin((x + y * 0.5) / 6.0)
            return shade((40, 110, 190), wave)
        if v < 0.31:
            return (230, 215, 150, 255)
        return shade(land, 0.85 + 0.3 * min(1.0, v - 0.31))
    return pixel


def road_continent(index, w=400, h=300):
    """One continent's picture: its land on a sea with a grid, and a ball marking its heart."""
    rnd = __import__("random").Random(index * 17)
    bumps = [(rnd.uniform(0.25, 0.75) * w, rnd.uniform(0.25, 0.75) * h, rnd.uniform(50, 110)) for _ in range(6)]
    land = [(120, 170, 80), (200, 170, 90), (90, 160, 110), (150, 180, 70), (110, 150, 120)][index - 1]
    bc = ball(w * 0.5, h * 0.5, 18)

    def pixel(x, y):
        c = bc(x, y)
        if c:
            return c
        v = -0.6
        for bx, by, br in bumps:
            v += max(0.0, 1 - math.hypot(x - bx, (y - by) * 1.3) / br)
        if rounded(w, h, 20, x, y) is False:
            return CLEAR
        if v < 0:
            grid = x % 40 == 0 or y % 40 == 0
            return (70, 140, 200, 255) if grid else (40, 100, 180, 255)
        if v < 0.08:
            return (230, 215, 150, 255)
        return shade(land, 0.8 + 0.4 * min(1.0, v))
    return pixel


def road_stars(n, w, h, colour):
    stars = [star_shape(w / 2.0 + (k - (n - 1) / 2.0) * 34, h / 2.0, h * 0.38, h * 0.17) for k in range(n)]

    def pixel(x, y):
        if not rounded(w, h, h // 2 - 1, x, y):
            return CLEAR
        if any(inside(x + 0.5, y + 0.5) for inside in stars):
            return (255, 230, 90, 255)
        edge = y < 3 or y >= h - 3
        return shade(colour, 0.6 if edge else 1.0)
    return pixel


def road_bar(w, h, colour):
    def pixel(x, y):
        if not rounded(w, h, h // 2 - 1, x, y):
            return CLEAR
        return shade(colour, 1.25 - 0.6 * y / float(h))
    return pixel


def road_box(w, h, lid, body, opened):
    def pixel(x, y):
        u, v = x / float(w), y / float(h)
        if opened and v < 0.35:
            return (255, 240, 150, 200) if abs(u - 0.5) < 0.35 * (1 - v / 0.35) + 0.05 else CLEAR
        if 0.08 < u < 0.92 and 0.35 <= v < 0.95:
            if abs(u - 0.5) < 0.06 or abs(v - 0.55) < 0.04:
                return (240, 200, 60, 255)
            return shade(body, 1.1 - 0.4 * v)
        if not opened and 0.05 < u < 0.95 and 0.15 <= v < 0.35:
            return shade(lid, 1.1)
        return CLEAR
    return pixel


def road_padlock(w, h):
    def pixel(x, y):
        cx = (w - 1) / 2.0
        if y < h * 0.45:
            d = math.hypot(x - cx, y - h * 0.45)
            return (180, 180, 190, 255) if w * 0.22 < d < w * 0.34 else CLEAR
        if abs(x - cx) < w * 0.42 and y < h - 2:
            if math.hypot(x - cx, y - h * 0.68) < 6 or (abs(x - cx) < 2.5 and h * 0.68 < y < h * 0.85):
                return (40, 40, 50, 255)
            return (230, 180, 50, 255)
        return CLEAR
    return pixel


def match_road_pictures():
    court = os.path.join(ROAD_UI, "court")
    png(os.path.join(court, "bg_framecourt.png"), 400, 440, road_pitch(400, 440))

    battle = os.path.join(ROAD_UI, "battle")
    stadium = road_pitch(960, 640, stripes=16, alpha=255)
    png(os.path.join(battle, "bg_vs_bg.png"), 960, 640,
        lambda x, y: shade(stadium(x, y), 0.55) if y > 150 else shade((30, 40, 70), 0.7 + 0.5 * y / 150.0))
    png(os.path.join(battle, "bg_vs_panel_L.png"), 300, 110, road_panel(300, 110, (200, 40, 50), (250, 210, 70)))
    png(os.path.join(battle, "bg_vs_panel_R.png"), 300, 110, road_panel(300, 110, (30, 80, 180), (250, 210, 70)))
    png(os.path.join(battle, "bg_vs_row.png"), 200, 36, road_panel(200, 36, (20, 30, 50), (120, 140, 170), r=12))
    vs = road_caption("VS", 8, (255, 220, 60), (120, 20, 20), 4)
    badge = Raster(120, 100)
    badge.disc(60, 50, 46, (250, 250, 250, 255))
    badge.disc(60, 50, 42, (25, 35, 60, 255))
    badge.blit(vs, 60 - vs.w // 2, 50 - vs.h // 2)
    badge.save(os.path.join(battle, "bg_vs_badge.png"))
    road_buttons(battle, "bt_vs_back", 80, 56, (60, 110, 190), road_arrow(True))
    road_buttons(battle, "bt_vs_start", 200, 64, (40, 170, 60), road_ball_mark(16))
    png(os.path.join(battle, "bg_battle_prepare_bg.png"), 960, 640,
        lambda x, y: shade(stadium(x, y), 0.35 + 0.25 * abs(y - 320) / 320.0))
    png(os.path.join(battle, "bg_ready_panel_L.png"), 420, 440, road_panel(420, 440, (120, 30, 40), (250, 210, 70)))
    png(os.path.join(battle, "bg_ready_panel_R.png"), 420, 440, road_panel(420, 440, (25, 60, 140), (250, 210, 70)))
    png(os.path.join(battle, "bg_battle_prepare_loading.png"), 120, 24,
        lambda x, y: ball(12, 12, 10)(x, y) or ((250, 250, 250, 255) if abs(y - 12) < 2 and 28 < x < 116 and x % 12 < 8
                                               else CLEAR))
    png(os.path.join(battle, "bg_battle_prepare_point.png"), 10, 10,
        lambda x, y: (250, 220, 80, 255) if math.hypot(x - 4.5, y - 4.5) < 4.6 else CLEAR)
    png(os.path.join(battle, "bg_battle_prepare_barframe.png"), 496, 28,
        lambda x, y: (250, 210, 70, 255) if not rounded(496, 28, 12, x + 3, y) or not rounded(496, 28, 12, x - 3, y)
        or y < 3 or y > 24 else (CLEAR if not rounded(496, 28, 12, x, y) else (20, 25, 40, 200)))
    png(os.path.join(battle, "bg_battle_prepare_ball.png"), 30, 30, lambda x, y: ball(14.5, 14.5, 14)(x, y) or CLEAR)

    continents = os.path.join(ROAD_UI, "continents")
    png(os.path.join(continents, "bg_continents_bg.png"), 960, 640,
        lambda x, y: (70, 140, 200, 255) if x % 64 == 0 or y % 64 == 0 else shade((30, 80, 150), 0.8 + 0.4 * y / 640.0))
    png(os.path.join(continents, "bg_continents_title.png"), 300, 56,
        roadwords.on(road_panel(300, 56, (25, 50, 100), (250, 210, 70), r=20), "世界巡回赛", (24, 8, 252, 40),
                     fill=roadwords.GOLD, most=34))
    road_buttons(continents, "bt_continents_close", 64, 64, (200, 50, 50), road_cross)
    # Each continent's picture carries its name in a strip above it, over the tile's tinted title band.
    for k, name in enumerate(CONTINENT_NAMES, 1):
        land = road_continent(k)
        png(os.path.join(continents, "bg_framecontinents_%d.png" % k), 400, 340,
            roadwords.on(lambda x, y, land=land: land(x, y - 40) if y >= 40 else CLEAR, name, (40, 5, 320, 30),
                         most=26))
    png(os.path.join(continents, "bg_framecontinents_setcolor_1.png"), 380, 40, road_panel(380, 40, (240, 240, 240),
                                                                                          (255, 255, 255), r=18))
    png(os.path.join(continents, "bg_framecontinents_setcolor_2.png"), 420, 440,
        lambda x, y: CLEAR if not rounded(420, 440, 24, x, y) else
        ((250, 250, 250, 255) if not rounded(420, 440, 24, x + 8, y) or not rounded(420, 440, 24, x - 8, y) or y < 8
         or y > 431 else (210, 210, 210, 120)))
    png(os.path.join(continents, "bg_framecontinents_lock.png"), 96, 110, road_padlock(96, 110))
    for name, n, colour in (("bt_main_normal", 1, (40, 160, 60)), ("bt_main_difficult", 2, (230, 140, 30)),
                            ("bt_main_verydifficult", 3, (200, 40, 50))):
        for pressed, suffix in ((False, "_n"), (True, "_s")):
            base = road_button(116, 52, colour, None, pressed)
            stars = road_stars(n, 116, 52, colour)

            def pixel(x, y, base=base, stars=stars):
                c = base(x, y)
                s = stars(x, y)
                return s if c[3] and s[:3] == (255, 230, 90) else c
            png(os.path.join(continents, name + suffix + ".png"), 116, 52, pixel)

    match = os.path.join(ROAD_UI, "match")
    for d, colour in ((1, (40, 160, 60)), (2, (230, 140, 30)), (3, (200, 40, 50))):
        png(os.path.join(match, "title_main_%d.png" % d), 220, 44, road_stars(d, 220, 44, colour))
    png(os.path.join(match, "bg_main_mapframe.png"), 520, 530,
        lambda x, y: (250, 210, 70, 255) if x < 6 or y < 6 or x > 513 or y > 523 else (20, 50, 90, 255))
    road_buttons(match, "bt_main_left", 56, 80, (60, 110, 190), road_arrow(True))
    road_buttons(match, "bt_main_right", 56, 80, (60, 110, 190), road_arrow(False))
    road_buttons(match, "bt_main_close", 64, 64, (200, 50, 50), road_cross)
    road_buttons(match, "bt_main_start", 200, 60, (40, 170, 60), road_ball_mark(15))
    emblem = road_emblem(101, 80)
    for pressed, suffix in ((False, "_n"), (True, "_s")):
        def nat(x, y, pressed=pressed):
            c = road_panel(90, 90, (30, 60, 130), (250, 210, 70), r=20)(x, y)
            if 5 <= x < 85 and 5 <= y < 85 and emblem.get(x - 5, y - 5)[3]:
                c = emblem.get(x - 5, y - 5)
            return shade(c, 0.75)[:3] + (c[3],) if pressed and c[3] else c
        png(os.path.join(match, "bt_matchmap_nationalteam" + suffix + ".png"), 90, 90, nat)
    png(os.path.join(match, "bg_matchmap_country_s.png"), 100, 100,
        lambda x, y: (255, 80, 60, 255) if rounded(100, 100, 22, x, y) and not rounded(100, 100, 22, x + 5, y)
        or rounded(100, 100, 22, x, y) and not rounded(100, 100, 22, x - 5, y) or (rounded(100, 100, 22, x, y) and
                                                                                   (y < 5 or y > 94)) else CLEAR)
    png(os.path.join(match, "bg_main_natn_badge.png"), 40, 40,
        lambda x, y: (220, 40, 40, 255) if math.hypot(x - 19.5, y - 19.5) < 18 and not (abs(x - 19.5) < 3 and
                                                                                        (8 < y < 24 or 27 < y < 32))
        else ((255, 255, 255, 255) if math.hypot(x - 19.5, y - 19.5) < 18 else CLEAR))
    png(os.path.join(match, "bg_main_national_banner.png"), 120, 30, road_panel(120, 30, (200, 40, 50),
                                                                                (250, 210, 70), r=12))
    # Dark, so that the white texts the screen writes on it read.
    png(os.path.join(match, "bg_main_panel.png"), 320, 420, road_panel(320, 420, (34, 58, 104), (250, 210, 70)))
    # The stage panel's labels carry their words, as the gold award's does:
    # a bare mark beside a value reads as nothing.
    labels = {"ability": ((200, 40, 50), "力"), "position": ((30, 110, 60), "位"), "expend": ((230, 140, 30), "耗"),
              "physical": ((40, 150, 60), "体"), "exp": ((90, 60, 200), "经")}
    for name, (colour, word) in labels.items():
        png(os.path.join(match, "bg_main_label_%s.png" % name), 24, 24, wordplates.tag(24, 24, colour, word))
    png(os.path.join(match, "bg_main_label_gold.png"), 24, 24, wordplates.tag(24, 24, (200, 150, 30), "金"))
    png(os.path.join(match, "bg_main_bar_frame.png"), 204, 24,
        lambda x, y: CLEAR if not rounded(204, 24, 11, x, y) else
        ((250, 210, 70, 255) if not rounded(204, 24, 11, x + 3, y) or not rounded(204, 24, 11, x - 3, y) or y < 3
         or y > 20 else (20, 25, 40, 160)))
    png(os.path.join(match, "bg_match_reward_bar.png"), 196, 16, road_bar(196, 16, (250, 190, 40)))
    png(os.path.join(match, "bg_diamond_1_3.png"), 72, 60, road_box(72, 60, (150, 90, 40), (150, 90, 40), True))
    for name, opened in (("bt_match_map_diamond", True), ("bt_match_map_diamond_tips", False)):
        for pressed, suffix in ((False, "_n"), (True, "_s")):
            box = road_box(80, 70, (170, 100, 40), (170, 100, 40), False)

            def pixel(x, y, box=box, pressed=pressed, opened=opened):
                c = box(x, y)
                if opened and not c[3] and math.hypot(x - 40, y - 35) < 38:
                    c = (255, 240, 120, 90)
                if not opened and math.hypot(x - 66, y - 12) < 10:
                    c = (255, 255, 255, 255) if abs(x - 66) < 2 and (y < 15 or y > 17) else (40, 110, 200, 255)
                return shade(c, 0.75)[:3] + (c[3],) if pressed and c[3] else c
            png(os.path.join(match, name + suffix + ".png"), 80, 70, pixel)
    looks = []
    for state, pressed in (("on", False), ("on_s", True), ("off", False), ("off_s", True)):
        ring = stage_buttons.RING
        c = ring / 2.0 - 0.5
        r = Raster(ring, ring)
        on = state.startswith("on")
        colour = (255, 220, 60) if on else (255, 255, 255)
        for y in range(ring):
            for x in range(ring):
                d = math.hypot(x - c, y - c)
                dashed = on or (math.atan2(y - c, x - c) * 4 / math.pi) % 1 < 0.6
                if c - 3.5 < d < c and dashed:
                    r.put(x, y, shade(colour, 0.8 if pressed else 1.0))
        looks.append(("sw_%s.png" % state, r))
    road_sheet(os.path.join(match, "mapicon_switch.plist"), looks)
    road_buttons(match, "bt_mapicon_flag", 64, 48, (230, 230, 230))
    png(os.path.join(match, "bg_mapicon_flag_red.png"), 68, 52,
        lambda x, y: (230, 40, 40, 255) if rounded(68, 52, 10, x, y) and (not rounded(68, 52, 10, x + 4, y) or
                                                                          not rounded(68, 52, 10, x - 4, y) or y < 4
                                                                          or y > 47) else CLEAR)

    icons = os.path.join(ROOT, "res/icon")
    # The earlier continent picker names the flags and names by "image_country_<id>_001.png" and
    # "icon_countryname_<id>_001.png".
    road_sheet(os.path.join(icons, "icon_country.plist"), [(str(c), road_flag(c)) for c in ROAD_COUNTRIES],
               alias="image_country_")
    road_sheet(os.path.join(icons, "image_country.plist"), [(str(c), road_emblem(c)) for c in ROAD_COUNTRIES])
    road_sheet(os.path.join(icons, "icon_countryname.plist"),
               [(str(c), road_word(ROAD_NAMES[c], 120, 30, roadwords.WHITE, (20, 30, 60))) for c in ROAD_COUNTRIES],
               alias="icon_countryname_")
    road_sheet(os.path.join(icons, "image_club.plist"),
               [(str(11101001 + k), road_crest(a, b)) for k, (a, b) in enumerate(ROAD_CREST_COLOURS)] +
               [("11102001", road_crest((120, 40, 140), (240, 200, 60)))])
    country = os.path.join(ROOT, "res/country")
    for c in ROAD_COUNTRIES:
        png(os.path.join(country, "bg_%d.png" % c), 250, 255, road_country_map(c))




# ---- the daily screens: activity centre, daily quests, sign-in, lottery ----

def gift_box(w, h, body, ribbon, lid_up=0, locked=False, opened=False):
    """A gift box in the middle of a w x h picture: a body with a ribbon cross,
    a lid (raised by lid_up), a bow, a padlock when locked, light inside when opened."""
    bw, bh = w * 0.62, h * 0.42
    cx, top = w / 2.0, h * 0.46

    def pixel(x, y):
        dx = x - cx
        lid_top = top - h * 0.12 - lid_up
        if opened and abs(dx) < bw / 2 - 3 and top - 4 <= y < top + 6:
            return (255, 240, 150, 255)
        if abs(dx) <= bw / 2 and top <= y <= top + bh:
            if abs(dx) < w * 0.06:
                return ribbon + (255,)
            edge = abs(dx) > bw / 2 - 2 or y > top + bh - 2
            return shade(body, 0.7) if edge else body + (255,)
        if abs(dx) <= bw / 2 + 3 and lid_top <= y < lid_top + h * 0.12:
            return ribbon + (255,) if abs(dx) < w * 0.06 else shade(body, 1.15)
        for side in (-1, 1):
            if math.hypot((x - cx - side * w * 0.09) / (w * 0.09), (y - lid_top + h * 0.04) / (h * 0.06)) <= 1:
                return ribbon + (255,)
        if locked and math.hypot(dx, y - (top + bh * 0.55)) <= w * 0.08:
            return (90, 90, 100, 255)
        if locked and abs(math.hypot(dx, y - (top + bh * 0.4)) - w * 0.08) < 2 and y < top + bh * 0.45:
            return (90, 90, 100, 255)
        return CLEAR
    return pixel


def energy_bottle(w, h, colour, grey=False):
    """Two sports drinks with a lightning bolt on each label."""
    def pixel(x, y):
        for bx in (w * 0.35, w * 0.65):
            dx = x - bx
            if abs(dx) < w * 0.09 and h * 0.2 <= y < h * 0.85:
                c = colour
                if h * 0.45 <= y < h * 0.7:
                    c = (250, 250, 250)
                    if near_segment(x, y, bx + 6, h * 0.47, bx - 5, h * 0.58, 2) or \
                            near_segment(x, y, bx - 5, h * 0.58, bx + 5, h * 0.58, 2) or \
                            near_segment(x, y, bx + 5, h * 0.58, bx - 6, h * 0.68, 2):
                        c = (250, 200, 40)
                if grey:
                    g = sum(c) // 3
                    c = (g, g, g)
                return c + (255,)
            if abs(dx) < w * 0.05 and h * 0.12 <= y < h * 0.2:
                return (60, 60, 70, 255)
        return CLEAR
    return pixel


def panel_on_pitch(w, h):
    """A screen panel: a navy frame with a gold line round a striped pitch with its lines."""
    def pixel(x, y):
        if not rounded(w, h, 18, x, y):
            return CLEAR
        e = min(x, y, w - 1 - x, h - 1 - y)
        if e < 8:
            return (16, 65, 93, 255)
        if e < 11:
            return (220, 180, 70, 255)
        cx, cy = w / 2.0, h / 2.0
        if abs(x - cx) < 1.5 or abs(math.hypot(x - cx, y - cy) - h * 0.16) < 1.5 or e < 26 and e >= 24:
            return (200, 225, 200, 255)
        return (52, 128, 62, 255) if (x // 48) % 2 else (44, 112, 54, 255)
    return pixel


def dark_panel(w, h, rim, body=(16, 65, 93)):
    """A navy plate with a thin rim, for rows and panels whose texts are white."""
    def pixel(x, y):
        if not rounded(w, h, 12, x, y):
            return CLEAR
        e = min(x, y, w - 1 - x, h - 1 - y)
        return rim + (255,) if e < 3 else body + (245,)
    return pixel


def daily_pictures():
    """The activity centre, the daily quests, the sign-in calendar and the lottery wheel."""
    ui = os.path.join(ROOT, "res/ui/Resources")
    act, day, sgn, lot = (os.path.join(ui, d) for d in ("activity", "daily", "sign", "lottery"))

    def buttons(folder, name, w, h, colour, mark):
        """A button in its three looks: a caption (text) or a pictogram (a mark function)."""
        for suffix, pressed in (("n", False), ("s", True), ("d", False)):
            if isinstance(mark, str):
                look = wordplates.button(w, h, colour, mark, suffix)
            else:
                look = pill(w, h, colour if suffix != "d" else (130, 130, 130), mark, pressed)
            png(os.path.join(folder, "%s_%s.png" % (name, suffix)), w, h, look)

    def clear_buttons(folder, name, w, h):
        for suffix, a in (("n", 0), ("s", 60), ("d", 0)):
            png(os.path.join(folder, "%s_%s.png" % (name, suffix)), w, h, lambda x, y, a=a: (255, 255, 255, a))

    def arrow(x, y):
        return near_segment(x, y, -12, 0, 10, 0, 3) or near_segment(x, y, 2, -8, 11, 0, 3) or \
            near_segment(x, y, 2, 8, 11, 0, 3)

    def question(x, y):
        return abs(math.hypot(x, y + 3) - 6) < 2 and y < -1 or near_segment(x, y, 4, -2, 0, 3, 2) or \
            math.hypot(x, y - 8) < 2

    # The activity centre.
    png(os.path.join(act, "bg_activity.png"), 960, 640, panel_on_pitch(960, 640))
    png(os.path.join(act, "bg_activity_type_1.png"), 670, 580, dark_panel(670, 580, (220, 180, 70), (10, 44, 64)))
    png(os.path.join(act, "bg_activity_type_2.png"), 670, 580, dark_panel(670, 580, (220, 180, 70), (10, 44, 64)))
    buttons(act, "bt_activity_close", 48, 48, (200, 60, 50), cross)
    buttons(act, "bt_activity_type_5_recharge", 200, 60, (60, 160, 70), "兑换")
    buttons(act, "bt_activity_type_4_get", 200, 60, (230, 150, 30), "领取")
    buttons(act, "bt_activityselect_get", 110, 46, (230, 150, 30), "领取")

    def coins(w, h):
        def pixel(x, y):
            for k, (cx, cy) in enumerate(((w * 0.3, h * 0.7), (w * 0.42, h * 0.55), (w * 0.3, h * 0.4))):
                if math.hypot((x - cx) / 40.0, (y - cy) / 16.0) <= 1:
                    return (250, 200, 40, 255) if math.hypot((x - cx) / 40.0, (y - cy) / 16.0) < 0.8 else (200, 140, 20, 255)
            # A crystal on the right, and an arrow from it to the coins.
            if abs(x - w * 0.78) * 1.6 + abs(y - h * 0.5) < 40:
                return (110, 200, 255, 255) if x < w * 0.78 else (60, 150, 230, 255)
            if near_segment(x, y, w * 0.66, h * 0.5, w * 0.55, h * 0.5, 3) or \
                    near_segment(x, y, w * 0.55, h * 0.5, w * 0.59, h * 0.43, 3) or \
                    near_segment(x, y, w * 0.55, h * 0.5, w * 0.59, h * 0.57, 3):
                return (250, 250, 250, 255)
            return CLEAR
        return pixel
    png(os.path.join(act, "bg_activity_type_5_coins.png"), 300, 200, coins(300, 200))

    banner_box = gift_box(90, 90, (200, 40, 50), (250, 210, 60))

    def banner(x, y):
        if not rounded(640, 100, 14, x, y):
            return CLEAR
        for k in range(4):
            p = banner_box(x - 40 - k * 160, y - 5)
            if 0 <= x - 40 - k * 160 < 90 and 0 <= y - 5 < 90 and p[3]:
                return p
        return (16, 65, 93, 255) if min(x, y, 639 - x, 99 - y) < 4 else (36, 100, 140, 255)
    png(os.path.join(act, "bg_activity_type_3_banner.png"), 640, 100, banner)
    png(os.path.join(act, "bg_activity_type_4_get.png"), 320, 220, energy_bottle(320, 220, (40, 120, 220)))
    png(os.path.join(act, "bg_activity_type_4_got.png"), 320, 220, energy_bottle(320, 220, (40, 120, 220), grey=True))

    # Tab plates (a sheet of on and off looks), the selected frame and the four captions.
    def plate(w, h, colour, pressed):
        def pixel(x, y):
            if not rounded(w, h, 14, x, y):
                return CLEAR
            e = min(x, y, w - 1 - x, h - 1 - y)
            c = shade(colour, 0.8 if pressed else 1.0)
            return shade(colour, 0.55) if e < 4 else c
        return pixel
    named_sheet(os.path.join(act, "activity_tab.plist"),
                [("on.png", 260, 116, plate(260, 116, (60, 150, 70), False)),
                 ("on_s.png", 260, 116, plate(260, 116, (60, 150, 70), True)),
                 ("off.png", 260, 116, plate(260, 116, (36, 90, 130), False)),
                 ("off_s.png", 260, 116, plate(260, 116, (36, 90, 130), True))])
    png(os.path.join(act, "bg_activity_type_s.png"), 270, 122,
        lambda x, y: (255, 220, 70, 255) if rounded(270, 122, 16, x, y) and min(x, y, 269 - x, 121 - y) < 5 else CLEAR)
    whistle = lambda x, y: math.hypot(x + 6, y) < 12 and not math.hypot(x + 6, y) < 5 or (-4 < y < 4 and 0 < x < 24)
    small_box = gift_box(60, 60, (200, 40, 50), (250, 210, 60))
    bolt = lambda x, y: near_segment(x, y, 8, -18, -8, 2, 4) or near_segment(x, y, -8, 2, 8, 2, 4) or \
        near_segment(x, y, 8, 2, -8, 20, 4)
    marks = {1: lambda x, y: whistle(x, y), 2: lambda x, y: coin(x / 1.6, y / 1.6),
             3: lambda x, y: small_box(x + 30, y + 30)[3] > 0, 4: bolt}
    # The tabs' titles: notices, the gold exchange (which panel 2 holds), level rewards, free energy.
    titles = {1: "活动公告", 2: "金币兑换", 3: "等级奖励", 4: "免费体力"}
    for t, mark in marks.items():
        word = wordplates.lettering(titles[t], 116, 44, (255, 240, 200), (16, 40, 60), 2)

        def caption_pixel(x, y, mark=mark, word=word):
            # A white pictogram and the tab's title.
            if mark(x - 40, y - 30):
                return (255, 255, 255, 255)
            return word(x - 80, y - 8)
        png(os.path.join(act, "frame_activityselection_%d.png" % t), 200, 60, caption_pixel)

    # Notice rows: the switch plates, the eight title arts and the drawer.
    named_sheet(os.path.join(act, "activitybeta_switch.plist"),
                [("on.png", 640, 130, plate(640, 130, (220, 160, 50), False)),
                 ("on_s.png", 640, 130, plate(640, 130, (220, 160, 50), True)),
                 ("off.png", 640, 130, plate(640, 130, (16, 65, 93), False)),
                 ("off_s.png", 640, 130, plate(640, 130, (16, 65, 93), True))])
    trophy = lambda x, y: (abs(x) < 14 - max(0, y) * 0.4 and -16 < y < 4) or (abs(x) < 3 and 4 <= y < 14) or \
        (abs(x) < 10 and 14 <= y < 18)
    subjects = [small_box, None, small_box, None, None, None, None, None]
    icons = [lambda x, y: small_box(x + 30, y + 30)[3] > 0,            # 1 daily login gift
             lambda x, y: abs(math.hypot(x, y) - 16) < 3 or near_segment(x, y, 0, 0, 0, -11, 2) or near_segment(x, y, 0, 0, 8, 0, 2),  # 2 online time
             lambda x, y: small_box(x + 30, y + 30)[3] > 0 or (abs(x) < 20 and 18 < y < 22),  # 3 level gifts
             lambda x, y: rounded(40, 28, 3, x + 20, y + 14) and (abs(y + 14 - abs(x) * 0.7) < 2.5 or min(x + 20, y + 14, 19 - x, 13 - y) < 2),  # 4 mail
             lambda x, y: ball(0, 0, 16)(x, y) is not None,              # 5 double rewards in stages
             trophy,                                                     # 6 arena ranking
             lambda x, y: rounded(34, 34, 4, x + 17, y + 17) and (y < -8 or (abs(x) < 2) or (abs(y - 4) < 2)),  # 7 login days
             lambda x, y: math.hypot(x - 10, y + 10) < 6 or math.hypot(x + 10, y) < 6 or math.hypot(x - 10, y - 10) < 6
             or near_segment(x, y, -10, 0, 10, -10, 2) or near_segment(x, y, -10, 0, 10, 10, 2)]  # 8 share
    del subjects
    # Each notice's title and where its reward is handed out, as its text in settings/betaTestActInstr says.
    notices = [("每日登录奖励", "登录后前往每日任务领取"), ("在线礼包", "在主界面在线礼包处领取"),
               ("等级礼包", "在活动中心等级奖励页领取"), ("等级额外奖励", "奖励将通过邮件发放"),
               ("联赛关卡双倍", "活动期间挑战关卡即可获得"), ("竞技场排名奖励", "每日按排名通过邮件发放"),
               ("连续登录奖励", "在每日签到界面领取"), ("首次分享奖励", "分享成功后自动发放")]
    for p, icon in enumerate(icons, 1):
        head = wordplates.lettering(notices[p - 1][0], 420, 40, (255, 240, 200), (16, 40, 60), 2, most=30, left=True)
        sub = wordplates.lettering(notices[p - 1][1], 420, 26, (190, 210, 230), (16, 40, 60), 1, most=18, left=True)

        def title(x, y, icon=icon, head=head, sub=sub):
            if not rounded(560, 110, 14, x, y):
                return CLEAR
            if math.hypot(x - 60, y - 55) < 38:
                return (255, 255, 255, 255) if icon(x - 60, y - 55) else (220, 160, 50, 255)
            # Both lines start at x 120, beside the icon.
            return head(x - 120, y - 20) if y < 62 else sub(x - 120, y - 62)
        png(os.path.join(act, "frame_activitybeta_%d.png" % p), 560, 110, title)
    png(os.path.join(act, "bg_activitybeta_drawer.png"), 640, 180, dark_panel(640, 180, (220, 160, 50)))

    # Level gift rows.
    png(os.path.join(act, "bg_giftlevel.png"), 640, 90, dark_panel(640, 90, (220, 180, 70)))
    png(os.path.join(act, "frame_giftlevel_0.png"), 60, 60, gift_box(60, 60, (200, 40, 50), (250, 210, 60)))
    png(os.path.join(act, "frame_giftlevel_1.png"), 60, 60, wordplates.stamp(60, 60, (60, 160, 70), "已领"))

    # The daily quests: the screen, the four boxes in their three looks, the effect's layers, the rows, the bar.
    png(os.path.join(day, "bg_daily.png"), 960, 640, panel_on_pitch(960, 640))
    png(os.path.join(day, "bg_daily_box_1.png"), 80, 80, gift_box(80, 80, (120, 120, 130), (170, 170, 180), locked=True))
    png(os.path.join(day, "frame_daily_box_2.png"), 80, 80, gift_box(80, 80, (220, 50, 50), (250, 210, 60)))
    png(os.path.join(day, "bg_daily_box_3.png"), 80, 80, gift_box(80, 80, (220, 50, 50), (250, 210, 60), lid_up=10, opened=True))
    clear_buttons(day, "bt_daily_box", 84, 84)
    def glow(x, y):
        d = max(0.0, 1 - math.hypot(x - 55, y - 55) / 55)
        rays = 0.5 + 0.5 * abs(math.cos(4 * math.atan2(y - 55, x - 55)))
        return (255, 230, 120, int(180 * d * rays))
    png(os.path.join(day, "bg_daily_gift_light.png"), 110, 110, glow)
    png(os.path.join(day, "bg_daily_gift_box.png"), 80, 80, gift_box(80, 80, (240, 70, 60), (255, 225, 80)))
    buttons(day, "bt_daily_question", 48, 48, (36, 100, 140), question)
    buttons(day, "bt_daily_close", 48, 48, (200, 60, 50), cross)
    png(os.path.join(day, "bg_daily_selection.png"), 890, 94, dark_panel(890, 94, (220, 180, 70)))
    png(os.path.join(day, "bg_daily_exp_track.png"), 780, 22,
        lambda x, y: ((220, 180, 70, 255) if min(x, y, 779 - x, 21 - y) < 2 else (12, 40, 60, 255))
        if rounded(780, 22, 10, x, y) else CLEAR)
    buttons(day, "bt_daily_selection_go", 120, 50, (60, 160, 70), "前往")
    buttons(day, "bt_daily_selection_receive", 120, 50, (230, 150, 30), "领取")
    png(os.path.join(day, "frame_daily_selection_3.png"), 110, 60, wordplates.seal(110, 60, (150, 150, 150), "已领取"))
    # The activeness bar: green to gold, with a notch every tenth.
    png(os.path.join(ui, "userinterface", "bg_daily_exp.png"), 772, 16,
        lambda x, y: CLEAR if not rounded(772, 16, 7, x, y) else
        ((20, 60, 30, 255) if x % 77 == 76 else
         (int(60 + 190 * x / 771), int(180 - 10 * x / 771), int(60 - 30 * x / 771), 255) if 3 <= y < 13 else (16, 65, 93, 255)))

    # The sign-in calendar: page cells with a red header and rings, today's glow and the claimed stamp.
    png(os.path.join(sgn, "bg_sign.png"), 900, 420, panel_on_pitch(900, 420))

    png(os.path.join(sgn, "bg_sign_selection.png"), 108, 180,
        wordplates.calendar_page(108, 180, 40, 4, 20, (220, 180, 70)))
    clear_buttons(sgn, "bt_sign_selection_tips", 80, 80)
    png(os.path.join(sgn, "bg_sign_selection_today.png"), 112, 184,
        lambda x, y: (255, 220, 70, 255) if rounded(112, 184, 10, x, y) and min(x, y, 111 - x, 183 - y) < 5 else CLEAR)
    buttons(sgn, "bt_sign_selection", 92, 36, (230, 150, 30), "签到")
    png(os.path.join(sgn, "bg_sign_selection_get.png"), 90, 90, wordplates.stamp(90, 90, (60, 160, 70), "已签到"))
    buttons(sgn, "bt_sign_close", 48, 48, (200, 60, 50), cross)

    # The lottery wheel: a board with sixteen coloured slots round a centre circle, the spin button, the bulbs.
    slot_colours = [(220, 60, 60), (250, 190, 40), (60, 160, 70), (50, 110, 220)]

    def board(x, y):
        if not rounded(620, 620, 24, x, y):
            return CLEAR
        e = min(x, y, 619 - x, 619 - y)
        if e < 10:
            return (16, 65, 93, 255)
        # Slot k's square: the prize ring hangs from (134, 134), 88 apart, 84 wide.
        for k in range(16):
            side, j = k // 4, k % 4 + 1
            sx, sy = [((j - 1) * 88, 0), (352, (j - 1) * 88), ((5 - j) * 88, 352), (0, (5 - j) * 88)][side]
            if abs(x - (134 + sx)) < 42 and abs(y - (134 + sy)) < 42:
                c = slot_colours[k % 4]
                return shade(c, 0.7) if abs(x - (134 + sx)) > 38 or abs(y - (134 + sy)) > 38 else c + (255,)
        cx = cy = 310
        if abs(math.hypot(x - cx, y - cy) - 110) < 2:
            return (245, 245, 245, 255)
        return (52, 128, 62, 255) if (x // 40) % 2 else (44, 112, 54, 255)
    png(os.path.join(lot, "bg_lottery.png"), 620, 620, board)

    def spin_button(pressed):
        ballp = ball(100, 84, 44)
        # The button's caption on a red band under the ball.
        label = wordplates.button(124, 38, (200, 50, 50), "抽奖", "s" if pressed else "n")

        def pixel(x, y):
            d = math.hypot(x - 100, y - 100)
            if d > 99:
                return CLEAR
            b = ballp(x, y)
            if b:
                return b
            if d > 92:
                return (160, 110, 20, 255)
            c = (250, 190, 40) if not pressed else (210, 150, 30)
            band = label(x - 38, y - 134)
            if band[3]:
                return band
            return c + (255,)
        return pixel
    for suffix, pressed in (("n", False), ("s", True)):
        png(os.path.join(lot, "bt_lottery_bt_%s.png" % suffix), 200, 200, spin_button(pressed))
    png(os.path.join(lot, "bt_lottery_bt_d.png"), 200, 200,
        lambda x, y: (lambda p: (sum(p[:3]) // 3,) * 3 + (p[3],))(spin_button(False)(x, y)))
    buttons(lot, "bt_lottery_close", 48, 48, (200, 60, 50), cross)
    png(os.path.join(lot, "bg_light_off.png"), 18, 18,
        lambda x, y: (120, 90, 40, 255) if math.hypot(x - 8.5, y - 8.5) < 7 else CLEAR)
    png(os.path.join(lot, "bg_light_on.png"), 18, 18,
        lambda x, y: (255, 250, 200, 255) if math.hypot(x - 8.5, y - 8.5) < 5 else
        ((255, 220, 80, 255) if math.hypot(x - 8.5, y - 8.5) < 8.5 else CLEAR))


def reward_icon_pictures():
    """The reward icons drawn as what they are, in place of the plain tiles: a
    crystal, an experience star, an energy drink, footballer cards and a gold
    coin stack; football boots for equipment; contracts and a kit bag for items."""
    icons = os.path.join(ROOT, "res/icon")

    def crystal(x, y):
        dx, dy = abs(x - 27.5), y - 28
        if dx * 1.2 + abs(dy) * 0.8 < 22:
            return (150, 220, 255, 255) if x < 27.5 - dy * 0.3 else (60, 150, 230, 255)
        return CLEAR

    star = star_shape(28, 28, 25, 11)

    def exp(x, y):
        if star(x, y):
            return (255, 255, 255, 255) if abs(x - 28) < 10 and abs(y - 29) < 2.5 else (120, 200, 80, 255)
        return CLEAR

    def energy(x, y):
        if 20 <= x < 36 and 6 <= y < 12:
            return (60, 60, 70, 255)
        if 14 <= x < 42 and 12 <= y < 52:
            if near_segment(x, y, 32, 18, 24, 31, 3) or near_segment(x, y, 24, 31, 32, 31, 3) or \
                    near_segment(x, y, 32, 31, 24, 46, 3):
                return (250, 210, 50, 255)
            return (40, 120, 220, 255)
        return CLEAR

    def cards(x, y):
        for ox, oy in ((6, 12), (12, 6)):
            if ox <= x < ox + 34 and oy <= y < oy + 42:
                inner = ox + 3 <= x < ox + 31 and oy + 3 <= y < oy + 39
                if not inner:
                    return (236, 190, 60, 255)
                if (ox, oy) == (6, 12):
                    cx = ox + 17
                    if math.hypot(x - cx, y - (oy + 14)) < 5:
                        return (241, 200, 160, 255)
                    if abs(x - cx) < 9 - (y - oy - 20) * 0.1 and oy + 20 <= y < oy + 34:
                        return (200, 30, 40, 255)
                return (60, 150, 70, 255)
        return CLEAR

    def gold(x, y):
        for k, cy in enumerate((44, 36, 28, 20)):
            if math.hypot((x - 28) / 20.0, (y - cy) / 8.0) <= 1:
                rim = math.hypot((x - 28) / 20.0, (y - cy) / 8.0) > 0.75
                return (200, 140, 20, 255) if rim else (250, 200, 40, 255)
        return CLEAR

    named_sheet(os.path.join(icons, "icon_reward.plist"),
                [("icon_reward_001.png", 56, 56, crystal), ("icon_reward_002.png", 56, 56, exp),
                 ("icon_reward_010.png", 56, 56, energy), ("icon_reward_011.png", 56, 56, cards),
                 ("icon_reward_012.png", 56, 56, gold)])

    # The equipment icons are squad_pictures' (by kind and quality).

    def contract(colour):
        def pixel(x, y):
            if 12 <= x < 44 and 10 <= y < 46:
                if x < 15 or x >= 41:
                    return shade(colour, 0.7)
                if 16 <= x < 40 and y in (18, 19, 24, 25, 30, 31) or (20 <= x < 34 and 38 <= y < 40):
                    return (90, 70, 40, 255)
                return (250, 240, 210, 255)
            if math.hypot(x - 38, y - 42) < 6:
                return colour + (255,)
            return CLEAR
        return pixel

    def bag(x, y):
        if 10 <= x < 46 and 20 <= y < 46:
            return (200, 40, 50, 255) if abs(y - 33) > 2 else (250, 250, 250, 255)
        if abs(math.hypot(x - 28, y - 20) - 9) < 2 and y < 20:
            return (60, 60, 70, 255)
        return CLEAR
    named_sheet(os.path.join(icons, "icon_item.plist"),
                [("1001", 56, 56, contract((120, 200, 80))), ("1002", 56, 56, contract((60, 140, 230))),
                 ("1003", 56, 56, contract((170, 90, 220))), ("1004", 56, 56, contract((250, 180, 40))),
                 ("2001", 56, 56, bag)])




# ---- the tutorial: the speech bubble, the spotlights and the pointing hand ----

def guide_pictures():
    special = os.path.join(ROOT, "res/special")
    CLEAR = (0, 0, 0, 0)

    def rounded_inside(x, y, l, t, r, b, radius):
        cx = min(max(x, l + radius), r - radius)
        cy = min(max(y, t + radius), b - radius)
        return math.hypot(x - cx, y - cy) <= radius

    # The bubble: cream paper with a dark blue rim; the corners lie within 10
    # pixels of the edges, so the cut lines at 14 and 25 pass through plain rim and paper.
    def bubble(x, y):
        px, py = x + 0.5, y + 0.5
        if not rounded_inside(px, py, 0, 0, 64, 64, 10):
            return CLEAR
        if not rounded_inside(px, py, 3, 3, 61, 61, 7):
            return (16, 65, 93, 255)
        return (252, 247, 228, 245)
    png(os.path.join(special, "frame_046.png"), 64, 64, bubble)

    # Spotlights: dark everywhere but an opening of the target's shape with a
    # soft rim; the outermost pixels are dark, so the rest of the screen is too.
    def spot(size_w, size_h, inside_distance):
        def pixel(x, y):
            d = inside_distance(x + 0.5 - size_w / 2, y + 0.5 - size_h / 2)  # < 0 inside the opening
            a = 0 if d < -3 else 255 if d > 3 else int(255 * (d + 3) / 6)
            return (0, 0, 0, a)
        return pixel

    def circle(r):
        return lambda dx, dy: math.hypot(dx, dy) - r

    def box(w, h, radius):
        def dist(dx, dy):
            qx, qy = abs(dx) - (w / 2 - radius), abs(dy) - (h / 2 - radius)
            outside = math.hypot(max(qx, 0), max(qy, 0))
            return outside + min(max(qx, qy), 0) - radius
        return dist

    spots = {"mask128": (128, 128, circle(40)), "mask128_t": (128, 128, box(104, 44, 18)),
             "mask128_s": (128, 128, box(92, 92, 12)), "mask128_s2": (128, 128, box(60, 104, 10)),
             "mask128_r": (128, 128, box(104, 72, 14)), "mask64": (64, 64, circle(22)),
             "mask64_r": (64, 64, box(40, 40, 8)), "maskcard": (128, 128, box(72, 98, 6)),
             "mark256": (256, 128, box(228, 64, 10))}
    for name, (w, h, dist) in spots.items():
        png(os.path.join(special, name + ".png"), w, h, spot(w, h, dist))

    # The pointing hand: a white glove with a dark rim, its forefinger pointing
    # up and left from a fist with a thumb, the folded fingers' creases and a
    # cuff, nodding in four frames. u runs from the fingertip along the hand,
    # v across it.
    def capsule(u, v, u0, u1, r):
        return math.hypot(u - min(max(u, u0), u1), v) - r

    def hand(k):
        lift = (0, 2, 4, 2)[k]
        rim, white, cuff_blue, crease = (40, 40, 60, 255), (255, 255, 255, 255), (190, 215, 245, 255), (130, 130, 150, 255)

        def pixel(x, y):
            px, py = x + 0.5 - 8, y + 0.5 + lift - 8
            u, v = (px + py) / math.sqrt(2), (py - px) / math.sqrt(2)
            finger = capsule(u, v, 5, 26, 5.5)
            qu, qv = abs(u - 35) - 8, abs(v + 1) - 6
            fist = math.hypot(max(qu, 0), max(qv, 0)) + min(max(qu, qv), 0) - 7
            thumb = capsule(u, v + 12, 27, 37, 4.5)
            cuff = max(abs(u - 52) - 4, abs(v + 1) - 11)
            d = min(finger, fist, thumb, cuff)
            if d > 0:
                return CLEAR
            if d > -2:
                return rim
            if fist > -1 and cuff <= 0 and u > 40:
                return rim if fist > -2.5 and fist < 1 else cuff_blue
            if fist < -2 and ((-1.2 < finger < 0 and u < 30) or -1.2 < thumb < 0):
                return rim
            if fist < -2 and 31 < u < 44 and min(abs(v - c) for c in (3.0, 7.5)) < 0.7:
                return crease
            return white
        return pixel
    sheet(special, "guide_hand", 64, [hand(k) for k in range(4)], action="bg")

    # The guide figure, the player's secretary: parts drawn facing right, each
    # centred on its node (the right-hand figure mirrors them).
    figure = os.path.join(ROOT, "res/ui/Resources/guide")
    SKIN, HAIR, SUIT, SHIRT, TIE = (250, 222, 200), (70, 42, 30), (28, 52, 96), (245, 245, 250), (200, 40, 50)

    def ellipse(w, h, colour, rim=(40, 30, 30), edge=2.0):
        def pixel(x, y):
            d = math.hypot((x + 0.5 - w / 2) / (w / 2), (y + 0.5 - h / 2) / (h / 2))
            if d > 1:
                return CLEAR
            return rim + (255,) if d > 1 - edge / (min(w, h) / 2) else colour + (255,)
        return pixel

    def body(x, y):
        w, h = 116, 176
        cx = x + 0.5 - w / 2
        half = 30 + 28 * min(1, y / 60)  # shoulders widen to the waist
        if abs(cx) > half or y < 4:
            return CLEAR
        if abs(cx) < 10 and y < 70:
            return TIE + (255,) if abs(cx) < 4 and 12 < y < 64 else SHIRT + (255,)
        if abs(cx) < 22 and y < 20:
            return SHIRT + (255,)
        return (20, 36, 70, 255) if abs(cx) > half - 2 else SUIT + (255,)

    def arm(x, y, sleeve=116):
        w = 30
        if abs(x + 0.5 - w / 2) > 12 or y < 2 or y > sleeve - 2:
            return CLEAR
        if y > sleeve - 10:
            return SHIRT + (255,)  # the cuff
        return (20, 36, 70, 255) if abs(x + 0.5 - w / 2) > 10 else SUIT + (255,)

    def mitten(px, py, wx, wy, ux, uy):
        """A hand from the wrist (wx, wy) along the unit vector (ux, uy): palm, fingers and a thumb."""
        a, b = px - wx, py - wy
        along, across = a * ux + b * uy, -a * uy + b * ux
        palm = math.hypot((along - 12) / 12.0, across / 9.5)
        thumb = math.hypot((along - 8) / 8.0, (across + 9) / 4.0)
        wrist = 0 <= along <= 6 and abs(across) < 7
        d = min(palm, thumb)
        if d <= 1 or wrist:
            return (150, 100, 80, 255) if 0.82 < d <= 1 and not wrist else SKIN + (255,)
        return CLEAR

    def left_arm(x, y):
        # A shorter sleeve with the hand at its end.
        return arm(x, y, sleeve=94) if y < 92 else mitten(x + 0.5, y + 0.5, 15, 90, 0.0, 1.0)

    # The right hand hangs from its own node, which the figure's timeline puts
    # 68 px beyond the right arm's cuff (measured in the hand's turned frame):
    # the picture is tall, and the hand is drawn at its top, on the cuff.
    WRIST = (27, 22)
    REACH = (0.342, 0.940)  # the arm's direction in the hand's frame

    def right_hand(x, y):
        return mitten(x + 0.5, y + 0.5, WRIST[0] - REACH[0] * 3, WRIST[1] - REACH[1] * 3, *REACH)

    def back_hair(x, y):
        # Long hair behind the head, ending behind the jacket.
        return ellipse(110, 136, HAIR, HAIR)(x, y) if y < 136 else CLEAR

    def head(x, y):
        w, h = 74, 88
        px = ellipse(w, h, SKIN)(x, y)
        if px[3] == 0:
            return px
        for ex in (26, 48):  # eyes, and a smile
            if math.hypot(x - ex, y - 48) < 4:
                return (40, 30, 50, 255)
        if 62 < y < 66 and 28 < x < 46 and abs(y - 62 - (x - 37) ** 2 / 60) < 1.5:
            return (190, 70, 80, 255)
        for ex in (20, 54):
            if math.hypot(x - ex, y - 60) < 5:
                return (250, 190, 180, 255)
        return px

    def fringe(x, y):
        w, h = 90, 54
        d = math.hypot((x + 0.5 - w / 2) / (w / 2), (y + 0.5 - h) / h)
        if d > 1 or y > h - 6 - 8 * abs(math.sin(x / 7.0)):
            return CLEAR
        return HAIR + (255,)

    for name, w, h, draw in (("back", 110, 190, back_hair), ("leftarm", 30, 116, left_arm),
                             ("body", 116, 176, body), ("rightarm", 30, 116, arm),
                             ("righthand", 48, 180, right_hand), ("head", 74, 88, head),
                             ("hair_5", 90, 54, fringe)):
        png(os.path.join(figure, "girl_%s.png" % name), w, h, draw)




# --- card and social screens --------------------------------------------------------
# The pictures named by the layouts of cards_social_layouts (card
# draw, footballer detail, album, friends, mail), each drawn by its name:
# capsule machines in the four machine colours, card panels with a pitch band,
# envelopes for the mail badges, framed rows in the friend kinds' colours.

MACHINE_COLOURS = {1: (52, 214, 9), 2: (13, 169, 255), 3: (255, 167, 13), 4: (255, 59, 13)}


# The four machines' kinds, after the contracts that the help text names for them.
MACHINE_NAMES = {1: "普通球探", 2: "高级球探", 3: "王牌球探", 4: "十连抽"}
KNOB_Y = 196  # the crank's centre, from the machine picture's top; the tile's layout hangs the knob there


def capsule_machine(w, h, colour, name):
    """A capsule machine: a glass globe of coloured capsules on a body of the
    machine's colour with its name plate, a ring where the crank turns, and a
    chute with a capsule in it."""
    cx, gy, gr = (w - 1) / 2.0, h * 0.36, min(w, h) * 0.36
    balls = [(-0.45, 0.35, (250, 80, 80)), (0.2, 0.45, (80, 160, 250)), (0.5, 0.05, (250, 210, 60)),
             (-0.2, -0.05, (120, 220, 90)), (0.05, 0.15, (200, 100, 230)), (-0.5, -0.3, (250, 250, 250))]
    top, bottom = gy + gr * 0.8, h - 4
    label = wordplates.tag(128, 22, (20, 50, 80), name, fill=(255, 236, 160))
    plate_y = int(gy + gr) + 1  # under the globe

    def pixel(x, y):
        d = math.hypot(x - cx, y - gy)
        if d <= gr:
            if d >= gr - 3:
                return (230, 240, 250, 255)
            for bx, by, c in balls:
                if math.hypot(x - (cx + bx * gr), y - (gy + by * gr)) < gr * 0.24:
                    return (c if y < gy + by * gr else (250, 250, 250)) + (255,)
            return (200, 230, 250, 120)
        if top <= y <= bottom and abs(x - cx) <= w * 0.42:
            edge = abs(x - cx) > w * 0.42 - 4 or y > bottom - 4
            p = label(int(x - cx + 64), y - plate_y)
            if p[3]:
                return p
            k = math.hypot(x - cx, y - KNOB_Y)
            if 21 <= k < 24:
                return (200, 205, 215, 255)
            # The chute: a rounded opening with a capsule's top showing.
            if abs(x - cx) < 22 and bottom - 14 < y < bottom - 2:
                if math.hypot(x - cx, y - (bottom - 2)) < 9:
                    return (250, 80, 80, 255) if y < bottom - 6 else (250, 250, 250, 255)
                return (shade(colour, 0.35)[:3] + (255,)) if y > bottom - 12 else (235, 235, 240, 255)
            return tuple(int(v * (0.65 if edge else 1.0 - 0.15 * (y - top) / (bottom - top))) for v in colour) + (255,)
        return CLEAR
    return pixel


def crank(w, h):
    """The machine's crank: a silver disc with a handle across it and a red grip."""
    c = (w - 1) / 2.0

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        if near_segment(x, y, c - 15, c, c + 15, c, 4):
            return (250, 250, 250, 255) if abs(y - c) < 2 else (170, 175, 185, 255)
        if math.hypot(x - (c + 15), y - c) < 6:
            return (220, 40, 40, 255)
        if d < 20:
            return (110, 115, 130, 255) if d > 17 else shade((200, 205, 215), 1.1 - 0.3 * (y / float(h)))
        return CLEAR
    return pixel


def envelope(w, h, kind):
    """A mail badge: a closed envelope (unread), an open one (read), an
    envelope with a gift box (attachment) or an open empty box (claimed)."""
    def pixel(x, y):
        inside = 4 <= x < w - 4 and 8 <= y < h - 4
        if kind == "emptybox":
            if 10 <= x < w - 10 and 16 <= y < h - 4:
                return (150, 100, 50, 255) if x < 13 or x >= w - 13 or y >= h - 7 else (90, 60, 30, 255)
            if 6 <= x < w // 2 - 2 and 8 <= y < 16 and y - 8 < (x - 6) * 0.6:
                return (170, 120, 60, 255)
            return CLEAR
        if not inside:
            return CLEAR
        flap = abs(x - w / 2.0) * (h - 12) / (w - 8) + 8
        body = (250, 244, 226, 255) if kind != "read" else (220, 214, 196, 255)
        if kind in ("unread", "accessory") and abs(y - flap) < 1.5:
            return (16, 65, 93, 255)
        if kind == "read" and y < 8 + (h - 12) * 0.4 and abs(y - (8 + (h - 12) * 0.4 - flap + 8)) < 1.5:
            return (16, 65, 93, 255)
        if kind == "accessory" and x > w * 0.55 and y > h * 0.5:
            return (250, 200, 40, 255) if abs(x - w * 0.75) > 2 and abs(y - h * 0.72) > 2 else (200, 40, 40, 255)
        if x < 6 or x >= w - 6 or y < 10 or y >= h - 6:
            return (16, 65, 93, 255)
        return body
    return pixel


def framed(w, h, colour, fill=(250, 244, 226)):
    def pixel(x, y):
        if not rounded(w, h, 10, x, y):
            return CLEAR
        if x < 4 or y < 4 or x >= w - 4 or y >= h - 4:
            return colour + (255,)
        return fill + (235,)
    return pixel


def stadium_backdrop(w, h):
    """Night stands over a striped pitch with its lines."""
    def pixel(x, y):
        if y < h * 0.55:
            row = int(y / 14)
            seat = (x // 9 + row) % 7 == 0
            base = 40 + row * 4
            return ((base + 60, base, base + 20, 255) if seat else (20, base // 2, base, 255))
        stripe = (x // 60) % 2
        c = (60, 150, 70) if stripe else (45, 125, 55)
        if abs(y - h * 0.75) < 2 or abs(math.hypot(x - w / 2, y - h * 0.75) - 60) < 2:
            c = (245, 245, 245)
        return c + (255,)
    return pixel


def football(w, h):
    def pixel(x, y):
        d = math.hypot(x - (w - 1) / 2, y - (h - 1) / 2)
        if d > min(w, h) / 2 - 1:
            return CLEAR
        a = math.atan2(y - h / 2, x - w / 2)
        patch = d < min(w, h) * 0.16 or (d > min(w, h) * 0.32 and int((a + math.pi) / (math.pi / 2.5)) % 2 == 0)
        return (30, 30, 30, 255) if patch else (250, 250, 250, 255)
    return pixel


def social_dark_panel(w, h, band=40):
    """A panel for white texts: a navy body inside a gold line, under a band
    of striped pitch with its halfway line and centre circle."""

    def pixel(x, y):
        if not rounded(w, h, 14, x, y):
            return CLEAR
        if x < 5 or y < 5 or x >= w - 5 or y >= h - 5:
            return (220, 180, 70, 255)
        if y < band:
            cx = w / 2.0
            if abs(x - cx) < 1.5 or abs(math.hypot(x - cx, y - band) - 26) < 1.5 or y > band - 3:
                return (245, 245, 245, 255)
            return (60, 150, 70, 255) if (x // 24) % 2 else (45, 125, 55, 255)
        return (22, 52, 84, 240)
    return pixel


# The captions of the card and social screens' buttons, and their colours.
SOCIAL_CAPTIONS = {
    "bt_dealcenter_start": ("抽取", (230, 60, 40)),
    "bt_social_addfriend": ("添加好友", (60, 160, 70)), "bt_social_alladd": ("全部添加", (60, 160, 70)),
    "bt_social_allgot": ("一键领取", (240, 170, 40)), "bt_social_allrecive": ("一键赠送", (240, 170, 40)),
    "bt_social_applylist": ("申请", (60, 160, 70)), "bt_social_friendlist": ("好友", (60, 160, 70)),
    "bt_social_replace": ("换一批", (50, 110, 200)), "bt_addsocial_addfriend": ("ID添加", (60, 160, 70)),
    "bt_socialselect_give": ("赠送", (240, 170, 40)), "bt_socialselect_study": ("切磋", (50, 110, 200)),
    "bt_socialselect_mail": ("邮件", (140, 70, 180)), "bt_socialselect_delete": ("删除", (200, 60, 50)),
    "bt_socialselect2_agree": ("同意", (60, 160, 70)), "bt_socialselect2_reject": ("拒绝", (200, 60, 50)),
    "bt_mail_delete": ("删除", (200, 60, 50)), "bt_mailright_receive": ("领取", (240, 170, 40)),
    "bt_addfriend_add": ("添加", (60, 160, 70)),
}
# The tabs of the album and the mailbox (switches: gold when on, navy when off).
SOCIAL_TABS = {"bt_books_cf": "前锋", "bt_books_mf": "中场", "bt_books_df": "后卫", "bt_books_gk": "门将",
               "bt_books_all": "全部", "bt_books_got": "已获得", "bt_mail_unread": "未读", "bt_mail_read": "已读"}
# The footballer's fame levels 1 to 4, in the card frames' colours.
FAME_TAGS = {1: ("新秀", (176, 112, 60)), 2: ("主力", (150, 160, 175)), 3: ("明星", (226, 176, 40)),
             4: ("巨星", (160, 80, 210))}
# The friend's team panel: a tag before each of the team's five values.
TEAM_VALUE_TAGS = {"bg_social_attck": ("进攻", (220, 70, 60)), "bg_social_def": ("防守", (50, 110, 220)),
                   "bg_social_speed": ("速度", (60, 170, 70)), "bg_social_tec": ("技术", (150, 70, 200)),
                   "bg_social_cooperate": ("配合", (220, 150, 30))}


def round_mark_button(w, h, colour, word, state):
    """A round button with a sign drawn as a word ("?", "+")."""
    c = colour if state != "d" else (140, 140, 140)
    f = 0.8 if state == "s" else 1.0
    inset = max(2, w // 10)
    sign = wordplates.lettering(word, w - 2 * inset, h - 2 * inset, (255, 255, 255), shade(c, 0.45)[:3],
                                2 if w > 30 else 1)

    def body(x, y):
        d = math.hypot(x - (w - 1) / 2.0, y - (h - 1) / 2.0)
        if d > w / 2.0 - 1:
            return CLEAR
        return shade(c, 0.55 * f) if d > w / 2.0 - 4 else shade(c, f * (1.2 - 0.35 * y / h))
    return over(shifted(sign, inset, inset), body)


def social_button(name, w, h, state):
    if name in SOCIAL_CAPTIONS:
        word, colour = SOCIAL_CAPTIONS[name]
        return wordplates.button(w, h, colour, word, state)
    if name == "bt_dealcenter_q":
        return round_mark_button(w, h, (50, 110, 200), "?", state)
    if name == "bt_dealcenter_adddiamond":
        return round_mark_button(w, h, (60, 170, 70), "+", state)
    if name == "bt_framesocial_addfriend":
        # A tap area over the row's two looks (to ask, asked), which carry the words.
        return lambda x, y: (255, 255, 255, 50 if state == "s" else 0) if rounded(w, h, h // 2 - 1, x, y) else CLEAR
    if state == "d":
        colour = (140, 140, 140)
    else:
        colour = (60, 160, 70)
        for word, c in (("close", (200, 60, 50)), ("delete", (200, 60, 50)), ("reject", (200, 60, 50)),
                        ("study", (50, 110, 200)), ("give", (240, 170, 40)), ("allrecive", (240, 170, 40)),
                        ("allgot", (240, 170, 40)), ("receive", (240, 170, 40)), ("q", (50, 110, 200)),
                        ("start", (230, 60, 40)), ("mail", (140, 70, 180)), ("_bg", (250, 250, 250))):
            if name.endswith(word) or ("_" + word) in name:
                colour = c
    if name.endswith("_bg"):
        return lambda x, y: (255, 255, 255, 40 if state == "s" else 0)
    marks = [("close", cross), ("delete", cross), ("reject", cross), ("agree", tick), ("add", tick),
             ("give", coin), ("allrecive", coin), ("allgot", coin), ("receive", coin), ("study", whistle_ball),
             ("start", whistle_ball), ("list", shirt), ("replace", whistle_ball), ("mail", shirt)]
    mark = next((m for word, m in marks if word in name), lambda x, y: False)
    return pill(w, h, colour, mark, state == "s")


def social_picture(frame, w, h):
    base = os.path.basename(frame)[:-4]
    for tab, word in SOCIAL_TABS.items():
        if base.startswith(tab + "_"):
            state = base[len(tab) + 1:]
            colour = {"on_n": (230, 180, 50), "on_s": (200, 150, 40), "off_n": (36, 90, 130),
                      "off_s": (28, 70, 104), "d": (120, 120, 120)}[state]
            return wordplates.button(w, h, colour, word, "s" if state.endswith("_s") else "n")
    for suffix in ("_on_n", "_on_s", "_off_n", "_off_s"):
        if base.endswith(suffix):
            on, pressed = suffix.startswith("_on"), suffix.endswith("_s")
            colour = (230, 180, 50) if on else (16, 65, 93)
            mark = tick if on and ("all" in base or "switch" in base) else (lambda x, y: False)
            if "mail_unread" in base or "mail_read" in base:
                mark = (lambda x, y: abs(y) < 9 and abs(x) < 14 and (abs(abs(x) - 14) < 2 or abs(abs(y) - 9) < 2 or
                        abs(y - (abs(x) * 0.6 - 9)) < 1.5)) if "unread" in base else \
                       (lambda x, y: abs(y) < 9 and abs(x) < 14 and (abs(abs(x) - 14) < 2 or abs(abs(y) - 9) < 2))
            for line, c in (("_cf", (230, 70, 60)), ("_mf", (60, 160, 70)), ("_df", (50, 110, 220)), ("_gk", (240, 170, 40))):
                if "books" + line in base:
                    mark = lambda x, y, c=c: shirt(x, y)
                    colour = c if on else tuple(v // 2 for v in c)
            if "books_got" in base:
                mark = tick
            if "books_all" in base:
                mark = lambda x, y: abs(math.hypot(x, y) - 9) < 2 or math.hypot(x, y) < 3
            return pill(w, h, colour, mark, pressed)
    for suffix in ("_n", "_s", "_d"):
        if base.endswith(suffix) and base.startswith("bt_"):
            return social_button(base[:-len(suffix)], w, h, suffix[1:])
    if base.startswith("bg_dealcenter_machine_"):
        k = int(base[-1])
        return capsule_machine(w, h, MACHINE_COLOURS[k], MACHINE_NAMES[k])
    mine = social_word_picture(base, w, h)
    if mine:
        return mine
    if base.startswith("bg_dealcenter_contract_"):
        c = MACHINE_COLOURS[int(base[-1])]
        return lambda x, y: (c + (255,) if math.hypot(x - w / 2 + 0.5, y - h / 2 + 0.5) < w / 2 - 1 and
                             not coin(x - w / 2, y - h / 2) else
                             ((255, 255, 255, 255) if coin(x - w / 2, y - h / 2) else CLEAR))
    if base in ("bg_dealcenter_bg", "bg_books_bg"):
        return stadium_backdrop(w, h)
    if base == "bg_dealcenter_knob":
        return crank(w, h)
    if base == "bg_dealcenter_diamond":
        return lambda x, y: ((120, 220, 250, 255) if abs(x - w / 2) / (w / 2) + abs(y - h * 0.4) / (h * 0.6) <= 1
                             else CLEAR)
    if base in ("bg_dealcenter_tile",):
        return framed(w, h, (255, 255, 255), (245, 245, 245))
    if base.startswith("bg_dealcenter_twinkle") or base in ("bg_dealcenter_freenow", "bg_dealcenter_green"):
        c = {"bg_dealcenter_freenow": (250, 200, 40), "bg_dealcenter_green": (52, 214, 9)}.get(base, (255, 240, 160))
        return lambda x, y: (c + (200,) if rounded(w, h, h // 2 - 1, x, y) else CLEAR)
    if base == "bg_teamrole_cardstand":
        return card_panel(w, h)
    if base == "bg_teamrole_panel":
        # A narrow band: the footballer's name stands just under the panel's top, on the navy.
        return social_dark_panel(w, h, band=24)
    if "panel" in base:
        return social_dark_panel(w, h)
    if "bar" in base or base.startswith("bg_dealcenter_title") or base.startswith("bg_social_title"):
        return lambda x, y: ((16, 65, 93, 220) if rounded(w, h, h // 2 - 1, x, y) else CLEAR)
    if base.endswith("shade"):
        return lambda x, y: (0, 0, 0, 150)
    if base.startswith("bg_framemail_") and base != "bg_framemail_bg":
        return envelope(w, h, base[len("bg_framemail_"):])
    if base.startswith("frame_friend_selection_"):
        c = {1: (60, 160, 70), 2: (50, 110, 200), 3: (240, 170, 40)}[int(base[-1])]
        return lambda x, y: ((c + (255,)) if rounded(w, h, 10, x, y) and (x < 6 or y < 6 or x >= w - 6 or y >= h - 6)
                             else CLEAR)
    if base.startswith("frame_teamrole_fame_"):
        n = int(base[-1])
        return lambda x, y: ((250, 200, 40, 255) if x // (w // 4) < n and rounded(w, h, 6, x, y) else
                             ((60, 60, 60, 160) if rounded(w, h, 6, x, y) else CLEAR))
    if base in ("bg_teamrole_star", "bg_social_newapply", "bg_mail_all", "bg_switch_framemail_switch",
                "bg_roledesc_explight", "bg_teamrole_leader", "bg_social_energy"):
        colours = {"bg_teamrole_star": (250, 200, 40), "bg_social_newapply": (230, 40, 40),
                   "bg_roledesc_explight": (255, 250, 200), "bg_teamrole_leader": (230, 180, 50),
                   "bg_social_energy": (90, 230, 90)}
        c = colours.get(base, (60, 200, 80))
        if base in ("bg_mail_all", "bg_switch_framemail_switch"):
            return lambda x, y: ((255, 255, 255, 255) if tick(x - w / 2, y - h / 2) else CLEAR)
        return lambda x, y: (c + (255,) if math.hypot(x - w / 2 + 0.5, y - h / 2 + 0.5) < min(w, h) / 2 - 1 else CLEAR)
    if base == "bg_framesocial_bt_s":
        return lambda x, y: ((250, 220, 60, 255) if rounded(w, h, 10, x, y) and (x < 5 or y < 5 or x >= w - 5 or
                                                                               y >= h - 5) else CLEAR)
    if base in ("bg_framesocial_bg", "bg_framemail_bg"):
        return framed(w, h, (220, 180, 70), (30, 75, 115))
    if base.startswith("frame_framesocial_addfriend"):
        c = (60, 160, 70) if base.endswith("0") else (140, 140, 140)
        return pill(w, h, c, tick if base.endswith("1") else (lambda x, y: False), False)
    if base.startswith("bg_social_"):
        return lambda x, y: ((16, 65, 93, 255) if rounded(w, h, 6, x, y) else CLEAR)
    return framed(w, h, (16, 65, 93))


def sparkle_star(w, h, colour):
    """A four-pointed twinkle with a soft halo."""
    cx, cy = (w - 1) / 2.0, (h - 1) / 2.0

    def pixel(x, y):
        dx, dy = abs(x - cx) / (w / 2.0), abs(y - cy) / (h / 2.0)
        if dx * dy * 18 + max(dx, dy) * 0.35 < 0.38 and max(dx, dy) < 1:
            return (255, 255, 240, 255) if dx + dy < 0.18 else colour + (255,)
        d = math.hypot(dx, dy)
        return colour + (int(120 * (1 - d) ** 2),) if d < 1 else CLEAR
    return pixel


def glossy_bar(w, h, colour, alpha=230, lights=False):
    """A bar for a text laid over it: a dark glassy body, a light line along its
    top, and (for a twinkling bar) a row of bulbs along both rims, like a
    machine's marquee, clear of the text's middle."""
    r = h // 2 - 1

    def pixel(x, y):
        if not rounded(w, h, r, x, y):
            return CLEAR
        if lights and r <= x < w - r:
            for ly in (3, h - 4):
                d = math.hypot((x - r) % 12 - 6, y - ly)
                if d < 2.6:
                    return (255, 250, 210, 255) if d < 1.3 else (255, 210, 80, 255)
        if not rounded(w - 4, h - 4, r - 2, x - 2, y - 2):
            return shade(colour, 1.25)[:3] + (255,)
        c = shade(colour, 0.55 + 0.25 * (1 - y / float(h)))
        if 3 <= y <= 4:
            c = shade(colour, 1.0)
        return c[:3] + (alpha,)
    return pixel


def social_word_picture(base, w, h):
    """The card and social screens' titles, tags and marks, each showing its word; None for other pictures."""
    if base == "bg_dealcenter_title":
        return wordplates.plate(w, h, (16, 65, 93), "抽卡大厅")
    if base == "bg_social_title":
        return wordplates.plate(w, h, (16, 65, 93), "好友")
    if base == "bg_dealcenter_green":
        # Machine 1 has no free draw: in the countdown's place it says it takes contracts only.
        return wordplates.tag(w, h, (40, 150, 20), "仅限合同", r=h // 2 - 1)
    if base == "bg_dealcenter_freenow":
        return glossy_bar(w, h, (230, 150, 20))
    if base == "bg_dealcenter_twinkle_0":
        return glossy_bar(w, h, (40, 60, 110), lights=True)
    if base == "bg_dealcenter_twinkle_1":
        return sparkle_star(w, h, (255, 230, 120))
    if base.startswith("frame_framesocial_addfriend_"):
        if base.endswith("0"):
            return wordplates.button(w, h, (60, 160, 70), "添加", "n")
        return wordplates.button(w, h, (140, 140, 140), "已申请", "n")
    if base in TEAM_VALUE_TAGS:
        word, colour = TEAM_VALUE_TAGS[base]
        return wordplates.tag(w, h, colour, word)
    if base.startswith("frame_teamrole_fame_"):
        word, colour = FAME_TAGS[int(base[-1])]
        return wordplates.tag(w, h, colour, word, r=h // 2 - 1)
    if base == "bg_teamrole_star":
        star = star_shape((w - 1) / 2.0, (h - 1) / 2.0 + 0.5, w / 2.0 - 0.5, w / 4.5)
        return lambda x, y: ((255, 220, 60, 255) if star(x, y) else CLEAR)
    if base == "bg_teamrole_leader":
        # Leadership: a gold badge with its first character.
        return round_mark_button(w, h, (220, 160, 40), "领", "n")
    if base == "bg_social_energy":
        return over(lambda x, y: (255, 230, 60, 255) if (
            near_segment(x - w / 2.0, y - h / 2.0, 3, -9, -4, 1, 2.2) or
            near_segment(x - w / 2.0, y - h / 2.0, -4, 1, 4, 0, 2.2) or
            near_segment(x - w / 2.0, y - h / 2.0, 4, 0, -3, 10, 2.2)) else CLEAR,
            lambda x, y: ((40, 150, 60, 255) if math.hypot(x - w / 2 + 0.5, y - h / 2 + 0.5) < w / 2 - 1 else CLEAR))
    return None


def cards_social_pictures():
    layouts = os.path.join(paths.TOOLS, "layouts")
    for name in ("dealcenter", "dealcenter_selection", "universal_role_desc", "books", "friend", "friend_selection",
                 "friend_info", "mail", "mail_selection"):
        with open(os.path.join(layouts, name + ".json"), encoding="utf-8") as f:
            doc = json.load(f)
        pictures = doc["pictures"]
        for p in pictures:
            png(os.path.join(ROOT, p["uri"]), p["w"], p["h"], social_picture(p["uri"], p["w"], p["h"]))
        for sheet in doc.get("sheets", []):
            named_sheet(os.path.join(ROOT, sheet["uri"]),
                        [(f["name"], f["w"], f["h"], social_picture(f["name"], f["w"], f["h"])) for f in sheet["frames"]])
    # The detail's attribute bar: a green fill that brightens toward its end.
    png(os.path.join(ROOT, "res/ui/Resources/userinterface/bar_exp_1.png"), 260, 14,
        lambda x, y: ((40 + x * 120 // 260, 200, 60, 255) if rounded(260, 14, 6, x, y) else CLEAR))
    # The capsule in the machine's globe, turning through the four colours.
    def spin(k):
        colour = MACHINE_COLOURS[k + 1]

        def pixel(x, y):
            dx, dy = x - 23.5, y - 23.5
            a = k * math.pi / 4
            u, v = dx * math.cos(a) + dy * math.sin(a), -dx * math.sin(a) + dy * math.cos(a)
            if math.hypot(u / 16, v / 20) < 1:
                return (250, 250, 250, 255) if v > 0 else colour + (255,)
            return CLEAR
        return pixel
    named_sheet(os.path.join(ROOT, "res/effect/effect_dealcenter.plist"),
                [("ball_%02d.png" % (k + 1), 48, 48, spin(k)) for k in range(4)])
    def token(k):
        colour = MACHINE_COLOURS[k]
        return lambda x, y: ((255, 255, 255, 255) if coin(x - 15.5, y - 15.5) else
                             (colour + (255,) if math.hypot(x - 15.5, y - 15.5) < 15 else CLEAR))
    named_sheet(os.path.join(ROOT, "res/icon/icon_dealcenter.plist"),
                [("icon_dealcenter_bg_%03d.png" % k, 32, 32, token(k)) for k in range(1, 5)])




# --- star training, break-through and awakening (star_break_awake_layouts) --------

def train_b_picture(frame, w, h):
    base = os.path.basename(frame)[:-4]
    for suffix in ("_n", "_s", "_d"):
        if base.endswith(suffix) and base.startswith("bt_"):
            name, state = base[:-len(suffix)], suffix[1:]
            if name in ("bt_train_mask", "bt_train_role_l"):
                return lambda x, y: (0, 0, 0, 60 if name == "bt_train_mask" else 0)
            return social_button(name.replace("bt_train_close", "bt_social_close"), w, h, state)
    if base == "bg_train_pitch":
        return stadium_backdrop(w, h)
    if base in ("bg_train_titlebar", "bg_train_strip"):
        return lambda x, y: (16, 65, 93, 200 if base == "bg_train_strip" else 230)
    if base in ("bg_train_panel", "bg_train_panel_wide"):
        return social_dark_panel(w, h)
    titles = {"bg_scoop_title": ((50, 110, 200), lambda x, y: star_mark(x, y, 14)),
              "bg_break_title": ((230, 90, 30), lambda x, y: near_segment(x, y, 0, 12, 0, -12, 3) or
                                 near_segment(x, y, -10, -2, 0, -12, 3) or near_segment(x, y, 10, -2, 0, -12, 3)),
              "bg_awake_title": ((90, 180, 40), lambda x, y: abs(math.hypot(x, y) - 11) < 2.5 or star_mark(x, y, 6))}
    if base in titles:
        colour, mark = titles[base]
        return pill(w, h, colour, mark, False)
    if base in ("frame_train_role_bg", "frame_train_role_show"):
        gold = base.endswith("show")
        def card(x, y):
            if not rounded(w, h, 12, x, y):
                return CLEAR
            if x < 5 or y < 5 or x >= w - 5 or y >= h - 5:
                return (250, 200, 40, 255) if gold else (200, 200, 200, 180)
            if gold:
                return CLEAR
            # The empty card: a figure's outline in the middle.
            return (245, 245, 245, 200) if shirt((x - w / 2) / 3, (y - h * 0.55) / 3) else (40, 60, 90, 150)
        return card
    if base in ("bg_train_role_mid",):
        return lambda x, y: ((200, 200, 200, 150) if rounded(w, h, 10, x, y) and
                             (x < 4 or y < 4 or x >= w - 4 or y >= h - 4) else ((40, 60, 90, 120) if rounded(w, h, 10, x, y) else CLEAR))
    if base in ("bg_train_rolefont", "bg_train_rolefont_up"):
        up = base.endswith("_up")
        def prompt(x, y):
            if not rounded(w, h, h // 2 - 1, x, y):
                return CLEAR
            cx, cy = w - 22, h / 2
            tip = -8 if up else 8
            if near_segment(x, y, cx, cy + tip * -1, cx, cy + tip, 2.5) or near_segment(x, y, cx - 7, cy, cx, cy + tip, 2.5) \
                    or near_segment(x, y, cx + 7, cy, cx, cy + tip, 2.5):
                return (255, 255, 255, 255)
            return (230, 170, 40, 230)
        return prompt
    if base == "frame_train_changerole":
        return lambda x, y: ((255, 255, 255, 255) if abs(math.hypot(x - w / 2, y - h / 2) - 12) < 2.5 and
                             x > w / 2 - 10 else ((50, 110, 200, 255) if math.hypot(x - w / 2, y - h / 2) < w / 2 - 1 else CLEAR))
    if base == "bg_train_star":
        return lambda x, y: ((250, 200, 40, 255) if star_mark(x - w / 2, y - h / 2, w / 2 - 1) else CLEAR)
    if base == "bg_train_rate":
        return lambda x, y: ((60, 200, 80, 255) if math.hypot(x - w / 2, y - h / 2) < w / 2 - 1 and
                             not tick(x - w / 2, y - h / 2) else ((255, 255, 255, 255) if tick(x - w / 2, y - h / 2) else CLEAR))
    if base == "bg_train_coin":
        return lambda x, y: ((250, 200, 40, 255) if math.hypot(x - w / 2, y - h / 2) < w / 2 - 1 and
                             not coin(x - w / 2, y - h / 2) else ((160, 110, 20, 255) if coin(x - w / 2, y - h / 2) else CLEAR))
    if base == "bg_train_arrow":
        return lambda x, y: ((250, 200, 40, 255) if near_segment(x, y, 6, h / 2, w - 10, h / 2, 4) or
                             near_segment(x, y, w - 22, 6, w - 8, h / 2, 4) or near_segment(x, y, w - 22, h - 6, w - 8, h / 2, 4)
                             else CLEAR)
    if base in ("frame_train_nocard", "frame_train_nomaterial"):
        c = (200, 60, 50) if base.endswith("nomaterial") else (16, 65, 93)
        return pill(w, h, c, lambda x, y: cross(x * 1.2, y * 1.2), False)
    if base == "bg_role_successrate":
        return lambda x, y: ((16, 65, 93, 220) if rounded(w, h, h // 2 - 1, x, y) else CLEAR)
    return framed(w, h, (16, 65, 93))


def star_mark(x, y, r):
    a = math.atan2(y, x) + math.pi / 2
    d = math.hypot(x, y)
    k = (a / (2 * math.pi / 5)) % 1
    return d <= r * (0.5 + 0.5 * abs(1 - 2 * k))


def train_b_pictures():
    layouts = os.path.join(paths.TOOLS, "layouts")
    for name in ("train_scoop", "train_break", "train_awake"):
        with open(os.path.join(layouts, name + ".json"), encoding="utf-8") as f:
            doc = json.load(f)
        for p in doc["pictures"]:
            if "bt_train_close" in p["uri"]:
                continue  # the training hub's close button, drawn by train_layouts
            png(os.path.join(ROOT, p["uri"]), p["w"], p["h"], train_b_picture(p["uri"], p["w"], p["h"]))
    png(os.path.join(ROOT, "res/ui/Resources/role/bg_role_successrate.png"), 112, 20,
        train_b_picture("role/bg_role_successrate.png", 112, 20))



# ---- the squad screens, the equipment list, the warehouse and the equipment
# screen: their layouts' pictures by name, and the equipment icons drawn by kind ----

def equipment_icon(kind, colour):
    """A piece of kit in its colour: shin guards, a jersey, a captain's
    armband and gloves for kinds 1 to 4, or boots ("boots")."""
    c = colour + (255,)
    dark = shade(colour, 0.6)

    def boots(x, y):
        if 18 <= x < 32 and 8 <= y < 34:
            return c if not (14 <= y < 17) else (250, 250, 250, 255)
        if 10 <= x < 48 and 30 <= y < 42 and (x - 10) + (42 - y) * 0.3 > 0:
            return c if y < 39 else (30, 30, 30, 255)
        if y in (42, 43, 44) and x in (14, 15, 24, 25, 34, 35, 43, 44):
            return (220, 220, 220, 255)
        return CLEAR

    def jersey(x, y):
        body = 16 <= x < 40 and 12 <= y < 48
        sleeve = 6 <= x < 50 and 12 <= y < 24 and abs(x - 28) > 11 - (y - 12) * 0.2
        if abs(math.hypot(x - 28, y - 10) - 5) < 1.5 and y > 9:
            return (250, 250, 250, 255)
        if body or sleeve:
            if 24 <= x < 32 and 24 <= y < 38 and (x - 24 < 2 or x >= 30 or y < 26 or 30 <= y < 32 or y >= 36):
                return (250, 250, 250, 255)
            return c if not (x < 8 or x >= 48) else dark
        return CLEAR

    def guards(x, y):
        for ox in (10, 30):
            if rounded(16, 40, 7, x - ox, y - 8):
                return dark if y < 14 or abs(x - ox - 7.5) < 1.5 else c
        return CLEAR

    def gloves(x, y):
        for ox in (6, 28):
            u = x - ox
            if 2 <= u < 20 and 24 <= y < 48:
                return c if y < 42 else (250, 250, 250, 255)
            for f in range(4):
                if 2 + f * 5 <= u < 6 + f * 5 and 10 + abs(f - 1.5) * 2 <= y < 26:
                    return c
        return CLEAR
    def armband(x, y):
        if 8 <= x < 48 and 18 <= y < 38:
            if abs(math.hypot(x - 28, y - 28) - 6) < 2 and not (x > 31 and abs(y - 28) < 3):
                return (250, 250, 250, 255)
            return c if 20 <= y < 36 else dark
        return CLEAR
    return {1: guards, 2: jersey, 3: armband, 4: gloves, "boots": boots}[kind]


def equipment_kind(proto):
    """The picture of a sample piece: what its name says it is, else its slot's."""
    for word, kind in (("球鞋", "boots"), ("护腿", 1), ("袖标", 3), ("手环", 3), ("手套", 4)):
        if word in proto.get("name", ""):
            return kind
    return proto["type"]


def squad_picture(frame, w, h):
    base = os.path.basename(frame)[:-4]
    gold, navy = (230, 190, 60), (16, 65, 93)
    titles = {"bg_teamrole_2_title": "球员", "bg_teamequip_title": "装备", "bg_teamstorage_title": "仓库"}
    if base in titles:
        word = wordplates.lettering(titles[base], w - 60, h - 12, (255, 250, 235), (14, 50, 27), 2)
        return wordplates.over(shifted(word, 30, 6), ribbon(w, h, (30, 110, 60), "", ends=(True, True)))
    if base == "bg_squad_backdrop":
        return stadium_backdrop(w, h)
    if base in ("bg_teamrole_2_pages", "bg_teamequip_list"):
        return panel_on_pitch(w, h)
    if base in ("bg_teamrole_2_panel", "bg_trainequip_tray"):
        return social_dark_panel(w, h)
    if base in ("bg_teamrole_2_cardstand", "bg_trainequip_cardstand"):
        return card_panel(w, h)
    if base == "bg_trainequip_role_0":
        return over(lambda x, y: ((245, 245, 245, 200) if shirt((x - w / 2) / 3.5, (y - h * 0.42) / 3.5) else CLEAR),
                    framed(w, h, gold, (40, 90, 60)))
    if base == "bg_trainequip_rolefont":
        word = wordplates.lettering("请选择球员", w - h, h - 8, (255, 250, 235), navy, 2)
        return wordplates.over(shifted(word, h // 2, 4),
                               lambda x, y: ((200, 60, 50, 230) if rounded(w, h, h // 2 - 1, x, y) else CLEAR))
    if base in ("bg_teamequip_noequip", "bg_teamstorage_noitem", "frame_trainequip_noequipment"):
        word = {"bg_teamequip_noequip": "暂无装备", "bg_teamstorage_noitem": "暂无物品"}.get(base, "没有可用的装备")
        word_px = wordplates.lettering(word, w - 32, h - 20, (255, 250, 235), navy, 2, most=30)
        return wordplates.over(shifted(word_px, 16, 10), dark_panel(w, h, gold))
    if base in ("bg_teamrole_2_pagebar", "bg_trainequip_topbar", "bg_framestorage_number"):
        return lambda x, y: (navy + (220,) if rounded(w, h, h // 2 - 1, x, y) else CLEAR)
    if base in ("bg_frameequip_setcolor", "bg_framestorage_setcolor"):
        # White under the quality tint, with a stitched border like a kit label.
        def tile(x, y):
            if not rounded(w, h, 12, x, y):
                return CLEAR
            e = min(x, y, w - 1 - x, h - 1 - y)
            if e < 4:
                return (200, 200, 200, 255)
            if e == 7 and (x + y) % 6 < 3:
                return (170, 170, 170, 255)
            return (250, 250, 250, 255)
        if base == "bg_frameequip_setcolor":
            return tile
        # The item row writes its name in white and its description in the light blue of its
        # tint: both stand on dark bands, which the tint leaves dark.
        def banded(x, y):
            if rounded(w - 12, 26, 8, x - 6, y - 4) or rounded(w - 12, 66, 10, x - 6, y - (h - 72)):
                return (40, 60, 95, 255)
            return tile(x, y)
        return banded
    if base.startswith("frame_frameequip_property_"):
        return lambda x, y: ((10, 40, 70, 215) if rounded(w, h, 8, x, y) else CLEAR)
    if base in ("bg_equip_card", "bg_framestorage_icon", "bg_teamrole_2_equipslot"):
        return lambda x, y: ((30, 70, 110, 255) if math.hypot(x - w / 2 + .5, y - h / 2 + .5) < w / 2 - 3 else
                             (gold + (255,) if math.hypot(x - w / 2 + .5, y - h / 2 + .5) < w / 2 - .5 else CLEAR))
    if base == "bg_frameequip_equipped":
        return lambda x, y: ((60, 170, 70, 255) if math.hypot(x - w / 2 + .5, y - h / 2 + .5) < w / 2 - 1 and
                             not tick(x - w / 2, y - h / 2) else
                             ((255, 255, 255, 255) if tick(x - w / 2, y - h / 2) else CLEAR))
    if base in ("bg_teamrole_2_leader", "bg_teamrole_2_fight", "bg_trainequip_card"):
        c = {"bg_teamrole_2_leader": (230, 180, 50), "bg_teamrole_2_fight": (220, 70, 60)}.get(base, (60, 150, 220))
        return lambda x, y: (c + (255,) if math.hypot(x - w / 2 + .5, y - h / 2 + .5) < w / 2 - 1 else CLEAR)
    if base.startswith("frame_trainequip_equipbg_"):
        ghost = equipment_icon(int(base[-1]), (90, 120, 150))
        return over(lambda x, y: ghost(x - (w - 56) // 2, y - (h - 56) // 2 - 10)
                    if 0 <= x - (w - 56) // 2 < 56 and 0 <= y - (h - 56) // 2 - 10 < 56 else CLEAR,
                    framed(w, h, (120, 150, 180), (28, 60, 92)))
    if base == "icon_trainequip_plus":
        return lambda x, y: ((255, 255, 255, 255) if (abs(x - w / 2 + .5) < 3 or abs(y - h / 2 + .5) < 3) and
                             math.hypot(x - w / 2 + .5, y - h / 2 + .5) < w / 2 - 5 else
                             ((60, 170, 70, 255) if math.hypot(x - w / 2 + .5, y - h / 2 + .5) < w / 2 - 1 else CLEAR))
    if base == "bg_trainequip_mask":
        return lambda x, y: (0, 0, 0, 90)
    if base.startswith("bt_switch_trainequip"):
        pressed = base.endswith("_s")
        on = "_on_" in base
        return lambda x, y: ((250, 220, 60, 255) if on and rounded(w, h, 10, x, y) and
                             min(x, y, w - 1 - x, h - 1 - y) < 4 else (255, 255, 255, 50 if pressed else 0))
    if base.startswith("bt_frameequip_bt") or base.startswith("bt_trainequip_role_0"):
        return lambda x, y: (255, 255, 255, 50 if base.endswith("_s") else 0)
    if base.startswith("bt_trainequip_up"):
        state = base[-1]
        colour = (140, 140, 140) if state == "d" else (50, 110, 200)
        arrow = lambda x, y: abs(x) < 10 - (y + 6) * 1.1 and -6 <= y < 6
        return pill(w, h, colour, arrow, state == "s")
    if base.startswith("bt_teamrole_2_"):
        state = base[-1]
        sell = "sell" in base
        colour = (140, 140, 140) if state == "d" else ((240, 170, 40) if sell else (50, 110, 200))
        return pill(w, h, colour, coin if sell else (lambda x, y: abs(x) < 8 and -2 <= y < 8 or
                                                    abs(math.hypot(x, y + 3) - 6) < 2 and y < -2), state == "s")
    return social_picture(frame, w, h)


def squad_pictures():
    layouts = os.path.join(paths.TOOLS, "layouts")
    for name in ("team_role", "team_role_selection", "team_equip", "universal_equip_selection", "team_storage",
                 "team_storage_selection", "train_equip"):
        with open(os.path.join(layouts, name + ".json"), encoding="utf-8") as f:
            doc = json.load(f)
        for p in doc["pictures"]:
            if p["uri"].startswith("res/ui/Resources/equip_selection/"):
                continue  # the flash's frame is the effect panels'
            png(os.path.join(ROOT, p["uri"]), p["w"], p["h"], squad_picture(p["uri"], p["w"], p["h"]))
        for sheet in doc.get("sheets", []):
            named_sheet(os.path.join(ROOT, sheet["uri"]),
                        [(f["name"], f["w"], f["h"], squad_picture(f["name"], f["w"], f["h"])) for f in sheet["frames"]])
    # Every sample piece by its icon frame: its kind's picture in its quality's colour.
    quality_colours = {1: (230, 230, 230), 2: (60, 180, 70), 3: (50, 110, 220), 4: (150, 60, 200),
                       5: (250, 180, 40), 6: (230, 70, 80)}
    equip_dir = os.path.join(ROOT, "settings/equip")
    with open(os.path.join(equip_dir, "equipIndex.json"), encoding="utf-8") as f:
        ids = json.load(f)
    frames = []
    for n in ids:
        with open(os.path.join(equip_dir, "equip_%d.json" % n), encoding="utf-8") as f:
            proto = json.load(f)
        frames.append((str(proto.get("resId", n)), 56, 56,
                       equipment_icon(equipment_kind(proto), quality_colours[proto["quality"]])))
    named_sheet(os.path.join(ROOT, "res/icon/icon_equip.plist"), frames)




# ---- the mini-games' actions on the outfield sheets ----
# The dribble and the break past a tackle, beside the match's actions.

GAME_POSES = {"Dribbling": 6, "Break": 4}


def game_pose_frames(action, n):
    out = []
    for k in range(n):
        p = k / float(n)
        s = math.sin(2 * math.pi * p)
        if action == "Dribbling":
            # a quick sidestep: short strides, the body leaning over the ball, arms out for balance
            legs, arms, lean, lift, fall = (0.45 * s, -0.45 * s), (1.1 + 0.3 * s, -1.1 - 0.3 * s), 0.35, abs(s), 0.0
        else:
            # the break: one leg stamps forward, arms thrown wide, the body pulled upright
            legs, arms, lean, lift, fall = (0.9 * min(1.0, p * 2), -0.3), (1.8, -1.8), -0.15, 2 * (1 - p), 0.0
        out.append((legs, arms, lean, lift, fall))
    return out


# ---- the actions only the developer's sprite viewer plays ----
# The outfield sheets carry them beside the match's and the mini-games' actions,
# so that the viewer walks all 22: per action its frame count and pose.
DEVELOPER_ACTIONS = [("Bicycle", 6), ("Glide", 4), ("Goal", 6), ("Header", 4), ("PreHeader", 3), ("PreThrowin", 3),
                     ("Recoil", 4), ("Side", 6), ("Throwin", 4)]
DEVELOPER_POSES = {
    # overhead kick: the body tips back and the kicking leg swings over
    "Bicycle": lambda p, s, k: ((0.3, -0.5 + 2.6 * p), (2.0, 1.5), -0.3, 10 * math.sin(math.pi * p), -1.2 * p),
    "Glide": lambda p, s, k: ((0.9, -0.2), (2.2, 2.2), 0.2, 0.0, 0.3 + 0.3 * p),
    "Goal": lambda p, s, k: ((0.2, -0.2), (2.6 + 0.3 * s, 2.6 - 0.3 * s), -0.2, 6 * abs(s), 0.0),
    "Header": lambda p, s, k: ((0.2, -0.2), (-0.4, 0.4), 0.5 * math.sin(math.pi * p), 8 * math.sin(math.pi * p), 0.0),
    "PreHeader": lambda p, s, k: ((0.3, -0.3), (0.6, -0.6), -0.2, 3 * p, 0.0),
    "PreThrowin": lambda p, s, k: ((0.0, -0.2), (2.9, 2.9), -0.3 * p, 0.0, 0.0),
    "Recoil": lambda p, s, k: ((0.1, -0.4), (0.7, -0.7), -0.35 * (1 - p), 0.0, 0.0),
    "Side": lambda p, s, k: ((0.5 * s, 0.5 * s), (-0.3, 0.3), 0.1, abs(s), 0.0),
    "Throwin": lambda p, s, k: ((0.0, -0.2), (2.9 - 1.8 * p, 2.9 - 1.8 * p), 0.3 * p, 0.0, 0.0),
}


def developer_pose_frames(action, n):
    out = []
    for k in range(n):
        p = k / float(n)
        out.append(DEVELOPER_POSES[action](p, math.sin(2 * math.pi * p), k))
    return out


def developer_footballer_sheets():
    folder = os.path.join(ROOT, "res/roles")
    shots = one_shots()
    for base, kit in sorted(MATCH_KITS.items()):
        if "Member" not in base:
            continue
        frames = []
        for action, n in LOOPS + shots + sorted(GAME_POSES.items()) + DEVELOPER_ACTIONS:
            if action == "Catching":
                continue
            if action in GAME_POSES:
                poses = game_pose_frames(action, n)
            elif action in DEVELOPER_POSES:
                poses = developer_pose_frames(action, n)
            else:
                poses = pose_frames(action, n)
            for facing in ("DD", "LD", "LL", "LU", "UU"):
                for k, pose in enumerate(poses):
                    frames.append(("%s_%s_%02d.png" % (action, facing, k + 1), footballer(kit, facing, pose, False)))
        atlas(os.path.join(folder, base + ".plist"), frames)


def boot_screens():
    png(os.path.join(ROOT, "prelauncher/circle1.png"), 96, 96, loading_ring(48, 6, (80, 200, 120), 1.2))
    png(os.path.join(ROOT, "prelauncher/circle2.png"), 72, 72, loading_ring(36, 5, (240, 200, 60), 2.0))
    png(os.path.join(ROOT, "prelauncher/circle3.png"), 48, 48, loading_ring(24, 4, (255, 255, 255), 0))
    # The spinner's caption, clear of the three dots that follow it from 92 right of its middle.
    png(os.path.join(ROOT, "prelauncher/loading.png"), 176, 26,
        lettering.fitted("资源加载中，请稍候", 170, 26, (255, 255, 255), edge=(20, 40, 30), outline=1, largest=20))
    # The share button that result screens and the level-up show.
    for suffix, pressed in (("_n", False), ("_s", True)):
        png(os.path.join(ROOT, "res/ui/Resources/share/bt_share%s.png" % suffix), 96, 40,
            word_pill(96, 40, (220, 140, 40), None, pressed, "分享"))
    png(os.path.join(ROOT, "prelauncher/point.png"), 8, 8,
        lambda x, y: (255, 255, 255, 255) if math.hypot(x - 3.5, y - 3.5) <= 3.5 else (0, 0, 0, 0))
    # The update screen stands at the screen's middle, its light growing toward the foot.
    def update_screen(x, y):
        return (20, 60 + min(639, max(0, y)) * 80 // 640, 30, 255)
    cover.save(os.path.join(ROOT, "launcher/images/bg_loading.png"), update_screen, update_screen, cover.AT_SCREEN)
    sheet(os.path.join(ROOT, "res/ui/Resources/userinterface"), "red_point", 16,
          [dot(5.5, 200), dot(6.5, 215), dot(7.5, 235), dot(6.5, 215)])
    sheet(os.path.join(ROOT, "res/ui/Resources/universal"), "obtain", 24,
          [sparkle(24, r) for r in (2, 3.5, 5, 3.5)], action="star")
    loading_sign()


def run_all(*steps):
    def run():
        for step in steps:
            step()
    return run


# The pipeline runs the parts side by side: no two write the same file.
PARTS = {
    "match": run_all(footballer_sheets, match_ball_pictures, goal_frames),
    "field": run_all(pitch_picture, logic_map, battle_pictures, loading_pictures),
    "players": run_all(developer_footballer_sheets),
    "cutins": run_all(match_cutins),
    "road": run_all(match_road_pictures),
    "screens": run_all(boot_screens, confirm_pictures, team_logos, card_pictures, silent_sounds, widget_pictures,
                       launcher_pictures, hub_sheets, effect_sheets),
    "panels": run_all(effect_panel_pictures, train_b_pictures, guide_pictures),
    "daily": run_all(daily_pictures),
    # The social screens' close buttons are drawn for both, the squad's last.
    "social": run_all(reward_icon_pictures, cards_social_pictures, squad_pictures),
}
