#!/usr/bin/env python3
"""Writes the game's skeleton files: small skeletons of our own, one for every
skeleton file the game loads, under Resources/.

Each skeleton is a JSON document in the form platform/skeleton/SkeletonData.cpp
reads (also under a ".skel" name): a root bone and the bones the game asks
for, one slot per picture the game changes or shows, the skins it selects, and
the animations it plays, each as long as its last key time. Beside it goes an
atlas naming a region for every attachment, on a page picture that does not
ship, so no sprite shows. Only the role and car skeletons, which the home and
the story show only when their page picture exists, get a blank picture of
one pixel beside them.

The animation names come from the game's code and from the shipped content
tables (the baby's wishes and awards, the clothes' slots, the story's talks).

Run it from anywhere; it rewrites its files under Resources/. The build never
runs it: the files it writes are what ships, and are committed.

    python3 tools/make_skeletons.py          # write the files
    python3 tools/make_skeletons.py --check  # exit 1 when a shipped file differs
"""
import json
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "Resources")


def table(rel):
    with open(os.path.join(RES, rel), encoding="utf-8") as f:
        return json.load(f)


class Skeleton:
    """One skeleton file. `acts` maps an animation to its length in seconds;
    `slots` maps a slot to the attachments it may show (the first in the
    setup pose); `skins` are skins of their own over the slot "skin"."""

    def __init__(self, path, acts, skins=(), slots=None, bones=(), atlases=None, picture=False):
        self.path = path  # with its extension (".skel" or ".json")
        self.acts = acts
        self.skins = list(skins)
        self.slots = slots or {"body": ["body"]}
        self.bones = list(bones)
        base = os.path.splitext(path)[0]
        self.atlases = atlases or [base + ".atlas"]
        self.picture = picture

    def document(self):
        bones = [{"name": "root"}] + [{"name": b, "parent": "root"} for b in self.bones]
        slots = [{"name": s, "bone": "root", "attachment": a[0]} for s, a in self.slots.items()]
        if self.skins:
            slots.append({"name": "skin", "bone": "root", "attachment": "skin"})
        default = {s: {a: {"width": 64, "height": 64} for a in atts} for s, atts in self.slots.items()}
        skins = [{"name": "default", "attachments": default}]
        for name in self.skins:
            skins.append({"name": name, "attachments": {"skin": {"skin": {"path": name, "width": 64, "height": 64}}}})
        # Each animation moves the root bone a little and ends at its length.
        animations = {}
        for act in sorted(self.acts):
            seconds = self.acts[act]
            animations[act] = {"bones": {"root": {"translate": [{"time": 0}, {"time": round(seconds / 2, 3), "y": 4},
                                                                {"time": seconds}]}}}
        return {"skeleton": {"spine": "3.8.99", "width": 128, "height": 128},
                "bones": bones, "slots": slots, "skins": skins, "animations": animations}

    def regions(self):
        names = sorted({a for atts in self.slots.values() for a in atts} | set(self.skins))
        return names


def atlas_text(page, regions):
    lines = ["", page, "size: 64,64", "format: RGBA8888", "filter: Linear,Linear", "repeat: none"]
    for r in regions:
        lines += [r, "  rotate: false", "  xy: 0, 0", "  size: 1, 1", "  orig: 1, 1", "  offset: 0, 0", "  index: -1"]
    return "\n".join(lines) + "\n"


def blank_png():
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0)
    pixels = zlib.compress(b"\x00\x00\x00\x00\x00", 9)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")


def same(names, seconds):
    return {n: seconds for n in names}


# --- The baby ---------------------------------------------------------------

def baby():
    acts = {"idle_normal": 2.0, "idle_look": 2.0, "idle_stay": 2.0, "happy1": 1.6, "happy2": 1.8, "happyC": 2.0,
            "fail": 1.6, "nervous1": 1.2, "nervous2": 1.2, "talk_normal": 1.5, "act_hello": 2.0,
            "act_clean_face": 2.0, "act_toy_paopao": 4.0}
    # A finished task's action plays twice, one sound each time: its length is the gap between them.
    lengths = {"act_toy_hold": 2.5, "act_water": 4.15, "act_milk": 4.15, "act_toy_windmill": 4.0,
               "act_toy_shake": 3.6}
    acts.update(lengths)
    # in a story the baby speaks as the roles do
    acts.update({t: 1.5 for t in TALKS if t not in acts})
    for row in table("baby/config_baby_task.txt"):
        if row.get("config_award_main_wishing_act"):
            acts.setdefault(row["config_award_main_wishing_act"], 2.0)
        kind = row.get("config_award_main_type", "")
        if kind and kind != "cloth_skin":
            acts.setdefault(kind, 2.0)
    slots = {"body": ["body"], "baby_head_dirty": ["baby_head_dirty"], "toy_hug_1": ["toy_hug_1", "toy_hug_2"]}
    for row in table("baby/baby_clothes.txt"):
        for i in range(1, int(row.get("clothes_slot_number", 0)) + 1):
            slot, picture = row.get("spine_slot_%d" % i, ""), row.get("spine_picture_%d" % i, "")
            if slot and picture and picture not in slots.setdefault(slot, []):
                slots[slot].append(picture)
    return Skeleton("spine/role_baby.skel", acts, slots=slots,
                    atlases=["spine/role_baby_boy_white.atlas", "spine/role_baby_girl_black.atlas"])


# --- The home: roles and cars ----------------------------------------------

TALKS = ["talk_idle", "talk_smile", "talk_laugh", "talk_sad", "talk_angry", "talk_sneer", "talk_surprised",
         "talk_confused", "talk_shy", "talk_shocked", "talk_hello", "talk_phone", "talk_eureka", "talk_thinking",
         "talk_tired", "talk_goodnew", "talk_love", "talk_scared",
         # the expressions' talks
         "talk_cry", "talk_normal", "talk_amazed", "talk_worried", "talk_ashamed", "talk_naughty", "talk_happy"]


def roles():
    out = []
    talks = same(TALKS, 1.5)
    for rel in ("story_config/story_content.txt", "map_config/map_story_content.txt"):
        for row in table(rel):
            if row.get("setence_talk"):
                talks.setdefault(row["setence_talk"], 1.5)
    walk = {"act_idle01": 2.0, "act_walk_45": 1.0, "turn": 0.5}
    for who in ("leading_lady", "male_master"):
        front = dict(walk)
        front.update(talks)
        out.append(Skeleton("map/spine/role/%s/%s.skel" % (who, who), front, picture=True))
        out.append(Skeleton("map/spine/role/%s/%s_back.skel" % (who, who), dict(walk), picture=True))
    for who in ("renee", "kitty", "mason", "smith", "puff", "cream", "cookie"):
        out.append(Skeleton("map/spine/role/%s/%s.skel" % (who, who), dict(talks), picture=True))
    for car in ("black_car", "bus", "ice_car", "red_car", "yellow_car"):
        for side in ("front", "back"):
            name = "%s_%s" % (car, side)
            out.append(Skeleton("spine/car/%s/%s.skel" % (name, name), {"drive": 8.0}, picture=True))
    return out


# --- The baby's tasks, the gift boxes ----------------------------------------

BOX_SKINS = ["skin_red", "skin_blue", "skin_green", "skin_purple", "skin_pink"]


def boxes():
    opening = {"act_enter": 0.6, "act_jump": 1.0, "act_idle": 1.5, "act_exit": 0.8}
    wood = dict(opening)
    wood.update({"act_exit2": 0.8, "ui_racing_main_idle": 1.5, "ui_pass_floor2_idle": 1.5,
                 "ui_pass_floor2_click": 0.6, "ui_racing_main_click": 0.6, "click": 0.5})
    return [
        Skeleton("spine/baby_task/bubble.skel", {"nothing": 0.1, "appear": 0.5, "loop": 1.5, "disappear": 0.5},
                 slots={"skin": ["skin"]}),
        Skeleton("spine/baby_task/towel.skel", {"act_clean_face": 2.0}),
        Skeleton("spine/box/spine_box_award.skel", opening, skins=BOX_SKINS),
        Skeleton("spine/box/wood_box.skel", wood, skins=["wood_box%d" % n for n in range(1, 9)] + BOX_SKINS),
        Skeleton("spine/box/spine_box_ad.skel", {"act_normal": 1.5, "act_close": 0.6, "act_open": 0.6},
                 skins=["skin_coin", "skin_same"]),
    ]


# --- The board ---------------------------------------------------------------

def layered(prefix, extra=()):
    acts = {}
    for n in range(1, 6):
        acts["%s%d" % (prefix, n)] = 1.0
        acts["exp_%s%d" % (prefix, n)] = 0.6
    for name in ("%s1_none" % prefix, "exp_%s1_none" % prefix, "exp_%s2_none" % prefix) + tuple(extra):
        acts[name] = 0.6
    return acts


BEAR = ["act_shu", "act_heng", "act_jump", "act_start", "act_end", "act_happy", "act_nervous", "act_think",
        "act_cheers"]


def board():
    lock = {}
    for n in (1, 2, 3):
        lock["lock%d" % n] = 1.0
        lock["exp_lock%d" % n] = 0.6
        lock["touch_lock%d" % n] = 0.4
    out = [
        Skeleton("spine/spine_symbol.json", {"idle": 1.0}),
        Skeleton("spine/tool/spine_tool_bomb.skel", {"act_create": 0.4, "act_idle": 1.0}),
        Skeleton("spine/tool/spine_tool_same.skel", {"act_create": 0.4, "act_idle": 1.0}),
        Skeleton("spine/tool/spine_tool_rocket.skel", {"act_row_create": 0.4, "act_row_idle": 1.0,
                                                       "act_col_create": 0.4, "act_col_idle": 1.0}),
        Skeleton("spine/tool/spine_tool_flybomb.skel", {"act_create": 0.4, "act_idle": 1.0, "act_fly": 0.5}),
        Skeleton("spine/tool/spine_effect_flybomb.skel", {"trigger": 0.5, "hit": 0.5}),
        Skeleton("spine/tool/spine_effect_rocket.skel", {"trigger": 0.5}),
        Skeleton("spine/symbol/lock.json", lock),
        Skeleton("spine/symbol/moveoil.json", {"moveoil1": 1.0, "moveoil2": 1.0, "exp_moveoil1": 0.6,
                                               "exp_moveoil2": 0.6}),
        Skeleton("spine/symbol/move_static_stone.json",
                 layered("move_static_stone", ("exp_move_static_stone1_collect3",))),
        Skeleton("spine/symbol/stone.skel", layered("stone", ("exp_stone1_collect1", "exp_stone2_collect1"))),
        Skeleton("spine/symbol/spine_symbol_stone_oil_duck.skel",
                 {"act_idle": 1.5, "act_kiss": 1.0, "act_fear": 1.0, "act_idle_sit": 1.5, "act_kiss_sit": 1.0}),
        Skeleton("spine/panda.json", same(BEAR, 1.0)),
        Skeleton("spine/gingerbread.skel", same(BEAR, 1.0)),
        Skeleton("spine/rabbit.skel", same(BEAR, 1.0)),
        Skeleton("spine/pub_exp/spine_effect_exp.skel", {"act_exp1": 0.5, "act_exp2": 0.5, "act_exp3": 0.5},
                 atlases=["spine/pub_exp/spine_exp_jelly%d.atlas" % n for n in (1, 2, 3)] +
                 ["spine/pub_exp/spine_exp_stone_oil1.atlas"]),
        Skeleton("spine/magic/spine_magic_bomb.skel", {"trigger": 1.0}),
        Skeleton("spine/ui/clue_draw_outline.skel", {"act_appear": 0.6, "act_idle": 1.5}),
    ]
    return out


# --- Little stories ----------------------------------------------------------

STORIES = ["make_fire", "fire_fighting", "out_of_danger", "dress_up", "help_land", "bathroom", "makeover1_hair",
           "makeover1_face", "toilet", "reduce_weight"]


def little_stories():
    out = []
    tool = {"act_outline": 0.6, "act_idle": 1.0, "act_show_begin": 0.6, "act_show_loop": 1.0}
    for c in STORIES:
        out.append(Skeleton("little_story/spine_little_tool_%s.skel" % c, dict(tool)))
    movies = {}
    for c in STORIES:
        name = "makover1" if c.startswith("makeover1_") else c
        acts = movies.setdefault(name, {})
        if c == "dress_up":
            acts.update(same(["act_step1_begin", "act_step1_loop"], 1.0))
        elif c == "fire_fighting":
            acts.update(same(["act_step1", "act_step2", "act_step3_begin", "act_step3_loop"], 1.0))
        elif c == "help_land":
            acts.update(same(["act_step1", "act_step2", "act_step3", "act_step4_begin", "act_step4_loop"], 1.0))
        elif c == "out_of_danger":
            acts.update(same(["act_step1_begin", "act_step1_loop", "act_step2_begin", "act_step2_loop"], 1.0))
        elif c == "reduce_weight":
            acts.update(same(["act_step1", "act_step2_dumbbell", "act_step2_hula_hoop", "act_step2_run",
                              "act_step2_tired"], 1.0))
        elif c == "makeover1_hair":
            acts.update(same(["1act_step1", "1act_step2", "1act_step3", "1act_win", "1act_win_loop"], 1.0))
        elif c == "makeover1_face":
            acts.update(same(["2act_step1", "2act_step2", "2act_win", "2act_win_loop"], 1.0))
        elif c in ("toilet", "bathroom"):
            acts.update(same(["act_step1", "act_step2", "act_step3", "act_step3_loop", "act_win", "act_win_loop"],
                             1.0))
        else:
            acts.update(same(["act_step1_begin", "act_step1_loop"], 1.0))
        if c == "make_fire":  # its later steps follow the moves left
            acts.update(same(["act_step2_begin", "act_step2_loop", "act_step3_begin", "act_step3_loop"], 1.0))
        if not c.startswith("makeover1_") and c not in ("toilet", "bathroom"):
            acts.update(same(["act_win_begin", "act_win_loop"], 1.0))
    for name in sorted(movies):
        out.append(Skeleton("little_story/spine_little_movie_%s.skel" % name, movies[name], bones=["bone_tool_pos_to"]))
    return out


# --- Menus, shop, story, races, events ---------------------------------------

LANGUAGES = ["zh_fq", "zh", "en", "de", "ru", "es", "fr", "ja"]


def screens():
    stages = {}
    for n in range(0, 7):
        stages["normal_stage%d" % n] = 1.5
        stages["grew_stage%d" % n] = 1.2
    loop = {"act_idle": 1.0, "act_idle_loop": 1.5}
    out = [
        Skeleton("spine/logo.skel", {"act_home": 1.2, "act_home_loop": 2.0, "act_succ": 1.2}),
        Skeleton("spine/logo_japanese.skel", {"act_home": 1.2, "act_home_loop": 2.0, "act_succ": 1.2}),
        Skeleton("spine/cake.skel", dict(stages)),
        Skeleton("spine/snowman.skel", dict(stages)),
        Skeleton("spine/dog.skel", {"happy": 1.5, "sitdown": 0.8, "walk": 1.0, "jump": 0.8, "idle_fallsale": 1.5}),
        Skeleton("map/spine/clue_effect.skel", {"animation": 1.0}),
        Skeleton("story_config/welldone/baby_m_welldone.json", {"star": 1.2}),
        # the shop's festival sales
        Skeleton("spine/sale/ui_halloween_pumpkin.skel", {"animation": 1.5}),
        Skeleton("spine/sale/ui_christmas_mom.skel", dict(loop)),
        Skeleton("spine/sale/ui_christmas_snowman.skel", {"act_idle": 1.5}),
        Skeleton("spine/sale/ui_black_friday.skel", {"act_idle01": 1.0, "act_idle02": 1.5}),
        Skeleton("spine/sale/ui_easter_mom.skel", dict(loop)),
        Skeleton("spine/sale/ui_dead_petal.skel", {"animation": 1.5}),
        Skeleton("spine/sale/ui_dead_flower.skel", {"animation": 1.5}),
        Skeleton("spine/sale/ui_thanksgiving_smoke.skel", {"idle": 1.5}),
        Skeleton("spine/sale/ui_new_year_mom.skel", dict(loop)),
        Skeleton("spine/sale/ui_circus_troup_mom.skel", dict(loop)),
        Skeleton("spine/sale/ui_valentines_day.skel", dict(loop)),
        Skeleton("spine/sale/ui_activity_forest_board.skel", {"lock_idle": 1.0, "unlock_idle": 1.0, "unlock": 0.8}),
        Skeleton("spine/sale/ui_activity_forest_effect.skel", {"lock_idle": 1.0, "unlock_idle": 1.0, "unlock": 0.8}),
        # races
        Skeleton("spine/ui/ui_the_charts_light_effect.skel", {"light_effect": 1.5, "gold_certificate_light_effect": 1.5}),
        Skeleton("spine/ui/ui_the_charts_light_effect2.skel", {"animation": 1.5}),
        Skeleton("spine/ui/ui_ice_river_light.skel", {"animation": 0.8}),
        Skeleton("spine/ui/ui_ice_river_main_stone_crush.skel", {"animation": 0.8}),
        Skeleton("spine/ui/ui_activity_lightning.skel", {"start": 1.5, "main": 1.5}),
        Skeleton("spine/ui/ui_hot_balloon_start.skel", {"enter": 0.8, "idle": 1.5}),
        Skeleton("spine/ui/ui_racing_start.skel", {"enter": 0.8, "idle": 1.5}),
        Skeleton("spine/ui/ui_ice_river_start.skel", {"enter": 0.8, "idle": 1.5}),
        Skeleton("spine/ui/ui_racing_main_bg.skel", {"idle": 2.0}),
        Skeleton("spine/ui/ui_racing_main_car.skel", {"enter": 0.8, "idle": 1.0, "click": 0.5, "jump": 0.8,
                                                          "jump_idle": 1.0}, skins=["red", "blue"]),
        Skeleton("spine/ui/ui_racing_main_finish_word.skel", {"enter": 0.8, "idle": 1.5}, skins=LANGUAGES),
        Skeleton("spine/ui/ui_hot_balloon_main_finish_word.skel", {"enter": 0.8, "idle": 1.5}, skins=LANGUAGES),
        Skeleton("spine/ui/ui_hot_balloon_main_box.skel", {"idle": 1.5, "click": 0.5},
                 skins=["ui_hot_balloon_main_box%d" % n for n in (1, 2, 3)]),
        Skeleton("spine/ui/ui_hot_balloon_main.skel", {"idle": 1.5, "click": 0.5},
                 skins=["continue_pass_balloon%d_%d" % (n, k) for n in (1, 2, 3) for k in (1, 2)]),
        # the pass, the event icons
        Skeleton("spine/ui/ui_pass_gold_certificate.skel", {"idle": 1.5}),
        Skeleton("spine/ui/ui_pass_floor1.skel", {"idle": 1.5}),
        Skeleton("spine/ui/ui_pass_floor2.skel", {"idle": 1.5}),
        Skeleton("spine/ui/ui_activity_icon_racing.skel", {"idle": 1.5, "click": 0.5}, skins=["red", "blue"]),
        Skeleton("spine/ui/ui_activity_icon_lightning.skel", {"idle": 1.5, "click": 0.5}),
        Skeleton("spine/ui/ui_activity_icon_ice_river.skel", {"idle": 1.5, "click": 0.5}),
    ]
    for icon in ("gold_certificate", "trophy", "weekly"):
        out.append(Skeleton("spine/ui/ui_activity_icon_%s.skel" % icon, {"idle": 1.5, "click": 0.5}))
    for icon in ("halloween", "autumn", "dead", "thanksgiving", "christmas", "black_friday", "new_year", "convention",
                 "valentines_day", "easter", "spring", "forest"):
        out.append(Skeleton("spine/sale/ui_activity_icon_%s.skel" % icon, {"idle": 1.5}))
    return out


def everything():
    return [baby()] + roles() + boxes() + board() + little_stories() + screens()


def files():
    out = {}
    for s in everything():
        out[s.path] = (json.dumps(s.document(), indent=1, sort_keys=False) + "\n").encode()
        for atlas in s.atlases:
            page = os.path.splitext(os.path.basename(atlas))[0] + ".png"
            out[atlas] = atlas_text(page, s.regions()).encode()
            if s.picture:
                out[os.path.join(os.path.dirname(atlas), page)] = blank_png()
    return out


def main():
    check = "--check" in sys.argv[1:]
    differ = []
    for rel, data in sorted(files().items()):
        full = os.path.join(RES, rel)
        if check:
            try:
                with open(full, "rb") as f:
                    if f.read() == data:
                        continue
            except OSError:
                pass
            differ.append(rel)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)
    if check and differ:
        print("differ from what the tool writes: " + ", ".join(differ))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
