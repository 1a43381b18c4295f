"""Chinese words laid on the pictures of buttons, labels, tabs, titles and
plates, drawn in the system font through resgen.text:

    pixel = roadwords.on(pill, "开始挑战", (20, 8, 160, 44), fill=WHITE, edge=NAVY)
    png(path, w, h, pixel)

A word is fitted to its box at the largest size up to `most` pixels; a CJK
glyph is as wide as it is high, so the first guess is nearly always the
size, and each size is one run of the raster tool."""
from resgen import text

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255)
NAVY = (16, 40, 80)
GOLD = (250, 214, 60)


def _guess(t, w, h, outline):
    # A CJK glyph takes about its size across; Latin letters and digits about half of it.
    units = sum(1.0 if ord(ch) > 0x2e80 else 0.55 for ch in t) or 1.0
    return max(1, int(min(h - 2 * outline, (w - 2 * outline) / units)))


def fit(t, w, h, fill, edge=None, outline=0, most=None):
    """(width, height, pixel) of the word at the largest size that fits in w x h (and is at most `most`)."""
    px = _guess(t, w, h, outline)
    if most:
        px = min(px, most)
    while True:
        mw, mh, _, _ = text.mask(t, px)
        pad = outline if edge is not None else 0
        if (mw + 2 * pad <= w and mh + 2 * pad <= h) or px <= 6:
            return text.word(t, px, fill, edge, outline)
        px -= 1


def blend(top, under):
    """`top` (r, g, b, a) over `under`."""
    a = top[3] / 255.0
    if a >= 1 or not under[3]:
        return top if a else under
    ua = under[3] / 255.0
    oa = a + ua * (1 - a)
    return tuple(int(round((t * a + u * ua * (1 - a)) / oa)) for t, u in zip(top[:3], under[:3])) + \
        (int(round(oa * 255)),)


def on(base, t, box, fill=WHITE, edge=NAVY, outline=2, most=None, align="centre"):
    """A pixel function: `base` with the word `t` fitted into `box` (x, y, w, h), centred in it
    (or standing at its left with align="left")."""
    bx, by, bw, bh = box
    ww, wh, draw = fit(t, bw, bh, fill, edge, outline, most)
    ox = bx if align == "left" else bx + (bw - ww) // 2
    oy = by + (bh - wh) // 2

    def pixel(x, y):
        under = base(x, y) if base else CLEAR
        c = draw(x - ox, y - oy)
        return blend(c, under) if c[3] else under
    return pixel


def lines(base, rows, fill=WHITE, edge=NAVY, outline=2):
    """`base` with several words, each (text, box, most) as `on` takes them."""
    p = base
    for t, box, most in rows:
        p = on(p, t, box, fill, edge, outline, most)
    return p


def word_only(t, w, h, fill=WHITE, edge=NAVY, outline=2, most=None):
    """A w x h picture that is the word alone, centred."""
    return on(None, t, (0, 0, w, h), fill, edge, outline, most)
