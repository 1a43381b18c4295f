"""Pictures that carry a word: button pills, tab plates, title bands, tags and
stamps, each with its word drawn in the system font (resgen.text) as large as
fits. Every function returns a pixel function (x, y) -> (r, g, b, a) of the
size it is given, for resgen.picture.png.

    png(path, 120, 44, wordplates.button(120, 44, GREEN, "领取", "n"))
"""
import functools
import math

from resgen import text

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255)
GREY = (140, 140, 140)
PAPER = (250, 248, 236, 235)  # the face of a stamp: the words must read over what it covers


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c[:3])


def rounded(w, h, r, x, y):
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    return math.hypot(x - cx, y - cy) <= r


def _guess(word, w, h, outline):
    """A first size to try: CJK glyphs are about as wide as the size, others about half."""
    units = sum(1.0 if ord(c) > 0x2e80 else 0.55 for c in word) or 1.0
    return int(min(h - 2 * outline, (w - 2 * outline) / units))


def size_for(word, w, h, outline=2, most=None):
    """The largest pixel size (at most `most`, or h) at which `word` with its outline fits in w x h."""
    cap = max(1, most or h)

    def fits(px):
        mw, mh, _, _ = text.mask(word, px)
        return mw + 2 * outline <= w and mh + 2 * outline <= h
    px = max(1, min(cap, _guess(word, w, h, outline)))
    while px > 1 and not fits(px):
        # Shrink by the overshoot at once, then a pixel at a time.
        mw, mh, _, _ = text.mask(word, px)
        k = min((w - 2 * outline) / float(mw), (h - 2 * outline) / float(mh))
        px = min(px - 1, max(1, int(px * k)))
    while px < cap and fits(px + 1):
        px += 1
    return px


@functools.lru_cache(maxsize=None)
def ink_rows(word, px):
    """The first and last rows of the line box that hold ink."""
    mw, mh, _, alpha = text.mask(word, px)
    rows = [y for y in range(mh) if any(alpha[y * mw:(y + 1) * mw])]
    return (rows[0], rows[-1]) if rows else (0, mh - 1)


def _dilate(alpha, w, h, r):
    """Each pixel's largest alpha within r pixels across and down (a square, as resgen.text draws it)."""
    rows = []
    for y in range(h):
        line = alpha[y * w:(y + 1) * w]
        rows.append([max(line[max(0, x - r):x + r + 1]) for x in range(w)])
    out = []
    for y in range(h):
        block = rows[max(0, y - r):y + r + 1]
        out.append([max(col) for col in zip(*block)])
    return out


@functools.lru_cache(maxsize=None)
def _word(word, px, fill, edge, outline):
    """(w, h, pixel) of the word as resgen.text.word draws it: `fill` on the
    glyphs, an `outline` of `edge` round them."""
    mw, mh, _, alpha = text.mask(word, px)
    pad = outline if edge is not None else 0
    w, h = mw + 2 * pad, mh + 2 * pad
    padded = bytes(w * pad) + b"".join(bytes(pad) + alpha[y * mw:(y + 1) * mw] + bytes(pad) for y in range(mh)) + \
        bytes(w * pad)
    grown = _dilate(padded, w, h, pad) if pad else None
    cache = {}

    def pixel(x, y):
        if not (0 <= x < w and 0 <= y < h):
            return CLEAR
        a = padded[y * w + x]
        e = grown[y][x] if pad else 0
        if not a and not e:
            return CLEAR
        key = (a, e)
        if key not in cache:
            if e:
                k = a / 255.0
                colour = tuple(int(round(ev + (fv - ev) * k)) for ev, fv in zip(edge, fill))
                cache[key] = colour[:3] + (max(a, e),)
            else:
                cache[key] = tuple(fill[:3]) + (a,)
        return cache[key]
    return w, h, pixel


def lettering(word, w, h, fill=WHITE, edge=None, outline=2, most=None, dx=0, dy=0, left=False):
    """The word centred in w x h (or against its left side), moved by dx, dy,
    as large as fits (at most `most` pixels)."""
    outline = outline if edge is not None else 0
    px = size_for(word, w, h, outline, most)
    ww, wh, draw = _word(word, px, tuple(fill), tuple(edge) if edge else None, outline)
    # Glyphs sit high in their line box: centre the ink, not the box.
    top, bottom = ink_rows(word, px)
    ox, oy = (0 if left else (w - ww) // 2) + dx, (h - (bottom - top + 1 + 2 * outline)) // 2 - top + dy
    return lambda x, y: draw(x - ox, y - oy)


def over(*layers):
    """Layers stacked, the first on top: each pixel blends the layers' alpha."""
    def pixel(x, y):
        out = None
        for p in reversed(layers):
            c = p(x, y)
            if not c or not c[3]:
                continue
            if out is None or c[3] == 255:
                out = c
                continue
            a = c[3] / 255.0
            top = out[3] / 255.0
            al = a + top * (1 - a)
            rgb = tuple(int(round((c[i] * a + out[i] * top * (1 - a)) / al)) for i in range(3))
            out = rgb + (int(round(al * 255)),)
        return out or CLEAR
    return pixel


def pill_body(w, h, colour, pressed=False, r=None):
    """A glossy pill: lighter at the top, a dark rim, a thin highlight line."""
    r = h // 2 - 1 if r is None else r
    f = 0.8 if pressed else 1.0

    def pixel(x, y):
        if not rounded(w, h, r, x, y):
            return CLEAR
        inner = rounded(w - 6, h - 6, max(1, r - 3), x - 3, y - 3)
        if not inner:
            return shade(colour, 0.55 * f) + (255,)
        t = (y - 3) / max(1.0, h - 7.0)
        c = shade(colour, f * (1.22 - 0.4 * t))
        if 4 <= y <= 5 and rounded(w - 16, h - 6, max(1, r - 8), x - 8, y - 3):
            c = tuple(min(255, v + 40) for v in c)
        return c + (255,)
    return pixel


def button(w, h, colour, word, state="n", most=None, r=None):
    """A pill button with its caption: state "n" normal, "s" pressed (darker,
    the word a pixel lower), "d" disabled (grey)."""
    if state == "d":
        colour = GREY
    body = pill_body(w, h, colour, state == "s", r)
    rim = shade(colour, 0.45)
    pad = max(6, min(h // 3, w // 8))
    word_px = lettering(word, w - 2 * pad, h - 8, WHITE if state != "d" else (225, 225, 225), rim, 2,
                        most or int(h * 0.55), dy=1 if state == "s" else 0)
    return over(lambda x, y: word_px(x - pad, y - 4), body)


def tag(w, h, colour, word, fill=WHITE, r=None, most=None, alpha=255):
    """A small flat-topped tag with a rim and its word: labels beside values."""
    r = min(h // 2 - 1, 8) if r is None else r

    def body(x, y):
        if not rounded(w, h, r, x, y):
            return CLEAR
        if not rounded(w - 4, h - 4, max(1, r - 2), x - 2, y - 2):
            return shade(colour, 0.55) + (alpha,)
        return shade(colour, 1.1 - 0.25 * y / max(1, h)) + (alpha,)
    word_px = lettering(word, w - 6, h - 4, fill, shade(colour, 0.4), 1, most)
    return over(lambda x, y: word_px(x - 3, y - 2), body)


def ribbon(w, h, colour, rim=(230, 190, 60)):
    """A ribbon with swallowtail ends and a gold rim, rounder in the middle."""
    def pixel(x, y):
        for u in (x, w - 1 - x):
            if u < h * 0.45 and abs(y - h / 2.0) < (h * 0.45 - u) * 0.9:
                return CLEAR
        if y < 3 or y >= h - 3:
            return rim + (255,)
        if y < 5 or y >= h - 5:
            return shade(colour, 0.55) + (255,)
        return shade(colour, 1.18 - 0.45 * abs(y - h / 2.0) / (h / 2.0)) + (255,)
    return pixel


def band(w, h, colour, word, fill=(255, 226, 90), edge=(70, 30, 10), rim=(230, 190, 60), most=None):
    """A title band: a ribbon with its title in the middle."""
    pad = int(h * 0.6)
    word_px = lettering(word, w - 2 * pad, h - 10, fill, edge, 2, most)
    return over(lambda x, y: word_px(x - pad, y - 5), ribbon(w, h, colour, rim))


def calendar_page(w, h, header, ring, stripe, rim):
    """A calendar page: a red header `header` high with two rings `ring` wide
    above it, a rim of `rim` and navy stripes `stripe` high."""
    def pixel(x, y):
        if not rounded(w, h, 8, x, y):
            return CLEAR
        if y < 2 * ring and (abs(x - w * 0.3) < ring or abs(x - w * 0.7) < ring):
            return (80, 80, 90, 255)
        if y < header:
            return (200, 50, 50, 255) if min(x, y) >= 2 and x < w - 2 else (140, 30, 30, 255)
        if min(x, w - 1 - x, h - 1 - y) < 2:
            return rim + (255,)
        return (24, 78, 110, 255) if (y // stripe) % 2 else (20, 70, 100, 255)
    return pixel


def plate(w, h, colour, word, fill=(255, 236, 160), edge=(20, 40, 60), rim=(226, 186, 70), most=None, r=None,
          alpha=235):
    """A rounded title plate with a gold rim and its word."""
    r = h // 2 - 1 if r is None else r

    def body(x, y):
        if not rounded(w, h, r, x, y):
            return CLEAR
        if not rounded(w - 6, h - 6, max(1, r - 3), x - 3, y - 3):
            return rim + (255,)
        return shade(colour, 1.15 - 0.35 * y / max(1, h)) + (alpha,)
    pad = max(8, h // 2)
    word_px = lettering(word, w - 2 * pad, h - 10, fill, edge, 2, most)
    return over(lambda x, y: word_px(x - pad, y - 5), body)


def stamp(w, h, colour, word, tilt=-0.2):
    """A round ink stamp, tilted a little, with a double ring and its word."""
    cx, cy = (w - 1) / 2.0, (h - 1) / 2.0
    r = min(w, h) / 2.0 - 1
    small = r < 36  # a small stamp keeps one ring and thin letters, so that its word still reads
    inner, tall = (int(r * 1.62), int(r * 0.95)) if small else (int(r * 1.5), int(r * 0.7))
    ink = shade(colour, 0.85)
    word_px = lettering(word, inner, tall, ink, None if small else ink, 1)
    c, s = math.cos(tilt), math.sin(tilt)

    def pixel(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return CLEAR
        if r - 3 <= d or (not small and r - 7 <= d < r - 5):
            return shade(colour, 1.0) + (235,)
        u, v = (x - cx) * c - (y - cy) * s, (x - cx) * s + (y - cy) * c
        p = word_px(int(round(u + inner / 2.0)), int(round(v + tall / 2.0)))
        if p[3]:
            return over(lambda x, y: p, lambda x, y: PAPER)(0, 0)
        return PAPER
    return pixel


def seal(w, h, colour, word, tilt=-0.12):
    """A rectangular ink seal with a double frame, tilted a little: "claimed", "done"."""
    cx, cy = (w - 1) / 2.0, (h - 1) / 2.0
    word_px = lettering(word, w - 18, h - 18, colour, colour, 1)
    c, s = math.cos(tilt), math.sin(tilt)

    def pixel(x, y):
        u, v = (x - cx) * c - (y - cy) * s + cx, (x - cx) * s + (y - cy) * c + cy
        if not rounded(w - 4, h - 4, 8, u - 2, v - 2):
            return CLEAR
        e = min(u - 2, v - 2, w - 3 - u, h - 3 - v)
        if e < 3 or 5 <= e < 7:
            return colour + (235,)
        p = word_px(int(round(u)) - 9, int(round(v)) - 9)
        if p[3]:
            return over(lambda x, y: p, lambda x, y: PAPER)(0, 0)
        return PAPER
    return pixel
