#!/usr/bin/env python3
"""Writes the 13 content tables under resources/Config/ and the weight lists of the first scene's
AppConstConfig component (tools/content/AppConstConfig.fields.json).

Standard library only. Run from anywhere: python3 tools/content/gen_tables.py [out-root]
out-root (default: the repository) stands for the repository root: the tables go to
<out-root>/resources/Config/ and the weight lists to <out-root>/tools/content/; the language texts
are always read from this repository.
Rows are written in ascending id order, one row per line; decimal columns are JSON numbers with
their exact digits.
"""

import json
import os
import sys
from decimal import Decimal, ROUND_HALF_UP

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT_ROOT = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ROOT
OUT = os.path.join(OUT_ROOT, "resources", "Config")

GOLD, DIAMOND, EXP, TIME_GOLD_S, TIME_GOLD_L, SPEED_UP = 100001, 100002, 100003, 100004, 100005, 100006
GUN_POS, MULTI_OUTPUT, SUPPLY_GUN, AUTO_MIX, SUPPLY_SUPER_GUN = 100007, 100008, 100009, 100010, 100011
FX_IDS = list(range(200001, 200009))

LANG = {}  # key -> (Chinese, English)


def text(key, zh, en):
    if key in LANG and LANG[key] != (zh, en):
        raise SystemExit("language key defined twice with different texts: " + key)
    LANG[key] = (zh, en)
    return key


# ----------------------------------------------------------------------------- writing

def number(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, Decimal):
        s = format(v, "f")
        if "." in s:
            s = s.rstrip("0").rstrip(".")
        return s
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        return repr(round(v, 6))
    raise TypeError(type(v))


def value(v):
    if isinstance(v, str):
        return json.dumps(v, ensure_ascii=False)
    if isinstance(v, list):
        return "[" + ", ".join(value(x) for x in v) + "]"
    if isinstance(v, dict):
        return "{" + ", ".join(json.dumps(k) + ": " + value(x) for k, x in v.items()) + "}"
    return number(v)


def write_dic(name, rows, key="id"):
    keys = [r[key] for r in rows]
    if isinstance(keys[0], int) and keys != sorted(keys):
        raise SystemExit(name + ": rows not in ascending id order")
    if len(set(keys)) != len(keys):
        raise SystemExit(name + ": repeated id")
    lines = ["  " + json.dumps(str(r[key]), ensure_ascii=False) + ": " + value(r) for r in rows]
    write(name, '{\n"Dic": {\n' + ",\n".join(lines) + "\n}\n}\n")


def write_list(name, rows):
    lines = ["  " + value(r) for r in rows]
    write(name, '{\n"mDataList": [\n' + ",\n".join(lines) + "\n]\n}\n")


def write(name, content):
    with open(os.path.join(OUT, name + ".json"), "w", encoding="utf-8", newline="\n") as f:
        f.write(content)


def sig(x, digits=3):
    """Rounds a positive number to `digits` significant digits, as an integer Decimal."""
    d = x if isinstance(x, Decimal) else Decimal(repr(x))
    exp = d.adjusted() - (digits - 1)
    q = Decimal(1).scaleb(exp)
    r = d.quantize(q, rounding=ROUND_HALF_UP) if exp < 0 else (d / q).quantize(Decimal(1), rounding=ROUND_HALF_UP) * q
    return Decimal(int(r))


# ----------------------------------------------------------------------------- weapons

TYPE_ORDER = [1] * 6 + [2] * 5 + [3] * 6 + [4] * 5 + [5] * 7 + [6] * 5 + [7] * 6
TYPES = {
    # type: (short name zh, en, model/animation stem, sound stem)
    1: ("手枪", "Pistol", "pistol"),
    2: ("左轮", "Revolver", "revolver"),
    3: ("冲锋枪", "SMG", "smg"),
    4: ("霰弹枪", "Shotgun", "shotgun"),
    5: ("步枪", "Rifle", "rifle"),
    6: ("狙击枪", "Sniper", "sniper"),
    7: ("机枪", "Machine Gun", "mg"),
}
# The muzzle-effect variant each weapon type shows (the battle's MuzzleColumnOf).
MUZZLE_COLUMN = {1: 1, 3: 1, 5: 2, 7: 2, 4: 3, 2: 4, 6: 5}
TYPE_TEXTS = {1: ("半自动手枪", "Semi-auto pistol"), 2: ("左轮手枪", "Revolver"), 3: ("冲锋枪", "Submachine gun"),
              4: ("霰弹枪", "Shotgun"), 5: ("突击步枪", "Assault rifle"), 6: ("狙击步枪", "Sniper rifle"),
              7: ("机枪", "Machine gun")}
PREFIXES = [
    ("新兵", "Recruit"), ("蜂鸟", "Hummingbird"), ("短吻", "Snubnose"), ("灰狼", "Grey Wolf"), ("赤焰", "Red Flame"),
    ("寒霜", "Frost"), ("雷鸣", "Thunderclap"), ("疾风", "Gale"), ("夜枭", "Night Owl"), ("铁砧", "Anvil"),
    ("黑曜", "Obsidian"), ("苍鹰", "Goshawk"), ("火蜥", "Salamander"), ("磐石", "Boulder"), ("流星", "Meteor"),
    ("霹雳", "Thunderbolt"), ("猎豹", "Cheetah"), ("幽影", "Shade"), ("烈阳", "Blazing Sun"), ("寒锋", "Cold Edge"),
    ("银狐", "Silver Fox"), ("暴风", "Storm"), ("黄蜂", "Hornet"), ("巨蟒", "Great Python"), ("狂澜", "Riptide"),
    ("铁幕", "Iron Curtain"), ("天穹", "Skydome"), ("炽天", "Seraph"), ("极光", "Aurora"), ("深渊", "Abyss"),
    ("星陨", "Starfall"), ("雷霆", "Thunder"), ("龙息", "Dragonbreath"), ("破晓", "Daybreak"), ("神威", "Divine Might"),
    ("泰坦", "Titan"), ("末日", "Doomsday"), ("永恒", "Eternal"), ("传说", "Legend"), ("至尊", "Supreme"),
]
# Per type: ammo (rays per shot), fire rate (shots/min) low..high, capacity low..high, reload s high..low,
# accuracy spread (max, min, diffusion, recovery), kick-back (base, modifier, max, decay seconds), damage
# factor at the type's first and last gun (geometric in between). The factors keep every gun's burst damage
# per second (damage x rays x shots per second) at least that of the gun below it, across types too, while
# the damage per hit never falls inside a type.
TYPE_STATS = {
    1: dict(ammo=1, rate=(240, 300), cap=(12, 17), reload=(1.4, 1.1), acc=(2.0, 0.4, 0.30, 6.0), kick=(0.8, 0.15, 2.5, 0.25), dmg=(1.0, 0.75)),
    2: dict(ammo=1, rate=(110, 150), cap=(6, 8), reload=(2.6, 2.0), acc=(1.6, 0.3, 0.45, 5.0), kick=(1.6, 0.30, 4.0, 0.35), dmg=(1.9, 1.9)),
    3: dict(ammo=1, rate=(600, 780), cap=(30, 42), reload=(1.9, 1.5), acc=(3.2, 0.8, 0.18, 7.5), kick=(0.5, 0.08, 3.0, 0.20), dmg=(0.55, 0.40)),
    4: dict(ammo=7, rate=(70, 95), cap=(6, 9), reload=(3.4, 2.7), acc=(4.5, 2.5, 0.60, 4.0), kick=(2.2, 0.40, 5.0, 0.45), dmg=(0.60, 0.44)),
    5: dict(ammo=1, rate=(520, 660), cap=(30, 45), reload=(2.3, 1.8), acc=(2.6, 0.5, 0.22, 7.0), kick=(0.7, 0.10, 3.5, 0.22), dmg=(0.53, 0.34)),
    6: dict(ammo=1, rate=(40, 58), cap=(5, 10), reload=(3.5, 2.8), acc=(0.8, 0.05, 0.90, 3.0), kick=(2.8, 0.50, 6.0, 0.60), dmg=(5.2, 3.84)),
    7: dict(ammo=1, rate=(720, 900), cap=(80, 100), reload=(3.5, 3.0), acc=(3.8, 1.0, 0.15, 6.5), kick=(0.45, 0.06, 4.0, 0.18), dmg=(0.7, 0.7)),
}


# Gun output: gold a gun makes per output cycle (5 s) at level 1, then how much more each level
# makes than the one below. Two guns merge into one of the next level, so a step of at least 2
# means a merge never lowers the bag's income; the first gun alone shows 1 gold a second.
OUTPUT_FIRST = 5
OUTPUT_STEP = 2
# Gun prices: the first gun's, then how much dearer each level is than the one below, up to a level.
# A gun's output doubles a level while a won stage pays 100 x stage^4: the first guns get dear fast,
# so the bag's income stays near what the stages pay instead of racing ahead of it, then each level
# is dearer by a little over, and later by less than, the doubling of its output, so one stage's gold
# still buys one of the guns the quick buy offers up to stage 40 (content_StagePaceTest).
PRICE_FIRST = 50
PRICE_STEPS = [(6, 4.5), (12, 2.3), (40, 1.75)]


def lerp(a, b, t):
    return a + (b - a) * t


def gold_output(level):
    """Gold a gun of this level makes per output cycle: exact integers, each level at least twice
    the one below (no rounding can break the step)."""
    return Decimal(OUTPUT_FIRST) * Decimal(OUTPUT_STEP) ** (level - 1)


def gold_cost(level):
    """The table price of a gun level (the soak measures how it keeps pace with the stage gold)."""
    price = PRICE_FIRST
    for below in range(1, level):
        price *= next(step for last, step in PRICE_STEPS if below < last)
    return price


def weapons():
    rows = []
    for level in range(1, 41):
        t = TYPE_ORDER[level - 1]
        tier = TYPE_ORDER[:level].count(t) - 1          # 0-based position inside the type
        span = TYPE_ORDER.count(t) - 1
        f = tier / span if span else 0.0
        zh, en, stem = TYPES[t]
        pz, pe = PREFIXES[level - 1]
        name = text("WEAPON_NAME_%d" % level, pz + zh, pe + " " + en)
        s = TYPE_STATS[t]
        base_damage = 15.0 * (1.09 ** (level - 1))      # damage per hit grows about 9 % a level
        goldCost = sig(gold_cost(level))
        offline = gold_output(level)
        reward_ids, reward_nums = [DIAMOND], [Decimal(2 + level // 3)]
        if level % 10 == 0:
            reward_ids.append(SPEED_UP)
            reward_nums.append(Decimal(1))
        rows.append({
            "id": level,
            "icon": "icon/gun/gun_%02d" % level,
            "model": "%s_%02d" % (stem, tier + 1),
            "weaponName": name,
            "weaponType": t,
            "animation": stem,
            "readySound": "sounds/Weapon/%s_ready" % stem,
            "shellRecoilSound": "sounds/Weapon/%s_shell" % stem,
            "magzineUpSound": "sounds/Weapon/%s_mag_in" % stem,
            "magzineDownSound": "sounds/Weapon/%s_mag_out" % stem,
            "fireEffect": "effects/muzzle/standard_%d" % MUZZLE_COLUMN[t],
            "damage": round(min(990.0, base_damage * s["dmg"][0] * (s["dmg"][1] / s["dmg"][0]) ** f), 1),
            "ammo": s["ammo"],
            "tripleFiringRate": 0,
            "firingRate": float(round(lerp(*s["rate"], f))),
            "capacity": float(round(lerp(*s["cap"], f))),
            "replacementTime": round(lerp(*s["reload"], f), 2),
            # maxAccuracy is the best (smallest) spread, minAccuracy the resting (largest) one.
            "maxAccuracy": round(s["acc"][1] * (1 - 0.25 * f), 3),
            "minAccuracy": round(s["acc"][0] * (1 - 0.25 * f), 2),
            "diffusion": s["acc"][2],
            "recovery": round(s["acc"][3] * (1 + 0.2 * f), 2),
            "B_UpBase": s["kick"][0],
            "B_UpModifier": s["kick"][1],
            "B_UpMax": s["kick"][2],
            "B_DecaySeconds": s["kick"][3],
            "experience": Decimal(int(round(2 * level ** 1.6))),
            "rewards": reward_ids,
            "num": reward_nums,
            "goldCost": goldCost,
            "offline": offline,
            "diamondCost": 10 + level * 5,
            "startLevelCount": 1 + (level - 1) // 3,
        })
    write_dic("CfgWeapon", rows)
    for t, (zh, en) in TYPE_TEXTS.items():
        text("KEY_weaponType_%d" % t, zh, en)
    return rows


# ----------------------------------------------------------------------------- items

def items():
    rows = []

    def item(id_, type_, zh, en, icon, detail_zh, detail_en, time=0, price=0):
        rows.append({
            "id": id_, "type": type_,
            "nameKey": text("ITEM_NAME_%d" % id_, zh, en),
            "icon": icon,
            "detailKey": text("ITEM_DESC_%d" % id_, detail_zh, detail_en),
            "sprite3D": "", "price": price, "time": time, "proportion": 0,
        })

    item(GOLD, 1, "金币", "Gold", "icon/gold", "购买枪械和特权的货币。", "Buys guns and privileges.")
    item(DIAMOND, 2, "钻石", "Diamonds", "icon/diamond", "稀有货币，可加速、购买道具。", "Rare currency for speed-ups and props.")
    item(EXP, 3, "经验", "Experience", "icon/exp", "累积经验提升玩家等级。", "Raises the player level.")
    item(TIME_GOLD_S, 4, "小袋金币", "Small gold pouch", "icon/timegold1", "立即获得10分钟的金币产出。",
         "Ten minutes of gold output at once.", time=600)
    item(TIME_GOLD_L, 4, "大箱金币", "Large gold chest", "icon/timegold2", "立即获得1小时的金币产出。",
         "One hour of gold output at once.", time=3600)
    item(SPEED_UP, 5, "加速", "Speed-up", "icon/speedup", "枪械产出速度翻倍150秒。", "Doubles gun output for 150 seconds.",
         time=1)
    item(GUN_POS, 6, "枪位", "Gun slot", "icon/gunpos", "解锁一个新的枪位。", "Unlocks one more bag slot.")
    item(MULTI_OUTPUT, 7, "产出翻倍", "Output boost", "image/golddui", "短时间内金币产出大幅提升。",
         "Multiplies gold output for a short time.", time=60)
    item(SUPPLY_GUN, 8, "枪械空投", "Gun drop", "image/chest1", "空投若干把枪械。", "Drops a few guns into the bag.")
    item(AUTO_MIX, 9, "自动合成", "Auto merge", "image/automix", "一段时间内自动合成相同枪械。",
         "Merges equal guns by itself for a while.", time=300)
    item(SUPPLY_SUPER_GUN, 8, "超级空投", "Super drop", "image/chest3", "空投更多更好的枪械。", "Drops more and better guns.")
    for i, fx in enumerate(FX_IDS):
        zh, en = FX_NAMES[i]
        item(fx, 10, zh, en, "icon/fx/fx_%02d" % (i + 1), "开火时的枪口特效。", "A muzzle effect shown when firing.")
    for m in MOUNTINGS:
        zh = COLOUR_NAMES[m["colour"] - 1][0] + MOUNT_TYPES[m["type"]][0]
        en = COLOUR_NAMES[m["colour"] - 1][1] + " " + MOUNT_TYPES[m["type"]][1]
        item(m["id"], 11, zh, en, "icon/pendant/p%d_%d" % (m["type"], m["colour"]),
             MOUNT_TYPES[m["type"]][2], MOUNT_TYPES[m["type"]][3])
    rows.sort(key=lambda r: r["id"])
    write_dic("CfgItemBase", rows)
    return rows


# ----------------------------------------------------------------------------- muzzle effects and attachments

FX_NAMES = [("标准火光", "Standard flash"), ("烈焰", "Blaze"), ("冰晶", "Ice shard"), ("雷电", "Lightning"),
            ("毒雾", "Toxic mist"), ("星辉", "Starlight"), ("暗影", "Shadow"), ("彩虹", "Rainbow")]
FX_STEMS = ["standard", "blaze", "ice", "lightning", "toxic", "star", "shadow", "rainbow"]


def muzzle_fx():
    rows = []
    for i, fx in enumerate(FX_IDS):
        row = {"id": fx}
        for v in range(1, 6):
            row["muzzleFX%d" % v] = "effects/muzzle/%s_%d" % (FX_STEMS[i], v)
        rows.append(row)
    write_dic("CfgMuzzleFX", rows)


COLOUR_NAMES = [("白色", "White"), ("绿色", "Green"), ("蓝色", "Blue"), ("紫色", "Purple"), ("橙色", "Orange")]
MOUNT_TYPES = {
    1: ("枪管", "Barrel", "装备后伤害提升{0}%", "Damage +{0}%", "damage"),
    2: ("扳机", "Trigger", "装备后射速提升{0}%", "Fire rate +{0}%", "firingRate"),
    3: ("弹匣", "Magazine", "装备后弹匣容量提升{0}%", "Magazine size +{0}%", "capacity"),
    4: ("握把", "Grip", "装备后散布降低{0}%", "Spread -{0}%", "diffusion"),
    5: ("快拆扣", "Quick latch", "装备后换弹时间缩短{0}%", "Reload time -{0}%", "replacementTime"),
    6: ("金币芯片", "Gold chip", "装备后枪械金币产出提升{0}%", "Gold output +{0}%", "offline"),
}
# Bonus fraction by type and colour.
MOUNT_BONUS = {
    1: [0.05, 0.10, 0.18, 0.28, 0.40],
    2: [0.04, 0.08, 0.14, 0.22, 0.32],
    3: [0.10, 0.20, 0.35, 0.55, 0.80],
    4: [0.04, 0.08, 0.13, 0.19, 0.26],
    5: [0.04, 0.08, 0.13, 0.19, 0.26],
    6: [0.05, 0.12, 0.22, 0.35, 0.50],
}
MOUNTINGS = []
for _t in range(1, 7):
    for _c in range(1, 6):
        _row = {"id": 300000 + _t * 10 + _c, "colour": _c, "type": _t}
        for _stat in ("damage", "firingRate", "capacity", "diffusion", "replacementTime", "offline"):
            _row[_stat] = MOUNT_BONUS[_t][_c - 1] if MOUNT_TYPES[_t][4] == _stat else 0.0
        _row["descriptionKey"] = "MOUNT_DESC_%d" % _t
        _row["price"] = 3 ** (_c - 1)
        MOUNTINGS.append(_row)


def mountings():
    for t, (_, _, zh, en, _) in MOUNT_TYPES.items():
        text("MOUNT_DESC_%d" % t, zh, en)
    write_dic("CfgMountings", MOUNTINGS)


# ----------------------------------------------------------------------------- player levels and privileges

PRIV_RUNGS = 10


def privilege_unlock_level(rung):
    """Player level from which rung (1-based) of either ladder may be bought."""
    return 1 + (rung - 1) * 6


def player_levels(weapon_rows):
    rows = []
    total = Decimal(0)
    slots = {1: 4, 2: 5, 3: 6, 5: 7, 7: 8, 9: 9, 12: 10, 15: 11, 20: 12}
    pos = 4
    for level in range(1, 101):
        total += Decimal(int(round(15 * level ** 1.7)))
        pos = slots.get(level, pos)
        rung = max(r for r in range(1, PRIV_RUNGS + 1) if privilege_unlock_level(r) <= level)
        ids, nums = [DIAMOND], [Decimal(5 + level // 5)]
        if level % 5 == 0:
            ids.append(SPEED_UP)
            nums.append(Decimal(1))
        if level % 10 == 0:
            ids.append(TIME_GOLD_S)
            nums.append(Decimal(1))
        rows.append({"id": level, "nextLevelExp": total, "posCnt": pos,
                     "privilegeLevel": [100 + rung, 200 + rung], "rewards": ids, "num": nums})
    write_dic("CfgPlayerLevel", rows)


def privileges(weapon_rows):
    rows = []
    for type_, base, step, zh, en, dzh, den, icon in (
            (1, 100, 0.05, "产出提升", "Output up", "提升所有枪械的金币产出", "Raises the gold every gun produces", "output"),
            (2, 200, 0.02, "枪械折扣", "Gun discount", "降低金币购买枪械的价格", "Lowers the gold price of guns", "sale")):
        for rung in range(1, PRIV_RUNGS + 1):
            pid = base + rung
            unlock = privilege_unlock_level(rung)
            diamonds = rung > PRIV_RUNGS - 2
            # Gold rungs cost about the price of the gun a player of that level is buying.
            gun = min(40, 1 + rung * 4)
            price = Decimal(200 * rung) if diamonds else sig(weapon_rows[gun - 1]["goldCost"] * 3)
            rows.append({
                "id": pid,
                "privilegeName": text("PRIVILEGE_NAME_%d" % pid, "%s %d级" % (zh, rung), "%s Lv.%d" % (en, rung)),
                "privilegeDescribe": text("PRIVILEGE_DESC_%d" % type_, dzh, den),
                "privilegeType": type_,
                "privilegeLevel": unlock,
                "privilegeIcon": "icon/privilege/%s_%d" % (icon, (rung + 1) // 2),
                "proportion": round(step * rung, 3),
                "currencyTpye": 1 if diamonds else 0,
                "expenses": price,
            })
    write_dic("CfgPrivilege", rows)


# ----------------------------------------------------------------------------- tasks

TASK_TEXTS = {
    1: ("合成{0}次枪械", "Merge guns {0} times"),
    2: ("通关{0}个关卡", "Clear {0} stages"),
    3: ("挑战模式得分达到{0}", "Score {0} in a challenge"),
    4: ("击毁{0}个目标", "Destroy {0} targets"),
    5: ("观看{0}次视频", "Watch {0} videos"),
    6: ("累计获得{0}金币", "Earn {0} gold"),
    7: ("累计获得{0}钻石", "Earn {0} diamonds"),
    8: ("合成{0}把{1}级枪械", "Make {0} guns of level {1} by merging"),
}
LINK = {1: 0, 2: 1, 3: 2, 4: 1, 5: 3, 6: 0, 7: 0, 8: 0}


def tasks():
    rows = []
    for type_, (zh, en) in TASK_TEXTS.items():
        text("TASK_DESC_%d" % type_, zh, en)
    # Daily: (condition, count list, weight, difficulty, rewards, nums)
    daily = [
        (1, [30], 30, 1, [DIAMOND], [10]),
        (1, [80], 15, 2, [DIAMOND, SPEED_UP], [15, 1]),
        (2, [3], 30, 1, [DIAMOND], [15]),
        (2, [8], 10, 3, [DIAMOND, TIME_GOLD_S], [25, 1]),
        (3, [3000], 15, 2, [DIAMOND], [20]),
        (4, [60], 25, 1, [DIAMOND], [10]),
        (4, [200], 10, 3, [DIAMOND, SPEED_UP], [25, 1]),
        (5, [2], 25, 1, [DIAMOND], [15]),
        (5, [5], 10, 2, [DIAMOND, TIME_GOLD_S], [20, 1]),
        (6, [20000], 20, 1, [DIAMOND], [10]),
        (7, [30], 15, 2, [TIME_GOLD_S], [1]),
        (8, [5, 5], 20, 2, [DIAMOND], [15]),
    ]
    for i, (cond, count, weight, diff, rew, num) in enumerate(daily):
        rows.append({"id": 1001 + i, "taskIcon": "icon/task/task_%d" % cond, "taskType": 0,
                     "taskDescribe": "TASK_DESC_%d" % cond, "conditionType": cond, "conditionCount": count,
                     "random": weight, "difficulty": diff, "rewards": rew, "num": num,
                     "linkTo": LINK[cond], "order": i + 1})
    achieve = [
        (1, [100]), (1, [1000]), (1, [10000]),
        (2, [10]), (2, [50]), (2, [150]),
        (3, [10000]), (3, [100000]), (3, [1000000]),
        (4, [500]), (4, [5000]), (4, [50000]),
        (5, [10]), (5, [50]), (5, [200]),
        (6, [1000000]), (6, [100000000]), (6, [2000000000]),
        (7, [500]), (7, [3000]), (7, [20000]),
        (8, [10, 10]), (8, [5, 20]), (8, [3, 30]), (8, [1, 40]),
    ]
    tier_of = {}
    for i, (cond, count) in enumerate(achieve):
        tier = tier_of.get(cond, 0)
        tier_of[cond] = tier + 1
        rows.append({"id": 2001 + i, "taskIcon": "icon/task/task_%d" % cond, "taskType": 1,
                     "taskDescribe": "TASK_DESC_%d" % cond, "conditionType": cond, "conditionCount": count,
                     "random": 0, "difficulty": tier + 1,
                     "rewards": [DIAMOND] if tier == 0 else [DIAMOND, SPEED_UP],
                     "num": [30 * (tier + 1) ** 2] if tier == 0 else [30 * (tier + 1) ** 2, 1],
                     "linkTo": LINK[cond], "order": tier * 10 + cond})
    write_dic("CfgTask", rows)


# ----------------------------------------------------------------------------- sign-in, timed props, wheel

def sign_in():
    # Gold counts multiply the best gun's price; items whose grant ignores the count carry 1.
    entries = [
        (GOLD, 5.0), (DIAMOND, 20.0), (SPEED_UP, 1.0), (TIME_GOLD_S, 1.0), (DIAMOND, 30.0), (SUPPLY_GUN, 1.0),
        (200002, 1.0),  # the seventh day of the first round: a muzzle effect
        (GOLD, 20.0), (DIAMOND, 30.0), (SPEED_UP, 1.0), (TIME_GOLD_S, 1.0), (DIAMOND, 40.0), (SUPPLY_GUN, 1.0),
        (DIAMOND, 80.0),
    ]
    rows = [{"id": i + 1, "itemId": [item], "itemCount": [count]} for i, (item, count) in enumerate(entries)]
    write_dic("CfgSignInReward", rows)


def time_props():
    props = [(600, 20, "小袋金币", "Small gold pouch"), (1800, 50, "一箱金币", "Gold box"),
             (3600, 90, "金币宝箱", "Gold chest"), (14400, 300, "金库", "Gold vault")]
    rows = []
    for i, (secs, price, zh, en) in enumerate(props):
        pid = i + 1
        hours = secs / 3600
        span_zh = "%d分钟" % (secs // 60) if secs < 3600 else "%d小时" % hours
        span_en = "%d minutes" % (secs // 60) if secs < 3600 else ("%d hour" % hours + ("s" if hours > 1 else ""))
        rows.append({"id": pid,
                     "itemName": text("TIMEPROP_NAME_%d" % pid, zh, en),
                     "itemIcon": "icon/timeprop/timeprop_%d" % pid,
                     "itemDescribe": text("TIMEPROP_DESC_%d" % pid, "立即获得%s的金币产出" % span_zh,
                                          "Get %s of gold output at once" % span_en),
                     "time": secs, "diamond": price})
    write_dic("CfgTimeProps", rows)


def luck_draw():
    slots = [(GOLD, 2000, 22), (DIAMOND, 10, 20), (SPEED_UP, 1, 15), (TIME_GOLD_S, 1, 15),
             (DIAMOND, 50, 5), (SUPPLY_GUN, 1, 12), (TIME_GOLD_L, 1, 8), (DIAMOND, 100, 3)]
    rows = [{"id": i + 1, "rewards": item, "num": num, "random": w} for i, (item, num, w) in enumerate(slots)]
    write_dic("CfgLuckDraw", rows)


# ----------------------------------------------------------------------------- battle content

STYLE_COUNT = 8


def target_styles():
    # Every range starts at or below 10 so that target folders holding models 1-10 serve every style.
    rows = [{"styleId": i + 1, "targetIdStart": 1 + i, "targetIdEnd": 10 + 3 * i} for i in range(STYLE_COUNT)]
    write_list("CfgTargetStyle", rows)


def stage_elements():
    rows = [
        {"stageIdStart": 1, "stageIdEnd": 9, "obstacleIdStart": 1, "obstacleIdEnd": 3,
         "failGameTargetIdStart": 1, "failGameTargetIdEnd": 2},
        {"stageIdStart": 10, "stageIdEnd": 29, "obstacleIdStart": 1, "obstacleIdEnd": 5,
         "failGameTargetIdStart": 1, "failGameTargetIdEnd": 4},
        {"stageIdStart": 30, "stageIdEnd": 59, "obstacleIdStart": 2, "obstacleIdEnd": 7,
         "failGameTargetIdStart": 2, "failGameTargetIdEnd": 6},
        {"stageIdStart": 60, "stageIdEnd": -1, "obstacleIdStart": 3, "obstacleIdEnd": 10,
         "failGameTargetIdStart": 3, "failGameTargetIdEnd": 8},
    ]
    write_list("CfgStageElement", rows)


# ----------------------------------------------------------------------------- language

def ui_texts():
    t = text
    t("InitManager", "正在初始化……", "Starting up...")
    t("InitConfig", "正在加载配置……", "Loading tables...")
    t("LoadHall", "正在进入大厅……", "Entering the hall...")
    t("InitFailed", "加载失败，请检查网络后重试", "Loading failed. Check the network and try again.")
    t("10001", "金币不足", "Not enough gold")
    t("10002", "钻石不足", "Not enough diamonds")
    t("10003", "没有空余的枪位了", "No free gun slot")
    t("10004", "已经是最高等级的枪械了", "This gun is already at the top level")
    t("10005", "该枪位尚未解锁", "This slot is still locked")
    t("10006", "名字无效，请重新输入", "Invalid name, please try another")
    t("10007", "新名字与当前名字相同", "The new name equals the current one")
    t("10008", "名字长度不符合要求", "The name is too long or empty")
    t("KEY_GIFT_DAY", "天", "d")
    t("KEY_GIFT_HOURS", "小时", "h")
    t("KEY_GIFT_MINUTES", "分钟", "min")
    t("KEY_Noti_SignIn_Title", "签到奖励已就绪", "Sign-in reward ready")
    t("KEY_Noti_SignIn_Content", "今天的签到奖励还在等你，快来领取吧！", "Today's sign-in reward is waiting for you!")
    t("KEY_Noti_OfflineGold_Title", "金库已满", "The vault is full")
    t("KEY_Noti_OfflineGold_Content", "你的枪械已经赚了{0}金币，快回来收取！", "Your guns earned {0} gold. Come and collect it!")
    t("KEY_TIPS_1", "免费次数已用完，每8小时恢复1次", "No free draws left; one returns every 8 hours")
    t("KEY_TIPS_2", "当前设备不支持视频", "Videos are not supported on this device")
    t("KEY_TIPS_3", "视频播放失败，请稍后再试", "The video failed, please try again later")
    t("KEY_TIPS_4", "正在获取服务器时间，请稍候", "Getting the server time, please wait")
    t("KEY_TIPS_26", "网络连接失败，请稍后再试", "No connection, please try again later")
    t("KEY_TIPS_37", "视频还没准备好，是否重试？", "The video is not ready yet. Try again?")
    t("KEY_TIPS_41", "服务器维护中，请稍后再来", "The server is under maintenance")
    t("KEY_TIPS_42", "排行榜暂时无法获取", "The leaderboard is not available right now")
    t("KEY_TIPS_44", "奖励已经翻倍过了", "This reward was already multiplied")
    t("KEY_TIPS_45", "玩家等级{0}级解锁", "Unlocks at player level {0}")
    t("KEY_TIPS_46", "放弃宝箱奖励吗？", "Give up the chest reward?")
    t("KEY_TIPS_51", "观看太频繁，请{0}秒后再试", "Too many videos, try again in {0} s")
    t("KEY_TIPS_52", "今天的视频次数已用完", "No more videos today")
    t("KEY_Button_11", "双倍领取", "Claim x2")
    t("KEY_Button_17", "普通关卡", "Normal stage")
    t("KEY_Button_30", "五倍领取", "Claim x5")
    t("KEY_Button_34", "金币关卡", "Gold stage")
    t("KEY_Button_35", "重试", "Retry")
    t("KEY_Button_41", "{0}倍", "x{0}")
    t("KEY_Button_42", "四倍领取", "Claim x4")
    t("KEY_Button_43", "{0}秒", "{0} s")
    t("KEY_GET_BTN", "领取", "Claim")
    # Captions of the common views.
    t("KEY_Title_Tip", "提示", "Notice")
    t("KEY_Button_OK", "确定", "OK")
    t("KEY_Button_Cancel", "取消", "Cancel")
    t("KEY_Loading", "加载中…", "Loading…")
    # The gun fires by itself while the finger is down and the sight rests on a target.
    t("KEY_AimTip", "按住屏幕拖动瞄准，准星停在目标上即自动开火", "Hold and drag to aim: the gun fires while the sight is on a target")
    t("KEY_STAGE", "第{0}关", "Stage {0}")
    t("KEY_BOSSNode", "强敌来袭！", "The boss is coming!")
    t("KEY_GoldNode", "金币目标出现！", "Gold targets ahead!")
    t("KEY_FailReason_target", "击中了禁止射击的目标", "You hit a target you must not shoot")
    t("KEY_FailReason_timeup", "时间到了", "Time is up")
    t("KEY_RESULT_TITLE_STAGE", "关卡完成", "Stage clear")
    t("KEY_RESULT_TITLE_CHALLENGE", "挑战结束", "Challenge over")
    t("KEY_Levelfinish_tips_1", "干得漂亮！继续前进吧", "Well done! Keep going")
    t("KEY_Levelfinish_tips_2", "新的纪录在等着你", "A new record is waiting for you")
    t("KEY_REWARD_NUMBER", "x{0}", "x{0}")
    t("KEY_SCORE_NUMBER", "得分 {0}", "Score {0}")
    t("KEY_ChallengeLocked", "到达第10关解锁挑战模式", "Challenges open at stage 10")
    t("KEY_TASKTIPS_1", "前往关卡完成任务吗？", "Go to a stage to finish the task?")
    t("KEY_TASKTIPS_2", "前往挑战模式完成任务吗？", "Go to a challenge to finish the task?")
    t("KEY_TEACH_TIP_1", "按住屏幕并拖动，把准星移到目标上", "Hold the screen and drag the sight onto a target")
    t("KEY_TEACH_TIP_2", "手指按住不放，准星对准目标就会开火", "Keep your finger down with the sight on a target to fire")
    t("KEY_TEACH_TIP_3", "小心！不要击中带叉的目标", "Careful! Never hit targets with a cross")
    t("KEY_TEACH_TIP_4", "在时间结束前击毁所有目标", "Destroy every target before the time runs out")
    t("KEY_Points", "分", "pts")
    t("KEY_Pass", "关", "stages")
    # Hit words by number: 1-8 praise, 9-15 strong praise (also the boss words), 16-17 spare praise,
    # 18-22 two to six kills at once, 23-26 a warning for each kind of target that must not be shot.
    hit_words = [
        ("好枪法", "Nice shot"), ("漂亮", "Sweet"), ("干脆利落", "Clean"), ("打得好", "Good hit"),
        ("命中", "Hit"), ("不错", "Not bad"), ("准", "On target"), ("继续", "Keep going"),
        ("完美", "Perfect"), ("神枪手", "Sharpshooter"), ("火力全开", "Full fire"), ("超神", "Godlike"),
        ("狂暴", "Rampage"), ("无人能挡", "No one can stop you"), ("全场最佳", "Player of the match"),
        ("百发百中", "Never miss"), ("弹无虚发", "Every bullet counts"),
        ("双杀", "Double kill"), ("三杀", "Triple kill"), ("四杀", "Quadruple kill"), ("五杀", "Quintuple kill"),
        ("六杀", "Sextuple kill"),
        ("别打平民！", "Don't shoot civilians!"), ("那是炸药桶！", "That's an explosive barrel!"),
        ("小心闪光弹！", "Watch out, flashbang!"), ("墨汁炸弹！", "Ink bomb!"),
    ]
    for i, (zh, en) in enumerate(hit_words):
        t("KEY_HitText_%d" % (i + 1), zh, en)
    t("SpeedUpOverflow", "加速时间即将达到上限，继续观看将浪费部分时间，确定吗？",
      "Speed-up time is nearly full; part of this one would be lost. Continue?")
    t("SpeedUp", "速度 {0}%", "Speed {0}%")
    t("Output", "产出 {0}%", "Output {0}%")
    t("PendantBoxCountdown", "{0}后可领取", "Ready in {0}")
    t("GunOutput", "产出：{0}", "Output: {0}")
    t("LockTip", "尚未获得", "Not reached yet")
    t("MixTip", "合成{0}级枪械后解锁", "Unlocks after merging a level {0} gun")
    # The top bar's gold output per second ("{output}/" then this).
    t("Second", "秒", "s")


def area_texts():
    # One tab-separated file per game area (key, Chinese, English), so that areas add their
    # texts without touching each other's lists.
    folder = os.path.join(ROOT, "tools", "content", "texts")
    if not os.path.isdir(folder):
        return
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".tsv"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                parts = line.split("\t")
                if len(parts) != 3:
                    raise SystemExit("%s:%d: expected key, Chinese and English separated by tabs" % (name, number))
                text(*parts)


def language():
    rows = [{"id": k, "Chinese": zh, "English": en} for k, (zh, en) in sorted(LANG.items(), key=lambda kv: sort_key(kv[0]))]
    write_dic("CfgLanguage", rows)


def sort_key(key):
    # Number keys first in numeric order, then text keys in ordinal order.
    return (0, int(key), "") if key.isdigit() else (1, 0, key)


# ----------------------------------------------------------------------------- scene weight lists

def app_const_config():
    fields = {
        "SupplyRandomProbaility": [
            {"Type": "Gun", "RandomProbability": 40},
            {"Type": "OutputMuliti", "RandomProbability": 25},
            {"Type": "AutoMix", "RandomProbability": 20},
            # Takes part only once refusals have unlocked the super batch.
            {"Type": "SuperGun", "RandomProbability": 15},
            {"Type": "Mountings", "RandomProbability": 15},
        ],
        "TreasureChestProbaility": [
            # Gun prices of the level four below the best: at 60 the chest's gold bought more guns
            # than the stages and the bag together once the output doubles a level, and the quick
            # buy's prices ran past the stage gold.
            {"Type": "Gold", "RandomProbability": 40, "coefficient": 2.0},
            {"Type": "Diamond", "RandomProbability": 25, "coefficient": 20.0},
            {"Type": "Supply", "RandomProbability": 15, "coefficient": 1.0},
            {"Type": "Fx", "RandomProbability": 5, "coefficient": 1.0},
            {"Type": "Pendant", "RandomProbability": 15, "coefficient": 1.0},
        ],
        "MulitipleRewardProbaility": [
            {"MulitipleNum": 3, "RandomProbability": 40},
            {"MulitipleNum": 4, "RandomProbability": 25},
            {"MulitipleNum": 5, "RandomProbability": 18},
            {"MulitipleNum": 6, "RandomProbability": 10},
            {"MulitipleNum": 8, "RandomProbability": 5},
            {"MulitipleNum": 10, "RandomProbability": 2},
        ],
    }
    component = {"type": "AppConstConfig", "fields": fields}
    path = os.path.join(OUT_ROOT, "tools", "content", "AppConstConfig.fields.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(json.dumps(component, ensure_ascii=False, indent=2) + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    weapon_rows = weapons()
    items()
    muzzle_fx()
    mountings()
    player_levels(weapon_rows)
    privileges(weapon_rows)
    tasks()
    sign_in()
    time_props()
    luck_draw()
    target_styles()
    stage_elements()
    ui_texts()
    area_texts()
    language()
    app_const_config()


if __name__ == "__main__":
    main()
