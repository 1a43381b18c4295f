"""Writes the layouts of the crossing and juggling games into tools/layouts/
(the upright timing bar "stadium_games_4", the juggling panel "games_4") and
draws their pictures and the juggler's sheet "Battle_games.plist" (Wait_LD,
Juggling_LD) into res/.

Builds on games' helpers; positions are the layout editor's (y grows
upward), so the bar's marker at editor y = -v sits at node y = v."""
from resgen.generators import games as g

WRITES = ["tools/layouts/stadium_games_4.json", "tools/layouts/games_4.json", "res/res/ui/Resources/games_4/*",
          "res/res/roles/Battle_games.png"]

G4 = "games_4/"
BAR_W, BAR_H, BAR_TOP = 36, 450, 10  # the picture reaches from node y -10 to 440


def bar_layout():
    # The bar hangs from (0, 0), the marker's zero; the window (330 to 430)
    # and the juggling target (390) are painted on it. The bar's node sits
    # 470 above the game's content frame so that its travel stays on screen.
    bar = g.node("frame_games_4_bar", -80, 470, [
        g.sprite(None, G4 + "bg_games_4_bar.png", 0, BAR_TOP, BAR_W, BAR_H, anchor=(0.5, 1)),
        g.node("frame_games_4_bottom", 0, 0),
        g.node("frame_games_4_top", 0, 0, [
            g.sprite(None, G4 + "frame_games_4_pointer.png", -30, 0, 24, 24),
            g.sprite("frame_games_4_top_ball", g.G1 + "bg_games_ball.png", 0, 0, 30, 30)]),
        *g.round_button("bt_games_4_football", "bt_games_4_football_s", g.G1 + "bt_games_football.png",
                        760, -450)])
    root = {"kind": "CCNode", "name": "stadium_games_4", "size": [0, 0, 0], "children": [bar]}
    g.write("stadium_games_4", g.doc("stadium_games_4", root))


def panel_layout():
    root = g.layer("games_4", [
        g.sprite(None, g.G1 + "bg_games_1_score.png", 480, 590, 180, 60),
        {"kind": "CCLabelBMFont", "name": "font_games_4_time", "pos": [480, 590, 0], "size": [120, 40, 0],
         "props": {"fntFile": "battle/font_battle_score.fnt", "string": "00", "color": [255, 255, 255],
                   "opacity": 255}},
        g.node("frame_games_4_content", 160, 90),
        g.close_button("bt_games_4_close", 910, 590)])
    desc = g.doc("games_4", root)
    desc["sheets"] = [{"uri": "res/roles/Battle_games.plist",
                       "frames": [{"name": "%s_LD_%02d.png" % (a, k), "w": 64, "h": 96}
                                  for a in ("Wait", "Juggling") for k in range(1, 7)]}]
    g.write("games_4", desc)


def bar_picture(x, y):
    v = y - BAR_TOP  # the marker's node y at this row
    edge = x < 3 or x >= BAR_W - 3
    if edge:
        return (30, 40, 30, 255)
    if abs(v - 390) < 2:
        return (255, 255, 255, 255)
    if 360 <= v < 430:
        return (70, 200, 80, 255)
    if 330 < v < 360:
        return (240, 200, 40, 255)
    return (20, 90, 40, 220)


def pointer(x, y):
    # A white arrow pointing at the bar, on the right.
    return (255, 255, 255, 255) if abs(y - 12) <= x / 2 else g.CLEAR


def juggler(x, y):
    """Six waiting frames, then six of a kick-up: the right foot rises to the
    ball and comes down. A red shirt, white shorts, black boots."""
    k, lx = divmod(x, 64)
    kicking = k >= 6
    lift = [0, 10, 22, 30, 20, 8][k % 6] if kicking else 0
    sway = (k % 3) - 1 if not kicking else 0
    cx = 32 + sway
    if (lx - cx) ** 2 + (y - 14) ** 2 <= 81:
        return (235, 190, 150, 255) if y > 9 else (40, 25, 15, 255)
    if 24 <= y < 54 and abs(lx - cx) <= 11:
        return (200, 30, 40, 255) if abs(lx - cx) > 2 or y > 30 else (255, 255, 255, 255)
    if 26 <= y < 50 and 11 < abs(lx - cx) <= 15:
        return (235, 190, 150, 255)
    if 54 <= y < 66 and abs(lx - cx) <= 11:
        return (250, 250, 250, 255)
    left = 66 <= y < 92 and cx - 10 <= lx < cx - 3
    foot_y = 92 - lift
    right = 66 <= y < foot_y and cx + 3 <= lx < cx + 10 + lift // 3
    if left or right:
        boot = y >= 86 if left else y >= foot_y - 6
        return (20, 20, 20, 255) if boot else (200, 30, 40, 255)
    return g.CLEAR


def pictures():
    g.png(g.UI + G4 + "bg_games_4_bar.png", BAR_W, BAR_H, bar_picture)
    g.png(g.UI + G4 + "frame_games_4_pointer.png", 24, 24, pointer)
    g.png("res/roles/Battle_games.png", 64 * 12, 96, juggler)


def run():
    bar_layout()
    panel_layout()
    pictures()
