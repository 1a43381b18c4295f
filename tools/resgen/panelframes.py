"""Panels laid over a screen that must stay readable under them: a thin,
half-clear edge, open in the middle."""

CLEAR = (0, 0, 0, 0)


def _inside(w, h, r, x, y):
    # Inside a rectangle with corners rounded by r.
    dx = max(r - x, 0, x - (w - 1 - r))
    dy = max(r - y, 0, y - (h - 1 - r))
    return dx * dx + dy * dy <= r * r


def open_frame(w, h, edge=(16, 40, 60), line=(226, 186, 70)):
    """A navy edge with a gold line inside it, both half clear, so that a
    card or a row under the frame's sides still shows; the middle is open."""
    def pixel(x, y):
        if not _inside(w, h, 18, x, y):
            return CLEAR
        e = min(x, y, w - 1 - x, h - 1 - y)
        if e < 3:
            return edge + (150,)
        if e < 5:
            return line + (200,)
        return CLEAR
    return pixel
