"""Words drawn in the client's system font (the CJK font tools/setup installs),
for pictures with words in them. tools/text-raster lays the line out with the
client's own font code; this module colours it:

    w, h, pixel = text.word("开始比赛", 28, fill=(255, 255, 255), edge=(16, 40, 80), outline=2)
    picture.png(path, w, h, pixel)

`fitted` centres the largest word that fits in a box. The tool is the one
tools/make-res names in RESGEN_TEXT_RASTER (else build/default's)."""
import functools
import os
import subprocess

from resgen import paths

CLEAR = (0, 0, 0, 0)


def tool():
    return os.environ.get("RESGEN_TEXT_RASTER") or os.path.join(paths.REPO, "build", "default", "tests", "text-raster")


@functools.lru_cache(maxsize=None)
def mask(text, pixels, font=None):
    """(width, height, baseline, alpha bytes) of one line at `pixels` high."""
    args = [tool()] + (["--font", font] if font else []) + [str(pixels), text]
    out = subprocess.run(args, capture_output=True, check=True).stdout
    head, _, data = out.partition(b"\n")
    w, h, baseline = (int(v) for v in head.split())
    if len(data) != w * h:
        raise ValueError("text-raster gave %d bytes for %d x %d" % (len(data), w, h))
    return w, h, baseline, data


def _mix(edge, fill, k):
    return tuple(int(round(e + (f - e) * k)) for e, f in zip(edge, fill))


def word(text, pixels, fill, edge=None, outline=0, font=None):
    """(w, h, pixel) of a word: `fill` where the glyphs are, an `outline`
    pixels wide of `edge` round them; pixel(x, y) gives (r, g, b, a)."""
    mw, mh, _, alpha = mask(text, pixels, font)
    pad = outline if edge is not None else 0
    w, h = mw + 2 * pad, mh + 2 * pad

    def at(x, y):
        x, y = x - pad, y - pad
        return alpha[y * mw + x] if 0 <= x < mw and 0 <= y < mh else 0
    out = []
    for y in range(h):
        for x in range(w):
            a = at(x, y)
            e = 0
            if pad:
                e = max(at(x + dx, y + dy) for dx in range(-pad, pad + 1) for dy in range(-pad, pad + 1))
            if pad and e:
                colour, cover = _mix(edge, fill, a / 255.0), max(a, e)
            else:
                colour, cover = fill, a
            out.append(tuple(colour[:3]) + (cover,) if cover else CLEAR)

    def pixel(x, y):
        return out[y * w + x] if 0 <= x < w and 0 <= y < h else CLEAR
    return w, h, pixel


def fitted(text, w, h, fill, edge=None, outline=0, font=None):
    """A pixel function of w x h with the word as large as fits, centred."""
    pixels = max(1, h - 2 * outline)
    while True:
        ww, wh, draw = word(text, pixels, fill, edge, outline, font)
        if (ww <= w and wh <= h) or pixels == 1:
            break
        pixels -= 1
    ox, oy = (w - ww) // 2, (h - wh) // 2
    return lambda x, y: draw(x - ox, y - oy)
