"""Writes the campaign's sample game data into res/settings/: the stage files
and stage indexes of countries 101 and 102 in the three degrees, the ten
activity stages, the progress boxes' rewards, the daily quests, and the world
map tables (country lists and the ten stage buttons of each of the 35
countries). Our own content, drawn from a fixed seed so a rerun writes the
same files."""

import json
import math
import os
import random
import statistics

from resgen import paths, stage_buttons

WRITES = ["res/settings/dailyQuest.json", "res/settings/levelDropAndRewardInfo.json", "res/settings/stage/*.json",
          "res/settings/worldmap/*.json"]

ROOT = os.path.join(paths.RES, "settings")
rng = random.Random(20261227)

CONTINENTS = {c: [c * 100 + n for n in range((c - 1) * 7 + 1, c * 7 + 1)] for c in range(1, 6)}
STAGE_COUNTRIES = [101, 102]
CLUBS = ["北岸联", "红港竞技", "青山流浪者", "白桥城", "金沙海员", "铁门矿工", "风谷联合", "石湾体育",
         "雪原猎鹰", "东渡码头", "南湖之星", "老城工人", "高地骑士", "蓝湾水手", "松林少年", "黑河铁路",
         "晨曦学院", "赤岩炮手", "银港航运", "北塔皇家"]
NATIONS = {101: "绿野国家队", 102: "蓝海国家队"}
FORMATIONS = [433, 442, 352, 532, 451, 541, 424, 343]
POSITIONS = ["LW", "CF", "RW", "LM", "CM", "RM", "LB", "CB", "CB", "RB", "GK"]
FAMILY = ["王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙"]
GIVEN = ["伟", "强", "磊", "军", "洋", "勇", "杰", "涛", "明", "超", "亮", "斌"]


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, separators=(", ", ": "))
        f.write("\n")


def stage_id(degree, country, index):
    return int("1%d%d%03d" % (degree, country, index))


def stage(name, degree, rank, level):
    strength = 300 + degree * 150 + rank * 25
    return {"sample": True, "name": name, "resId": 11101001 + rng.randrange(20), "gs": strength,
            "formation": rng.choice(FORMATIONS), "desc": "%s，第%d难度的对手。" % (name, degree),
            "power": 4 + degree, "exp": 40 + 10 * degree + 5 * rank, "gold": 300 + 100 * degree + 20 * rank,
            "level": level}


def write_stages():
    index = {}
    for degree in (1, 2, 3):
        order, nations = [], []
        for ci, country in enumerate(STAGE_COUNTRIES):
            ids = []
            for k in range(1, 11):
                sid = stage_id(degree, country, k)
                rank = ci * 10 + k
                write("stage/stage_%d.json" % sid, stage(CLUBS[(rank - 1) % len(CLUBS)], degree, rank,
                                                         (degree - 1) * 5 + 1))
                ids.append(sid)
            nid = stage_id(degree, country, 11)
            write("stage/stage_%d.json" % nid, stage(NATIONS[country], degree, ci * 10 + 11, (degree - 1) * 5 + 2))
            nations.append(nid)
            order += ids
            index.setdefault("1", {}).setdefault(str(country), {})[str(degree)] = ids
        write("stage/stageIndex_%d.json" % degree, order)
        write("stage/countryIndex_%d.json" % degree, nations)
    write("stage/stageIndex.json", index)


def write_activity_stages():
    for tier in range(1, 6):
        for kind in (1, 2):
            sid = int("2%d%d0%d00%d" % (tier, kind, tier, tier))
            name = ("%s挑战赛" if kind == 1 else "%s国家队挑战") % CLUBS[tier * 2]
            rec = stage(name, min(tier, 3), tier * 5, tier * 5)
            rec["stageId"] = sid
            for slot, pos in enumerate(POSITIONS, 1):
                rec["enemy_%02d" % slot] = [pos, 3110000 + slot, rng.choice(FAMILY) + rng.choice(GIVEN)]
            write("stage/stage_%d.json" % sid, rec)


def write_rewards_and_quests():
    write("levelDropAndRewardInfo.json", {"sample": True, "lvProgressAward": [
        {"gold": 5000, "exp": 200, "crystal": 10},
        {"gold": 10000, "exp": 400, "crystal": 20},
        {"gold": 20000, "exp": 800, "crystal": 50}]})
    # One quest per screen the daily quest list sends the player to, in the list's go order:
    # world tour, stage map, card draw, training, arena, treble, world champion, stadium,
    # world tour again, star training.
    quests = [("完成3场联赛", 3, 50, 20), ("挑战2次大洲关卡", 2, 30, 10), ("抽取1次球员", 1, 60, 20),
              ("训练1次球员", 1, 20, 10), ("进行2次竞技场挑战", 2, 40, 15), ("挑战1次三冠王", 1, 30, 10),
              ("挑战1次世界冠军", 1, 30, 10), ("升级1次球场技能", 1, 20, 10), ("完成5场联赛", 5, 80, 20),
              ("进行1次球员特训", 1, 30, 15)]
    kinds = ("gold", "crystal", "energy")
    write("dailyQuest.json", {"sample": True,
                              "quest": [{"name": n, "times": t, "exp": e,
                                         "award": {kinds[i % 3]: 1000 * (i + 1) if i % 3 == 0 else 10 + 5 * i},
                                         "activeness": a} for i, (n, t, e, a) in enumerate(quests)],
                              "activenessAward": [{"award": {"gold": g, "crystal": c}}
                                                  for g, c in ((5000, 0), (10000, 10), (20000, 20), (30000, 50))]})


# ---- world map ----

X0, X1, Y0, Y1 = 21, 205, -222, -27
GIVEN_ROWS = {
    101: [(58, -135, 4), (75, -81, 3), (118, -58, 3), (153, -53, 2), (184, -64, 1), (187, -105, 1), (148, -94, 3),
          (117, -118, 3), (164, -139, 4), (189, -172, 4)],
    535: [(61, -39, 4), (88, -67, 4), (60, -103, 4), (136, -76, 1), (105, -118, 4), (147, -132, 2), (189, -147, 2),
          (137, -169, 1), (82, -153, 3), (43, -174, 1)],
}
STYLE_COUNTS = {1: 173, 2: 58, 3: 63, 4: 56}
# Countries whose first button stands on an edge of the frame, so the table spans the whole frame.
EDGE_STARTS = {208: (X0, -120), 209: (X1, -100), 210: (110, Y0), 211: (100, Y1)}


def step_length():
    r = rng.random()
    if r < 0.5:
        return rng.uniform(32, 43)
    if r < 0.9:
        return rng.uniform(43, 58)
    return rng.uniform(58, 98)


def fitting_style(row, x, y, pool):
    """A label style left in `pool` for a button at (x, y) after `row` that covers no crest or name, or None."""
    for s in sorted((s for s in pool if pool[s]), key=lambda s: -pool[s] * rng.random()):
        if not stage_buttons.clashes(row + [(x, y, s)], len(row)):
            return s
    return None


def walk(start, pool):
    """Ten buttons from `start`, each a step of the table's lengths from the last, with label styles from `pool`
    that keep names and crests apart; None when the walk gets stuck."""
    s = fitting_style([], start[0], start[1], pool)
    if s is None:
        return None
    row = [(start[0], start[1], s)]
    pool[s] -= 1
    while len(row) < 10:
        for _ in range(400):
            d, a = step_length(), rng.uniform(0, 2 * math.pi)
            x, y = round(row[-1][0] + d * math.cos(a)), round(row[-1][1] + d * math.sin(a))
            if not (X0 <= x <= X1 and Y0 <= y <= Y1):
                continue
            if not 30 <= math.dist(row[-1][:2], (x, y)) <= 102:
                continue
            if any(math.dist(p[:2], (x, y)) < 28 for p in row[:-1]):
                continue
            s = fitting_style(row, x, y, pool)
            if s is None:
                continue
            row.append((x, y, s))
            pool[s] -= 1
            break
        else:
            for _, _, s in row:
                pool[s] += 1
            return None
    return row


def write_worldmap():
    all_ids = [c for cs in CONTINENTS.values() for c in cs]
    pool = dict(STYLE_COUNTS)
    for row in GIVEN_ROWS.values():
        for _, _, s in row:
            pool[s] -= 1
    table = {}
    for c in all_ids:
        if c in GIVEN_ROWS:
            table[c] = [list(e) for e in GIVEN_ROWS[c]]
            continue
        for _ in range(200):
            row = walk(EDGE_STARTS.get(c) or (rng.randint(40, 185), rng.randint(-200, -45)), pool)
            if row:
                break
        else:
            return None, None
        table[c] = [[x, y, s] for x, y, s in row]
    dists = [math.dist(r[k][:2], r[k + 1][:2]) for r in table.values() for k in range(9)]
    return table, statistics.median(dists)


# ---- every other country's stages (the match road) ----

def write_every_country():
    """The club stages and the national stage of the other 33 countries in the three degrees, from a seed of
    their own so that the stages above stay as they are; then the stage indexes list all 35 countries."""
    own = random.Random(20261228)
    index = json.load(open(os.path.join(ROOT, "stage/stageIndex.json"), encoding="utf-8"))
    for degree in (1, 2, 3):
        order = json.load(open(os.path.join(ROOT, "stage/stageIndex_%d.json" % degree), encoding="utf-8"))
        nations = json.load(open(os.path.join(ROOT, "stage/countryIndex_%d.json" % degree), encoding="utf-8"))
        for continent, countries in CONTINENTS.items():
            for country in countries:
                if country in STAGE_COUNTRIES:
                    continue
                ids = []
                rank0 = (countries.index(country) + (continent - 1) * 7) * 10
                for k in range(1, 11):
                    sid = stage_id(degree, country, k)
                    name = own.choice(CLUBS[:10]) + own.choice(["联", "竞技", "城", "体育", "流浪者", "队"])
                    rec = stage(name, degree, rank0 + k, (degree - 1) * 5 + continent * 3 - 2)
                    rec["resId"] = 11101001 + own.randrange(20)
                    rec["formation"] = own.choice(FORMATIONS)
                    write("stage/stage_%d.json" % sid, rec)
                    ids.append(sid)
                nid = stage_id(degree, country, 11)
                rec = stage("%d号国家队" % country, degree, rank0 + 11, (degree - 1) * 5 + continent * 3 - 1)
                rec["resId"] = 11101001 + own.randrange(20)
                write("stage/stage_%d.json" % nid, rec)
                order += ids
                nations.append(nid)
                index.setdefault(str(continent), {}).setdefault(str(country), {})[str(degree)] = ids
        write("stage/stageIndex_%d.json" % degree, order)
        write("stage/countryIndex_%d.json" % degree, nations)
    write("stage/stageIndex.json", index)


def run():
    write_stages()
    write_activity_stages()
    write_rewards_and_quests()
    while True:
        table, median = write_worldmap()
        if table and abs(median - 43) <= 0.5:
            break
    write("worldmap/countryIndex.json", {str(k): v for k, v in CONTINENTS.items()})
    write("worldmap/countryIndex1.json", [c for cs in CONTINENTS.values() for c in cs])
    write("worldmap/worldmap.json", {str(k): v for k, v in table.items()})
    write_every_country()
