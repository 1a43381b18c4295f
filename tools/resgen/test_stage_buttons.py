"""Tests of the stage buttons' geometry (resgen.stage_buttons): the rule
itself on small rows that break it, and every country of the packaged
world-map table and the packaged button layout kept to it."""
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from resgen import paths, stage_buttons as sb  # noqa: E402


class Rule(unittest.TestCase):
    def test_rows_that_break_it(self):
        cases = [
            ("two crests on one spot", [(100, -100, 1), (105, -100, 1)], "crests 1 and 2 overlap"),
            ("a right name over the next crest", [(100, -100, 1), (138, -110, 3)], "crest and name of 1 and 2"),
            ("a left name past the map's left edge", [(30, -100, 3)], "name 1 leaves the map"),
            ("a right name past the map's right edge", [(200, -100, 1)], "name 1 leaves the map"),
            ("a left name over a right one", [(60, -100, 1), (160, -110, 3)], "names 1 and 2 overlap"),
        ]
        for what, row, fault in cases:
            with self.subTest(what):
                self.assertTrue(any(f.startswith(fault) for f in sb.faults(row)), sb.faults(row))

    def test_a_spread_row_keeps_to_it(self):
        self.assertEqual(sb.faults([(60, -60, 2), (150, -60, 1), (60, -180, 1), (150, -180, 2)]), [])


class Packaged(unittest.TestCase):
    def test_every_country_keeps_names_and_crests_apart(self):
        with open(os.path.join(paths.RES, "settings/worldmap/worldmap.json"), encoding="utf-8") as f:
            table = json.load(f)
        self.assertEqual(len(table), 35)
        for country, row in table.items():
            with self.subTest(country=country):
                self.assertEqual(sb.faults([tuple(e) for e in row]), [])

    def test_the_button_layout_has_the_frames_the_rule_assumes(self):
        with open(os.path.join(paths.LAYOUTS, "match_mapicon_selection.json"), encoding="utf-8") as f:
            root = json.load(f)["documents"][0]["root"]
        found = {}

        def walk(m):
            name = m.get("name") or ""
            if name.startswith("frame_icon_teamname_") and name[-1].isdigit() and "_" not in name[20:]:
                found[int(name[-1])] = (tuple(m["pos"][:2]), tuple(m["size"][:2]))
            for c in m.get("children", []):
                walk(c)
        walk(root)
        self.assertEqual(found, {s: (p, (sb.PLATE_W, sb.PLATE_H)) for s, p in sb.PLATES.items()})


if __name__ == "__main__":
    unittest.main()
