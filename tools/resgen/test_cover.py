"""Tests of the full-screen pictures drawn past the design area. Run by tools/test with the other resgen tests."""
import glob
import json
import os
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from resgen import cover, paths, picture  # noqa: E402

GREEN, DARK, LINE = (40, 140, 60, 255), (30, 110, 50, 255), (240, 240, 240, 255)


def striped(x, y):
    """Stripes 4 wide, a line down x = 5 and along y = 3 inside a 12 x 8 design."""
    if 0 <= x < 12 and 0 <= y < 8 and (x == 5 or y == 3):
        return LINE
    return GREEN if (x // 4) % 2 else DARK


def pixels(w, rows):
    """The (r, g, b, a) rows of PNG rows led by their filter byte."""
    out, stride = [], w * 4 + 1
    for j in range(len(rows) // stride):
        row = rows[j * stride + 1:(j + 1) * stride]
        out.append([tuple(row[i:i + 4]) for i in range(0, len(row), 4)])
    return out


class AroundTheDesignArea(unittest.TestCase):
    def test_the_design_sits_in_the_middle_and_the_pattern_goes_on_without_its_lines(self):
        ground = cover.continued(striped, across=(100, 8), design_size=(12, 8))
        w, h, rows = cover.around(striped, ground, (40, 20), design_size=(12, 8))
        grid = pixels(w, rows)
        self.assertEqual((w, h, len(grid), len(grid[0])), (40, 20, 20, 40))
        ox, oy = cover.offset((40, 20), (12, 8))
        self.assertEqual((ox, oy), (14, 6))
        for y in range(8):
            for x in range(12):
                self.assertEqual(grid[oy + y][ox + x], striped(x, y), (x, y))
        for j, row in enumerate(grid):
            for i, c in enumerate(row):
                x, y = i - ox, j - oy
                if 0 <= x < 12 and 0 <= y < 8:
                    continue
                # Outside: the stripes in their phase, never the lines.
                self.assertEqual(c, GREEN if (x // 4) % 2 else DARK, (x, y))

    def test_rows_can_be_taken_from_a_band_and_darkened(self):
        def panel(x, y):
            return (200, 100, 50, 255) if y < 2 else (100, 80, 60, 255)
        ground = cover.continued(panel, across=(0, 1), rows=(5, 1), dim=0.5, design_size=(12, 8))
        self.assertEqual(ground(-3, 0), (50, 40, 30, 255))
        self.assertEqual(ground(30, 40), (50, 40, 30, 255))
        above = cover.continued(panel, across=(0, 1), above=(0, 1), design_size=(12, 8))
        self.assertEqual(above(20, -4), (200, 100, 50, 255))
        self.assertEqual(above(20, 5), (100, 80, 60, 255), "rows within the design keep their own y")

    def test_near_the_design_area_its_own_light_fades_into_the_ground(self):
        def lit(x, y):
            k = max(0, 10 - abs(x - 6))  # a light on x = 6, gone 10 away
            return (20 + 10 * k, 60, 20, 255)
        ground = cover.continued(lit, across=(100, 1), natural=(0, 0, 5, 2), design_size=(12, 8))
        w, h, rows = cover.around(lit, ground, (40, 20), design_size=(12, 8))
        grid = pixels(w, rows)
        ox, oy = cover.offset((40, 20), (12, 8))
        for y in range(-2, 10):
            for x in range(-ox, w - ox):
                within = 0 <= x < 12 + 5 and 0 <= y < 8 + 2
                want = lit(x, y) if within else lit(100, y)
                self.assertEqual(grid[oy + y][ox + x], want, (x, y))

    def test_rows_repeat_by_their_own_band(self):
        def two(x, y):
            return (x % 3 * 80, 0, 0, 255) if y < 4 else (0, x % 5 * 50, 0, 255)
        ground = cover.continued(two, across=[(0, 50, 3), (4, 50, 5)], design_size=(12, 8))
        self.assertEqual(ground.period_of(1), 3)
        self.assertEqual(ground.period_of(6), 5)
        w, h, rows = cover.around(two, ground, (30, 12), design_size=(12, 8))
        grid = pixels(w, rows)
        ox, oy = cover.offset((30, 12), (12, 8))
        for i in range(30):
            self.assertEqual(grid[oy + 1][i], two(i - ox, 1))
            self.assertEqual(grid[oy + 6][i], two(i - ox, 6))

    def test_a_picture_drawn_from_the_corner_starts_at_the_design_area_and_reaches_the_farthest_corner(self):
        ground = cover.continued(striped, across=(100, 8), design_size=(12, 8))
        w, h, rows = cover.around(striped, ground, (30, 20), design_size=(12, 8), corner=True)
        grid = pixels(w, rows)
        self.assertEqual((w, h, len(grid)), (30, 20, 20))
        for j, row in enumerate(grid):
            for i, c in enumerate(row):
                want = striped(i, j) if i < 12 and j < 8 else (GREEN if (i // 4) % 2 else DARK)
                self.assertEqual(c, want, (i, j))
        # Its anchor puts the design area's middle on the member's position, the picture running right and down.
        ax, ay = cover.CORNER_ANCHOR
        fw, fh = cover.FROM_CORNER
        self.assertEqual((ax * fw, (1 - ay) * fh), (cover.DESIGN_W / 2, cover.DESIGN_H / 2))
        self.assertEqual((fw, fh), cover.FARTHEST)

    def test_every_layout_member_showing_a_picture_drawn_from_the_corner_takes_its_anchor(self):
        corner = cover.CORNER_FRAMES
        wide = {k.split("/Resources/", 1)[1] for k, v in cover.WIDE.items() if v.get("at") == "corner"}
        self.assertLessEqual(wide, corner)
        seen = set()

        def walk(node, where):
            if isinstance(node, list):
                for n in node:
                    walk(n, where)
                return
            if not isinstance(node, dict):
                return
            for frame in (node.get("frames") or {}).values():
                if frame and frame[1] in corner:
                    seen.add(frame[1])
                    # Only a member at the design area's middle, at design size, may show one.
                    self.assertEqual(node.get("anchor"), list(cover.CORNER_ANCHOR), (where, frame[1]))
                    self.assertEqual((node["pos"][:2], node["size"][:2]), ([480, 320], [960, 640]), (where, frame[1]))
            for c in node.get("children", []):
                walk(c, where)
        for path in glob.glob(os.path.join(paths.REPO, "tools", "layouts", "*.json")):
            with open(path, encoding="utf-8") as f:
                for doc in json.load(f).get("documents", []):
                    walk(doc["root"], os.path.basename(path))
        self.assertEqual(seen, corner, "each picture drawn from the corner is shown by a layout")
        for name in corner:
            found = glob.glob(os.path.join(paths.REPO, "res", "res", "*", "Resources", name)) + glob.glob(
                os.path.join(paths.REPO, "res", "res", "*", "ui", "Resources", name))
            self.assertEqual(len(found), 1, name)
            with open(found[0], "rb") as f:
                head = f.read(24)
            self.assertEqual((int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")),
                             cover.FROM_CORNER, name)

    def test_the_sizes_reach_the_farthest_content_corner_from_either_middle(self):
        w, h = cover.AT_DESIGN
        self.assertGreaterEqual(480 + w // 2, 2047)
        self.assertGreaterEqual(320 + h // 2, cover.FARTHEST[1])
        self.assertGreaterEqual(cover.AT_SCREEN[0], 2047)

    def test_the_writer_draws_a_listed_picture_round_its_design_area_and_leaves_others(self):
        with tempfile.TemporaryDirectory() as tmp:
            listed, other = os.path.join(tmp, "bg.png"), os.path.join(tmp, "plain.png")
            key = os.path.relpath(listed, paths.REPO)
            saved = dict(cover.WIDE)
            cover.WIDE[key] = {"across": (0, 1)}
            try:
                picture.png(listed, 960, 640, lambda x, y: (10, 20, 30, 255))
                picture.png(other, 960, 640, lambda x, y: (10, 20, 30, 255))
            finally:
                cover.WIDE.clear()
                cover.WIDE.update(saved)
            for path, size in ((listed, cover.AT_DESIGN), (other, (960, 640))):
                with open(path, "rb") as f:
                    data = f.read()
                self.assertEqual(int.from_bytes(data[16:20], "big"), size[0], path)
                self.assertEqual(int.from_bytes(data[20:24], "big"), size[1], path)
                idat = data[data.index(b"IDAT") + 4:data.index(b"IEND") - 8]
                self.assertEqual(set(zlib.decompress(idat)) - {0}, {10, 20, 30, 255})


if __name__ == "__main__":
    unittest.main()
