"""Tests of the match's cut-in words (resgen.matchwords) as the layouts place
them: each member is the size of the picture drawn for it, the passive-skill
captions stay on their white plate left of the "!", and the end banner's two
words stand clear of the ball and the crown between them; and the match
menu's stage card, whose title plate keeps clear of the start panel and the
name plates in both its looks. Run by tools/test
with the other resgen tests (after tools/make-res has drawn res/)."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from resgen import matchwords, text  # noqa: E402
from test_word_pictures import layout_root, members, picture_of, read_png  # noqa: E402

CUTINS = ("battle_action_kick", "battle_action_goal", "battle_action_end", "battle_action_passive")


def placed(name):
    """Each sprite of a cut-in layout by name: (member, x of its left edge, x of its right edge)."""
    out = {}
    for m, x, _ in members(layout_root(name)):
        if m.get("kind") == "CCSprite":
            w, ax = m["size"][0], m.get("anchor", [0.5, 0.5])[0]
            out[m["name"]] = (m, x - w * ax, x + w * (1 - ax))
    return out


@unittest.skipUnless(os.access(text.tool(), os.X_OK), "text-raster is not built")
class CutInWords(unittest.TestCase):
    def test_every_word_member_is_the_size_of_its_picture(self):
        seen = set()
        for layout in CUTINS:
            for m, _, _ in placed(layout).values():
                picture = picture_of(m)
                base = os.path.basename(picture)[:-4]
                if base not in matchwords.WORDS:
                    continue
                seen.add(base)
                with self.subTest(member=m["name"]):
                    w, h, _ = read_png(picture)
                    self.assertEqual(tuple(m["size"][:2]), (w, h))
                    self.assertEqual((w, h), matchwords.size(base))
        self.assertEqual(seen, set(matchwords.WORDS), "every word is laid out by a cut-in")

    def test_the_words_are_chinese(self):
        for name, (word, *_rest) in matchwords.WORDS.items():
            with self.subTest(name):
                self.assertTrue(all(ord(c) > 0x2e80 or c == "!" for c in word), word)

    def test_a_passive_caption_stays_on_its_plate_left_of_the_exclamation(self):
        p = placed("battle_action_passive")
        _, plate_left, plate_right = p["bg_passive_whitebg"]
        _, mark_left, _ = p["bg_passive_exclamation"]
        for name in matchwords.PASSIVES:
            with self.subTest(name):
                _, left, right = p["bg_passive_" + name]
                self.assertGreaterEqual(left, plate_left + 4)
                self.assertLessEqual(right, min(mark_left, plate_right))

    def test_the_end_banners_words_stand_clear_of_the_middle(self):
        p = placed("battle_action_end")
        # The ball and the crown sit between the words, which keep their rest positions of the timeline.
        for you, result, middle in (("bg_end_win_you", "bg_end_win_win", ("bg_end_win_ball", "bg_end_win_crown")),
                                    ("bg_end_loss_you", "bg_end_loss_loss", ("bg_end_loss_crown",))):
            with self.subTest(result):
                _, _, you_right = p[you]
                _, result_left, result_right = p[result]
                self.assertLessEqual(you_right, min(p[m][1] for m in middle) + 8)
                self.assertGreaterEqual(result_left, max(p[m][2] for m in middle) - 8)
                self.assertLessEqual(result_right, 960)


class StageCard(unittest.TestCase):
    # The screen mirrors an even card: the start panel's frame to x 157 (turned over), the name
    # plates' frame to x 492 and the texts' frame 8 to the left.
    EVEN = {"frame_frameclub_button": 157, "frame_frameclub_rolename": 492}

    def test_the_title_plate_keeps_clear_of_the_start_panel_and_the_name_plates(self):
        frames = {m["name"]: (m, x) for m, x, _ in members(layout_root("match_country_selection"))}
        plate = next(m["size"][0] for m, _, _ in members(layout_root("universal_rolename_selection"))
                     if m["name"] == "bg_rolename_plate")
        panel = frames["bg_frameclub_button"][0]["size"][0]
        for look in ("odd", "even"):
            def x_of(name):
                if look == "odd":
                    return frames[name][1]
                return self.EVEN.get(name, frames[name][1] - (8 if name == "frame_framecountry_fonts" else 0))
            button, names = x_of("frame_frameclub_button"), x_of("frame_frameclub_rolename")
            for demand in ("frame_frameclub_demand", "frame_framecountry_demand"):
                with self.subTest(look=look, plate=demand):
                    m, x = frames[demand]
                    x += x_of("frame_framecountry_fonts") - frames["frame_framecountry_fonts"][1]
                    left, right = x - m["size"][0] / 2.0, x + m["size"][0] / 2.0
                    for other_left, other_right in ((button - panel / 2.0, button + panel / 2.0),
                                                    (names - plate / 2.0, names + plate / 2.0)):
                        self.assertTrue(right <= other_left or left >= other_right,
                                        "%g..%g meets %g..%g" % (left, right, other_left, other_right))


if __name__ == "__main__":
    unittest.main()
