"""The stage button of a country map as the world-map table places it: a
crest in a ring, and one name plate beside it on the side the table's label
style names. The map puts a button at (80 + 2x, 590 + 2y) of the screen, so
the whole table has to keep crests and plates apart inside the map's
500 x 510 frame; `faults` says where a row does not."""
import math

# The ring round the crest (the switch's looks) and the crest's share of it.
RING = 44
CREST = 40
CREST_SCALE = CREST / 64.0
# The plate holds a name of five glyphs in the 18-point font (90 x 22).
PLATE_W, PLATE_H = 96, 24
# Plate centres from the button's centre, y down, by label style: 1 and 2 to the
# right (up, down), 3 and 4 to the left; 4 stands higher so that a left plate
# clears the button below-left of it on the given rows.
PLATES = {1: (76, -21), 2: (64, 37), 3: (-78, 1), 4: (-68, -24)}
MAP = (80, 80, 580, 590)
GAP = 1


def on_screen(x, y):
    return 80 + 2 * x, 590 + 2 * y


def plate(cx, cy, style):
    ox, oy = PLATES[style]
    return (cx + ox - PLATE_W / 2, cy + oy - PLATE_H / 2, cx + ox + PLATE_W / 2, cy + oy + PLATE_H / 2)


def _covers(crest, p):
    near = (min(max(crest[0], p[0]), p[2]), min(max(crest[1], p[1]), p[3]))
    return math.dist(crest, near) < RING / 2 + GAP


def _apart(p, q):
    return p[0] >= q[2] + GAP or q[0] >= p[2] + GAP or p[1] >= q[3] + GAP or q[1] >= p[3] + GAP


def clashes(row, k):
    """What button k of `row` ([(x, y, style)...]) overlaps among the buttons before it, or where it leaves the map."""
    crests = [on_screen(x, y) for x, y, _ in row[:k + 1]]
    plates = [plate(cx, cy, s) for (cx, cy), (_, _, s) in zip(crests, row)]
    c, p, n = crests[k], plates[k], k + 1
    out = ["name %d leaves the map" % n] if p[0] < MAP[0] or p[1] < MAP[1] or p[2] > MAP[2] or p[3] > MAP[3] else []
    for j in range(k):
        if math.dist(c, crests[j]) < RING + 2 * GAP:
            out.append("crests %d and %d overlap" % (j + 1, n))
        if _covers(c, plates[j]) or _covers(crests[j], p):
            out.append("crest and name of %d and %d overlap" % (j + 1, n))
        if not _apart(p, plates[j]):
            out.append("names %d and %d overlap" % (j + 1, n))
    if _covers(c, p):
        out.append("name %d covers its crest" % n)
    return out


def faults(row):
    """What overlaps or leaves the map among the buttons of `row`."""
    return [f for k in range(len(row)) for f in clashes(row, k)]
