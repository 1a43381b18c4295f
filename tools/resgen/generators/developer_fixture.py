"""Writes tests/fixtures/developer.json: the desktop script (login, hub, match
answers) with a small record for each of the developer panel's direct
commands, the connection test's activity stage and the campaign prepare."""
import json
import os

from resgen.paths import REPO

WRITES = ["tests/fixtures/developer.json"]


def ok(**fields):
    return {"retval": fields or {"ok": 1}}

developer = {
    "cards.getRoleCardEquips": ok(card_id=2, equips=[1, 0, 0, 0]),
    "equip.equip": ok(cid=2, eid=1, pos=1),
    "equip.getList": {"retval": [{"id": 2010001, "uuid": 1, "attrs": [1], "belong": 0}]},
    "equip.getEquipInfo": ok(idx=9, id=2010001),
    "cards.intsy": ok(idx=2, intsylv=1),
    "test.addCard": {"retval": [{"id": 5410003, "uuid": 501, "lv": 1}]},
    "card.cardlvup": ok(idx=501, lv=40),
    "card.awake": ok(idx=15, awakeLevel=1),
    "card.cardmaxlv": ok(idx=15, maxlv=60),
    "test.addenergy": ok(energy={"count": 70, "max": 60}),
    "test.costenergy": ok(energy={"count": 0, "max": 60}),
    "test.addRandomCard": {"retval": [{"id": 1140001, "uuid": 502, "lv": 1}]},
    "formation.getFormationRoles": ok(fid=433),
    "test.addRandomEquip": {"retval": [{"id": 2010001, "uuid": 503, "attrs": [2], "belong": 0}]},
    "test.addItem": ok(quantity=10),
    "test.addCrystal": ok(crystal=1100),
    "test.addGold": ok(gold=11000),
    "test.skipLevel": ok(id=11102009),
    "test.sendMail": ok(id=10001),
    "test.costTwoEnergy": ok(energy={"count": 48, "max": 60}),
    "test.addExpCard": {"retval": [{"id": 7000002, "uuid": 504, "lv": 1}]},
    "test.lvUp": ok(lv=10),
    "card.guideLottery": ok(id=4120001, uuid=505),
    "test.addexp": ok(exp=14900),
    "test.finishAllGuide": ok(),
    "formation.changePos": ok(pos=1, cid=12),
    "test.formlvup": ok(formid=442, lv=2),
    "cards.eat": ok(idx=1, exp=300),
    "gameuser.getlvexp": ok(lv=9, exp=400),
    "level.startActLevel": ok(id=1, flag=1, enemy={"tname": "测试对手", "power": 280}),
    # The header, bicycle-kick and juggling games' report, with or without a card.
    "train.minigame": ok(currentLevel=1, currentExp=30),
}


def run():
    with open(os.path.join(REPO, "tests/fixtures/desktop.json"), encoding="utf-8") as f:
        desktop = json.load(f)
    answers = dict(desktop["answers"])
    for cmd, reply in developer.items():
        answers.setdefault(cmd, reply)
    desktop["answers"] = answers
    with open(os.path.join(REPO, "tests/fixtures/developer.json"), "w", encoding="utf-8") as f:
        f.write(json.dumps(desktop, ensure_ascii=False, indent=1) + "\n")
