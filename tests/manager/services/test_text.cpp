/*
 * Covers the translated texts: loading the table into g->ui_texts, looking up a text by id and
 * language, fitting it into its widget and applying it to a node tree, and choosing the language
 * at start. Control runs in that order: of_language_init picks the language, of_language_init_ui
 * reads the table, and of_set_ui_by_country uses both to replace texts and pictures by node name.
 * Most tests fill g->ui_texts and g->language directly to look at one step, while two check the
 * shipped table and layouts. Tests with files of their own put the writable directory on the
 * search paths.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "manager/services/ServicesTest.h"

using plat::ui::Text;

namespace {

// Path of the table below a search path. A test file written under this name is found in place of
// the shipped one.
const char* const kTableName = "config/fern_whistel_multilanguage_translate_ui.txt";

class TextTest : public ServicesTest {
protected:
    // Puts an asset in the writable directory and that directory first on the search paths.
    void writeAsset(const std::string& name, const std::string& content) {
        writableDir().write(name, content);
        plat::FileUtils::getInstance()->addSearchPath(writablePath(), true);
    }

    // Languages that are not passed stay empty, which is what the fallback to English is tested
    // with.
    static TextUiContent row(const std::string& id, const std::string& en, const std::string& de = "",
                             const std::string& ko = "", const std::string& tc = "") {
        TextUiContent t;
        t.text_id = id;
        t.en_text_content = en;
        t.de_text_content = de;
        t.ko_text_content = ko;
        t.tc_text_content = tc;
        return t;
    }

    // The name matters as much as the text, because localisation finds its row by the node's name.
    static Text* makeText(const std::string& name, const std::string& content, float font_size) {
        Text* t = Text::create(content, "fonts/main.ttf", font_size);
        t->setName(name);
        return t;
    }
};

TEST_F(TextTest, TableKeepsFirstRowOfAnIdAndReadsOnlyTextMembers) {
    // The rows cover the odd shapes a table can have: a repeated id, no id, a number where a text
    // belongs, an unknown member, a row that is no object, and members in another order with
    // text_id not first.
    writeAsset(kTableName, R"([
        {"text_id": "a", "en_text_content": "first", "ru_text_content": "pervyi"},
        {"text_id": "a", "en_text_content": "second"},
        {"en_text_content": "no id"},
        {"text_id": "b", "en_text_content": 5, "zh_text_content": "中文", "unknown": "x"},
        "not a row",
        {"tc_text_content": "繁體", "text_id": "c", "jp_text_content": "日本語", "ko_text_content": "한국어"}
    ])");
    g->of_language_init_ui();

    // Four entries: a, b, c and the empty id. The second row of a is ignored and the plain string
    // adds nothing.
    ASSERT_EQ(g->ui_texts.size(), 4u);
    EXPECT_EQ(g->ui_texts.at("a").en_text_content, "first");
    EXPECT_EQ(g->ui_texts.at("a").ru_text_content, "pervyi");
    EXPECT_EQ(g->ui_texts.at("").en_text_content, "no id");
    // The number 5 is not turned into text; the member stays empty while the rest of the row is
    // still read.
    EXPECT_EQ(g->ui_texts.at("b").en_text_content, "");
    EXPECT_EQ(g->ui_texts.at("b").zh_text_content, "中文");
    // Language codes and column names differ: zh_fq reads the tc column and ja the jp column.
    EXPECT_EQ(g->of_get_string_by_language("c", "zh_fq"), "繁體");
    EXPECT_EQ(g->of_get_string_by_language("c", "ja"), "日本語");
    EXPECT_EQ(g->of_get_string_by_language("c", "ko"), "한국어");
}

TEST_F(TextTest, UnusableTableLeavesTextsEmpty) {
    struct Case {
        const char* what;
        const char* content;  // nullptr: no file
        bool warns = false;   // a warning names the table
    };
    // In each case the table must end up empty and lookups must give an empty text. The byte-order
    // mark stands before JSON that is otherwise valid, and is the one case where a warning naming
    // the file is required.
    const Case cases[] = {
        {"not JSON", "[{\"text_id\": \"a\", "},
        {"an object", "{\"text_id\": \"a\", \"en_text_content\": \"x\"}"},
        {"empty", ""},
        {"missing", nullptr},
        {"byte-order mark", "\xEF\xBB\xBF[{\"text_id\": \"a\", \"en_text_content\": \"x\"}]", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        g->ui_texts.clear();
        plat::clearLoggedWarnings();
        const std::string dir = "case" + std::to_string(++n) + "/";
        // This file makes the directory exist even in the case that writes no table.
        writableDir().write(dir + "keep", "");
        if (c.content) writableDir().write(dir + kTableName, c.content);
        // Replaces the whole list of search paths, unlike writeAsset, so neither the shipped table
        // nor that of another case can be found.
        plat::FileUtils::getInstance()->setSearchPaths({writablePath() + dir});
        g->of_language_init_ui();
        EXPECT_TRUE(g->ui_texts.empty()) << c.what;
        EXPECT_EQ(g->of_get_string_by_language("a"), "") << c.what;
        if (c.warns) {
            bool named = false;
            for (const std::string& w : plat::loggedWarnings()) named = named || w.find(kTableName) != std::string::npos;
            EXPECT_TRUE(named) << c.what;
        }
    }
}

TEST_F(TextTest, LookupPicksTheLanguageColumnAndFallsBackToEnglish) {
    g->ui_texts["full"] = row("full", "Hello", "Hallo", "안녕", "哈囉");
    g->ui_texts["english_only"] = row("english_only", "Only");
    g->ui_texts["blank"] = row("blank", "");
    struct Case {
        const char* id;
        const char* code;
        const char* expected;
    };
    // English is the answer for an empty column and for a code that is not known; codes are case
    // sensitive, so DE counts as unknown. A row without English text and an id without a row both
    // give an empty text.
    const Case cases[] = {
        {"full", "de", "Hallo"},        {"full", "ko", "안녕"},
        {"full", "zh_fq", "哈囉"},      {"full", "zh", "Hello"},  // empty column falls back
        {"full", "en", "Hello"},        {"full", "it", "Hello"},  // unknown code reads English
        {"full", "DE", "Hello"},        {"english_only", "ru", "Only"},
        {"blank", "de", ""},            {"absent", "de", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g->of_get_string_by_language(c.id, c.code), c.expected) << c.id << " in " << c.code;
    }
    g->language = "de";
    // Without a code the lookup uses the current g->language.
    EXPECT_EQ(g->of_get_string_by_language("full"), "Hallo");
}

TEST_F(TextTest, ShippedTableHasEveryLanguageForEveryRow) {
    g->of_language_init_ui();
    // No test file is written here, so this reads the shipped table. The check also keeps the loop
    // below from passing on an empty table.
    ASSERT_TRUE(g->ui_texts.count("trans_language_loading"));
    for (const auto& entry : g->ui_texts) {
        const TextUiContent& t = entry.second;
        EXPECT_EQ(entry.first, t.text_id);
        for (const std::string* text : {&t.zh_text_content, &t.tc_text_content, &t.en_text_content, &t.jp_text_content,
                                        &t.de_text_content, &t.es_text_content, &t.fr_text_content, &t.ru_text_content,
                                        &t.ko_text_content}) {
            EXPECT_FALSE(text->empty()) << entry.first;
        }
    }
}

TEST_F(TextTest, FittingLowersTheFontOneStepUntilTheTextFits) {
    // Box sizes and font sizes against the platform measure: an ASCII
    // character is 0.55 x the size wide, a CJK one 1.0 x, a line 1.2 x high.
    // The box is a text area, a fixed size of the widget, or none (the box
    // is then the text itself, which never leaves room to spare).
    enum class Box { area, width, fixed, none };
    struct Case {
        const char* what;
        Box kind;
        // A box_h of 0 with Box::width means a height that follows the wrapped lines.
        float box_w, box_h, font_size;
        std::string text;
        float expected_size;
    };
    // The text width plus 25 must fit into box width times the number of whole lines. For 28
    // letters in 300: at 18 points 28 * 0.55 * 18 + 25 = 302.2 is too wide, at 17 it is 286.8. In
    // a box 20 high a line of 17 points needs 20.4 and one of 16 needs 19.2. Steps go on while the
    // size is above 15, so 40.5 ends at 14.5, and a start at 14 is left alone.
    const Case cases[] = {
        {"fits at once", Box::area, 300, 30, 20, std::string(20, 'a'), 20},
        {"fits three steps down", Box::area, 300, 30, 20, std::string(28, 'a'), 17},
        {"never fits", Box::area, 300, 30, 20, std::string(60, 'a'), 15},
        {"a size of 15 or less is kept", Box::area, 300, 30, 14, std::string(60, 'a'), 14},
        {"two lines of box take a wider text", Box::area, 300, 60, 20, std::string(40, 'a'), 20},
        {"too high for the box", Box::area, 300, 20, 20, "abc", 16},
        {"CJK measured per code point", Box::area, 300, 30, 20, "加载中加载中加载中加载中加载中", 18},
        // A font larger than any box (from a layout) fits as from 4096, in
        // steps a float can take; 10^9 - 1 is 10^9 again.
        {"a font of a billion", Box::area, 300, 30, 1e9f, std::string(28, 'a'), 17},
        {"a font past what a float steps", Box::area, 300, 30, 1e30f, std::string(60, 'a'), 15},
        {"a half size steps in whole points", Box::area, 300, 30, 20.5f, std::string(28, 'a'), 17.5f},
        // 25 points: 20 lines of 300 hold 5500 + 25; 26 points: 19 lines, 5720 + 25.
        {"a tall box of many lines, from a billion", Box::area, 300, 600, 1e9f, std::string(400, 'a'), 25},
        {"a fixed size box", Box::fixed, 300, 30, 1e9f, std::string(28, 'a'), 17},
        {"a fixed size box, fits at once", Box::fixed, 300, 30, 20, std::string(20, 'a'), 20},
        {"no box steps down to the smallest size", Box::none, 0, 0, 40, "abc", 15},
        {"no box from a half size", Box::none, 0, 0, 40.5f, "abc", 14.5f},
        {"no box from a billion", Box::none, 0, 0, 1e9f, "abc", 15},
        {"no box, text of two lines", Box::none, 0, 0, 30, "ab\ncd", 15},
        {"no box and no text", Box::none, 0, 0, 30, "", 15},
        // A text area of a width only wraps the text: its box grows with the lines.
        {"a width only area fits a few steps down", Box::width, 100, 0, 20, "aaaa aaaa aaaa aaaa", 16},
    };
    for (const Case& c : cases) {
        // Created empty, with the starting size; the text itself comes in through the call under
        // test.
        Text* text = makeText("t", "", c.font_size);
        if (c.kind == Box::area || c.kind == Box::width) text->setTextAreaSize(plat::Size(c.box_w, c.box_h));
        if (c.kind == Box::fixed) {
            // Adapting to the content must be off first, otherwise the widget would take its size
            // from the text and not from the box.
            text->ignoreContentAdaptWithSize(false);
            text->setContentSize(plat::Size(c.box_w, c.box_h));
        }
        if (c.kind != Box::none) {
            // Makes sure the box was really set up before fitting, so a wrong setup is not
            // mistaken for a wrong fit.
            ASSERT_EQ(text->getContentSize().width, c.box_w) << c.what;
        }
        g->of_set_text_font_size(text, c.text);
        EXPECT_EQ(text->getString(), c.text) << c.what;
        EXPECT_FLOAT_EQ(text->getFontSize(), c.expected_size) << c.what;
        if (c.kind != Box::none) {
            // Fitting may change the font but not the width of the box.
            EXPECT_EQ(text->getContentSize().width, c.box_w) << c.what;
        } else {
            // Without a box the widget must have the size of the new text at the final font size,
            // not one left from an earlier step.
            EXPECT_EQ(text->getContentSize(), plat::measureText(c.text, c.expected_size)) << c.what;
        }
    }
}

TEST_F(TextTest, LocalisingATreeReplacesMarkedTextsAndPictures) {
    // One id begins with the marker and the other has a prefix before it: the marker may stand
    // anywhere in a node's name, and the full name is the id looked up.
    g->ui_texts["trans_language_title"] = row("trans_language_title", "Title", "Titel");
    g->ui_texts["panel_trans_language_play"] = row("panel_trans_language_play", "Play", "Spielen");
    g->language = "de";

    plat::Node* root = plat::Node::create();
    plat::Node* group = plat::Node::create();
    root->addChild(group);
    Text* title = makeText("trans_language_title", "layout", 30);
    title->setTextAreaSize(plat::Size(600, 60));
    // The outline is there to be removed: localising a text is expected to switch it off.
    title->enableOutline(plat::Color4B::BLACK, 2);
    group->addChild(title);
    Text* play = makeText("panel_trans_language_play", "layout", 30);
    play->setTextAreaSize(plat::Size(600, 60));
    group->addChild(play);
    // Marked, but without a row. The layout text must stay, as an empty lookup result must not
    // blank the widget.
    Text* unknown = makeText("trans_language_absent", "layout text", 30);
    root->addChild(unknown);
    Text* plain = makeText("text_plain", "plain", 30);
    root->addChild(plain);

    g->of_set_ui_by_country(root);
    EXPECT_EQ(title->getString(), "Titel");
    EXPECT_FALSE(title->isOutlineEnabled());
    EXPECT_EQ(play->getString(), "Spielen");
    EXPECT_EQ(unknown->getString(), "layout text");
    EXPECT_EQ(plain->getString(), "plain");
    // Outside Japanese an unmarked text keeps its font as well as its words.
    EXPECT_EQ(plain->getFontName(), "fonts/main.ttf");

    // A null root is accepted.
    g->of_set_ui_by_country(nullptr);
}

TEST_F(TextTest, JapaneseGivesEveryTextTheSystemFont) {
    g->language = "ja";
    // Both members are set by hand because of_language_init, which normally keeps them in step, is
    // not called here.
    g->language_is_ja = true;
    plat::Node* root = plat::Node::create();
    Text* plain = makeText("text_plain", "plain", 30);
    root->addChild(plain);
    Text* marked = makeText("trans_language_absent", "marked", 30);
    // A text below another text, so the walk has to go on into the children of a text too.
    plain->addChild(marked);
    g->of_set_ui_by_country(root);
    // An empty font name stands for the system font. It is given to the unmarked text and to the
    // marked one that has no row.
    EXPECT_EQ(plain->getFontName(), "");
    EXPECT_EQ(marked->getFontName(), "");
}

TEST_F(TextTest, MarkedSpriteShowsTheLocalisedPictureWhenItExists) {
    const std::string name = "sp_trans_language_logo";
    std::ifstream png(std::string(FW_SOURCE_DIR) + "/tests/data/platform/rgba_4x2.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    // Just the German picture is written. The path is the folder, the sprite's name, an underscore
    // and the language code.
    writeAsset("sp_trans_language/" + name + "_de.png", bytes);

    plat::Sprite* sprite = plat::Sprite::create("platform/rgb_3x1.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setName(name);

    g->language = "fr";
    // There is no French file, so the lookup gives an empty name and the sprite keeps its picture.
    EXPECT_EQ(g->of_get_sprite_by_language(name), "");
    g->of_set_ui_by_country(sprite);
    EXPECT_EQ(sprite->getResourceName(), "platform/rgb_3x1.png");

    g->language = "de";
    EXPECT_EQ(g->of_get_sprite_by_language(name), "sp_trans_language/" + name + "_de.png");
    g->of_set_ui_by_country(sprite);
    EXPECT_EQ(sprite->getResourceName(), "sp_trans_language/" + name + "_de.png");
}

TEST_F(TextTest, HiddenTextsComeBackAfterAPauseUnlessTheyLeftTheScene) {
    Text* stays = makeText("a", "a", 20);
    Text* leaves = makeText("b", "b", 20);
    Text* already_hidden = makeText("c", "c", 20);
    // Hidden before the pause, so it must be neither recorded nor shown by the resume.
    already_hidden->setVisible(false);
    plat::Node* holder = plat::Node::create();
    scene()->addChild(holder);
    holder->addChild(stays);
    holder->addChild(leaves);
    scene()->addChild(already_hidden);

    g->of_game_pause_hide_text();
    EXPECT_FALSE(stays->isVisible());
    EXPECT_FALSE(leaves->isVisible());
    // Two and not three: the text that was already hidden is left out. The two are found inside
    // holder, below the scene's direct children.
    EXPECT_EQ(g->hidden_texts.size(), 2u);

    // Keeps the text alive after it is taken out of the scene, so its visibility can still be read
    // at the end.
    plat::RefPtr<Text> kept(leaves);
    leaves->removeFromParent();
    g->of_game_resume_show_text();
    // The list is emptied at once, but the texts appear later: not yet after 0.1 s, and visible by
    // 0.25 s in total.
    EXPECT_TRUE(g->hidden_texts.empty());
    testsupport::stepSeconds(0.1);
    EXPECT_FALSE(stays->isVisible());
    testsupport::stepSeconds(0.15);
    EXPECT_TRUE(stays->isVisible());
    // The text that left the scene in the meantime is not made visible again.
    EXPECT_FALSE(kept->isVisible());
    EXPECT_FALSE(already_hidden->isVisible());
}

// Every text a shipped layout localises, and every text the code asks for by
// id, has its row with an English text.
TEST_F(TextTest, EveryShippedTextHasARowWithItsEnglishText) {
    // The id that code asks for directly goes in by hand; the others are collected from the
    // layouts.
    std::set<std::string> ids = {"trans_language_full"};
    const std::filesystem::path layouts = std::filesystem::path(FW_SOURCE_DIR) / "Resources/csb";
    // A std::function, because a lambda held in auto could not call itself by name to go down into
    // the children.
    std::function<void(const rapidjson::Value&)> collect = [&](const rapidjson::Value& node) {
        if (!node.IsObject()) return;
        auto name = node.FindMember("name");
        if (name != node.MemberEnd() && name->value.IsString()) {
            const std::string n = name->value.GetString();
            // Sprite names contain the text marker as well, so they are excluded explicitly:
            // panel_trans_language_play is collected, sp_trans_language_logo is not, since it
            // names a picture and needs no row.
            if (n.find("trans_language_") != std::string::npos && n.find("sp_trans_language_") == std::string::npos)
                ids.insert(n);
        }
        auto children = node.FindMember("children");
        if (children != node.MemberEnd() && children->value.IsArray())
            for (const auto& child : children->value.GetArray()) collect(child);
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(layouts)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str().c_str());
        // Also stops at a layout that fails to parse, since the document is then no object.
        ASSERT_TRUE(doc.IsObject()) << entry.path();
        if (doc.HasMember("root")) collect(doc["root"]);
    }
    g->of_language_init_ui();
    // Guards against a scan that finds next to nothing, which would let the loop below pass
    // without testing much.
    EXPECT_GE(ids.size(), 4u);
    for (const std::string& id : ids) {
        auto it = g->ui_texts.find(id);
        // Must stop the test here, because the next line reads through the iterator.
        ASSERT_NE(it, g->ui_texts.end()) << id;
        EXPECT_FALSE(it->second.en_text_content.empty()) << id;
    }
}

TEST_F(TextTest, LanguageComesFromTheSavedChoiceElseTheDevice) {
    struct Case {
        const char* saved;  // nullptr: no save
        const char* device;
        const char* expected;
    };
    // A saved choice wins over the device and is trimmed, so a save with spaces and a line end
    // still reads fr. A saved ko gives en and does not turn to the device's ja. For zh the source
    // matters: saved it stays zh, from the device it becomes zh_fq.
    const Case cases[] = {
        {"de", "fr", "de"},         {" fr\r\n", "de", "fr"}, {"zh", "ja", "zh"},
        {"ko", "ja", "en"},         {nullptr, "ja", "ja"},   {nullptr, "zh", "zh_fq"},
        {nullptr, "ko", "en"},      {nullptr, "it", "en"},   {nullptr, "ru", "ru"},
    };
    for (const Case& c : cases) {
        // Removes the choice saved by the case before, otherwise the cases without a save would
        // still find one.
        writableDir().remove("is_country");
        if (c.saved) PF::save_string("is_country", c.saved);
        g->of_language_init(c.device);
        EXPECT_EQ(g->language, c.expected) << (c.saved ? c.saved : "none") << " / " << c.device;
        // The flag must follow in both directions: set for ja, and cleared again when the next
        // case picks another language.
        EXPECT_EQ(g->language_is_ja, std::string(c.expected) == "ja");
    }
}

}  // namespace
