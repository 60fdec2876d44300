/*
 * Feeds small hand-written tables to the loaders and checks the records that come out, down to
 * missing fields, broken input and lookups that find nothing. A test writes its files first, then
 * calls a loader, then reads the manager's lists or asks a lookup. Where a test loads a second
 * time it starts from a fresh StoryManager, so that the earlier records cannot count. Some lookups
 * also set current_story, which makes their order part of the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryTest.h"
#include "engine/Log.h"

namespace {

using Ids = std::vector<std::string>;

class TablesTest : public StoryTest {};

TEST_F(TablesTest, ActionNamesMapWholeAndCaseSensitive) {
    struct Case {
        const char* name;
        int code;
    };
    // Names are compared as a whole: do_match_starts gives 2, where a match on the beginning would
    // give 1. A capital letter, the spelling do_paragraph and an empty name all give 0.
    for (const Case& c : {Case{"do_match_start", 1}, Case{"do_match_starts", 2}, Case{"do_paragrpah", 7},
                          Case{"do_paragraph", 0}, Case{"Do_name", 0}, Case{"do_name", 8}, Case{"do_baby_select", 19},
                          Case{"do_action_teach", 15}, Case{"do_part_buy_store", 10}, Case{"", 0}}) {
        EXPECT_EQ(story().of_action_builded(c.name), c.code) << c.name;
    }
    // A role that is not found comes back as a blank record.
    EXPECT_EQ(story().get_role_data("Amelia").role_name, "");
}

TEST_F(TablesTest, TheTextOfTheLanguageFallsBackToEnglish) {
    struct Case {
        const char* code;
        const char* text;
    };
    // English is reached in two ways: ru is a known language whose text is empty in the call
    // below, while pt and the empty code have no text of their own. zh_fq takes the second text.
    const std::vector<Case> cases = {
        {"zh", "zh"}, {"zh_fq", "tc"}, {"en", "en"}, {"ja", "jp"}, {"de", "de"}, {"es", "es"},
        {"fr", "fr"}, {"ru", "en"},    {"ko", "ko"}, {"pt", "en"}, {"", "en"},
    };
    for (const Case& c : cases) {
        g->language = c.code;
        EXPECT_EQ(story().of_get_language_content("zh", "tc", "en", "jp", "de", "es", "fr", "", "ko"), c.text) << c.code;
    }
}

TEST_F(TablesTest, PointsAreReadFromTwoPieces) {
    struct Case {
        const char* text;
        plat::Vec2 point;
    };
    // Two pieces are needed, so 120 alone gives (0, 0) and not (120, 0); a third piece is ignored.
    // A piece is read as far as it is a number: 7x gives 7, a gives 0, 1e2 gives 100. An empty
    // first piece counts as 0.
    for (const Case& c : {Case{"120_45", {120, 45}}, Case{"12.5_-30", {12.5f, -30}}, Case{"1_2_3", {1, 2}},
                          Case{"120", {0, 0}}, Case{"", {0, 0}}, Case{"a_7x", {0, 7}}, Case{"_5", {0, 5}},
                          Case{"1e2_.5", {100, 0.5f}}}) {
        EXPECT_EQ(story().of_string_to_point(c.text, "_"), c.point) << c.text;
    }
}

TEST_F(TablesTest, ParagraphsGatherTheirSentencesInRowOrder) {
    // The flag has to be a JSON true; the number 1 leaves it false.
    content().write("map_config/map_story_paragraph.txt",
                    R"([{"paragraph_id":"shared","role_left1":"Amelia","paragraph_play":true},
                        {"paragraph_id":"quiet","paragraph_play":1}])");
    // Row order decides, not setence_index: the row with index 3 comes first. The house_only row
    // is lost because that paragraph is not in the map's table, and sentences are joined within
    // their own set.
    content().write("map_config/map_story_content.txt",
                    R"([{"paragraph_id":"shared","setence_index":3,"en_story_content":"first"},
                        {"paragraph_id":"shared","en_story_content":"second"},
                        {"paragraph_id":"house_only","en_story_content":"lost"}])");
    content().write("story_config/story_paragraph.txt",
                    R"([{"paragraph_id":"shared","role_left1":"Lucas"},{"paragraph_id":"house_only"}])");
    content().write("story_config/story_content.txt", R"([{"paragraph_id":"house_only","en_story_content":"home"}])");
    story().of_load_part_config2();
    // Two map paragraphs and two house ones: shared is kept twice, and a lookup finds the map's
    // record first.
    ASSERT_EQ(story().story_list.size(), 4u);
    const StoryData shared = story().get_story_data("shared");
    EXPECT_EQ(shared.role_left1, "Amelia");
    EXPECT_TRUE(shared.paragraph_play);
    ASSERT_EQ(shared.sentences.size(), 2u);
    EXPECT_EQ(shared.sentences[0].en_story_content, "first");
    EXPECT_EQ(shared.sentences[0].setence_index, 3);
    // The lookup also makes the paragraph it found the current one.
    EXPECT_EQ(story().current_story.paragraph_id, "shared");
    EXPECT_FALSE(story().get_story_data("quiet").paragraph_play);
    EXPECT_TRUE(story().get_story_data("quiet").sentences.empty());
    EXPECT_EQ(story().get_story_data("house_only").sentences.at(0).en_story_content, "home");
    // Called for its side effect: a failed lookup leaves current_story blank, not at the paragraph
    // found before.
    story().get_story_data("missing");
    EXPECT_EQ(story().current_story.paragraph_id, "");

    // A house sentence table that is no array drops the house paragraphs only.
    story() = StoryManager();
    content().write("story_config/story_content.txt", "{}");
    story().of_load_part_config2();
    // The map's shared and quiet are left.
    EXPECT_EQ(story().story_list.size(), 2u);
}

TEST_F(TablesTest, AScriptTableThatStartsWithAByteOrderMarkStopsItsSetWithAWarning) {
    const std::string mark = "\xEF\xBB\xBF";
    const std::vector<std::pair<std::string, std::string>> tables = {
        {"map_config/map_story_paragraph.txt", R"([{"paragraph_id":"on_the_map"}])"},
        {"map_config/map_story_content.txt", R"([{"paragraph_id":"on_the_map","en_story_content":"a"}])"},
        {"story_config/story_paragraph.txt", R"([{"paragraph_id":"in_the_house"}])"},
        {"story_config/story_content.txt", R"([{"paragraph_id":"in_the_house","en_story_content":"b"}])"},
    };
    struct Case {
        size_t marked;  // index in tables
        const char* left;
    };
    // A mark in either map table drops the map's paragraph and leaves the house's; a mark in the
    // house's sentences does the opposite.
    for (const Case& c : {Case{0, "in_the_house"}, Case{1, "in_the_house"}, Case{3, "on_the_map"}}) {
        const std::string& file = tables[c.marked].first;
        SCOPED_TRACE(file);
        story() = StoryManager();
        // All four files are written again, which also removes the mark of the round before.
        for (size_t i = 0; i < tables.size(); ++i)
            content().write(tables[i].first, (i == c.marked ? mark : "") + tables[i].second);
        // Emptied just before the load, so that a warning from an earlier round cannot pass for
        // this one.
        plat::clearLoggedWarnings();
        story().of_load_part_config2();
        ASSERT_EQ(story().story_list.size(), 1u);
        EXPECT_EQ(story().story_list[0].paragraph_id, c.left);
        // One warning that contains the file's path is enough; others may stand beside it.
        bool named = false;
        for (const std::string& w : plat::loggedWarnings()) named = named || w.find(file) != std::string::npos;
        EXPECT_TRUE(named);
    }
}

TEST_F(TablesTest, TutorialStepsRoutesAndSpeechLinesLoadInFileOrder) {
    // The id appears twice. Both rows are kept, but the lookup returns the first, which is why the
    // radius is 90. The missing click_point_y is read as 0.
    content().write("story_config/teach_config.txt",
                    R"([{"teach_step_id":"teach_step_002","click_point_x":100,"click_size_w":300,"click_size_h":150,
                         "circle_radius":90,"action_finished":"do_name"},{"teach_step_id":"teach_step_002"}])");
    // step_1 has a single piece and so becomes (0, 0), while step_6 has two and becomes (3, 4).
    content().write("config/route_point_config.txt",
                    R"([{"route_id":"r1","step_number":2,"start_pos":"12.5_40","step_1":"12.5","step_6":"3_4"}])");
    content().write("map_config/map_story_speak.txt",
                    R"([{"speak_id":"s1","role_name":"Amelia","part_area_id":"map_click","ko_part_area_desc":"x"},
                        {"speak_id":"s2","role_name":"Kitty","part_area_id":"map_click"},
                        {"speak_id":"s3","role_name":"Amelia","part_area_id":"map_click","ru_part_area_desc":"ru"}])");
    story().of_load_part_config2();
    const TeachAreaConfig step = story().get_teach_area_config("teach_step_002");
    EXPECT_EQ(step.click_point, plat::Vec2(100, 0));
    EXPECT_EQ(step.click_size, plat::Size(300, 150));
    EXPECT_EQ(step.circle_radius, 90);
    EXPECT_EQ(story().teach_list.size(), 2u);
    EXPECT_EQ(story().get_teach_area_config("teach_step_404").teach_step_id, "");
    ASSERT_EQ(story().route_list.size(), 1u);
    EXPECT_EQ(story().route_list[0]->start_pos, plat::Vec2(12.5f, 40));
    EXPECT_EQ(story().route_list[0]->step_1, plat::Vec2(0, 0));
    EXPECT_EQ(story().route_list[0]->step_6, plat::Vec2(3, 4));
    // Both the place and the role have to match, so s2 is left out, and s1 and s3 keep their file
    // order.
    const std::vector<SpeakConfig*> lines = story().of_get_speak_content("map_click", "Amelia");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->speak_id, "s1");
    EXPECT_EQ(lines[1]->ru_part_area_desc, "ru");
    EXPECT_TRUE(story().of_get_speak_content("map_normal", "Amelia").empty());
}

TEST_F(TablesTest, ACopyOfTheManagerHoldsRecordsOfItsOwn) {
    content().write("config/route_point_config.txt", R"([{"route_id":"r1","step_1":"1_2"}])");
    content().write("map_config/map_story_speak.txt", R"([{"speak_id":"s1","role_name":"Amelia"}])");
    content().write("map_config/tree_load.txt", R"([{"node_name":"n1"}])");
    story().of_load_route_point_config();
    story().of_load_map_speak_data();
    story().of_load_tree_config();
    // The lists hold pointers. A copy that shared them would show the changes made below to the
    // original, so the copy has to own new records.
    StoryManager copy = story();
    story().route_list[0]->step_1 = plat::Vec2(9, 9);
    story().speak_list[0]->role_name = "Kitty";
    story().tree_list[0]->node_name = "n2";
    ASSERT_EQ(copy.route_list.size(), 1u);
    EXPECT_EQ(copy.route_list[0]->step_1, plat::Vec2(1, 2));
    EXPECT_EQ(copy.speak_list[0]->role_name, "Amelia");
    EXPECT_EQ(copy.tree_list[0]->node_name, "n1");
    // Assigning over a manager gives it copies as well.
    copy = story();
    // The assignment above took over (9, 9). This later change to the original must not reach it.
    story().route_list[0]->step_1 = plat::Vec2(3, 4);
    EXPECT_EQ(copy.route_list[0]->step_1, plat::Vec2(9, 9));
}

TEST_F(TablesTest, TheNextClueIsTheFirstUnbuiltMapPartWhoseParagraphHasOne) {
    content().write("map_config/map_area_config.txt", R"([{"area_id":"map"}])");
    // Counted in row order: a is unbuilt but has no paragraph, b is bought and left out, c is the
    // first with a clue. That makes two parts and 100 + 250 = 350. The cheaper d comes after c and
    // is not reached.
    content().write("map_config/map_part_config.txt",
                    R"([{"area_id":"map","part_id":"a","part_price":100},
                        {"area_id":"map","part_id":"b","part_price":999,"part_is_buyed":true,"action_builded_parameter":"pb"},
                        {"area_id":"map","part_id":"c","part_price":250,"action_builded_parameter":"pc"},
                        {"area_id":"map","part_id":"d","part_price":50,"action_builded_parameter":"pd"}])");
    content().write("map_config/map_skin_config.txt", "[]");
    content().write("map_config/map_story_paragraph.txt",
                    R"([{"paragraph_id":"pb","paragraph_clue":"bb"},{"paragraph_id":"pc","paragraph_clue":"swing"},
                        {"paragraph_id":"pd","paragraph_clue":"dd"}])");
    content().write("map_config/map_story_content.txt", "[]");
    story().of_load_map_area_data();
    story().of_load_map_story_data();
    const ClueInfo clue = story().of_get_next_clue();
    // The clue's name is set between photo_ and .png.
    EXPECT_EQ(clue.picture, "map/clue_picture/photo_swing.png");
    EXPECT_EQ(clue.part_count, 2);
    EXPECT_EQ(clue.price_sum, 350);
    // The search leaves the clue's paragraph as the current one.
    EXPECT_EQ(story().current_story.paragraph_id, "pc");

    // With nothing left to build there is no clue, and the count is 0.
    for (PartConfig& p : story().area_list[0].parts) p.part_is_buyed = true;
    const ClueInfo none = story().of_get_next_clue();
    EXPECT_EQ(none.picture, "");
    EXPECT_EQ(none.part_count, 0);
}

TEST_F(TablesTest, BannedWordsComeOneALineWithoutBlanks) {
    // Words are taken between the two markers, so the header is dropped. Spaces, tabs and carriage
    // returns are removed, which turns bad word into badword, and empty lines give no entry.
    content().write("config/censorship.txt", "header\n[censorship_content]\r\nbad word\n\n\tworse\r\n[censorship_content]");
    EXPECT_EQ(story().of_load_censorship(), (Ids{"badword", "worse"}));
    EXPECT_EQ(story().censorship_words, (Ids{"badword", "worse"}));
    // A marker without a second one encloses nothing. The manager is renewed below so that the
    // earlier words cannot remain.
    content().write("config/censorship.txt", "[censorship_content]");
    story() = StoryManager();
    EXPECT_TRUE(story().of_load_censorship().empty());
}

TEST_F(TablesTest, AMapSpriteColumnEndsAtItsLine) {
    // An empty last column is nought, not the start of the next line; a
    // line of eleven columns and a comma has twelve.
    content().write("map_config/temp_map_sprite.txt",
                    "[map_lawn]\na.png,1,2,3,,,,,5,6,7,\n8,9,10,11,,,,,12,13,14,15\n[map_lawn]\n");
    story().of_load_part_config2();
    ASSERT_EQ(story().lawn_sprites.size(), 2u);
    // The last comma of the first line opens a twelfth, empty column. Reading on past the line end
    // would put 8 into maxy and spoil the next line's path.
    EXPECT_EQ(story().lawn_sprites[0].maxx, 7);
    EXPECT_EQ(story().lawn_sprites[0].maxy, 0);
    EXPECT_EQ(story().lawn_sprites[1].path, "8");
    EXPECT_EQ(story().lawn_sprites[1].maxy, 15);
}

TEST_F(TablesTest, MapSpriteListsReadTwelveColumnsALine) {
    // The header stands before the first marker and is skipped. The lawn's second line has eleven
    // columns and is dropped. The tree block is not closed, so it gives nothing.
    content().write("map_config/temp_map_sprite.txt",
                    "path,zorder,x,y,scalex,scaley,rotationx,rotationy,minx,miny,maxx,maxy\n"
                    "[map_lawn]\nlawn 1.png,2,10.9,-3,,,,,1,2,3,4\r\nshort.png,1,2,3,4,5,6,7,8,9,10\n[map_lawn]\n"
                    "[map_tree1]\ntree.png,1,0,0,2,2,5,5,0,0,1,1\n");
    // The thirteenth column is ignored, and the closing marker may end the file without a line
    // break.
    content().write("map_config/temp_map_smog_sprite.txt",
                    "[node_map_pier_smog]\na.png,5,10.9,-3,1.5,2,30,0,1,2,3,4,extra\n[node_map_pier_smog]");
    story().of_load_part_config2();
    ASSERT_EQ(story().lawn_sprites.size(), 1u);
    const struct_map_sprite& lawn = story().lawn_sprites[0];
    EXPECT_EQ(lawn.path, "lawn1.png");
    EXPECT_EQ(lawn.zorder, 2);
    // Positions are whole numbers and lose their fraction: 10.9 becomes 10. Scales keep theirs, as
    // the 1.5 below shows.
    EXPECT_EQ(lawn.x, 10);
    EXPECT_EQ(lawn.y, -3);
    EXPECT_EQ(lawn.scalex, 0);
    EXPECT_EQ(lawn.maxy, 4);
    EXPECT_TRUE(story().tree1_sprites.empty());
    const std::vector<struct_map_sprite>& pier = story().smog_sprites[7];
    ASSERT_EQ(pier.size(), 1u);
    EXPECT_EQ(pier[0].scalex, 1.5f);
    EXPECT_EQ(pier[0].scaley, 2);
    EXPECT_EQ(pier[0].rotationx, 30);
    EXPECT_EQ(pier[0].minx, 1);
    ASSERT_EQ(story().smog_list.size(), 8u);
    EXPECT_EQ(story().smog_list[0].zone_id, "map_playground");
    EXPECT_EQ(story().smog_list[7].zone_id, "map_lighthouse");
    EXPECT_EQ(story().smog_list[7].area_id, "map");
    story().of_map_area_part_nulock("map_pool");
    // The zone map_pool is entry 4 of smog_list, but its sprites, loaded by name in the next test,
    // are in smog_sprites[5]. An index of one list does not fit the other.
    EXPECT_TRUE(story().smog_list[4].is_cleared);
}

TEST_F(TablesTest, ASmogRecordFillsTheZoneItNamesExactly) {
    const std::string exact = "node_map_pool_smog";
    // Each name differs from the exact one in its own way: cut short, made longer, a changed first
    // letter, a missing inner letter, a lost ending, an ending twice.
    const std::vector<std::string> near_misses = {"node_map_pool_smo", "node_map_pool_smogs", "xode_map_pool_smog",
                                                  "node_map_poo_smog", "node_map_pool_", "node_map_pool_smog_smog"};
    std::string text;
    // Each wrong name gets a complete block with a valid line, so a loose comparison would really
    // store a sprite.
    for (const std::string& key : near_misses) text += "[" + key + "]\na.png,1,2,3,1,1,0,0,0,0,1,1\n[" + key + "]\n";
    text += "[" + exact + "]\na.png,1,2,3,1,1,0,0,0,0,1,1\n[" + exact + "]\n";
    for (const std::string& key : near_misses) {
        story().of_load_map_data_sprite(text, key);
        for (const auto& sprites : story().smog_sprites) EXPECT_TRUE(sprites.empty()) << key;
    }
    // The exact name comes last, after the lists have proved empty for the others.
    story().of_load_map_data_sprite(text, exact);
    for (size_t i = 0; i < story().smog_sprites.size(); ++i)
        EXPECT_EQ(story().smog_sprites[i].size(), i == 5 ? 1u : 0u) << i;
}

TEST_F(TablesTest, TheNodeTableAndTheTwoLogFiles) {
    content().write("map_config/tree_load.txt",
                    R"([{"node_name":"n1","node_parent_name":"p","node_path":"t.png","node_point":"1.5_2.25"},
                        {"node_name":"n2","node_point":"5"}])");
    story().of_load_tree_config();
    ASSERT_EQ(story().tree_list.size(), 2u);
    EXPECT_EQ(story().tree_list[0]->node_point, plat::Vec2(1.5f, 2.25f));
    EXPECT_EQ(story().tree_list[1]->node_point, plat::Vec2(0, 0));
    story().of_save_part_data("a");
    story().of_save_part_data("b");
    // Saving appends, and an exclamation mark closes each entry, so both texts are still there in
    // order.
    EXPECT_EQ(story().of_load_part_data(), "a!b!");
    story().of_ui_data();
    // No areas were loaded here, so the map list is empty. The comparison covers the exact layout:
    // four blanks of indent and no line break at the end.
    EXPECT_EQ(PF::read_string("map_part_data.json"), "{\n    \"map\": []\n}");
}

}  // namespace
