// The shipped skeletons: every file the game loads is there, reads, and knows
// the animations, skins, slots and bones the game asks of it by name.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "engine/FileUtils.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonData.h"
#include "support/GameTest.h"

namespace {

using Names = std::vector<std::string>;

// One row of the table: a skeleton file and the names that must be found in it. An empty list of
// acts, skins, attachments or bones means there is nothing of that kind to look up, but the file
// must still load.
struct Shipped {
    std::string file;
    Names atlases;  // empty: the file's own name with ".atlas"
    // Animation names; besides being present, each must last at least 0.1.
    Names acts;
    // Skins are looked up by name only. The attachments of a row are searched in the default skin,
    // not in these.
    Names skins;
    std::vector<std::pair<std::string, std::string>> attachments;  // slot, attachment
    // Bones need only exist; their position or parent is not checked.
    Names bones;
};

// GoogleTest finds this function through the argument's namespace and uses it to print a
// parameter, so a failing row is reported by its file name rather than as raw bytes.
void PrintTo(const Shipped& s, std::ostream* os) { *os << s.file; }

// Both ends are included: "lock" from 1 to 3 gives lock1, lock2 and lock3. With the suffix "_1"
// the number stays in the middle, as in continue_pass_balloon1_1. A start above the end gives an
// empty list.
Names numbered(const std::string& prefix, int from, int to, const std::string& suffix = "") {
    Names out;
    for (int n = from; n <= to; ++n) out.push_back(prefix + std::to_string(n) + suffix);
    return out;
}

// Keeps the order of the lists and does not drop repeated names; a repeat would merely be looked
// up twice.
Names joined(std::initializer_list<Names> lists) {
    Names out;
    for (const Names& l : lists) out.insert(out.end(), l.begin(), l.end());
    return out;
}

// Shared by the baby, the front view of the two walking roles and the story roles, so a name added
// here is demanded of all those skeletons at once.
const Names kTalks = {"talk_idle",  "talk_smile",   "talk_laugh",  "talk_sad",     "talk_angry",   "talk_sneer",
                      "talk_surprised", "talk_confused", "talk_shy", "talk_shocked", "talk_hello",   "talk_phone",
                      "talk_eureka", "talk_thinking", "talk_tired", "talk_goodnew", "talk_love",    "talk_scared",
                      "talk_cry",   "talk_normal",  "talk_amazed", "talk_worried", "talk_ashamed", "talk_naughty",
                      "talk_happy"};
// Shared by the panda, gingerbread and rabbit rows: the three skeletons must answer to the same
// acts.
const Names kBear = {"act_shu",   "act_heng",    "act_jump",  "act_start", "act_end",
                     "act_happy", "act_nervous", "act_think", "act_cheers"};
// Required of the award box by itself, and of the wood box in addition to its eight numbered
// skins.
const Names kBoxSkins = {"skin_red", "skin_blue", "skin_green", "skin_purple", "skin_pink"};
// Used as skin names: the two finish-word skeletons carry one skin per entry.
const Names kLanguages = {"zh_fq", "zh", "en", "de", "ru", "es", "fr", "ja"};
// The first run starts at 0 and the second at 1, so this makes 7 + 6 = 13 names, asked of both the
// cake and the snowman.
const Names kStages = joined({numbered("normal_stage", 0, 6), numbered("grew_stage", 1, 6)});
const Names kSaleLoop = {"act_idle", "act_idle_loop"};

// For "stone" this gives stone1 to stone5, exp_stone2 to exp_stone5, and then stone1_none,
// exp_stone2_none, exp_stone1 and exp_stone1_none, 13 in all. The numbered exp_ run starts at 2
// because the first one is listed by hand with the _none names.
Names layered(const std::string& prefix) {
    return joined({numbered(prefix, 1, 5), numbered("exp_" + prefix, 2, 5),
                   {prefix + "1_none", "exp_" + prefix + "2_none", "exp_" + prefix + "1", "exp_" + prefix + "1_none"}});
}

// The back view is asked for the three movement acts alone; the front view adds the 25 talk acts,
// which makes 28.
Names role_acts(bool front) {
    Names walk = {"act_idle01", "act_walk_45", "turn"};
    return front ? joined({walk, kTalks}) : walk;
}

// Builds the parameter list for the suite below. GoogleTest evaluates it while registering tests,
// before a fixture is set up, so it has to stay plain data and must not touch the engine or read
// files.
std::vector<Shipped> table() {
    // The values in a row follow the field order of Shipped. The atlas list is filled in where the
    // atlas is not named after the skeleton, as for the baby. A list of names takes one pair of
    // braces: a second pair around exactly two literals would be read as the begin and end
    // pointers of a single string. The attachments column does need two, one for the list and one
    // for the pair.
    std::vector<Shipped> t = {
        // the baby, its wish bubble and towel, the gift boxes
        {"spine/role_baby.skel",
         {"spine/role_baby_boy_white.atlas", "spine/role_baby_girl_black.atlas"},
         joined({{"idle_normal", "idle_look", "idle_stay", "happy1", "happy2", "happyC", "fail", "nervous1",
                  "nervous2", "act_hello", "act_clean_face", "act_milk", "act_water", "act_toy_hold", "act_toy_shake",
                  "act_toy_windmill", "act_toy_paopao"},
                 kTalks}),
         {},
         {{"baby_head_dirty", "baby_head_dirty"}, {"toy_hug_1", "toy_hug_2"}},
         {}},
        {"spine/baby_task/bubble.skel", {}, {"nothing", "appear", "loop", "disappear"}, {}, {{"skin", "skin"}}, {}},
        {"spine/baby_task/towel.skel", {}, {"act_clean_face"}, {}, {}, {}},
        {"spine/box/spine_box_award.skel", {}, {"act_enter", "act_jump", "act_idle", "act_exit"}, kBoxSkins, {}, {}},
        {"spine/box/wood_box.skel", {},
         {"act_enter", "act_jump", "act_exit2", "act_idle", "ui_racing_main_idle", "ui_racing_main_click",
          "ui_pass_floor2_idle", "ui_pass_floor2_click", "click"},
         joined({numbered("wood_box", 1, 8), kBoxSkins}), {}, {}},
        {"spine/box/spine_box_ad.skel", {}, {"act_normal", "act_close", "act_open"}, {"skin_coin", "skin_same"}, {}, {}},
        // the board
        {"spine/spine_symbol.json", {}, {}, {}, {}, {}},
        {"spine/tool/spine_tool_bomb.skel", {}, {"act_create", "act_idle"}, {}, {}, {}},
        {"spine/tool/spine_tool_same.skel", {}, {"act_create", "act_idle"}, {}, {}, {}},
        {"spine/tool/spine_tool_rocket.skel", {}, {"act_row_create", "act_row_idle", "act_col_create", "act_col_idle"},
         {}, {}, {}},
        {"spine/tool/spine_tool_flybomb.skel", {}, {"act_create", "act_idle", "act_fly"}, {}, {}, {}},
        {"spine/tool/spine_effect_flybomb.skel", {}, {"trigger", "hit"}, {}, {}, {}},
        {"spine/tool/spine_effect_rocket.skel", {}, {"trigger"}, {}, {}, {}},
        {"spine/symbol/lock.json", {},
         joined({numbered("lock", 1, 3), numbered("exp_lock", 1, 3), numbered("touch_lock", 1, 3)}), {}, {}, {}},
        {"spine/symbol/moveoil.json", {}, {"moveoil2", "exp_moveoil2", "exp_moveoil1"}, {}, {}, {}},
        {"spine/symbol/move_static_stone.json", {},
         joined({layered("move_static_stone"), {"exp_move_static_stone1_collect3"}}), {}, {}, {}},
        {"spine/symbol/stone.skel", {}, joined({layered("stone"), {"exp_stone1_collect1", "exp_stone2_collect1"}}), {},
         {}, {}},
        {"spine/symbol/spine_symbol_stone_oil_duck.skel", {},
         {"act_idle", "act_kiss", "act_fear", "act_idle_sit", "act_kiss_sit"}, {}, {}, {}},
        {"spine/panda.json", {}, kBear, {}, {}, {}},
        {"spine/gingerbread.skel", {}, kBear, {}, {}, {}},
        {"spine/rabbit.skel", {}, kBear, {}, {}, {}},
        {"spine/pub_exp/spine_effect_exp.skel",
         {"spine/pub_exp/spine_exp_jelly1.atlas", "spine/pub_exp/spine_exp_jelly2.atlas",
          "spine/pub_exp/spine_exp_jelly3.atlas", "spine/pub_exp/spine_exp_stone_oil1.atlas"},
         {"act_exp1", "act_exp2", "act_exp3"}, {}, {}, {}},
        {"spine/magic/spine_magic_bomb.skel", {}, {"trigger"}, {}, {}, {}},
        {"spine/ui/clue_draw_outline.skel", {}, {"act_appear", "act_idle"}, {}, {}, {}},
        // menus, story, events
        {"spine/logo.skel", {}, {"act_home", "act_home_loop", "act_succ"}, {}, {}, {}},
        {"spine/logo_japanese.skel", {}, {"act_home", "act_home_loop", "act_succ"}, {}, {}, {}},
        {"spine/cake.skel", {}, kStages, {}, {}, {}},
        {"spine/snowman.skel", {}, kStages, {}, {}, {}},
        {"spine/dog.skel", {}, {"happy", "sitdown", "walk", "jump", "idle_fallsale"}, {}, {}, {}},
        {"map/spine/clue_effect.skel", {}, {"animation"}, {}, {}, {}},
        {"story_config/welldone/baby_m_welldone.json", {}, {"star"}, {}, {}, {}},
        // the shop
        {"spine/sale/ui_halloween_pumpkin.skel", {}, {"animation"}, {}, {}, {}},
        {"spine/sale/ui_christmas_mom.skel", {}, kSaleLoop, {}, {}, {}},
        {"spine/sale/ui_christmas_snowman.skel", {}, {"act_idle"}, {}, {}, {}},
        {"spine/sale/ui_black_friday.skel", {}, {"act_idle01", "act_idle02"}, {}, {}, {}},
        {"spine/sale/ui_easter_mom.skel", {}, kSaleLoop, {}, {}, {}},
        {"spine/sale/ui_dead_petal.skel", {}, {"animation"}, {}, {}, {}},
        {"spine/sale/ui_dead_flower.skel", {}, {"animation"}, {}, {}, {}},
        {"spine/sale/ui_thanksgiving_smoke.skel", {}, {"idle"}, {}, {}, {}},
        {"spine/sale/ui_new_year_mom.skel", {}, kSaleLoop, {}, {}, {}},
        {"spine/sale/ui_circus_troup_mom.skel", {}, kSaleLoop, {}, {}, {}},
        {"spine/sale/ui_valentines_day.skel", {}, kSaleLoop, {}, {}, {}},
        {"spine/sale/ui_activity_forest_board.skel", {}, {"lock_idle", "unlock_idle", "unlock"}, {}, {}, {}},
        {"spine/sale/ui_activity_forest_effect.skel", {}, {"lock_idle", "unlock_idle", "unlock"}, {}, {}, {}},
        // races and the pass
        {"spine/ui/ui_the_charts_light_effect.skel", {}, {"light_effect", "gold_certificate_light_effect"}, {}, {}, {}},
        {"spine/ui/ui_the_charts_light_effect2.skel", {}, {"animation"}, {}, {}, {}},
        {"spine/ui/ui_ice_river_light.skel", {}, {"animation"}, {}, {}, {}},
        {"spine/ui/ui_ice_river_main_stone_crush.skel", {}, {"animation"}, {}, {}, {}},
        {"spine/ui/ui_activity_lightning.skel", {}, {"start", "main"}, {}, {}, {}},
        {"spine/ui/ui_hot_balloon_start.skel", {}, {"enter", "idle"}, {}, {}, {}},
        {"spine/ui/ui_racing_start.skel", {}, {"enter", "idle"}, {}, {}, {}},
        {"spine/ui/ui_ice_river_start.skel", {}, {"enter", "idle"}, {}, {}, {}},
        {"spine/ui/ui_racing_main_bg.skel", {}, {"idle"}, {}, {}, {}},
        {"spine/ui/ui_racing_main_car.skel", {}, {"enter", "idle", "click", "jump", "jump_idle"}, {"red", "blue"}, {},
         {}},
        {"spine/ui/ui_racing_main_finish_word.skel", {}, {"enter", "idle"}, kLanguages, {}, {}},
        {"spine/ui/ui_hot_balloon_main_finish_word.skel", {}, {"enter", "idle"}, kLanguages, {}, {}},
        {"spine/ui/ui_hot_balloon_main_box.skel", {}, {"idle", "click"}, numbered("ui_hot_balloon_main_box", 1, 3), {},
         {}},
        {"spine/ui/ui_hot_balloon_main.skel", {}, {"idle", "click"},
         joined({numbered("continue_pass_balloon", 1, 3, "_1"), numbered("continue_pass_balloon", 1, 3, "_2")}), {}, {}},
        {"spine/ui/ui_pass_gold_certificate.skel", {}, {"idle"}, {}, {}, {}},
        {"spine/ui/ui_pass_floor1.skel", {}, {"idle"}, {}, {}, {}},
        {"spine/ui/ui_pass_floor2.skel", {}, {"idle"}, {}, {}, {}},
        {"spine/ui/ui_activity_icon_racing.skel", {}, {"idle", "click"}, {"red"}, {}, {}},
        {"spine/ui/ui_activity_icon_lightning.skel", {}, {"idle", "click"}, {}, {}, {}},
        {"spine/ui/ui_activity_icon_ice_river.skel", {}, {"idle", "click"}, {}, {}, {}},
        {"spine/ui/ui_activity_icon_gold_certificate.skel", {}, {"idle", "click"}, {}, {}, {}},
        {"spine/ui/ui_activity_icon_trophy.skel", {}, {"idle", "click"}, {}, {}, {}},
        {"spine/ui/ui_activity_icon_weekly.skel", {}, {"idle", "click"}, {}, {}, {}},
        // little stories
        {"little_story/spine_little_movie_make_fire.skel", {},
         {"act_step1_begin", "act_step1_loop", "act_step2_begin", "act_step2_loop", "act_step3_begin",
          "act_step3_loop", "act_win_begin", "act_win_loop"},
         {}, {}, {"bone_tool_pos_to"}},
        {"little_story/spine_little_movie_makover1.skel", {},
         {"1act_step1", "1act_step2", "1act_step3", "1act_win", "1act_win_loop", "2act_step1", "2act_step2",
          "2act_win", "2act_win_loop"},
         {}, {}, {"bone_tool_pos_to"}},
        {"little_story/spine_little_movie_toilet.skel", {},
         {"act_step1", "act_step2", "act_step3", "act_step3_loop", "act_win", "act_win_loop"}, {}, {},
         {"bone_tool_pos_to"}},
        {"little_story/spine_little_movie_reduce_weight.skel", {},
         {"act_step1", "act_step2_dumbbell", "act_step2_hula_hoop", "act_step2_run", "act_step2_tired",
          "act_win_begin", "act_win_loop"},
         {}, {}, {"bone_tool_pos_to"}},
    };
    // Each role ships as two skeletons, for example leading_lady.skel and leading_lady_back.skel
    // in one directory. The atlas column is empty, so the back view needs an atlas of its own,
    // leading_lady_back.atlas.
    for (const char* who : {"leading_lady", "male_master"}) {
        const std::string base = std::string("map/spine/role/") + who + "/" + who;
        t.push_back({base + ".skel", {}, role_acts(true), {}, {}, {}});
        t.push_back({base + "_back.skel", {}, role_acts(false), {}, {}, {}});
    }
    static const char* const kStoryRoles[] = {
        "map/spine/role/renee/renee.skel", "map/spine/role/kitty/kitty.skel", "map/spine/role/mason/mason.skel",
        "map/spine/role/smith/smith.skel", "map/spine/role/puff/puff.skel",   "map/spine/role/cream/cream.skel",
        "map/spine/role/cookie/cookie.skel"};
    // These roles are asked for the talk acts but not for the walking ones, unlike the two roles
    // above.
    for (const char* f : kStoryRoles) t.push_back({f, {}, kTalks, {}, {}, {}});
    // Front and back views of a car are separate skeletons in separate directories, so both are
    // listed.
    static const char* const kCars[] = {
        "spine/car/black_car_front/black_car_front.skel", "spine/car/black_car_back/black_car_back.skel",
        "spine/car/bus_front/bus_front.skel",             "spine/car/bus_back/bus_back.skel",
        "spine/car/ice_car_front/ice_car_front.skel",     "spine/car/ice_car_back/ice_car_back.skel",
        "spine/car/red_car_front/red_car_front.skel",     "spine/car/red_car_back/red_car_back.skel",
        "spine/car/yellow_car_front/yellow_car_front.skel", "spine/car/yellow_car_back/yellow_car_back.skel"};
    // A single act is asked of the cars, under the same name for front and back.
    for (const char* f : kCars) t.push_back({f, {}, {"drive"}, {}, {}, {}});
    static const char* const kIcons[] = {
        "spine/sale/ui_activity_icon_halloween.skel",    "spine/sale/ui_activity_icon_autumn.skel",
        "spine/sale/ui_activity_icon_dead.skel",         "spine/sale/ui_activity_icon_thanksgiving.skel",
        "spine/sale/ui_activity_icon_christmas.skel",    "spine/sale/ui_activity_icon_black_friday.skel",
        "spine/sale/ui_activity_icon_new_year.skel",     "spine/sale/ui_activity_icon_convention.skel",
        "spine/sale/ui_activity_icon_valentines_day.skel", "spine/sale/ui_activity_icon_easter.skel",
        "spine/sale/ui_activity_icon_spring.skel",       "spine/sale/ui_activity_icon_forest.skel"};
    // These sale icons have an idle act and no click act, unlike the activity icons listed in the
    // table above.
    for (const char* f : kIcons) t.push_back({f, {}, {"idle"}, {}, {}, {}});
    // Middle parts of file names: "make_fire" becomes
    // little_story/spine_little_tool_make_fire.skel. A new entry here needs a skeleton and an
    // atlas under that pattern.
    static const char* const kChapters[] = {"make_fire", "fire_fighting", "out_of_danger", "dress_up",
                                            "help_land", "bathroom",      "makeover1_hair", "makeover1_face",
                                            "toilet",    "reduce_weight"};
    // All the tools share the same four acts, so one row shape serves the whole list.
    for (const char* c : kChapters)
        t.push_back({std::string("little_story/spine_little_tool_") + c + ".skel", {},
                     {"act_outline", "act_idle", "act_show_begin", "act_show_loop"}, {}, {}, {}});
    return t;
}

// Joins the game fixture with the parameter interface, so a row of the table runs as a test of its
// own with a fresh fixture, and one broken skeleton does not hide the others.
class ShippedSkeletonTest : public testsupport::GameTest, public ::testing::WithParamInterface<Shipped> {};

TEST_P(ShippedSkeletonTest, LoadsAndKnowsEveryNameTheGameAsks) {
    const Shipped& s = GetParam();
    const std::string& file = s.file;
    // A copy, because the default name may be added below while the parameter itself is const.
    Names atlases = s.atlases;
    // Cuts at the last dot, so both kinds of skeleton file work: spine/panda.json leads to
    // spine/panda.atlas and spine/logo.skel to spine/logo.atlas.
    if (atlases.empty()) atlases.push_back(file.substr(0, file.rfind('.')) + ".atlas");
    // The whole set of checks is repeated for each atlas, since the same skeleton is loaded anew
    // with different regions. The trace names the atlas in a failure, which the file name alone
    // would not tell.
    for (const std::string& atlas : atlases) {
        SCOPED_TRACE(atlas);
        // Despite its name the loader is given binary .skel files as well as .json ones.
        plat::spine::SkeletonData* data = plat::spine::SkeletonData::createFromJsonFile(file, atlas);
        // Everything below goes through this pointer, so a failed load ends the test for this row,
        // its remaining atlases included.
        ASSERT_NE(data, nullptr);
        for (const std::string& act : s.acts) {
            const plat::spine::AnimationData* a = data->findAnimation(act);
            // Fatal because the duration is read from the result on the next line. The first
            // missing act therefore hides later ones in the same row.
            ASSERT_NE(a, nullptr) << act;
            // Being found is not enough: an act that exists with a duration of 0 fails here.
            EXPECT_GE(a->duration, 0.1f) << act << ": a wait on its end takes game time";
        }
        // Not fatal, so one run lists all the missing skins of the row.
        for (const std::string& skin : s.skins) EXPECT_NE(data->findSkin(skin), nullptr) << skin;
        for (const auto& [slot, attachment] : s.attachments) {
            // Attachments are looked up by slot index, so the slot name is resolved first; a
            // negative index means there is no such slot and must not be passed on.
            const int index = data->findSlotIndex(slot);
            ASSERT_GE(index, 0) << slot;
            // Slot and attachment names may differ: the baby's slot toy_hug_1 is asked for the
            // attachment toy_hug_2.
            EXPECT_NE(data->findAttachment(data->getDefaultSkin(), index, attachment), nullptr) << attachment;
        }
        // Same convention as for slots: a negative index means the name is unknown.
        for (const std::string& bone : s.bones) EXPECT_GE(data->findBoneIndex(bone), 0) << bone;
        // Every attachment names a region of the atlas; the page picture does not ship.
        for (const plat::spine::Skin& skin : data->getSkins())
            for (const auto& [key, a] : skin.attachments) EXPECT_NE(a.region, nullptr) << a.name;
    }
}

// Makes one test per row, numbered by position. Inserting a row in the middle shifts the numbers
// of the tests after it, so a filter should not count on them.
INSTANTIATE_TEST_SUITE_P(Files, ShippedSkeletonTest, ::testing::ValuesIn(table()));

// Tests that compare several shipped files with each other, so they take no row from the table.
class ShippedContentTest : public testsupport::GameTest {};

// The parser copies strings into the document, so the result stays valid after the temporary file
// text is gone. If the text is empty or malformed the document stays null, which callers notice by
// asking whether it is an array.
rapidjson::Document shipped_table(const std::string& name) {
    rapidjson::Document doc;
    doc.Parse(plat::FileUtils::getInstance()->getStringFromFile(name).c_str());
    return doc;
}

// The baby acts the wishes and awards of the shipped tasks and wears every
// shipped piece of clothing in its slot.
TEST_F(ShippedContentTest, ShippedBabyKnowsTheTasksActsAndTheClothesSlots) {
    // The atlas is named outright because the baby's atlases carry other names than its skeleton.
    plat::spine::SkeletonData* baby =
        plat::spine::SkeletonData::createFromJsonFile("spine/role_baby.skel", "spine/role_baby_boy_white.atlas");
    ASSERT_NE(baby, nullptr);
    const rapidjson::Document tasks = shipped_table("baby/config_baby_task.txt");
    // Must come before the loop: asking a value that is not an array for its elements breaks a
    // precondition of the JSON library.
    ASSERT_TRUE(tasks.IsArray());
    for (const auto& row : tasks.GetArray()) {
        // Both columns can hold an animation name, and both are checked in the same way.
        for (const char* key : {"config_award_main_wishing_act", "config_award_main_type"}) {
            const std::string act = row[key].GetString();
            // A blank cell and the value cloth_skin pass without a lookup; anything else in these
            // columns must be an animation of the baby.
            if (!act.empty() && act != "cloth_skin") EXPECT_NE(baby->findAnimation(act), nullptr) << act;
        }
    }
    const rapidjson::Document clothes = shipped_table("baby/baby_clothes.txt");
    ASSERT_TRUE(clothes.IsArray());
    for (const auto& row : clothes.GetArray()) {
        // The slot and picture columns are numbered from 1. A count of 2 reads spine_slot_1 and
        // spine_picture_1, then spine_slot_2 and spine_picture_2; a count of 0 checks nothing for
        // that row.
        for (int i = 1; i <= row["clothes_slot_number"].GetInt(); ++i) {
            // The built column name is a temporary that lasts until the end of this statement,
            // long enough for the lookup, and the cell's text is copied into a string of its own.
            const std::string slot = row[("spine_slot_" + std::to_string(i)).c_str()].GetString();
            const std::string picture = row[("spine_picture_" + std::to_string(i)).c_str()].GetString();
            const int index = baby->findSlotIndex(slot);
            // Fatal, as the index is needed for the next lookup; a wrong slot in one row therefore
            // ends the check of the remaining clothes.
            ASSERT_GE(index, 0) << slot;
            // The picture has to belong to this very slot in the default skin; the same name under
            // another slot does not count.
            EXPECT_NE(baby->findAttachment(baby->getDefaultSkin(), index, picture), nullptr) << picture;
        }
    }
}

// The roles and cars show only with their page picture; those ship, blank.
TEST_F(ShippedContentTest, ShippedRolesAndCarsHaveTheirPagePicture) {
    auto* fu = plat::FileUtils::getInstance();
    // Paths without an extension. Both views of the two walking roles are covered, but only two of
    // the cars, as a sample.
    for (const char* path : {"map/spine/role/leading_lady/leading_lady", "map/spine/role/leading_lady/leading_lady_back",
                             "map/spine/role/male_master/male_master", "map/spine/role/male_master/male_master_back",
                             "spine/car/bus_front/bus_front", "spine/car/red_car_back/red_car_back"})
        EXPECT_TRUE(fu->isFileExist(std::string(path) + ".png")) << path;
    // The opposite case: this atlas is loaded by the tests above although its page picture is
    // absent, so loading skeleton data must not depend on the picture being there.
    EXPECT_FALSE(fu->isFileExist("spine/role_baby_boy_white.png")) << "the baby shows no picture";
}

}  // namespace
