"""Words as title lettering and as button captions, in the system font
(resgen.text): a fill that runs from one colour at the glyphs' top to another
at their foot, an outline, a drop shadow, and the word put on a shape.

    w, h, px = lettering.word("维尔莫拉", 40, (255, 236, 140), (226, 150, 30), edge=(60, 30, 10), outline=3)
    px = lettering.fitted("进入游戏", 200, 40, WHITE, edge=NAVY, outline=2)   # centred in 200 x 40
    png(path, w, h, lettering.on(shape, px))                                  # the word over a shape

Pixel functions take (x, y) and give (r, g, b, a); outside their size they give CLEAR."""
import functools

from resgen import text

CLEAR = (0, 0, 0, 0)


def _mix(a, b, k):
    return tuple(int(round(p + (q - p) * k)) for p, q in zip(a, b))


@functools.lru_cache(maxsize=None)
def _layers(word, pixels, outline, shadow_dx, shadow_dy):
    """The glyphs' cover, the outline's cover and the shadow's cover, each a
    list of rows, with the sizes they share."""
    mw, mh, _, alpha = text.mask(word, pixels)
    pad = outline
    sx, sy = max(0, shadow_dx), max(0, shadow_dy)
    w, h = mw + 2 * pad + sx, mh + 2 * pad + sy

    def glyph(x, y):
        x, y = x - pad, y - pad
        return alpha[y * mw + x] if 0 <= x < mw and 0 <= y < mh else 0
    fill = [[glyph(x, y) for x in range(w)] for y in range(h)]
    if pad:
        # Round the glyphs by `pad`: the largest cover within a square of that reach, row then column.
        rows = [[max(r[max(0, x - pad):x + pad + 1]) for x in range(w)] for r in fill]
        cols = [[rows[y][x] for y in range(h)] for x in range(w)]
        cols = [[max(c[max(0, y - pad):y + pad + 1]) for y in range(h)] for c in cols]
        edge = [[cols[x][y] for x in range(w)] for y in range(h)]
    else:
        edge = fill
    if shadow_dx or shadow_dy:
        shade = [[edge[y - shadow_dy][x - shadow_dx] if 0 <= x - shadow_dx < w and 0 <= y - shadow_dy < h else 0
                  for x in range(w)] for y in range(h)]
    else:
        shade = None
    return w, h, fill, edge, shade, pad, mh


def word(word, pixels, top, bottom=None, edge=None, outline=0, shadow=None):
    """(w, h, pixel) of one line: the glyphs filled from `top` to `bottom`
    (flat without it), an `outline` wide of `edge`, and `shadow` = (dx, dy,
    (r, g, b, a)) a copy of the outlined word beneath, moved by dx, dy."""
    dx, dy, shade_colour = shadow if shadow else (0, 0, None)
    w, h, fill, rim, shade, pad, mh = _layers(word, pixels, outline if edge else 0, dx, dy)
    bottom = bottom or top

    def pixel(x, y):
        if not (0 <= x < w and 0 <= y < h):
            return CLEAR
        a, e = fill[y][x], rim[y][x]
        k = min(1.0, max(0.0, (y - pad) / float(max(1, mh - 1))))
        body = _mix(top, bottom, k)
        if edge is not None and e:
            colour, cover = _mix(edge, body, a / 255.0), max(a, e)
        else:
            colour, cover = body, a
        if cover >= 255 or shade is None or not shade[y][x]:
            return tuple(colour[:3]) + (cover,) if cover else CLEAR
        # The shadow shows where the word is thin or clear.
        s = shade[y][x] * shade_colour[3] // 255
        out = cover + s * (255 - cover) // 255
        if not out:
            return CLEAR
        mixed = tuple((c * cover + sc * s * (255 - cover) // 255) // out for c, sc in zip(colour[:3], shade_colour[:3]))
        return mixed + (out,)
    return w, h, pixel


def fitted(text_, w, h, top, bottom=None, edge=None, outline=0, shadow=None, largest=None, align=0.5):
    """A pixel function of w x h with the word as large as fits (at most
    `largest` pixels high), centred up and down and placed along x by `align`
    (0 left, 0.5 the middle, 1 right)."""
    o = 2 * outline if edge else 0
    sx, sy = (max(0, shadow[0]), max(0, shadow[1])) if shadow else (0, 0)
    # The word's size at 40 pixels tells the largest that can fit; the sizes below it are tried in turn.
    mw, mh, _, _ = text.mask(text_, 40)
    pixels = int(min(largest or h, h, 40.0 * (w - o - sx) / max(1, mw), 40.0 * (h - o - sy) / max(1, mh))) + 1
    while pixels > 6:
        mw, mh, _, _ = text.mask(text_, pixels)
        if mw + o + sx <= w and mh + o + sy <= h:
            break
        pixels -= 1
    ww, wh, draw = word(text_, pixels, top, bottom, edge, outline, shadow)
    ox, oy = int(round((w - ww) * align)), (h - wh) // 2
    return lambda x, y: draw(x - ox, y - oy)


def size_of(text_, pixels, outline=0, shadow=None):
    w, h, _ = word(text_, pixels, (0, 0, 0), edge=(0, 0, 0) if outline else None, outline=outline, shadow=shadow)
    return w, h


def on(*layers):
    """Layers from the bottom up, each drawn over the ones before it."""
    def pixel(x, y):
        out = CLEAR
        for layer in layers:
            c = layer(x, y)
            if not c or not c[3]:
                continue
            if c[3] >= 255 or not out[3]:
                out = tuple(c)
                continue
            a = c[3] / 255.0
            b = out[3] / 255.0 * (1 - a)
            cover = a + b
            out = tuple(int((c[k] * a + out[k] * b) / cover) for k in range(3)) + (int(round(cover * 255)),)
        return out
    return pixel
