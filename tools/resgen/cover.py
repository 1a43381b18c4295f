"""Full-screen pictures (backgrounds, scenery, the bars across a screen's top
or bottom, dims) drawn past the 960 x 640 design area, so that they cover
every content size boot gives: widths of 960 to 1280 on most screens and up
to 2047 on a few, at the screen's own aspect.

A layout keeps its design area at the screen's top-left (members without an
anchor code stay where the design puts them) and sends its anchored members
to the screen's edges. A full-screen member stands at the middle of its
design area, so its picture is drawn around that area, the design area in
the middle, reaching FARTHEST on every side:

    w, h, rows = cover.around(design, ground, period=120)
    cover.save(path, design, ground, period=120)

`design` gives the pixels of the design area (RGBA bytes, row after row, or
a pixel function over 960 x 640) and `ground(x, y)` the pixels round it in
the same coordinates, x and y running past the design area's edges; the
ground repeats every `period` pixels along x, so it is asked for one period
a row. A member that stands at the screen's middle (an "MM" frame) needs
only AT_SCREEN."""
import os

from resgen import paths
from resgen.picture import encode, save as save_file

DESIGN_W, DESIGN_H = 960, 640
# The content corner a picture must reach from the screen's top-left: boot's
# widest content and the height of a 16:10 screen at that width.
FARTHEST = (2048, 1280)
# Drawn round the design area's middle, which stands at (480, 320) of the screen.
AT_DESIGN = (2 * (FARTHEST[0] - DESIGN_W // 2), 2 * (FARTHEST[1] - DESIGN_H // 2))
# Drawn round the screen's middle.
AT_SCREEN = FARTHEST
# Drawn from the design area's top-left corner: a member at the design area's
# middle never shows what lies left of or above that area (it stays at the
# screen's top-left), so its picture can leave that out, less than half the
# pixels to decode and hold. The layout member stands where it did with this
# anchor, which puts the design area's middle on its position (a layout's y
# grows upward: the picture's top rows are the design area's).
FROM_CORNER = FARTHEST
CORNER_ANCHOR = (DESIGN_W / 2 / FROM_CORNER[0], 1 - DESIGN_H / 2 / FROM_CORNER[1])


def offset(size=AT_DESIGN, design=(DESIGN_W, DESIGN_H), corner=False):
    """Where the design area's top-left corner lies in a picture of `size`
    (drawn round it, or from it with `corner`)."""
    if corner:
        return 0, 0
    return (size[0] - design[0]) // 2, (size[1] - design[1]) // 2


def _design_rows(design, w, h):
    if callable(design):
        return [b"".join(bytes(design(x, y)) for x in range(w)) for y in range(h)]
    return [bytes(design[y * w * 4:(y + 1) * w * 4]) for y in range(h)]


def around(design, ground, size=AT_DESIGN, period=1, design_size=(DESIGN_W, DESIGN_H), corner=False):
    """(w, h, rows): the PNG rows (each led by its filter byte) of a picture of
    `size` with the design area in its middle (or at its top-left, `corner`)
    and the ground round it."""
    w, h = size
    dw, dh = design_size
    period_of = getattr(ground, "period_of", lambda y: period)
    ox, oy = offset(size, design_size, corner)
    inner = _design_rows(design, dw, dh)
    # Near the design area a ground may leave the design's own function to go on (left, top, right, bottom).
    left, top, right, bottom = getattr(ground, "natural", (0, 0, 0, 0))
    # A ground that says which of its rows are alike is asked once for each kind of row.
    kind = getattr(ground, "row_of", lambda y: y)
    made = {}
    rows = []
    for j in range(h):
        y = j - oy
        k = kind(y)
        if k not in made:
            p = period_of(y)
            if hasattr(ground, "period_row"):
                one = ground.period_row(y)
            else:
                one = b"".join(bytes(ground(x, y)) for x in range(p))
            made[k] = (one * (w // p + 2))[(-ox % p) * 4:(-ox % p + w) * 4]
        line = made[k]
        if 0 <= y < dh:
            line = line[:ox * 4] + inner[y] + line[(ox + dw) * 4:]
        if (left or top or right or bottom) and -top <= y < dh + bottom:
            line = _natural(line, y, design, ox, dw, dh, -left, dw + right)
        rows.append(b"\0" + line)
    return w, h, b"".join(rows)


def _natural(line, y, design, ox, dw, dh, x0, x1):
    """The row with the design's own pixels (clamped) from x0 to x1, the design area's kept."""
    x0 = max(x0, -ox)  # a picture drawn from the design area's corner has nothing left of it

    def own(x):
        c = design(x, y)
        return bytes(max(0, min(255, int(v))) for v in c)
    if 0 <= y < dh:
        spans = [(x0, 0), (dw, x1)]
    else:
        spans = [(x0, x1)]
    for a, b in spans:
        if a < b:
            line = line[:(ox + a) * 4] + b"".join(own(x) for x in range(a, b)) + line[(ox + b) * 4:]
    return line


def continued(design, across=(0, 1), rows=None, above=None, below=None, dim=None, natural=None,
              design_size=(DESIGN_W, DESIGN_H)):
    """The ground that goes on with a design's own pattern, its lines and
    marks left behind. Along x each row is taken into the columns [a, a + p)
    (across = (a, p), or a list of (first row, a, p) for rows that repeat
    differently); a may lie past the design area where the design's own
    function draws only its pattern. Rows keep their own y, or are taken into
    the rows [b, b + q): every row (rows), those above the design area
    (above) or those below it (below). `dim` darkens the ground (a screen
    panel's surroundings). `natural` = (left, top, right, bottom) lets the
    design's own function go on that far round the design area, where its
    light fades into the ground. `design` is a pixel function over the design area
    or its RGBA bytes."""
    dw, dh = design_size
    if not callable(design):
        px = design

        def design(x, y):
            i = (y * dw + x) * 4
            return tuple(px[i:i + 4])
    bands = sorted(across if isinstance(across, list) else [(-10 ** 9,) + tuple(across)])

    def band(y):
        for first, a, p in reversed(bands):
            if y >= first:
                return a, p
        return bands[0][1:]

    def taken(y, into):
        return into[0] + (y - into[0]) % into[1]

    def row_of(y):
        if rows:
            return taken(y, rows)
        if y < 0 and above:
            return taken(y, above)
        if y >= dh and below:
            return taken(y, below)
        return y

    def clamped(c):
        # A design's function may stray out of range past its area.
        k = dim or 1
        return tuple(max(0, min(255, int(v * k))) for v in c[:3]) + tuple(max(0, min(255, int(v))) for v in c[3:])

    def ground(x, y):
        yy = row_of(y)
        a, p = band(yy)
        return clamped(design(a + (x - a) % p, yy))

    def period_row(y):
        """The bytes of one period of row y, for x = 0 .. p - 1."""
        yy = row_of(y)
        a, p = band(yy)
        got = [design(a + (x - a) % p, yy) for x in range(p)]
        if not dim:
            try:
                return b"".join(map(bytes, got))
            except ValueError:
                pass
        return b"".join(bytes(clamped(c)) for c in got)
    ground.row_of = row_of
    ground.period_of = lambda y: band(row_of(y))[1]
    ground.period_row = period_row
    if natural:
        ground.natural = natural
    return ground


def save(path, design, ground, size=AT_DESIGN, period=1, design_size=(DESIGN_W, DESIGN_H), corner=False):
    w, h, rows = around(design, ground, size, period, design_size, corner)
    save_file(path, encode(w, h, rows))


def bar(path, design, size, ground=None, width=AT_DESIGN[0]):
    """A bar across the screen (`size` its design size): drawn `width` wide
    round its middle, each row of the ground the design's edge row
    continued, or `ground(x, y)` (one pixel a row)."""
    dw, dh = size
    rows = _design_rows(design, dw, dh)
    pick = ground or (lambda x, y: tuple(rows[y][(dw - 1) * 4:dw * 4]))
    save(path, b"".join(rows), pick, (width, dh), 1, size)


def paste(px, w, inner, iw, ih, ox, oy):
    """Copies the RGBA bytes `inner` (iw x ih) into `px` (w wide) with its top-left corner at (ox, oy)."""
    for y in range(ih):
        at = ((oy + y) * w + ox) * 4
        px[at:at + iw * 4] = inner[y * iw * 4:(y + 1) * iw * 4]


# ---- the full-screen pictures of the screens' own generators ----
# Each is drawn by its screen's generator at its design size; picture.png
# draws it round that area, as WIDE says: where its member stands ("design":
# the design area's middle, "screen": the screen's; "corner": the design
# area's middle with CORNER_ANCHOR, drawn from its corner), and how its ground goes
# on (the arguments of `continued`; FAR is a column past the design area,
# where the pitches' own functions draw only their stripes).
FAR = 2400
UI = "res/res/ui/Resources/"
# Rows past the design area's foot are its last rows' pattern (clear of lines where the column is FAR).
LAST = (639, 1)
STRIPES_160 = {"across": (FAR, 160), "above": (0, 1), "below": LAST}
# The floodlit pitch: its light fades out within 300 pixels right of the design area and 130 below it.
FLOODLIT = dict(STRIPES_160, natural=(0, 0, 300, 130))
CORNER_FLOODLIT = dict(FLOODLIT, at="corner")
STRIPES_120 = {"across": (FAR, 120), "above": (0, 1), "below": LAST}
STANDS = {"across": [(0, FAR, 63), (352, FAR, 120)], "above": (0, 1), "below": LAST}
WIDE = {
    # The arena's, honours', rankings' and achievements' floodlit pitch.
    UI + "achievement/bg_achievement_bg.png": CORNER_FLOODLIT,
    UI + "arena/bg_arena_bg.png": CORNER_FLOODLIT,
    UI + "memorial/bg_memorial_bg.png": CORNER_FLOODLIT,
    UI + "rank/bg_rank_bg.png": CORNER_FLOODLIT,
    # The result screen's and the earlier match map's pitch.
    UI + "battle/bg_battle_finish_bg.png": {"at": "corner", "across": (FAR, 128), "above": (0, 1), "below": LAST},
    UI + "match/bg_match_map.png": {"at": "corner", "across": (FAR, 128), "above": (0, 1), "below": LAST},
    # Pitches mown across: every row is one colour past the lines, and the rows go on with their light.
    UI + "battle/bg_vs_bg.png": {"at": "corner", "across": (FAR, 1)},
    UI + "battle/bg_battle_prepare_bg.png": {"at": "corner", "across": (FAR, 1)},
    UI + "matchmenu/bg_challenge_bg.png": {"at": "corner", "across": (FAR, 1)},
    UI + "matchmenu/bg_stage_bg.png": {"at": "corner", "across": (FAR, 1)},
    UI + "selectteamer/bg_selectteamer_bg.png": {"at": "corner", "across": (FAR, 1)},
    "res/res/userinterface/ui/Resources/adminteam/bg_adminteam_bg.png": {"at": "corner", "across": (FAR, 1)},
    # The world tour's map grid.
    UI + "continents/bg_continents_bg.png": {"at": "corner", "across": (FAR, 64)},
    # Night stands over a pitch: the seats repeat every 63 pixels, the stripes every 120.
    UI + "books/bg_books_bg.png": dict(STANDS, at="corner"),
    UI + "dealcenter/bg_dealcenter_bg.png": dict(STANDS, at="corner"),
    UI + "team_role/bg_squad_backdrop.png": dict(STANDS, at="corner"),
    UI + "train/bg_train_pitch.png": STANDS,
    # The stadium's sky, its stands in the clubs' colours and its pitch, whose lines end at the design area.
    UI + "stadium/bg_stadium.png": {"at": "corner", "across": [(0, FAR, 1), (60, FAR, 30), (180, 120, 120)],
                                    "above": (0, 1), "below": (300, 1)},
    # The management centre's and the formation screens' pitch, the training screens' and the drill centre's.
    UI + "team/bg_managecenter_bg.png": dict(STRIPES_120, at="corner"),
    UI + "team/bg_formation_bg.png": dict(STRIPES_120, at="corner"),
    UI + "train/bg_train.png": STRIPES_120,
    UI + "train/bg_trainfinish.png": STRIPES_120,
    UI + "train/bg_trainremove.png": STRIPES_120,
    UI + "drillcenter/bg_drillcenter.png": dict(STRIPES_120, at="corner"),
    UI + "famous/bg_famous_bg.png": dict(STRIPES_160, at="corner"),
    # The legends' palace: gold bands at the top and the foot of its pitch.
    UI + "masterpalace/bg_masterpalace.png": {"at": "corner", "across": (FAR, 120), "above": (300, 1),
                                              "below": (300, 1)},
    # Screen panels round a pitch: past their frame the pitch goes on, darker.
    UI + "daily/bg_daily.png": {"at": "corner", "across": (200, 96), "rows": (200, 1), "dim": 0.6},
    UI + "activity/bg_activity.png": {"at": "screen", "across": (200, 96), "rows": (200, 1), "dim": 0.6},
    # The skill's flash, the ten cards' darkness and the training flashes' black and white.
    UI + "skill/bg_skill_flash.png": {"at": "screen", "across": (FAR, 1), "natural": (200, 140, 200, 140)},
    UI + "dealcenter_action/bg_tencards_black.png": {"at": "screen", "across": (0, 160), "rows": (0, 1)},
    UI + "train_action/black.png": {"at": "screen", "across": (0, 1)},
    UI + "train_action/white.png": {"at": "screen", "across": (0, 1)},
    # Dims over the whole screen.
    UI + "rank/bg_rankteaminfo_dim.png": {"at": "corner", "across": (0, 1)},
    UI + "roledesc/bg_teamrole_shade.png": {"at": "corner", "across": (0, 1)},
    UI + "train/bt_train_mask_n.png": {"across": (0, 1)},
    UI + "train/bt_train_mask_s.png": {"across": (0, 1)},
    UI + "train/bt_train_mask_d.png": {"across": (0, 1)},
}
# The pictures drawn from the corner, as layout members name them (below a Resources folder): the
# town and the login screen's pitch are drawn by their screens' own generators.
CORNER_FRAMES = frozenset([k.split("/Resources/", 1)[1] for k, v in WIDE.items() if v.get("at") == "corner"] +
                          ["loading/bg_loading_bg.png", "mainui/bg_mainui_town.png", "launcher/bg_launcher.png"])


def anchor_of(frame):
    """The anchor a member showing `frame` at the design area's middle takes (None: the toolkit's own)."""
    return CORNER_ANCHOR if frame in CORNER_FRAMES else None


# Bars across the screen (their design size): each row goes on as its edge pixel.
BARS = {
    UI + "stadium/bg_stadium_header.png": (960, 50),
    UI + "team/bg_managecenter_header.png": (960, 68),
    UI + "train/bg_train_titlebar.png": (960, 60),
    UI + "train/bg_train_strip.png": (960, 214),
    UI + "drillcenter/bg_drillcenter_bar.png": (960, 80),
}


def wide(path, w, h, design):
    """Draws `path` round its design area if it is a full-screen picture of
    WIDE or BARS at its design size; gives whether it did."""
    key = os.path.relpath(os.path.abspath(path), paths.REPO)
    if key in BARS and BARS[key] == (w, h):
        bar(path, design, (w, h))
        return True
    how = WIDE.get(key)
    if not how or (w, h) != (DESIGN_W, DESIGN_H):
        return False
    args = {k: v for k, v in how.items() if k != "at"}
    at = how.get("at", "design")
    size = {"screen": AT_SCREEN, "corner": FROM_CORNER}.get(at, AT_DESIGN)
    save(path, design, continued(design, **args), size, corner=at == "corner")
    return True
