"""Writes the main screen's layouts and art: the layout descriptions of
"mainui_bg", "mainui", "setting" and "universal_action_team_upgrade" under
tools/layouts/, and their pictures into res/: the town of a football club (a
stadium in the club's red and white, striped pitches, the club house, the
shop, the honour hall), its night lights, the top bar, the slide-out menu,
the VIP sheet, the experience bar, the settings panel and the level-up
panel. The timelines of timelines play over the hub's members, so their
symbols are taken from the written timelines."""
import math
import os
import plistlib

from resgen import cover, layout, timeline
from resgen.paths import RES
from resgen.picture import png_of

READS = ["res/settings/actions/mainui*.json", "res/settings/actions/team_upgrade.json"]
WRITES = ["tools/layouts/mainui.json", "tools/layouts/mainui_bg.json", "tools/layouts/setting.json",
          "tools/layouts/universal_action_team_upgrade.json",
          "res/res/special/program.*", "res/res/ui/Resources/mainui/*", "res/res/ui/Resources/setting/*",
          "res/res/ui/Resources/team_upgrade/b[gt]_team_upgrade_*.png"]

UI = os.path.join(RES, "res", "ui", "Resources")
# The hub's buttons show their normal look when disabled.
hub = layout.Builders(layout.DESIGN, disabled="_n")
node, sprite, button = hub.node, hub.sprite, hub.button
CLEAR = (0, 0, 0, 0)
RED, WHITE, NAVY, GOLD = (200, 30, 40), (245, 245, 245), (16, 65, 93), (240, 190, 50)


# ---- pictures ------------------------------------------------------------------

class Raster:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.px = bytearray(bytes(fill) * (w * h))

    def put(self, x, y, c):
        if not (0 <= x < self.w and 0 <= y < self.h):
            return
        i = (y * self.w + x) * 4
        a = (c[3] if len(c) == 4 else 255) / 255.0
        if a >= 1:
            self.px[i:i + 4] = bytes(c[:3]) + b"\xff"
            return
        old = self.px[i:i + 4]
        out_a = a + old[3] / 255.0 * (1 - a)
        if out_a <= 0:
            return
        mixc = [int((c[k] * a + old[k] * old[3] / 255.0 * (1 - a)) / out_a) for k in range(3)]
        self.px[i:i + 4] = bytes(mixc) + bytes((int(out_a * 255),))

    def fill(self, x0, y0, x1, y1, fn):
        """fn(x, y) -> colour or None, over the box."""
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            for x in range(max(0, int(x0)), min(self.w, int(x1))):
                c = fn(x, y)
                if c:
                    self.put(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        self.fill(x0, y0, x1, y1, lambda x, y: c)

    def ellipse(self, cx, cy, rx, ry, c):
        self.fill(cx - rx - 1, cy - ry - 1, cx + rx + 2, cy + ry + 2,
                  lambda x, y: c if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1 else None)

    def disc(self, cx, cy, r, c):
        self.ellipse(cx, cy, r, r, c)

    def line(self, ax, ay, bx, by, width, c):
        def f(x, y):
            dx, dy = bx - ax, by - ay
            ll = dx * dx + dy * dy or 1
            t = max(0.0, min(1.0, ((x + 0.5 - ax) * dx + (y + 0.5 - ay) * dy) / ll))
            return c if math.hypot(x + 0.5 - ax - t * dx, y + 0.5 - ay - t * dy) <= width / 2 else None
        self.fill(min(ax, bx) - width, min(ay, by) - width, max(ax, bx) + width + 1, max(ay, by) + width + 1, f)

    def poly(self, pts, c):
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]

        def inside(x, y):
            px, py, n, hit = x + 0.5, y + 0.5, len(pts), False
            for i in range(n):
                (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % n]
                if (y1 > py) != (y2 > py) and px < (x2 - x1) * (py - y1) / (y2 - y1) + x1:
                    hit = not hit
            return c if hit else None
        self.fill(min(xs), min(ys), max(xs) + 1, max(ys) + 1, inside)

    def glow(self, cx, cy, r, colour, peak=255):
        self.fill(cx - r, cy - r, cx + r + 1, cy + r + 1,
                  lambda x, y: colour + (int(peak * (1 - d / r) ** 1.5),) if (d := math.hypot(x + 0.5 - cx, y + 0.5 - cy)) < r else None)

    def blit(self, src, ox, oy):
        for y in range(src.h):
            for x in range(src.w):
                i = (y * src.w + x) * 4
                c = tuple(src.px[i:i + 4])
                if c[3]:
                    self.put(ox + x, oy + y, c)

    def save(self, path):
        png_of(path, self.w, self.h, self.px)


def shade(c, k):
    return tuple(max(0, min(255, int(v * k))) for v in c[:3])


def rounded_panel(w, h, body, edge, r=12, alpha=240):
    p = Raster(w, h)

    def f(x, y):
        cx, cy = min(max(x, r), w - 1 - r), min(max(y, r), h - 1 - r)
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return None
        return edge + (255,) if d > r - 3 or x < 3 or y < 3 or x > w - 4 or y > h - 4 else body + (alpha,)
    p.fill(0, 0, w, h, f)
    return p


def pitch(r, x0, y0, x1, y1, stripes=8):
    """A striped pitch with its lines and goals, seen from above."""
    w = x1 - x0
    r.fill(x0, y0, x1, y1, lambda x, y: (70, 160, 70, 255) if int((x - x0) * stripes / w) % 2 else (55, 140, 60, 255))
    white = (250, 250, 250, 255)
    for (ax, ay, bx, by) in ((x0 + 3, y0 + 3, x1 - 3, y0 + 3), (x0 + 3, y1 - 3, x1 - 3, y1 - 3),
                             (x0 + 3, y0 + 3, x0 + 3, y1 - 3), (x1 - 3, y0 + 3, x1 - 3, y1 - 3),
                             ((x0 + x1) / 2, y0 + 3, (x0 + x1) / 2, y1 - 3)):
        r.line(ax, ay, bx, by, 2, white)
    cx, cy, rad = (x0 + x1) / 2, (y0 + y1) / 2, (y1 - y0) / 6
    r.fill(cx - rad - 2, cy - rad - 2, cx + rad + 3, cy + rad + 3,
           lambda x, y: white if abs(math.hypot(x + 0.5 - cx, y + 0.5 - cy) - rad) < 1 else None)
    bh = (y1 - y0) * 0.45
    for side in (0, 1):
        bx = x0 + 3 if side == 0 else x1 - 3
        d = w * 0.13 * (1 if side == 0 else -1)
        r.line(bx, cy - bh / 2, bx + d, cy - bh / 2, 2, white)
        r.line(bx + d, cy - bh / 2, bx + d, cy + bh / 2, 2, white)
        r.line(bx, cy + bh / 2, bx + d, cy + bh / 2, 2, white)


def building(w, h, wall, roof, sign=None):
    """A block with a pitched roof, windows and a door; `sign` draws a mark on the front."""
    b = Raster(w, h)
    top = h * 0.35
    b.poly([(2, top), (w / 2, 2), (w - 3, top)], roof + (255,))
    b.rect(6, top, w - 6, h - 2, wall + (255,))
    b.rect(6, h - 6, w - 6, h - 2, shade(wall, 0.7) + (255,))
    for k in range(3):
        wx = 12 + k * (w - 24) / 3
        b.rect(wx, top + 8, wx + (w - 24) / 3 - 8, top + 20, (150, 200, 235, 255))
    b.rect(w / 2 - 7, h - 22, w / 2 + 7, h - 2, (90, 60, 40, 255))
    if sign:
        sign(b, w / 2, top - 10)
    return b


def trophy(r, cx, cy):
    r.poly([(cx - 9, cy - 10), (cx + 9, cy - 10), (cx + 5, cy + 2), (cx - 5, cy + 2)], GOLD + (255,))
    r.rect(cx - 2, cy + 2, cx + 2, cy + 7, GOLD + (255,))
    r.rect(cx - 6, cy + 7, cx + 6, cy + 10, GOLD + (255,))


def ball(r, cx, cy, rad):
    r.disc(cx, cy, rad, (250, 250, 250, 255))
    r.disc(cx, cy, rad * 0.35, (30, 30, 30, 255))
    for a in range(5):
        t = a * 2 * math.pi / 5
        r.disc(cx + rad * 0.72 * math.sin(t), cy - rad * 0.72 * math.cos(t), rad * 0.2, (30, 30, 30, 255))


def card(r, cx, cy):
    r.rect(cx - 8, cy - 11, cx + 8, cy + 11, GOLD + (255,))
    r.rect(cx - 6, cy - 9, cx + 6, cy + 9, (60, 110, 200, 255))
    r.disc(cx, cy - 2, 3, (240, 200, 160, 255))


def shirt(r, cx, cy, c=RED):
    r.poly([(cx - 10, cy - 8), (cx - 4, cy - 11), (cx + 4, cy - 11), (cx + 10, cy - 8), (cx + 8, cy - 3),
            (cx + 6, cy - 4), (cx + 6, cy + 10), (cx - 6, cy + 10), (cx - 6, cy - 4), (cx - 8, cy - 3)], c + (255,))
    r.rect(cx - 1, cy - 4, cx + 1, cy + 10, WHITE + (255,))


def river_y(x):
    return 138 + x * 0.13


def town_ground(x, y):
    """Sky, the river and its far bank, and the grass, anywhere round the town."""
    ry = river_y(x)
    if y < ry - 22:
        k = max(0.0, y / (ry - 22)) if ry > 22 else 0.0
        return (int(120 + 60 * k), int(180 + 40 * k), 240, 255)
    if y < ry - 16:
        return (90, 150, 80, 255)  # the far bank
    if y < ry + 16:
        return (60, 130, 200, 255) if (x + y * 3) % 37 > 3 else (150, 200, 240, 255)
    return grass(x, y)


def grass(x, y):
    return (110, 175, 80, 255) if ((x // 40 + y // 40) % 2) else (100, 168, 74, 255)


def tree(r, tx, ty):
    r.rect(tx - 2, ty, tx + 2, ty + 10, (100, 70, 40, 255))
    r.disc(tx, ty - 4, 11, (40, 120, 50, 255))
    r.disc(tx - 3, ty - 7, 5, (70, 150, 70, 255))


def town():
    """The ground: sky, river, grass, roads, trees and two training pitches.
    Screen coordinates, y down; the buildings are the layout's own sprites."""
    W, H = 960, 640
    r = Raster(W, H)
    ground = town_ground
    r.fill(0, 0, W, H, ground)
    # Distant hills on the far bank.
    for hx, hr in ((120, 70), (330, 50), (560, 80), (820, 60)):
        r.ellipse(hx, river_y(hx) - 24, hr, 26, (80, 140, 90, 255))
    # Roads: the avenue from the bottom to the stadium and a ring road.
    road = (205, 195, 170, 255)
    r.line(480, 640, 490, 380, 30, road)
    r.line(60, 430, 900, 380, 22, road)
    r.line(150, 300, 860, 250, 16, road)
    r.line(640, 250, 660, 440, 16, road)
    r.line(220, 230, 160, 420, 16, road)
    # Training pitches: the big one at the bottom, a small one by the training centre.
    pitch(r, 250, 505, 440, 610, 10)
    pitch(r, 580, 440, 740, 520, 8)
    # Trees along the roads.
    for tx, ty in ((40, 480), (90, 500), (560, 580), (600, 600), (760, 560), (820, 600), (880, 470), (920, 520),
                   (30, 330), (100, 290), (300, 260), (410, 245), (760, 200), (880, 330), (940, 250)):
        tree(r, tx, ty)
    # Club flags by the avenue, in the team's colours.
    for fx in (455, 520):
        r.rect(fx, 560, fx + 2, 600, (90, 90, 90, 255))
        r.rect(fx + 2, 560, fx + 22, 568, RED + (255,))
        r.rect(fx + 2, 568, fx + 22, 576, WHITE + (255,))
    return r


def town_cover():
    """The town drawn from its design area's corner, so that it covers every
    content size: past the design area the river, its far bank and the hills
    go on and the grass holds trees. The town's member stands at the design
    area's middle with cover.CORNER_ANCHOR; nothing shows left of or above
    the design area."""
    W, H = cover.FROM_CORNER
    ox, oy = cover.offset(corner=True)
    r = Raster(W, H)
    shown = cover.FARTHEST[0]  # the river's rows are worked out as far as a screen reaches
    for j in range(H):
        y = j - oy
        if y > river_y(shown) + 16:
            one = b"".join(bytes(grass(x, y)) for x in range(80))
            row = (one * (W // 80 + 2))[(-ox % 80) * 4:(-ox % 80 + W) * 4]
        elif y < -30:
            row = bytes(town_ground(0, y)) * W
        else:
            seen = b"".join(bytes(town_ground(x, y)) for x in range(0, shown))
            row = seen[:4] * ox + seen + seen[-4:] * (W - ox - shown)
        r.px[j * W * 4:(j + 1) * W * 4] = row
    # Hills along the far bank, the avenue on below the town, and trees about the fields.
    for hx, hr in ((1090, 70), (1320, 55), (1560, 85), (1830, 60), (2050, 70)):
        r.ellipse(ox + hx, oy + river_y(hx) - 24, hr, 26, (80, 140, 90, 255))
    r.rect(ox + 465, oy + 640, ox + 495, oy + cover.FARTHEST[1], (205, 195, 170, 255))
    for gx in range(0, 2040, 92):
        for gy in range(300, 1280, 86):
            tx = gx + (gx * 7 + gy * 13) % 41
            ty = gy + (gx * 11 + gy * 5) % 37
            if (tx < 985 and ty < 665) or ty < river_y(tx) + 34 or abs(tx - 480) < 34:
                continue
            tree(r, ox + tx, oy + ty)
    design = town()
    cover.paste(r.px, W, design.px, design.w, design.h, ox, oy)
    return r


def stadium():
    """The club's stadium: an oval bowl of red and white stands around a striped pitch, four floodlights."""
    w, h = 260, 160
    r = Raster(w, h)
    cx, cy = w / 2, h / 2 + 8

    def bowl(x, y):
        u, v = (x + 0.5 - cx) / 118, (y + 0.5 - cy) / 62
        d = u * u + v * v
        if d > 1:
            return None
        if d > 0.93:
            return (120, 20, 25, 255)
        if d > 0.52:
            a = math.atan2(v, u)
            return RED + (255,) if int((a + math.pi) / (2 * math.pi) * 36) % 2 else WHITE + (255,)
        return None
    r.fill(0, 0, w, h, bowl)
    pitch(r, cx - 70, cy - 32, cx + 70, cy + 32, 8)
    for fx, fy in ((18, 30), (w - 18, 30), (18, h - 40), (w - 18, h - 40)):
        r.rect(fx - 2, fy, fx + 2, fy + 34, (90, 90, 100, 255))
        r.rect(fx - 9, fy - 6, fx + 9, fy + 2, (60, 60, 70, 255))
        for k in range(3):
            r.disc(fx - 6 + k * 6, fy - 2, 2, (255, 250, 200, 255))
    # The club's crest over the main stand.
    r.disc(cx, 18, 14, NAVY + (255,))
    r.disc(cx, 18, 11, RED + (255,))
    ball(r, cx, 18, 7)
    return r


def night_layer():
    """The lights of the night: lit windows, the floodlights' beams over the
    stadium, the street lamps' pools and the glow of the pitches' lights."""
    r = Raster(960, 640)
    warm = (255, 230, 140)
    # Floodlight beams over the stadium (it stands at 490, 312).
    for fx, fy in ((378, 262), (602, 262), (378, 332), (602, 332)):
        r.glow(fx, fy, 46, warm, 200)
    r.glow(490, 320, 120, (255, 250, 210), 90)
    # Window glows of the buildings.
    for bx, by in ((655, 185), (217, 191), (807, 300), (163, 373), (681, 472)):
        r.glow(bx, by + 8, 40, warm, 150)
    # Lamps along the avenue and the ring road.
    for lx in range(80, 900, 90):
        ly = 430 - (lx - 60) * 50 / 840
        r.glow(lx, ly, 18, warm, 170)
    r.glow(345, 555, 80, (240, 250, 255), 80)
    return r


def star4(size, reach):
    r = Raster(size, size)
    c = (size - 1) / 2
    r.fill(0, 0, size, size, lambda x, y: (255, 240, 150, 255 - int(120 * max(abs(x - c), abs(y - c)) / (reach * 2.2 + 1)))
           if abs(x - c) * abs(y - c) <= reach and max(abs(x - c), abs(y - c)) <= reach * 2.2 else None)
    return r


def pill(w, h, colour, pressed=False):
    r = Raster(w, h)
    rad = h / 2 - 1
    body = shade(colour, 0.8 if pressed else 1.0)

    def f(x, y):
        cx = min(max(x + 0.5, rad), w - rad)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - h / 2)
        if d > rad:
            return None
        if d > rad - 2:
            return shade(colour, 0.55) + (255,)
        return shade(body, 1.15) + (255,) if y < h / 2 else body + (255,)
    r.fill(0, 0, w, h, f)
    return r


def round_button(d, colour, mark, pressed=False):
    r = Raster(d, d)
    r.disc(d / 2, d / 2, d / 2 - 1, shade(colour, 0.55) + (255,))
    r.disc(d / 2, d / 2, d / 2 - 4, shade(colour, 0.8 if pressed else 1.0) + (255,))
    mark(r, d / 2, d / 2)
    return r


def plus(r, cx, cy):
    r.rect(cx - 7, cy - 2, cx + 7, cy + 2, WHITE + (255,))
    r.rect(cx - 2, cy - 7, cx + 2, cy + 7, WHITE + (255,))


def gear(r, cx, cy):
    r.disc(cx, cy, 12, WHITE + (255,))
    for a in range(8):
        t = a * math.pi / 4
        r.disc(cx + 13 * math.cos(t), cy + 13 * math.sin(t), 4, WHITE + (255,))
    r.disc(cx, cy, 5, NAVY + (255,))


def envelope(r, cx, cy):
    r.rect(cx - 13, cy - 9, cx + 13, cy + 9, WHITE + (255,))
    r.line(cx - 13, cy - 9, cx, cy + 2, 2, NAVY + (255,))
    r.line(cx + 13, cy - 9, cx, cy + 2, 2, NAVY + (255,))


def people(r, cx, cy):
    for dx, c in ((-7, RED), (7, (40, 90, 200))):
        r.disc(cx + dx, cy - 6, 5, (240, 200, 160, 255))
        r.rect(cx + dx - 5, cy, cx + dx + 5, cy + 11, c + (255,))


def calendar(r, cx, cy):
    r.rect(cx - 12, cy - 10, cx + 12, cy + 12, WHITE + (255,))
    r.rect(cx - 12, cy - 10, cx + 12, cy - 4, RED + (255,))
    for k in range(3):
        for j in range(2):
            r.rect(cx - 9 + k * 7, cy - 1 + j * 6, cx - 5 + k * 7, cy + 3 + j * 6, NAVY + (255,))


def gift(r, cx, cy):
    r.rect(cx - 12, cy - 6, cx + 12, cy + 12, RED + (255,))
    r.rect(cx - 14, cy - 11, cx + 14, cy - 5, shade(RED, 1.2) + (255,))
    r.rect(cx - 2, cy - 11, cx + 2, cy + 12, GOLD + (255,))


def book(r, cx, cy):
    r.rect(cx - 12, cy - 12, cx + 12, cy + 12, (40, 90, 200, 255))
    r.rect(cx - 9, cy - 9, cx - 2, cy, WHITE + (255,))
    r.rect(cx + 2, cy - 9, cx + 9, cy, WHITE + (255,))
    r.rect(cx - 9, cy + 3, cx + 9, cy + 5, GOLD + (255,))


def tick(r, cx, cy):
    r.line(cx - 8, cy, cx - 2, cy + 7, 4, (60, 200, 80, 255))
    r.line(cx - 2, cy + 7, cx + 10, cy - 8, 4, (60, 200, 80, 255))


def cross(r, cx, cy):
    r.line(cx - 8, cy - 8, cx + 8, cy + 8, 4, WHITE + (255,))
    r.line(cx + 8, cy - 8, cx - 8, cy + 8, 4, WHITE + (255,))


def named_sheet(plist_path, frames):
    """Frames (name, raster) side by side in the texture beside the property list."""
    width = sum(f.w for _, f in frames)
    height = max(f.h for _, f in frames)
    tex = Raster(width, height)
    rows, x = {}, 0
    for name, f in frames:
        tex.blit(f, x, 0)
        rows[name] = {"frame": "{{%d,0},{%d,%d}}" % (x, f.w, f.h), "offset": "{0,0}", "rotated": False,
                      "sourceColorRect": "{{0,0},{%d,%d}}" % (f.w, f.h), "sourceSize": "{%d,%d}" % (f.w, f.h)}
        x += f.w
    texture = plist_path[:-len(".plist")] + ".png"
    tex.save(texture)
    name = os.path.basename(texture)
    with open(plist_path, "wb") as f:
        plistlib.dump({"frames": rows, "metadata": {"format": 2, "realTextureFileName": name,
                                                    "textureFileName": name, "size": "{%d,%d}" % (width, height)}}, f)


def pictures():
    M = os.path.join(UI, "mainui")
    town_cover().save(os.path.join(M, "bg_mainui_town.png"))
    stadium().save(os.path.join(M, "bg_mainui_action_5.png"))
    shops = {  # image: size, wall, roof, sign
        "bg_mainui_action_1": (70, 50, None),  # the training ground's goal
        "bg_mainui_action_2": ((110, 90), ((250, 230, 200), (60, 110, 200), card)),  # player shop
        "bg_mainui_action_3": ((110, 90), ((245, 240, 225), (200, 160, 40), trophy)),  # honour hall
        "bg_mainui_action_4": ((100, 84), ((230, 225, 235), (120, 60, 150), ball)),  # the legends' academy
        "bg_mainui_action_6": ((120, 96), ((245, 240, 240), RED, shirt)),  # club house
        "bg_mainui_action_7": ((110, 84), ((235, 235, 225), (40, 120, 60), ball)),  # training centre
    }
    for name, shop in shops.items():
        if shop[0] == 70:
            g = Raster(70, 50)
            g.rect(4, 6, 66, 10, WHITE + (255,))
            g.rect(4, 6, 8, 48, WHITE + (255,))
            g.rect(62, 6, 66, 48, WHITE + (255,))
            g.fill(8, 10, 62, 48, lambda x, y: (220, 220, 220, 150) if (x + y) % 6 == 0 or (x - y) % 6 == 0 else None)
            g.save(os.path.join(M, name + ".png"))
            continue
        (w, h), (wall, roof, sign) = shop
        if sign is ball:
            mark = lambda r, x, y: ball(r, x, y, 8)
        else:
            mark = sign
        building(w, h, wall, roof, mark).save(os.path.join(M, name + ".png"))
    # Balloons, boats, flags.
    for name, colour in (("mainui_action_day_replay_balloon_purple", (150, 70, 200)),
                         ("mainui_action_day_replay_balloon_red", RED)):
        b = Raster(40, 56)
        b.ellipse(20, 20, 16, 19, colour + (255,))
        b.ellipse(14, 13, 5, 6, shade(colour, 1.3) + (255,))
        b.line(14, 36, 18, 46, 1, (90, 70, 50, 255))
        b.line(26, 36, 22, 46, 1, (90, 70, 50, 255))
        b.rect(16, 46, 25, 54, (140, 100, 60, 255))
        b.save(os.path.join(M, name + ".png"))
    for k in (1, 2):
        b = Raster(50, 30)
        b.poly([(2, 16), (48, 16), (40, 28), (10, 28)], RED + (255,))
        b.rect(24, 2, 26, 16, (90, 70, 50, 255))
        b.poly([(26, 3), (40, 12), (26, 14)], WHITE + (255,))
        b.save(os.path.join(M, "mainui_action_day_replay_red_boat_%d.png" % k))
        f = Raster(24, 16)
        f.rect(0, 0, 24, 8, RED + (255,))
        f.rect(0, 8, 24, 16, WHITE + (255,))
        f.save(os.path.join(M, "mainui_action_day_replay_flag_%d.png" % k))
    for name, size in (("bg_mainui_action_day_honor_yellow", 40), ("bg_mainui_action_day_deal_yellow", 40),
                       ("bg_mainui_action_day_deal_pink", 30)):
        g = Raster(size, size)
        g.glow(size / 2, size / 2, size / 2, (255, 220, 80) if "yellow" in name else (255, 140, 200), 160)
        g.save(os.path.join(M, name + ".png"))
    # Night: the darkness, the lights layer, the single lights the night effects show.
    Raster(16, 16, (0, 0, 30, 255)).save(os.path.join(M, "bg_mainui_black.png"))
    night_layer().save(os.path.join(M, "bg_mainui_night.png"))
    lamp = Raster(36, 36)
    lamp.glow(18, 18, 18, (255, 235, 150), 230)
    lamp.disc(18, 18, 3, (255, 255, 230, 255))
    lamp.save(os.path.join(M, "bg_mainui_lamp.png"))
    win = Raster(30, 20)
    win.glow(15, 10, 14, (255, 230, 120), 220)
    win.rect(9, 6, 21, 14, (255, 240, 170, 255))
    win.save(os.path.join(M, "bg_mainui_window.png"))
    swing = Raster(24, 40)
    swing.rect(11, 0, 13, 22, (60, 60, 60, 255))
    swing.glow(12, 28, 12, (255, 230, 140), 240)
    swing.disc(12, 26, 4, (255, 250, 210, 255))
    swing.save(os.path.join(M, "bg_mainui_swinglamp.png"))
    # Button glows: a rotating ray light and a small star.
    light = Raster(120, 120)
    light.fill(0, 0, 120, 120, lambda x, y: (255, 230, 120, int(170 * (1 - d / 60) * (0.4 + 0.6 * abs(math.cos(3 * math.atan2(y - 59.5, x - 59.5))))))
               if (d := math.hypot(x - 59.5, y - 59.5)) < 60 else None)
    light.save(os.path.join(M, "bg_mainui_glow_light.png"))
    star4(20, 3).save(os.path.join(M, "bg_mainui_glow_star.png"))
    # The top bar, panels and the news bar.
    # The top bar runs across the whole screen.
    cover.bar(os.path.join(M, "bg_mainui_topbar.png"),
              lambda x, y: (12, 40, 70, 215) if y < 64 else (RED + (255,) if y < 67 else WHITE + (255,)), (960, 70))
    for name, w, h in (("bg_mainui_panel_energy", 320, 74), ("bg_mainui_panel_player", 280, 140),
                       ("bg_mainui_news", 580, 40), ("bg_mainui_countdown", 96, 26)):
        rounded_panel(w, h, (12, 40, 70), GOLD, 10, 230).save(os.path.join(M, name + ".png"))
    slot = Raster(110, 32)
    slot.fill(0, 0, 110, 32, lambda x, y: (0, 0, 0, 120) if 2 < y < 30 else None)
    slot.save(os.path.join(M, "bg_mainui_slot.png"))
    avatar = Raster(84, 84)
    avatar.disc(42, 42, 41, GOLD + (255,))
    avatar.disc(42, 42, 37, NAVY + (255,))
    avatar.save(os.path.join(M, "bg_mainui_avatar.png"))
    mask = Raster(380, 110)
    mask.fill(0, 0, 380, 110, lambda x, y: (10, 30, 55, 150))
    mask.save(os.path.join(M, "bg_mainui_btmask.png"))
    mask2 = Raster(100, 320)
    mask2.fill(0, 0, 100, 320, lambda x, y: (10, 30, 55, 150))
    mask2.save(os.path.join(M, "bg_mainui_btmask_2.png"))
    # Buttons.
    for name, w, h, colour in (("plate_blue", 118, 30, NAVY), ("plate_red", 118, 30, RED)):
        pill(w, h, colour).save(os.path.join(M, "bt_mainui_%s_n.png" % name))
        pill(w, h, colour, True).save(os.path.join(M, "bt_mainui_%s_s.png" % name))
    for name, colour, mark, d in (("plus", (40, 160, 60), plus, 30), ("task", RED, lambda r, x, y: ball(r, x, y, 26), 110),
                                  ("mail", NAVY, envelope, 60), ("set", NAVY, gear, 60), ("friend", NAVY, people, 60),
                                  ("calendar", NAVY, calendar, 60), ("gift", NAVY, gift, 60), ("roster", NAVY, book, 60),
                                  ("sign", NAVY, lambda r, x, y: (calendar(r, x, y), tick(r, x + 4, y + 2)), 60),
                                  ("activity", (220, 120, 30), lambda r, x, y: trophy(r, x, y), 64),
                                  ("olgift", (180, 40, 140), gift, 64), ("recharge", (40, 150, 200), lambda r, x, y: ball(r, x, y, 14), 64),
                                  ("close", RED, cross, 44)):
        round_button(d, colour, mark).save(os.path.join(M, "bt_mainui_%s_n.png" % name))
        round_button(d, colour, mark, True).save(os.path.join(M, "bt_mainui_%s_s.png" % name))
    clear = Raster(8, 8)
    clear.save(os.path.join(M, "bt_mainui_clear.png"))
    # The menu switch: a ball, turned a quarter when the menu is closed.
    sw = []
    for name, colour in (("sw_on.png", RED), ("sw_on_s.png", shade(RED, 0.8)), ("sw_off.png", NAVY),
                         ("sw_off_s.png", shade(NAVY, 0.8))):
        b = Raster(80, 80)
        b.disc(40, 40, 39, GOLD + (255,))
        b.disc(40, 40, 35, colour + (255,))
        ball(b, 40, 40, 24)
        b.rect(36, 2, 44, 14, WHITE + (255,))
        sw.append((name, b))
    named_sheet(os.path.join(M, "mainui_switch.plist"), sw)
    # VIP levels 0 to 15: a gold plate, darker for 0, with a row of pips.
    vips = []
    for v in range(16):
        p = rounded_panel(46, 20, (90, 90, 90) if v == 0 else (170, 110, 20), GOLD, 8, 255)
        for k in range(min(v, 5)):
            p.disc(8 + k * 7.5, 10, 2.5, WHITE + (255,))
        if v > 5:
            p.rect(42 - (v - 5) * 3, 4, 43, 16, RED + (255,))
        vips.append(("%03d" % (v + 1), p))
    named_sheet(os.path.join(RES, "res", "special", "program.plist"), vips)
    # The experience bar is the result screen's (result_images); its frame:
    frame = Raster(212, 18)
    frame.fill(0, 0, 212, 18, lambda x, y: GOLD + (255,) if x < 2 or y < 2 or x > 209 or y > 15 else (0, 0, 0, 180))
    frame.save(os.path.join(M, "bg_mainui_expframe.png"))
    # Settings: the panel, the switch boxes and their ticks, the buttons.
    S = os.path.join(UI, "setting")
    panel = rounded_panel(480, 340, (235, 240, 245), NAVY, 16, 250)
    # The screen writes the title in white: a navy band behind it, ruled off in gold.
    band = 56
    panel.fill(3, 3, 477, band + 3, lambda x, y: None if panel.px[(y * 480 + x) * 4 + 3] != 250 else
               (GOLD if y >= band else shade(NAVY, 1.25 - 0.45 * y / band)) + (255,))
    panel.save(os.path.join(S, "bg_setting_panel.png"))
    box = Raster(40, 40)
    box.rect(2, 2, 38, 38, NAVY + (255,))
    box.rect(5, 5, 35, 35, WHITE + (255,))
    box.save(os.path.join(S, "bg_setting_box.png"))
    t = Raster(40, 40)
    tick(t, 20, 20)
    t.save(os.path.join(S, "bg_setting_tick.png"))
    for name, colour in (("back", RED), ("plain", NAVY), ("toggle", (40, 120, 60))):
        pill(150, 46, colour).save(os.path.join(S, "bt_setting_%s_n.png" % name))
        pill(150, 46, colour, True).save(os.path.join(S, "bt_setting_%s_s.png" % name))
    round_button(44, RED, cross).save(os.path.join(S, "bt_setting_close_n.png"))
    round_button(44, RED, cross, True).save(os.path.join(S, "bt_setting_close_s.png"))
    dim = Raster(16, 16, (0, 0, 0, 150))
    dim.save(os.path.join(S, "bg_setting_dim.png"))
    # The level-up panel: its frame, the cheering footballer, the arrows and the four marks.
    T = os.path.join(UI, "team_upgrade")
    panel = rounded_panel(440, 300, (250, 246, 235), GOLD, 18, 250)
    # The new level is written in yellow: a navy band behind it.
    band = 66
    panel.fill(3, 3, 437, band + 3, lambda x, y: None if panel.px[(y * 440 + x) * 4 + 3] != 250 else
               (GOLD if y >= band else shade(NAVY, 1.25 - 0.45 * y / band)) + (255,))
    panel.save(os.path.join(T, "bg_team_upgrade_panel.png"))
    fan = Raster(120, 200)
    fan.disc(60, 30, 18, (240, 200, 160, 255))
    fan.rect(40, 50, 80, 120, RED + (255,))
    fan.rect(58, 50, 62, 120, WHITE + (255,))
    fan.line(42, 56, 18, 10, 10, RED + (255,))
    fan.line(78, 56, 102, 10, 10, RED + (255,))
    fan.disc(14, 6, 6, (240, 200, 160, 255))
    fan.disc(106, 6, 6, (240, 200, 160, 255))
    fan.rect(42, 120, 58, 180, WHITE + (255,))
    fan.rect(62, 120, 78, 180, WHITE + (255,))
    fan.rect(40, 180, 60, 192, RED + (255,))
    fan.rect(60, 180, 80, 192, RED + (255,))
    ball(fan, 96, 180, 12)
    fan.save(os.path.join(T, "bg_team_upgrade_beauty.png"))
    arrow = Raster(40, 30)
    arrow.poly([(0, 10), (24, 10), (24, 0), (40, 15), (24, 30), (24, 20), (0, 20)], (60, 180, 70, 255))
    arrow.save(os.path.join(T, "bg_team_upgrade_arrow.png"))
    for name, colour, mark in (("q", RED, lambda r, x, y: ball(r, x, y, 10)), ("d", (40, 150, 200), calendar),
                               ("s", GOLD, lambda r, x, y: r.disc(x, y, 9, (255, 230, 90, 255))),
                               ("j", (120, 60, 150), lambda r, x, y: r.poly([(x, y - 11), (x + 9, y), (x, y + 11), (x - 9, y)], (120, 230, 255, 255)))):
        round_button(40, colour, mark).save(os.path.join(T, "bg_team_upgrade_%s.png" % name))
    round_button(44, RED, cross).save(os.path.join(T, "bt_team_upgrade_close_n.png"))
    round_button(44, RED, cross, True).save(os.path.join(T, "bt_team_upgrade_close_s.png"))


# ---- layouts -----------------------------------------------------------------------

def timeline_layers(name):
    return timeline.first_positions(name)


def label(name, x, y, w=160, h=24):
    return hub.text(name, x, y, w, h)


def doc(name, children):
    return {"documents": [layout.document(name, hub.layer(name, children))]}


def write_layout(name, children):
    layout.write(name, doc(name, children))


# Town buildings: the route button (a name plate under the building) and its label.
PLATES = [("bt_mainui_lottery", 655, 236, "blue"), ("bt_mainui_honor", 217, 242, "blue"),
          ("bt_mainui_master", 807, 346, "blue"), ("bt_mainui_stadium", 490, 392, "red"),
          ("bt_mainui_team", 163, 425, "blue"), ("bt_mainui_players", 681, 520, "blue"),
          ("bt_mainui_train", 345, 618, "blue")]
# Scenery members with pictures of their own (the rest are the sheets' animations).
SCENERY_IMAGES = {"bg_mainui_action_1": (70, 50), "bg_mainui_action_2": (110, 90), "bg_mainui_action_3": (110, 90),
                  "bg_mainui_action_4": (100, 84), "bg_mainui_action_5": (260, 160), "bg_mainui_action_6": (120, 96),
                  "bg_mainui_action_7": (110, 84),
                  "bg_mainui_action_day_honor_yellow": (40, 40), "bg_mainui_action_day_deal_yellow": (40, 40),
                  "bg_mainui_action_day_deal_pink": (30, 30),
                  "mainui_action_day_replay_balloon_purple": (40, 56), "mainui_action_day_replay_balloon_red": (40, 56),
                  "mainui_action_day_replay_red_boat_1": (50, 30), "mainui_action_day_replay_red_boat_2": (50, 30),
                  "mainui_action_day_replay_flag_1": (24, 16), "mainui_action_day_replay_flag_2": (24, 16)}
NIGHT_PREFIXES = ("bg_mainui_night_action_streetlight", "bg_mainui_action_night_light", "bg_mainui_action_night_window",
                  "mainui_action_night_replay_boat_light", "mainui_action_night_replay_train_light")
MENU = [("frame_mainui_gift_0", "bt_mainui_gift", "gift", None), ("frame_mainui_sign_0", "bt_mainui_sign", "sign", "frame_mainui_newsign"),
        ("frame_mainui_friend_0", "bt_mainui_friend", "friend", "frame_mainui_newfriend"),
        ("frame_mainui_task_0", "bt_mainui_calendar", "calendar", "frame_mainui_newtask"),
        ("frame_mainui_book_0", "bt_mainui_roster", "roster", "frame_mainui_newbook")]


def member_picture(sym):
    if sym in SCENERY_IMAGES:
        w, h = SCENERY_IMAGES[sym]
        return "mainui/%s.png" % sym, w, h
    if sym.startswith("mainui_action_night_replay_train_light"):
        return "mainui/bg_mainui_swinglamp.png", 24, 40
    if sym.startswith("bg_mainui_action_night_window"):
        return "mainui/bg_mainui_window.png", 30, 20
    if sym.startswith(("bg_mainui_night_action_streetlight", "mainui_action_night_replay_boat_light")):
        return "mainui/bg_mainui_lamp.png", 36, 36
    return None


def scenery_member(sym, p):
    pic = member_picture(sym)
    if pic:
        return sprite(sym, pic[0], p[0], p[1], pic[1], pic[2])
    return node(sym, p[0], p[1])


def glow_members(word):
    layers = timeline_layers("mainui_%s_bt" % word)
    out = []
    for sym, p in layers.items():
        if sym.endswith("_light"):
            out.append(sprite(sym, "mainui/bg_mainui_glow_light.png", p[0], p[1], 120, 120))
        else:
            out.append(sprite(sym, "mainui/bg_mainui_glow_star.png", p[0], p[1], 20, 20))
    return out


def hub_layouts():
    write_layout("mainui_bg", [sprite("bg_mainui_town", "mainui/bg_mainui_town.png", 480, 320, 960, 640)])
    scenery, night = [], []
    played = {}
    for t in ("mainui", "mainui_day", "mainui_day_replay", "mainui_night", "mainui_night_replay", "mainui_boat",
              "mainui_car1", "mainui_car2"):
        for sym, p in timeline_layers(t).items():
            played.setdefault(sym, p)
    icons = {"frame_mainui_physical", "frame_mainui_diamond", "frame_mainui_gold"}
    for sym, p in played.items():
        if sym in icons:
            continue
        (night if sym.startswith(NIGHT_PREFIXES) else scenery).append(scenery_member(sym, p))
    # Scenery and its night lie in design coordinates from the bottom-left corner, y down, as the timelines give them.
    night_layer_node = node("frame_mainui_action_night", 0, 640, [sprite(None, "mainui/bg_mainui_night.png", 480, -320, 960, 640)] + night)
    plates = [button(b, "mainui/bt_mainui_plate_" + c, x, y, 118, 30, [label("font_" + b[3:], 59, 15, 118, 30)])
              for b, x, y, c in PLATES]
    top = node("frame_mainui_LT", 0, 0, [
        sprite("bg_mainui_topbar", "mainui/bg_mainui_topbar.png", 480, 35, 960, 70),
        node("frame_mainui_btframe_1", 50, 46, [
            sprite(None, "mainui/bg_mainui_avatar.png", 0, 0, 84, 84),
            node("icon_mainui_logo", 0, 0),
            node("frame_mainui_vip", 0, 34)]),
        label("font_mainui_name", 170, 20, 150, 26),
        label("font_mainui_lv", 112, 48, 40, 22),
        sprite(None, "mainui/bg_mainui_expframe.png", 240, 48, 212, 18),
        node("bar_mainui_exp", 240, 48),
        label("font_mainui_exp", 240, 48, 80, 18),
        node("frame_mainui_btframe_2", 420, 30, [sprite(None, "mainui/bg_mainui_slot.png", 0, 0, 110, 32)]),
        node(None, 375, 30, [node("frame_mainui_physical", 0, 0)]),  # the "icon" effect holds it at (0, 0)
        label("font_mainui_physical", 425, 30, 80, 24),
        button("bt_mainui_physical", "mainui/bt_mainui_plus", 490, 30, 30, 30),
        sprite(None, "mainui/bg_mainui_slot.png", 605, 30, 110, 32),
        node(None, 560, 30, [node("frame_mainui_gold", 0, 0)]),  # the "icon" effect holds it at (0, 0)
        label("font_mainui_gold", 612, 30, 80, 24),
        button("bt_mainui_gold", "mainui/bt_mainui_plus", 675, 30, 30, 30),
        sprite(None, "mainui/bg_mainui_slot.png", 775, 30, 110, 32),
        node(None, 730, 30, [node("frame_mainui_diamond", 0, 0)]),  # the "icon" effect holds it at (0, 0)
        label("font_mainui_diamond", 782, 30, 80, 24),
        button("bt_mainui_diamond", "mainui/bt_mainui_plus", 845, 30, 30, 30),
        node("frame_mainui_frame_1", 420, 100, [
            sprite(None, "mainui/bg_mainui_panel_energy.png", 0, 0, 320, 74),
            label("font_mainui_frame_1_1", 0, -16, 300, 24), label("font_mainui_frame_1_2", 0, 16, 300, 24)],
            visible=False),
        node("frame_mainui_frame_2", 150, 165, [sprite(None, "mainui/bg_mainui_panel_player.png", 0, 0, 280, 140)] +
             [label("font_mainui_frame_2_%s_text" % k, -70, -48 + i * 32, 110, 22) for i, k in enumerate(("lv", "exp", "ability", "id"))] +
             [label("font_mainui_frame_2_%s" % k, 60, -48 + i * 32, 130, 22) for i, k in enumerate(("lv", "exp", "ability", "id"))],
             visible=False),
        node("frame_mainui_news", 480, 92, [
            sprite(None, "mainui/bg_mainui_news.png", 0, 0, 580, 40),
            node("frame_mainui_news_child", -275, -18, [label("font_mainui_news", 275, 18, 550, 30)])], visible=False)])
    right = node("frame_mainui_RT", 960, 0, [
        node(None, -480 - 70, -315 + 150, glow_members("recharge")),
        sprite("bg_mainui_recharge", "mainui/bt_mainui_recharge_n.png", -70, 150, 64, 64),
        node(None, -480 - 70, -315 + 240, glow_members("activity")),
        button("bt_mainui_activity", "mainui/bt_mainui_activity", -70, 240, 64, 64),
        node("frame_olgift_action", -480 - 70, -315 + 330, glow_members("olgift"), visible=False),
        button("bt_mainui_olgift", "mainui/bt_mainui_olgift", -70, 330, 64, 64),
        node("frame_mainui_countdown", -70, 375, [sprite(None, "mainui/bg_mainui_countdown.png", 0, 0, 96, 26),
                                                  label("font_main_olgift", 0, 0, 90, 22)])])
    left = node("frame_mainui_LM", 0, 320, [
        button("bt_mainui_mail", "mainui/bt_mainui_mail", 50, -180, 60, 60, [node("frame_mainui_newmail", 52, 8)])])
    menu_items = []
    close = timeline.load("mainui_button")["close"]
    close_layers = close["layers"] if isinstance(close, dict) else close
    rest_of = {l["symbol"]: l["transitions"]["position"]["1"] for l in close_layers}
    for frame_name, bt, art, badge in MENU:
        x, y = rest_of[frame_name]
        kids = [button(bt, "mainui/bt_mainui_" + art, 0, 0, 60, 60, [node(badge, 52, 8)] if badge else [])]
        menu_items.append(node(frame_name, x, y, kids, visible=False))
    sx, sy = rest_of["bt_mainui_set"]
    menu_items.append(button("bt_mainui_set", "mainui/bt_mainui_set", sx, sy, 60, 60))
    menu_items[-1]["visible"] = False
    corner = node("frame_mainui_RB", 960, 640, [
        sprite("bg_mainui_btmask", "mainui/bg_mainui_btmask.png", -190 - 20, -45, 380, 110, visible=False,
               children=[sprite(None, "mainui/bg_mainui_btmask_2.png", 330, -120, 100, 320)])] + menu_items + [
        {"kind": "CCMenuItemImage", "class": "KilnSwitch", "name": "bt_switch_mainui_ball", "pos": [-44, -45, 1],
         "size": [80, 80, 0], "rotation": 90,
         "customProps": {"normalOn": ["mainui/mainui_switch.plist", "sw_on.png"],
                         "selectedOn": ["mainui/mainui_switch.plist", "sw_on_s.png"],
                         "normalOff": ["mainui/mainui_switch.plist", "sw_off.png"],
                         "selectedOff": ["mainui/mainui_switch.plist", "sw_off_s.png"],
                         "disabled": ["mainui/mainui_switch.plist", "sw_off.png"], "isEnabled": True,
                         "defaultState": True}}])
    task = node("frame_mainui_LB", 0, 640, [button("bt_mainui_task", "mainui/bt_mainui_task", 72, -72, 110, 110,
                                                   [label("font_mainui_task", 55, 92, 100, 26)])])
    # The icons the "icon" effect animates sit inside the top bar; the menu and glows carry their own.
    scene = node(None, 0, 640, scenery)
    # The darkness starts clear: the cycle begins by day.
    # The darkness covers every content size, as the town does.
    dark = sprite("bg_mainui_black", "mainui/bg_mainui_black.png", 480, 320, 960, 640,
                  scale=[cover.AT_DESIGN[0] // 16, cover.AT_DESIGN[1] // 16],
                  props={"opacity": 0})
    write_layout("mainui", [scene, dark, night_layer_node] + plates + [top, right, left, task, corner])


def setting_layout():
    panel = node("frame_setting_setting", 480, 320, [
        sprite(None, "setting/bg_setting_panel.png", 0, 0, 480, 340),
        label("font_setting_title", 0, -140, 200, 30),
        label("font_setting_version", -110, -90, 120, 24), label("font_setting_versionnumber", 50, -90, 180, 24),
        label("font_setting_id", -110, -56, 120, 24), label("font_setting_idnumber", 50, -56, 180, 24),
        button("bt_setting_music", "setting/bt_setting_toggle", -110, 0, 150, 46, [label("font_setting_music", 75, 23, 140, 30)]),
        sprite(None, "setting/bg_setting_box.png", -10, 0, 40, 40),
        sprite("bg_setting_music", "setting/bg_setting_tick.png", -10, 0, 40, 40),
        button("bt_setting_sound", "setting/bt_setting_toggle", 110, 0, 150, 46, [label("font_setting_sound", 75, 23, 140, 30)]),
        sprite(None, "setting/bg_setting_box.png", 210, 0, 40, 40),
        sprite("bg_setting_sound", "setting/bg_setting_tick.png", 210, 0, 40, 40),
        button("bt_setting_announcement", "setting/bt_setting_plain", -150, 66, 150, 46, [label("font_setting_announcement", 75, 23, 140, 30)]),
        button("bt_setting_feedback", "setting/bt_setting_plain", 0, 66, 150, 46, [label("font_setting_feedback", 75, 23, 140, 30)]),
        button("bt_setting_exchange", "setting/bt_setting_plain", 150, 66, 150, 46, [label("font_setting_exchange", 75, 23, 140, 30)]),
        button("bt_setting_back", "setting/bt_setting_back", 0, 126, 150, 46, [label("font_setting_back", 75, 23, 140, 30)]),
        button("bt_setting_close", "setting/bt_setting_close", 218, -148, 44, 44)])
    write_layout("setting", [sprite(None, "setting/bg_setting_dim.png", 480, 320, 960, 640, scale=[60, 40]), panel])


def upgrade_layout():
    layers = timeline_layers("team_upgrade")
    pics = {"bg_team_upgrade_beauty": ("team_upgrade/bg_team_upgrade_beauty.png", 120, 200),
            "bg_team_upgrade_arrow_1": ("team_upgrade/bg_team_upgrade_arrow.png", 40, 30),
            "bg_team_upgrade_arrow_2": ("team_upgrade/bg_team_upgrade_arrow.png", 40, 30)}
    for k in "qdsj":
        pics["bg_team_upgrade_" + k] = ("team_upgrade/bg_team_upgrade_%s.png" % k, 40, 40)
    members = []
    for sym, p in layers.items():
        if sym == "frame_team_upgrade_bg":
            # The panel scales with its texts, the share holder and the close button; the rows stand
            # below the logo's point.
            members.append(node(sym, p[0], p[1], [
                sprite(None, "team_upgrade/bg_team_upgrade_panel.png", 0, -140, 440, 300),
                label("font_team_upgrade_newlv", 0, -255, 300, 30),
                label("font_team_upgrade_l_1", -110, -82, 130, 24), label("font_team_upgrade_r_1", 40, -82, 140, 24),
                label("font_team_upgrade_l_2", -110, -54, 130, 24), label("font_team_upgrade_r_2", 40, -54, 140, 24),
                label("font_team_upgrade_r_3", -60, -26, 100, 24), label("font_team_upgrade_r_4", 60, -26, 100, 24),
                node("frame_upgrade_share", 150, -26),
                button("bt_team_upgrade_close", "team_upgrade/bt_team_upgrade_close", 196, -268, 44, 44)]))
        elif sym in pics:
            img, w, h = pics[sym]
            members.append(sprite(sym, img, p[0], p[1], w, h))
        else:
            members.append(node(sym, p[0], p[1]))
    write_layout("universal_action_team_upgrade", [node("frame_team_upgrade_root", 90, 560, members)])


def run():
    pictures()
    hub_layouts()
    setting_layout()
    upgrade_layout()
