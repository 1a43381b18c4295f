"""Writes the tutorial's 28 step scripts into res/settings/guide/ (one JSON
list of steps per guide id, "guide%04d.json") from the building blocks every
guide is made of: the speech bubble, the pointer with its spotlight and hand,
the flash, the close pointer, the screen change and the settle pause. The
texts are the guide figure's (the player's secretary, who calls the player
master): dark blue, names of features, rewards and buttons in orange, written
here with {braces}. Output is committed; tools/make-res writes it."""
import json
import os
import sys

from resgen import paths

WRITES = ["res/settings/guide/guide*.json"]

ROOT = os.path.join(paths.RES, "settings", "guide")
FRAME = "res://res/special/frame_046.png"
HAND = "res://res/special/guide_hand.plist"
BLUE, ORANGE = "|cff10415d", "|cffff4800"
# lines -> (frame height, text y)
ROWS = {1: (70, -250), 2: (96, -260), 3: (116, -271), 4: (138, -280), 5: (158, -290)}
# bubble kinds: frame width, frame x, text x, text width, head, scale x
KINDS = {"wide": (358, 390, 238, 260, 2, 1), "narrow": (310, 410, 280, 230, 2, 1),
         "mirror": (330, 560, 445, 260, 1, -1), "broad": (440, 430, 230, 400, 2, 1)}


def mask(name):
    return "res://res/special/%s.png" % name


def colour(text):
    return BLUE + text.replace("{", ORANGE).replace("}", BLUE)


def pause(s=0.3):
    return [["forceWait", s]]


def frame(width, height, x=390):
    return ["showScale9Mode", None, FRAME, 64, 64, width, height, 14, 14, 25, 25, x, -240, 1]


TOO_LONG = []


def width(text):
    """The text's width in the 20-pixel font: 20 for a wide character, 11 for a narrow one."""
    plain = text.replace("{", "").replace("}", "")
    return sum(20 if ord(c) > 0x2000 else 11 for c in plain)


def bubble(text, lines, kind="wide", height=None, text_y=None):
    fw, fx, tx, tw, head, sx = KINDS[kind]
    # Each text fills its lines, with a character's room to spare on either side.
    w = width(text)
    if not ((lines - 1) * tw + 40 <= w <= lines * tw - 20):
        TOO_LONG.append("%d lines of %d: %s (%d)" % (lines, tw, text, w))
    h, ty = ROWS[lines]
    step = frame(fw, height or h, fx)
    step[-1] = sx
    return [step, ["showText", colour(text), tx, text_y or ty, tw, head], ["clearSprites"]]


def empty_frame(width=358, height=100, clear=True):
    return [frame(width, height)] + ([["clearSprites"]] if clear else [])


def hand_step(x, y, anchor="MM", above=False):
    return ["showSprite", None, HAND, 1, 20, x + 30, y + (-40 if above else 30), "bg", 0, anchor]


def point(image, x, y, k, waits, alpha=0.7, anchor="MM", hand=True, above=False, keep=False):
    """A pointer: spotlight (and hand), the waits, then both taken away."""
    steps = [["showTouchMask", mask(image), x, y, alpha, k, anchor]]
    if hand:
        steps.append(hand_step(x, y, anchor, above))
    steps += waits
    if not keep:
        steps += [["hideTouchMask"], ["clearSprites"]]
    return steps


def flash(image, x, y, k, alpha=0.7, hand=False):
    steps = [["showTouchMask", mask(image), x, y, alpha, k, "MM"]]
    if hand:
        steps.append(hand_step(x, y))
    steps.append(["hideTouchMask"])
    if hand:
        steps.append(["clearSprites"])
    return steps


def close(waits, y=29, x=928, clear=False):
    steps = [["showTouchMask", mask("mask64_r"), x, y, 0.7, 2, "MM"]] + waits + [["hideTouchMask"]]
    return steps + ([["clearSprites"]] if clear else [])


def wb(layout, member):
    return ["waitButton", layout, member]


def lock(layout, member):
    return ["lockButton", layout, member]


def mark(*ids):
    return [["triggerGuide", i] for i in ids]


RESUME = ["waitForResume"]
BACK = point("mask128_t", 180, 575, 1.3, [wb("battle_finish", "bt_balance_back")])
TO_MATCH_MAP = ["waitUI", "match_map"]
TO_VERSUS = ["waitUI", "battle_prepare_teaminfo"]


def start_pointer():
    return point("mask128_t", 720, 590, 2, [wb("match_map", "bt_main_start")])


def versus_pointer():
    return point("mask128_t", 712, 582, 2, [wb("battle_prepare_teaminfo", "bt_vs_start")])


def world_tour(pauses):
    """Main screen to the stage map, as guides 1, 5 and 12 walk it."""
    s = point("mask128", 70, 560, 2.5, [wb("mainui", "bt_mainui_task")], anchor="LB") + [RESUME]
    s += [lock("match", "bt_stage_close")]
    return s


G = {}

G[1] = (pause() + bubble("欢迎来到{足球经理}的世界！我是主人的私人秘书，以后就由我来帮主人熟悉这里吧！", 3)
        + bubble("先来认识一下球队的首发球员吧！{管理中心}里随时都能看到主人的阵容，球员、阵型和战术都在这里安排哦。", 4)
        + pause() + point("mask128", 170, 380, 2.4, [wb("mainui", "bt_mainui_team")])
        + [["waitUI", "team"], lock("team", "bt_managecenter_close"), RESUME]
        + pause() + bubble("这就是主人的首发阵容！", 1) + [lock("team", "bt_managecenter_q")]
        + pause() + bubble("接下来{世界巡回赛}就要开始了，第一场比赛马上开踢！", 2)
        + close([["unlockButton", "team", "bt_managecenter_close"], wb("team", "bt_managecenter_close")], clear=True)
        + [RESUME]
        + pause() + bubble("点击{比赛}按钮，所有的赛事都在这里，快去看看吧！", 2)
        + point("mask128", 70, 560, 2.5, [wb("mainui", "bt_mainui_task")], anchor="LB") + [RESUME]
        + [lock("match", "bt_stage_close")] + pause()
        + bubble("在{世界巡回赛}中获胜可以得到{球队经验}、{金币}和{球员卡}哦！主人一定要努力赢下每一场比赛，让球队越来越强吧！", 4)
        + point("mask128_s", 135, 350, 2.4, [["waitTap"], ["guidMatchChoice", "worldTourChallenge"]])
        + [lock("match_continents", "bt_continents_close"), ["guideRemoveCountryUinode"]]
        + bubble("这里是{亚洲}，先在{普通难度}下挑战亚洲的俱乐部吧！", 2)
        + point("mask128", 360, 550, 1, [["countinentsSelector"]])
        + [TO_MATCH_MAP, lock("match_map", "bt_main_close"), ["guideAddListenersUinode"]] + pause()
        + [["guideRemoveUinode"]]
        + bubble("世界巡回赛汇集了全球的{著名俱乐部}和{国家队}！", 2)
        + flash("mask128_t", 710, 265, 3.3, alpha=0.5)
        + bubble("这里是所选球队的详细信息，点击{开始挑战}按钮出发吧！", 2, kind="mirror")
        + start_pointer() + [TO_VERSUS, lock("battle_prepare_teaminfo", "bt_vs_back"), ["guideAddListenersUinode"]]
        + bubble("这里对比双方的{阵容}和{属性}，知己知彼才能百战百胜！", 2)
        + versus_pointer())

G[2] = (mark(1, 2) + pause() + bubble("首战告捷，恭喜主人！现在我们去试试{招募新球员}吧！", 2) + BACK + pause())

G[3] = (pause() + empty_frame()
        + point("mask128", 658, 201, 2.5, [wb("mainui", "bt_mainui_lottery")])
        + [["waitUI", "dealcenter"], lock("dealcenter", "bt_dealcenter_close"), RESUME]
        + pause() + bubble("招募新球员需要{招募合同}。这里有四种不同品质的招募方式，越高级的招募越容易得到{高品质球员}哦！", 4)
        + bubble("没有合同的时候，也可以定期进行{免费招募}。", 2)
        + point("mask64", 632, 490, 1.5, [["guideDeal", 3]]) + mark(3) + [RESUME]
        + bubble("恭喜主人！得到了非常稀有的{紫色球员卡}，他可是知名的国际球星，能让主人的球队实力大增！", 4)
        + [["guideUnLockButton", 3]]
        + bubble("快让他上场吧，比赛马上就要开始了！", 2)
        + close([["unlockButton", "dealcenter", "bt_dealcenter_close"], wb("dealcenter", "bt_dealcenter_close")])
        + [["endAndContinue", 4]])

G[4] = (pause() + bubble("主人的{球员}、{阵容}、{阵型}和{战术}都在{管理中心}里管理，我们这就进去看看吧！", 3)
        + point("mask128", 170, 380, 2.4, [wb("mainui", "bt_mainui_team")]) + [RESUME]
        + pause() + bubble("这里可以换上更好的球员，不过每个位置只能放{相同位置}的球员哦。点击{调整}看看吧！", 3)
        + point("mask64_r", 370, 592, 1.3, [wb("team", "bt_lineup_adjust")]) + [RESUME]
        + flash("maskcard", 215, 265, 1)
        + bubble("把这名{灰色中场}换成更好的球员吧！", 2)
        + point("maskcard", 215, 265, 1, [["guidewaitButton"]])
        + bubble("{紫色球员}的各项属性比灰色球员高得多，让他上场，主人的球队就会更强大！", 3)
        + point("maskcard", 482, 357, 1.5, [["guideAddTapCallback"]])
        + flash("mask128_t", 683, 80, 1, alpha=0.5)
        + bubble("点击{替换}按钮，就能完成球员的更换啦！", 2)
        + point("mask128_t", 683, 80, 1, [wb("lineup", "bt_lineup_replace")], alpha=0.6, hand=False) + mark(4)
        + flash("mask128_t", 212, 592, 1.3)
        + bubble("不同品质的球员{统帅值}不同，上场球员的统帅值之和不能超过俱乐部的{统帅上限}哦。", 3)
        + bubble("点击{关闭}离开阵容界面。", 1)
        + close([wb("team", "bt_formation_close")], clear=True)
        + close([wb("team", "bt_managecenter_close")], clear=True)
        + [["endAndContinue", 5]])

G[5] = (pause() + world_tour(True)
        + point("mask128_s", 135, 350, 2.4, [["waitTap"], ["guidMatchChoice", "worldTourChallenge"]])
        + [lock("match_continents", "bt_continents_close"), ["guideRemoveCountryUinode"]]
        + point("mask128", 360, 550, 1, [["countinentsSelector"]])
        + [TO_MATCH_MAP, lock("match_map", "bt_main_close"), ["guideAddListenersUinode"], ["guideRemoveUinode"]]
        + start_pointer() + [TO_VERSUS, lock("battle_prepare_teaminfo", "bt_vs_back")]
        + versus_pointer() + mark(5))

G[6] = (mark(6) + pause(0.8) + bubble("乘胜追击，继续下一场比赛，再次享受胜利的喜悦吧！", 2) + [["hideTouchMask"]] + pause(0.5)
        + point("mask128_t", 780, 575, 1.3, [wb("battle_finish", "bt_balance_continue")])
        + [TO_MATCH_MAP, lock("match_map", "bt_main_close")] + pause()
        + start_pointer() + [TO_VERSUS, lock("battle_prepare_teaminfo", "bt_vs_back")] + pause(0.5)
        + versus_pointer() + pause())

LEFT = point("mask128", 27, 388, 1, [wb("match_map", "bt_main_left")])
G[11] = LEFT

G[12] = (world_tour(False)
         + point("mask128_s", 135, 350, 2.4, [["waitTap"], ["guidMatchChoice", "worldTourChallenge"]])
         + [lock("match_continents", "bt_continents_close"), ["guideRemoveCountryUinode"]]
         + point("mask64_r", 480, 330, 8, [["countinentsSelector"]])
         + [TO_MATCH_MAP, lock("match_map", "bt_main_close"), ["guideAddListenersUinode"]]
         + LEFT + [["guideAddListenersUinode"]])


def national(text):
    s = (bubble(text, 4) if text else [])
    s += point("mask64_r", 65, 106, 1.5, [wb("match_map", "bt_matchmap_nationalteam")])
    s += start_pointer() + [TO_VERSUS, lock("battle_prepare_teaminfo", "bt_vs_back")]
    return s + versus_pointer()


G[13] = (bubble("每通关{10个关卡}都能领取一份奖励，现在就去领取吧！", 2, kind="broad")
         + point("mask64_r", 630, 507, 1.2, [wb("match_map", "bt_match_map_diamond")], alpha=0.8) + mark(13) + [RESUME]
         + national("奖励已经领取啦！现在就去挑战强大的{国家队}吧，击败国家队有机会获得珍贵的{装备}哦，加油！"))

G[14] = empty_frame(310, 100) + national(None)

G[15] = (mark(11, 14, 15) + bubble("太厉害了，连这么强的{国家队}都被主人打败了！", 2, kind="narrow", height=90, text_y=-261)
         + flash("maskcard", 263, 445, 1.5, alpha=0.5)
         + bubble("快去给球员穿{装备}吧！", 1, kind="narrow") + [["hideTouchMask"]] + BACK)

G[16] = (bubble("{装备}在{训练中心}穿戴。", 1, kind="narrow")
         + point("mask128", 405, 560, 2.3, [wb("mainui", "bt_mainui_players")]) + [RESUME]
         + bubble("点击{球员装备}进入。", 1, kind="narrow")
         + point("mask128_s2", 885, 380, 4, [["waitTap"], ["guidTrainCenter", 5]]) + [RESUME]
         + pause(0.5) + bubble("首先选择要穿戴装备的{球员}，点击这里打开球员列表。", 2)
         + point("mask128_s", 480, 340, 5.5, [wb("train_equip", "bt_trainequip_role_0")])
         + flash("maskcard", 77, 525, 1.5, alpha=0.5)
         + bubble("就是这名球员了，点击{选中}他吧！", 2)
         + point("maskcard", 77, 525, 1.5, [["waitTap"], ["guideSelectCardsEquip"]], alpha=0.5)
         + flash("maskcard", 160, 440, 1.5, alpha=0.5)
         + bubble("点击{球衣}的位置，看看刚刚获得的新{球衣}吧！", 2)
         + point("maskcard", 160, 440, 1.5, [["waitTap"], ["guideEquipGroup", 2]], alpha=0.5)
         + point("maskcard", 76, 530, 1.6, [["waitTap"], ["guideEquip"]], alpha=0.5) + mark(16)
         + bubble("穿上装备后球员变得更强了！以后获得新的{装备}，记得回到这里给球员穿上哦。", 3)
         + close([wb("train_equip", "bt_trainequip_close")], y=27, clear=True) + [RESUME]
         + close([wb("train", "bt_train_close")], y=27, clear=True))

G[201] = (mark(6, 201) + pause(0.8) + bubble("恭喜主人升到{2级}啦！{训练中心}已经开放了，我们赶快去看看吧！", 3) + BACK + pause(1))

G[202] = (pause(0.8) + bubble("点击主界面上的{训练中心}。", 1)
          + point("mask128", 405, 560, 2.4, [wb("mainui", "bt_mainui_players")]) + [RESUME]
          + pause(0.8) + bubble("点击{球员训练}选项。", 1)
          + point("mask128_s", 365, 470, 1.4, [["guidTrainCenter", 1]], above=True) + [RESUME]
          + pause(0.8) + bubble("首先选择要训练的球员。球员的{品质}越高，成长的空间就越大，所以要优先训练{高品质球员}哦！", 4)
          + point("maskcard", 76, 528, 1.7, [["waitTap"], ["guideSelectCards"]])
          + bubble("然后点选对主人的球队{没有用处}的球员，把他们作为{训练材料}消耗掉。", 3)
          + point("maskcard", 76, 528, 1.7, [["waitTap"], ["selectCards"]])
          + bubble("点击“{开始训练}”按钮！", 1)
          + point("mask128_t", 829, 390, 1.9, [wb("train_remove", "bt_trainremove_start")]) + mark(202) + [RESUME]
          + pause(0.8) + close([wb("train_remove", "bt_trainremove_close")], clear=True) + [RESUME]
          + close([wb("train", "bt_train_close")], clear=True) + [["endAndContinue", 203]])

G[203] = (pause(0.8) + point("mask128", 70, 560, 2.5, [wb("mainui", "bt_mainui_task")], anchor="LB") + mark(203) + [RESUME]
          + point("mask128_s", 135, 350, 2.4, [["waitTap"], ["guidMatchChoice", "worldTourChallenge"]])
          + [["guideRemoveCountryUinode"]]
          + point("mask128", 360, 550, 1, [["countinentsSelector"]], hand=False) + [["guideAddListenersUinode"], RESUME]
          + pause(0.8) + [["guideRemoveUinode"]] + start_pointer() + [RESUME] + versus_pointer())

G[301] = (mark(203, 301) + pause(1) + bubble("恭喜主人升到{3级}！{邮件}里有一份惊喜在等着主人哦！", 2) + BACK + pause(1))

G[302] = (pause(1) + bubble("主人的{邮件}可以从主界面打开。邮件图标上出现{红色标记}，就说明有新邮件啦！快点开看看吧！", 4)
          + point("mask64", 64, 130, 1.5, [wb("mainui", "bt_mainui_mail")], anchor="LT", hand=False) + [RESUME]
          + pause(0.8) + bubble("收到一封{奖励邮件}！", 1, kind="narrow")
          + point("mark256", 240, 100, 1.7, [["guideMailCallback"]], alpha=1)
          + bubble("点击{领取}奖励吧！", 1, kind="narrow")
          + point("mask128_t", 875, 592, 1.2, [wb("mail", "bt_mailright_receive")]) + mark(302)
          + flash("mask128_t", 480, 420, 1.2, hand=True) + [RESUME]
          + point("mask64_r", 460, 23, 2, [wb("mail", "bt_mail_close")], hand=False)
          + bubble("奖励到手啦！让我们去迎接新的{挑战}吧！", 2))

G[401] = (mark(401) + pause(0.8) + bubble("恭喜主人升到{4级}！{球场}已经开放了，球员们可以在那里进行{技能训练}哦！", 3) + BACK)

G[402] = (mark(402) + pause(0.8) + bubble("点击主界面上的{球场}建筑进去看看吧！", 2)
          + point("mask128", 485, 328, 3, [wb("mainui", "bt_mainui_stadium")]) + [RESUME]
          + pause(0.8) + bubble("就是这名球员了，点击他，让他去参加{训练}吧！", 2)
          + point("maskcard", 483, 167, 1.6, [["forceWait", 0.8], ["guidestadiumCallback"]]))

G[501] = (mark(402, 501) + bubble("{特训}功能也开放啦，主人快去看看吧！", 2) + bubble("说不定还有更多{惊喜}哦！", 1) + BACK)

G[502] = (bubble("去{交易中心}看看吧，那里有新的惊喜在等着主人！", 2)
          + point("mask128", 670, 212, 2.4, [wb("mainui", "bt_mainui_lottery")], alpha=0.8) + [RESUME]
          + empty_frame()
          + point("mask128", 847, 490, 1.5, [["waitTap"], ["guideDeal", 4]], alpha=0.8) + [RESUME]
          + bubble("主人运气真好！得到一张{橙色球员卡}，他可是大名鼎鼎的球星，快把他放进阵容吧！", 3)
          + mark(502) + [["guideUnLockButton", 4]]
          + close([wb("dealcenter", "bt_dealcenter_close")], x=931, y=30) + [["endAndContinue", 503]])

G[503] = (bubble("{特训}也在{训练中心}里进行。", 1)
          + point("mask128", 405, 560, 2.4, [wb("mainui", "bt_mainui_players")]) + [RESUME]
          + bubble("{特训}可以增加球员的{星级}，只有{B级}及以上的球员才能参加特训哦。", 3)
          + point("mask128_s2", 625, 380, 4.2, [["guidTrainCenter", 3]]) + mark(503) + [RESUME]
          + empty_frame(330, 110, clear=False)
          + point("maskcard", 76, 528, 1.7, [["waitTap"], ["guideScoopSelectCards"]], keep=True))

G[1001] = (mark(1001) + bubble("恭喜主人升到{10级}！{三冠王挑战}已经开放了，快去试试新的赛事吧！", 3, kind="narrow", text_y=-272) + BACK)


def match_button():
    return point("mask128", 54, 550, 2, [wb("mainui", "bt_mainui_task")], anchor="LB") + [RESUME]


G[1002] = (match_button()
           + bubble("{三冠王挑战}里都是曾经赢得过三冠王的{欧洲著名俱乐部}，实力非常强大哦！", 3)
           + point("mask128_s", 359, 349, 2.4, [["waitTap"], ["guidMatchChoice", "club"]]) + [RESUME]
           + [["guideTurneffect"]] + bubble("先来挑战一支声名赫赫的{老牌劲旅}吧！", 2)
           + point("mask128_r", 367, 316, 8, [["guideClub"]])
           + [TO_VERSUS] + versus_pointer() + mark(1002))

G[1003] = (mark(1003) + bubble("主人赢得了很多{训练假人}，可以用它们来训练球员，让球员变得更强！", 3)
           + bubble("继续加油吧，后面还有一场{硬仗}等着主人！", 2) + BACK)

G[1004] = (match_button()
           + bubble("{世界冠军挑战}里是曾经称霸{世界杯}的欧洲国家队！", 2)
           + point("mask128_s", 588, 349, 5, [["guidMatchChoice", "countryChallenge"]]) + [RESUME]
           + [["guidecountryEffect"]] + bubble("先来挑战其中的{第一支国家队}吧！", 2)
           + point("mask128_r", 367, 316, 8, [["guidecountryChall"]])
           + [TO_VERSUS] + versus_pointer() + mark(1004))

G[1301] = (mark(1301) + bubble("恭喜主人升到{13级}！很多新功能都开放了，其中有{竞技场对决}、{战术}和{阵型}，主人的球队可以变得更强大了，快去试试吧！", 5, height=158) + BACK)

G[1302] = (match_button()
           + bubble("这里就是{竞技场对决}啦，主人可以和其他玩家的球队一较高下哦！", 3)
           + point("mask128_s", 825, 349, 2.4, [["waitTap"], ["guidMatchChoice", "arena"]]) + mark(1302) + [RESUME]
           + bubble("选择一个和主人{战斗力}相近的对手吧！", 2)
           + point("maskcard", 860, 383, 2, [["waitTap"], ["guideArena"]]))

COUNTS = {1: 91, 2: 12, 3: 37, 4: 65, 5: 38, 6: 29, 11: 5, 12: 29, 13: 30, 14: 19, 15: 17, 16: 69, 201: 12, 202: 60,
          203: 34, 301: 12, 302: 39, 401: 10, 402: 21, 501: 13, 502: 27, 503: 24, 1001: 9, 1002: 32, 1003: 12,
          1004: 31, 1301: 9, 1302: 26}


def run():
    os.makedirs(ROOT, exist_ok=True)
    bad = []
    for gid, steps in sorted(G.items()):
        if len(steps) != COUNTS[gid]:
            bad.append("guide %d: %d steps, the catalogue has %d" % (gid, len(steps), COUNTS[gid]))
        with open(os.path.join(ROOT, "guide%04d.json" % gid), "w", encoding="utf-8") as f:
            f.write("[\n" + ",\n".join(" " + json.dumps(s, ensure_ascii=False) for s in steps) + "\n]\n")
    bad += TOO_LONG
    total = sum(len(s) for s in G.values())
    if total != 812:
        bad.append("%d steps in all, not 812" % total)
    if bad:
        sys.exit("\n".join(bad))
