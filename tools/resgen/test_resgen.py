"""Tests of the pipeline's owner and order checks, the description writer and
the words in the system font. Run by tools/test:
    RESGEN_TEXT_RASTER=build/asan/tests/text-raster python3 -m unittest discover -s tools/resgen"""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from resgen import layout, pipeline, text  # noqa: E402


def decl(reads=(), writes=(), keeps=()):
    return {"reads": list(reads), "writes": list(writes), "keeps": list(keeps)}


class OwnersAndOrder(unittest.TestCase):
    def faults(self, decls, events):
        names = list(decls)
        results = {n: {"events": events.get(n, [])} for n in names}
        return pipeline.check(names, decls, results)[0]

    def test_runs_are_judged_by_their_reads_and_writes(self):
        cases = [
            ("clean", {"a": decl(writes=["x/*"]), "b": decl(reads=["x/1"], writes=["y"])},
             {"a": [("W", "x/1", 1)], "b": [("R", "x/1", 2), ("W", "y", 3)]}, None),
            ("two owners", {"a": decl(writes=["x"]), "b": decl(writes=["x"])},
             {"a": [("W", "x", 1)], "b": [("W", "x", 2)]}, "a and b both write x"),
            ("undeclared write", {"a": decl(writes=["x/*"])}, {"a": [("W", "y/1", 1)]},
             "a writes y/1, which its WRITES do not name"),
            ("undeclared read", {"a": decl(writes=["x"]), "b": decl(writes=["y"])},
             {"a": [("W", "x", 1)], "b": [("R", "x", 2), ("W", "y", 3)]},
             "b reads x (written by a), which its READS do not name"),
            ("reader before writer", {"a": decl(reads=["x"], writes=["y"]), "b": decl(writes=["x"])},
             {"a": [("R", "x", 1), ("W", "y", 2)], "b": [("W", "x", 3)]}, "a reads x, which b writes later"),
            ("read before the write in time", {"a": decl(writes=["x"]), "b": decl(reads=["x"], writes=["y"])},
             {"a": [("W", "x", 5)], "b": [("R", "x", 1), ("W", "y", 2)]}, "b read x before a wrote it"),
            ("own last output", {"a": decl(writes=["x"])}, {"a": [("R", "x", 1), ("W", "x", 2)]},
             "a reads its own x before writing it"),
            ("own last output, kept", {"a": decl(writes=["x"], keeps=["x"])},
             {"a": [("R", "x", 1), ("W", "x", 2)]}, None),
            ("own output after writing it", {"a": decl(writes=["x"])}, {"a": [("W", "x", 1), ("R", "x", 2)]}, None),
            ("sources are free to read", {"a": decl(writes=["y"])}, {"a": [("R", "src", 1), ("W", "y", 2)]}, None),
        ]
        for name, decls, events, fault in cases:
            with self.subTest(name):
                faults = self.faults(decls, events)
                if fault is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(fault, faults[0])

    def test_a_file_nothing_wrote_where_a_generator_writes_is_left_over(self):
        decls = {"a": decl(writes=["res/a/*"])}
        files = ["res/a/new.png", "res/a/old.png", "res/a/placeholder.png", "res/hand.png"]
        faults = pipeline.leftovers(decls, {"res/a/new.png": "a"}, {"res/a/placeholder.png": "x.json"}, files)
        self.assertEqual(len(faults), 1)
        self.assertIn("res/a/old.png", faults[0])

    def test_a_reader_waits_for_the_writers_of_what_it_reads(self):
        decls = {"a": decl(writes=["res/a/*"]), "b": decl(writes=["res/b.json"]),
                 "c": decl(reads=["res/a/x.png"], writes=["res/c/*"])}
        deps = pipeline.dependencies(list(decls), decls)
        self.assertEqual(deps, {"a": [], "b": [], "c": ["a"]})

    def test_the_fixture_writes_documents_and_what_a_description_names(self):
        desc = {"documents": [{"uri": "res/ui/a.ccb", "binary": "res/ui/a.ccbi"}],
                "pictures": [{"uri": "res/ui/p.png", "w": 1, "h": 1}],
                "sheets": [{"uri": "res/ui/s.plist", "frames": []}]}
        docs, drawn = pipeline.fixture_outputs(desc)
        self.assertEqual(docs, ["res/ui/a.ccb", "res/ui/a.ccbi"])
        self.assertEqual(drawn, ["res/ui/p.png", "res/ui/s.plist", "res/ui/s.png"])


class Descriptions(unittest.TestCase):
    def test_members_are_written_in_one_key_order(self):
        child = {"children": [], "size": [1, 2, 0], "name": "b", "kind": "CCSprite", "visible": False}
        root = {"children": [child], "name": None, "pos": [0, 0, 0], "kind": "CCNode", "zExtra": 1}
        with tempfile.TemporaryDirectory() as tmp:
            old = layout.LAYOUTS
            layout.LAYOUTS = tmp
            try:
                layout.write("t", {"documents": [layout.document("t", root)], "pictures": []})
                with open(os.path.join(tmp, "t.json"), encoding="utf-8") as f:
                    out = json.load(f)["documents"][0]["root"]
            finally:
                layout.LAYOUTS = old
        self.assertEqual(list(out), ["kind", "pos", "children", "zExtra"])
        self.assertEqual(list(out["children"][0]), ["kind", "name", "size", "visible"])

    def test_builders_give_positions_their_way_and_buttons_their_looks(self):
        self.assertEqual(layout.design.node("n", 3, 4)["pos"], [3, 4, 1])
        self.assertEqual(layout.editor.node("n", 3, 4)["pos"], [3, 4, 0])
        frames = layout.editor.button("b", "d/bt", 0, 0, 10, 10)["frames"]
        self.assertEqual(frames["disabledSpriteFrame"], ["", "d/bt_d.png"])
        none = layout.Builders(layout.DESIGN, folder="m/", disabled=None).button("b", "bt", 0, 0, 10, 10)["frames"]
        self.assertEqual(none["normalSpriteFrame"], ["", "m/bt_n.png"])
        self.assertEqual(none["disabledSpriteFrame"], ["", ""])

    def test_pictures_take_the_size_of_the_first_or_last_member_that_names_them(self):
        root = layout.editor.widget("w", [layout.editor.sprite(None, "p.png", 0, 0, 10, 20),
                                          layout.editor.sprite(None, "p.png", 0, 0, 30, 40),
                                          layout.editor.switch("s", "sheet.plist", 0, 0, 5, 5)])
        self.assertEqual(layout.pictures_of(root), [("p.png", 30, 40)])
        self.assertEqual(layout.pictures_of(root, first=True), [("p.png", 10, 20)])


@unittest.skipUnless(os.access(text.tool(), os.X_OK), "text-raster is not built")
class Words(unittest.TestCase):
    def test_chinese_words_are_drawn_and_outlined(self):
        w, h, pixel = text.word("开始", 24, fill=(255, 255, 255))
        inked = [pixel(x, y) for y in range(h) for x in range(w) if pixel(x, y)[3]]
        self.assertTrue(inked, "no glyph drawn")
        self.assertTrue(all(p[:3] == (255, 255, 255) for p in inked))
        ow, oh, outlined = text.word("开始", 24, fill=(255, 255, 255), edge=(200, 0, 0), outline=2)
        self.assertEqual((ow, oh), (w + 4, h + 4))
        edges = [outlined(x, y) for y in range(oh) for x in range(ow) if outlined(x, y)[:3] == (200, 0, 0)]
        self.assertTrue(edges, "no outline drawn")

    def test_a_longer_line_is_wider_and_a_fitted_word_stays_in_its_box(self):
        self.assertGreater(text.word("开始比赛", 24, (0, 0, 0))[0], text.word("开始", 24, (0, 0, 0))[0])
        pixel = text.fitted("足球经理", 60, 20, (255, 255, 255))
        self.assertTrue(any(pixel(x, y)[3] for y in range(20) for x in range(60)))
        self.assertEqual(pixel(-1, 5), text.CLEAR)


if __name__ == "__main__":
    unittest.main()
