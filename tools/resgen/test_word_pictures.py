"""Tests of the word pictures (resgen.wordplates) and of pictures that must
meet or keep apart on the screen: the guide's right hand on its arm's cuff
in every pose of the figure's timeline, the reward tile inside the lottery
wheel's 88-pixel pitch (so that no neighbour covers the winning highlight),
the card draw's crank on its machine, clear of the tile's texts, and the
texts that screens write on panels standing out from them, the training
centre's panel clear of its tiles and the training result's effect panel
clear of the result's rows. Run by
tools/test with the other resgen tests (after tools/make-res has drawn res/)."""
import functools
import json
import math
import os
import struct
import sys
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from resgen import paths, text  # noqa: E402
from resgen import wordplates as wp  # noqa: E402

UI = os.path.join(paths.RES, "res/ui/Resources")


@functools.lru_cache(maxsize=None)
def read_png(path):
    """(w, h, rgba bytes) of an 8-bit RGBA picture."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", chunk[:10])
            assert (depth, colour) == (8, 6), path
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + n
    raw, stride, out, prev = zlib.decompress(idat), w * 4, bytearray(), bytearray(w * 4)
    for y in range(h):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a, b, c = line[i - 4] if i >= 4 else 0, prev[i], prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    return w, h, bytes(out)


def ink(path, least=128):
    """The points (x, y) of a picture whose alpha is at least `least`."""
    w, h, px = read_png(path)
    return w, h, [(x, y) for y in range(h) for x in range(w) if px[(y * w + x) * 4 + 3] >= least]


def members(m, x=0, y=0, shown=False):
    """Every member of a layout with its position summed from the root (editor positions, y up),
    or with `shown` only those shown at build. A sprite's children count from its bottom-left
    corner, as the layout editor places them."""
    if shown and m.get("visible") is False:
        return
    px, py = x + m.get("pos", [0, 0])[0], y + m.get("pos", [0, 0])[1]
    yield m, px, py
    cx, cy = px, py
    if m.get("kind") == "CCSprite":
        cx, cy = px - m["size"][0] / 2.0, py - m["size"][1] / 2.0
    for c in m.get("children", []):
        yield from members(c, cx, cy, shown)


def layout_root(name):
    with open(os.path.join(paths.LAYOUTS, name + ".json"), encoding="utf-8") as f:
        return json.load(f)["documents"][0]["root"]


def picture_of(m):
    frames = m.get("frames", {})
    frame = (frames.get("displayFrame") or frames.get("normalSpriteFrame") or ["", ""])[1]
    return os.path.join(UI, frame) if frame else None


@unittest.skipUnless(os.access(text.tool(), os.X_OK), "text-raster is not built")
class Words(unittest.TestCase):
    CASES = [("领取", 70, 28, 2), ("添加好友", 120, 44, 2), ("ID添加", 120, 44, 2), ("竞技场排名奖励", 420, 40, 2),
             ("?", 40, 40, 2), ("已签到", 58, 35, 1), ("仅限合同", 150, 26, 1)]

    def test_a_word_takes_the_largest_size_that_fits_its_box(self):
        for word, w, h, outline in self.CASES:
            with self.subTest(word):
                px = wp.size_for(word, w, h, outline)
                mw, mh, _, _ = text.mask(word, px)
                self.assertLessEqual(mw + 2 * outline, w)
                self.assertLessEqual(mh + 2 * outline, h)
                bw, bh, _, _ = text.mask(word, px + 1)
                self.assertTrue(bw + 2 * outline > w or bh + 2 * outline > h, "%d px would fit too" % (px + 1))

    def test_a_word_is_drawn_whole_in_the_middle_of_its_box(self):
        for word, w, h, outline in self.CASES:
            with self.subTest(word):
                draw = wp.lettering(word, w, h, (255, 255, 255), (0, 0, 0), outline)
                inked = [(x, y) for y in range(-4, h + 4) for x in range(-4, w + 4) if draw(x, y)[3]]
                xs, ys = [x for x, _ in inked], [y for _, y in inked]
                self.assertTrue(inked)
                self.assertGreaterEqual(min(xs), 0)
                self.assertGreaterEqual(min(ys), 0)
                self.assertLess(max(xs), w)
                self.assertLess(max(ys), h)
                self.assertLessEqual(abs(min(xs) - (w - 1 - max(xs))), 1)
                self.assertLessEqual(abs(min(ys) - (h - 1 - max(ys))), 1)

    def test_a_button_shows_its_caption_in_each_look(self):
        looks = {s: wp.button(120, 44, (60, 160, 70), "领取", s) for s in ("n", "s", "d")}

        def caption_rows(p):
            return [y for y in range(44) if any(p(x, y)[:3] == (255, 255, 255) for x in range(120))]

        def green(p):
            return sum(1 for y in range(44) for x in range(120) if p(x, y)[3] and p(x, y)[1] > p(x, y)[0] + 40)
        for state, p in looks.items():
            with self.subTest(state):
                self.assertTrue(caption_rows(p) if state != "d" else
                                [y for y in range(44) if any(p(x, y)[:3] == (225, 225, 225) for x in range(120))])
        self.assertEqual(caption_rows(looks["s"])[0], caption_rows(looks["n"])[0] + 1, "a pressed caption sinks")
        self.assertEqual(green(looks["d"]), 0, "a disabled button is grey")
        self.assertGreater(green(looks["n"]), 1000)


def turned(point, centre, position, degrees, scale):
    """A picture's point on the screen: about the picture's centre, scaled,
    turned clockwise (y grows downward) and moved to the node's position."""
    x, y = (point[0] - centre[0]) * scale[0] / 100.0, (point[1] - centre[1]) * scale[1] / 100.0
    a = math.radians(degrees)
    return (position[0] + x * math.cos(a) - y * math.sin(a), position[1] + x * math.sin(a) + y * math.cos(a))


class Pictures(unittest.TestCase):
    def test_the_guide_holds_her_hand_on_her_arm_in_every_pose(self):
        with open(os.path.join(paths.ACTIONS, "girl.json"), encoding="utf-8") as f:
            girl = json.load(f)
        aw, ah, _ = read_png(os.path.join(UI, "guide/girl_rightarm.png"))
        hw, hh, hand = ink(os.path.join(UI, "guide/girl_righthand.png"))
        for action, prefix in (("Girl_left", "guide_action_"), ("Girl_right", "guide_action_r_")):
            layers = girl[action]["layers"] if isinstance(girl[action], dict) else girl[action]
            by = {l["symbol"]: l["transitions"] for l in layers}
            arm, palm = by[prefix + "rightarm"], by[prefix + "righthand"]

            def at(channel, frame):
                keys = sorted(int(k) for k in channel)
                return channel[str(max([k for k in keys if k <= frame] or keys[:1]))]
            for frame in sorted(int(k) for k in arm["position"]):
                with self.subTest(action=action, frame=frame):
                    cuff = turned((aw / 2.0, ah), (aw / 2.0, ah / 2.0), at(arm["position"], frame),
                                  at(arm["rotation"], frame)[1], at(arm["scale"], frame))
                    spots = [turned((x + 0.5, y + 0.5), (hw / 2.0, hh / 2.0), at(palm["position"], frame),
                                    at(palm["rotation"], frame)[1], at(palm["scale"], frame)) for x, y in hand]
                    self.assertLess(min(math.hypot(sx - cuff[0], sy - cuff[1]) for sx, sy in spots), 4.0)

    def test_the_reward_tile_stays_inside_the_wheels_pitch(self):
        # The wheel sets its cells 88 apart; the highlight reaches 43 from its cell's middle, so what a later
        # cell draws over it must stay within 44 of its own.
        for m, x, y in members(layout_root("activity_giftsignin_selection"), shown=True):
            path = picture_of(m)
            if not path:
                continue
            with self.subTest(m["name"]):
                w, h, points = ink(path, least=24)
                for px, py in points:
                    self.assertLessEqual(abs(x + px - w / 2.0), 44, (px, py))
                    self.assertLessEqual(abs(-y + py - h / 2.0), 44, (px, py))

    def test_the_card_draws_crank_turns_on_its_machine_clear_of_the_texts(self):
        tile = list(members(layout_root("dealcenter_selection")))
        texts = [(x, y, m["size"][0], m["size"][1]) for m, x, y in tile if m["name"].startswith("font_dealcenter_")]
        for k in range(1, 5):
            with self.subTest(machine=k):
                machine = next((m, x, y) for m, x, y in tile if m["name"] == "frame_dealcenter_%d" % k)
                crank = next((m, x, y) for m, x, y in tile if m["name"] == "bg_dealcenter_knob_%d" % k)
                (mm, mx, my), (cm, cx, cy) = machine, crank
                r = cm["size"][0] / 2.0
                mw, mh, body = read_png(picture_of(mm))
                u, v = int(cx - (mx - mw / 2.0)), int((my + mh / 2.0) - cy)
                self.assertTrue(r <= u < mw - r and r <= v < mh - r, "the crank hangs off its machine")
                self.assertEqual(body[(v * mw + u) * 4 + 3], 255, "the crank's middle is off the machine's body")
                for tx, ty, tw, th in texts:
                    nx, ny = min(max(cx, tx - tw / 2.0), tx + tw / 2.0), min(max(cy, ty - th / 2.0), ty + th / 2.0)
                    self.assertGreater(math.hypot(nx - cx, ny - cy), r, "a text lies under the crank")

    def test_the_texts_screens_write_on_panels_stand_out_from_them(self):
        # (layout, panel picture, label, the colour the screen writes it in): light words had stood on light panels.
        amber, white, yellow, navy, green = (255, 183, 0), (255, 255, 255), (255, 228, 0), (16, 65, 93), (9, 134, 0)
        cases = [("universal_item_tips", "itemtips/bg_itemtips_panel.png", "font_itemtips_1", amber),
                 ("universal_item_tips", "itemtips/bg_itemtips_panel.png", "font_itemtips_2", white),
                 ("setting", "setting/bg_setting_panel.png", "font_setting_title", white),
                 ("setting", "setting/bg_setting_panel.png", "font_setting_version", navy),
                 ("universal_action_team_upgrade", "team_upgrade/bg_team_upgrade_panel.png", "font_team_upgrade_newlv",
                  yellow),
                 ("universal_action_team_upgrade", "team_upgrade/bg_team_upgrade_panel.png", "font_team_upgrade_l_1",
                  navy),
                 ("universal_action_team_upgrade", "team_upgrade/bg_team_upgrade_panel.png", "font_team_upgrade_r_1",
                  green)]

        def luminance(c):
            def channel(v):
                v /= 255.0
                return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
            return 0.2126 * channel(c[0]) + 0.7152 * channel(c[1]) + 0.0722 * channel(c[2])
        for name, frame, label, colour in cases:
            with self.subTest(label):
                siblings = {}

                def find(m):
                    kids = m.get("children", [])
                    if any(k.get("name") == label for k in kids):
                        siblings.update({key: k for k in kids for key in (k.get("name"), picture_of(k)) if key})
                    for k in kids:
                        find(k)
                find(layout_root(name))
                panel, text = siblings[os.path.join(UI, frame)], siblings[label]
                w, h, px = read_png(os.path.join(UI, frame))
                (dx, dy, kind), (tw, th) = [a - b for a, b in zip(text["pos"], panel["pos"])], text["size"][:2]
                cx, cy = w / 2.0 + dx, h / 2.0 + (dy if text["pos"][2] == 1 else -dy)  # kind 1 counts y downward
                under = [px[(y * w + x) * 4:(y * w + x) * 4 + 3] for y in range(int(cy - th / 2), int(cy + th / 2))
                         for x in range(int(cx - tw / 2), int(cx + tw / 2)) if px[(y * w + x) * 4 + 3] > 200]
                self.assertGreater(len(under), tw * th // 2, "the label is off its panel")
                back = [sum(c[i] for c in under) / float(len(under)) for i in range(3)]
                a, b = sorted((luminance(colour), luminance(back)))
                self.assertGreaterEqual((b + 0.05) / (a + 0.05), 3.0, "the words hardly stand out")

    def test_captions_show_whole_on_their_pictures(self):
        # (picture, the caption's colour, least glyph height): pixel-font words were once cut or hidden
        # under the medals' straps; a word must stand whole and centred on the opaque body.
        white, cream = (255, 255, 255), (255, 250, 235)
        cases = [("arena/bt_arena_rank_n.png", white, 20), ("arena/bt_arenasel_fightback_n.png", white, 12),
                 ("memorial/bt_memorial_achi_n.png", white, 20), ("train_action/bg_end_2.png", cream, 18),
                 ("train_action/bg_end_5.png", cream, 18), ("team_role/bg_teamrole_2_title.png", cream, 18),
                 ("team_equip/bg_teamequip_noequip.png", cream, 18), ("rank/icon_rank_2.png", (82, 84, 88), 12),
                 ("rank/icon_rankselect_3.png", (84, 52, 24), 10)]
        for frame, colour, tall in cases:
            with self.subTest(frame):
                w, h, px = read_png(os.path.join(UI, frame))

                def at(x, y):
                    return px[(y * w + x) * 4:(y * w + x) * 4 + 4]
                glyph = [(x, y) for y in range(h) for x in range(w)
                         if at(x, y)[3] == 255 and sum(abs(a - b) for a, b in zip(at(x, y), colour)) < 40]
                self.assertTrue(glyph, "no caption")
                xs, ys = [x for x, _ in glyph], [y for _, y in glyph]
                self.assertGreaterEqual(max(ys) - min(ys) + 1, tall, "the caption is cut or too small")
                self.assertLessEqual(abs(min(xs) - (w - 1 - max(xs))), max(3, w // 12), "the caption is off centre")
                for x, y in glyph:
                    for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
                        if 0 <= x + dx < w and 0 <= y + dy < h:
                            self.assertGreater(at(x + dx, y + dy)[3], 0, "the caption runs off its picture")


def box(m, x, y):
    """The rectangle (left, bottom, right, top) a sized member covers, centred on its position."""
    w, h = m["size"][0], m["size"][1]
    return x - w / 2.0, y - h / 2.0, x + w / 2.0, y + h / 2.0


def meet(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


ANCHORS = ("LT", "MT", "RT", "LM", "MM", "RM", "LB", "MB", "RB")


def chains(root):
    """Each member with its position (as `members`) and the names of it and its fathers."""
    up = {id(root): [root.get("name")]}
    for m, x, y in members(root):
        for c in m.get("children", []):
            up[id(c)] = up[id(m)] + [c.get("name")]
        yield m, x, y, up[id(m)]


class TrainingScreens(unittest.TestCase):
    def test_the_hubs_panel_leaves_every_tile_whole_on_the_screen(self):
        # The tiles rest 130 apart, the even ones 100 lower; the panel had covered half of the first one
        # and the clip of 960 had cut the last.
        hub = {m.get("name"): (m, x, y) for m, x, y in members(layout_root("train"))}
        holder = hub["frame_train_content"]
        panel = next(box(m, x, y) for m, x, y in members(layout_root("train"))
                     if picture_of(m) and picture_of(m).endswith("bg_train_L.png"))
        tile = [(m, x, y) for m, x, y in members(layout_root("train_selection"))
                if m.get("name") in ("bt_frametrain_button", "frame_frametrain_yellow")]
        self.assertEqual(len(tile), 2)
        for i in range(5):
            for m, x, y in tile:
                with self.subTest(tile=i + 1, member=m["name"]):
                    r = box(m, holder[1] + 130 * i + x, holder[2] - (100 if i % 2 else 0) + y)
                    self.assertFalse(meet(r, panel), "the panel covers it")
                    self.assertTrue(0 <= r[0] and r[2] <= 960 and 0 <= r[1] and r[3] <= 640, "cut by the screen")

    def test_the_results_effect_panel_keeps_clear_of_the_results_rows_and_levels(self):
        # The effect panel lies over the result on a stage of its own; its title ribbon had covered the
        # labels of the first two rows, its frame crossed the bars.
        effect = list(members(layout_root("train_action_third")))
        panel = next(box(m, x, y) for m, x, y in effect
                     if picture_of(m) and picture_of(m).endswith("bg_end_panel.png"))
        for n in range(2, 6):
            m, x, y = next(e for e in effect if e[0].get("name") == "bg_end_%d" % n)
            with self.subTest(ribbon=n):
                w, h, points = ink(picture_of(m), least=24)
                xs, ys = [x - w / 2.0 + px for px, _ in points], [y + h / 2.0 - py for _, py in points]
                self.assertTrue(meet((min(xs), min(ys), max(xs), max(ys)), panel))
                self.assertTrue(panel[0] <= min(xs) and max(xs) <= panel[2] and panel[1] <= min(ys)
                                and max(ys) <= panel[3], "the ribbon reaches out of its panel")
        for name in ("arrow", "frame_end_role", "frame_train_action_third_stars"):
            _, x, y = next(e for e in effect if e[0].get("name") == name)
            with self.subTest(name):
                self.assertTrue(panel[0] < x < panel[2] and panel[1] < y < panel[3], "out of its panel")
        # Both follow the same anchor code, so they stay apart on wider screens too.
        codes = lambda names: sorted(c for n in names for c in ANCHORS if c in (n or ""))
        holder = next(m for m, _, _ in effect if (m.get("name") or "").startswith("frame_train_action_third_"))
        self.assertEqual(codes([holder["name"]]), ["MM"])
        result = [(m, x, y, codes(up)) for m, x, y, up in chains(layout_root("train_finish"))
                  if m.get("size", [0, 0])[0] and m["size"][:2] != [960, 640]]
        self.assertGreater(len([m for m, _, _, _ in result if m.get("name", "").endswith("_name")]), 9)
        for m, x, y, code in result:
            with self.subTest(m.get("name") or picture_of(m)):
                self.assertFalse(meet(box(m, x, y), panel), "the effect panel lies over it")
                self.assertEqual(code, ["MM"], "it does not follow the effect panel")


if __name__ == "__main__":
    unittest.main()
