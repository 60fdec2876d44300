// The album screen: how the home bar opens it, the list of unlocked, coming
// and coming-soon photos with its lazy fill, the cards' states, switching
// photos, the help page and closing.
#include "AlbumTest.h"
#include "common/PubShader.h"
#include "engine/UserDefault.h"

namespace {

using testsupport::stepFrames;
using testsupport::stepSeconds;

// Drives the album through the home bar of a freshly started process and reads the outcome from
// the node tree, the list's tags and the dialog's own fields. Tests first give out pieces or
// rewrite the config, then open the album, because the list and the chosen card are judged as they
// stand at opening. Cards fill over time, so tests step the clock before looking at or tapping a
// card other than the chosen one. A test that changes the config starts a new process before
// giving out pieces.
class AlbumScreenTest : public AlbumTest {
protected:
    void SetUp() override {
        // The base writes the album's config into the asset folder, so it has to run before
        // start() for the new process to find it.
        AlbumTest::SetUp();
        start();
    }
    // Whether the list item of the photo holds its card yet.
    bool filled(int id) const {
        // An item is in the list from the opening but stays childless until its card is filled in.
        // An id that isn't listed counts as unfilled.
        plat::ui::Widget* item = list_item(id);
        return item && !item->getChildren().empty();
    }
    bool chosen(int id) const { return shown_in(list_item(id), "img_list_item_choose"); }
    std::string title() const { return text_of(in_card("txt_title")); }
};

TEST_F(AlbumScreenTest, TheHomeBarOpensTheAlbumListingUnlockedComingAndComingSoonPhotos) {
    own(4, {1});
    own(3, {0, 5});
    own(1, {2});
    own(2, {7});  // the last photo to get a piece
    // Every level photo starts at level 20 or later, so with a highest level of 0 it is the owned
    // pieces that put photos 1 to 4 among the unlocked.
    wallet().match3_max_level = 0;
    g->dialog_argument = "something else";
    DialogPhoto* dialog = open_album();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), bar_);
    EXPECT_EQ(dialog->getLocalZOrder(), 999);
    EXPECT_EQ(g->dialog_argument, "") << "read and cleared";
    // Unlocked by id, then the date photo to come; the level photos are all
    // unlocked; last the coming-soon card.
    EXPECT_EQ(list_tags(), (std::vector<int>{1, 2, 3, 4, 13, DialogPhoto::kComingSoon}));
    EXPECT_TRUE(chosen(2));
    for (int id : {1, 3, 4, 13, DialogPhoto::kComingSoon}) EXPECT_FALSE(chosen(id)) << id;
    EXPECT_EQ(title(), "Bath time");
    // The other unlocked cards fill outwards from the chosen one, one above
    // and one below every half second.
    EXPECT_TRUE(filled(2) && filled(13) && filled(DialogPhoto::kComingSoon));
    EXPECT_FALSE(filled(1) || filled(3) || filled(4));
    stepSeconds(0.5);
    EXPECT_TRUE(filled(1) && filled(3));
    EXPECT_FALSE(filled(4));
    stepSeconds(0.5);
    EXPECT_TRUE(filled(4));
    stepSeconds(2);
    // The repeating fill has to end by itself once no card is left, or it would keep running on
    // the dialog for as long as the album is open.
    EXPECT_EQ(dialog->getNumberOfRunningActions(), 0u) << "the fill stops";
}

TEST_F(AlbumScreenTest, WithNothingUnlockedTheFirstComingPhotoOrTheComingSoonCardIsShown) {
    // No case owns a piece. At level 50 all four level photos are past their starting level, yet
    // none is listed, which leaves the date photo first.
    struct Case {
        const char* name;
        const char* content;
        int max_level;
        std::vector<int> list;
        const char* title;
        bool grey;  // the photo greyed, no pieces
    } cases[] = {
        {"a level photo to come", R"({"type_level": [{"id": 3, "level_begin": 30, "name": "trans_language_photo_name_3"}]})",
         25, {3, DialogPhoto::kComingSoon}, "Unlocks at level 30", true},
        {"a date photo to come", kAlbumContent, 50, {13, DialogPhoto::kComingSoon}, "Christmas morning", true},
        {"nothing to come", "{}", 0, {DialogPhoto::kComingSoon}, "Coming soon", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asset(ReduzPhotoCollect::kConfigFile, c.content);
        // Comes after the config is written, so the new process works from this case's content,
        // and before the level is set, as wallet() reaches through the running process's state.
        start();
        wallet().match3_max_level = c.max_level;
        ASSERT_NE(open_album(), nullptr);
        EXPECT_EQ(list_tags(), c.list);
        EXPECT_TRUE(chosen(c.list.front()));
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(card_shows("sp_bg_gray"), c.grey);
        // Exactly one of the two backgrounds may show: grey for a photo still to come, normal for
        // the coming-soon card.
        EXPECT_NE(card_shows("sp_bg_normal"), c.grey);
        for (const char* hidden : {"node_pieces", "node_pos_for_piece_ok_ani", "node_boxes", "img_dot", "txt_introduction"})
            EXPECT_FALSE(card_shows(hidden)) << hidden;
    }
}

TEST_F(AlbumScreenTest, CardsShowAPhotoLockedInProgressOrComplete) {
    // All 16 pieces, 0 to 15, are in place, which makes the photo complete. Photo 2 gets its
    // pieces last, so the album opens on it and photo 1 is still there to be tapped later.
    place(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    place(2, {0, 5, 9});
    own(2, {3, 4});
    // Level 25 lies between the starts of photos 2 (20) and 3 (30): photo 3 is listed as the next
    // to come, while photo 4, from level 45, isn't listed at all.
    wallet().match3_max_level = 25;
    ASSERT_NE(open_album(), nullptr);
    stepSeconds(1);
    EXPECT_EQ(list_tags(), (std::vector<int>{1, 2, 13, 3, DialogPhoto::kComingSoon}));
    plat::ui::Widget* complete = list_item(1);
    EXPECT_TRUE(shown_in(complete, "sp_bg_normal"));
    EXPECT_FALSE(shown_in(complete, "sp_bg_gray"));
    EXPECT_FALSE(shown_in(complete, "node_pieces"));
    EXPECT_FALSE(shown_in(complete, "img_dot"));
    EXPECT_EQ(text_of(complete, "txt_title"), "First smile");

    plat::ui::Widget* going = list_item(2);
    EXPECT_TRUE(shown_in(going, "sp_bg_gray"));
    EXPECT_EQ(PUI::of_find_by_name(going, "sp_bg_gray")->getGLProgramState(), PubShader::createGrayGLProgramState());
    // Pieces 3 and 4 are owned but not placed, so the card doesn't draw them. They appear only as
    // the 2 on its dot.
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(shown_in(going, "sp_piece_" + std::to_string(n)), n == 0 || n == 5 || n == 9) << n;
    EXPECT_TRUE(shown_in(going, "img_dot"));
    EXPECT_EQ(text_of(going, "fnt_status_1_piece_num"), "2");
    EXPECT_FALSE(shown_in(going, "node_pos_for_piece_ok_ani"));
    EXPECT_FALSE(shown_in(going, "node_pieces_pos_right"));

    plat::ui::Widget* locked = list_item(3);
    EXPECT_TRUE(shown_in(locked, "sp_bg_gray"));
    EXPECT_FALSE(shown_in(locked, "node_pieces"));
    EXPECT_EQ(text_of(list_item(DialogPhoto::kComingSoon), "txt_title"), "Coming soon");

    // The complete photo in the show panel: in colour with its info text,
    // no pieces, no award box.
    testsupport::tapNode(complete);
    EXPECT_TRUE(chosen(1));
    EXPECT_FALSE(chosen(2));
    EXPECT_TRUE(card_shows("sp_bg_normal"));
    EXPECT_FALSE(card_shows("sp_bg_gray"));
    EXPECT_TRUE(card_shows("txt_introduction"));
    EXPECT_FALSE(card_shows("txt_title"));
    EXPECT_EQ(text_of(in_card("txt_introduction")), "The first smile of the morning, before anyone was awake.");
    EXPECT_TRUE(card_shows("node_piece_finish"));
    EXPECT_FALSE(card_shows("node_boxes"));
    EXPECT_FALSE(card_shows("node_pieces"));
    EXPECT_TRUE(album()->tray_pieces.empty());
}

TEST_F(AlbumScreenTest, ACardTapIsIgnoredWhileAPieceIsHeldOrPlacedOrTheEnergyCountsUp) {
    own(1, {4});
    own(2, {0, 1});
    ASSERT_NE(open_album(), nullptr);
    // Lets the first fill step at half a second pass, so that photo 1's card is there to tap.
    stepSeconds(0.6);
    ASSERT_EQ(album()->current_photo_id, 2);
    plat::GLView* view = plat::Director::getInstance()->getOpenGLView();
    // A piece held by one finger: a second finger's tap on a card does nothing.
    view->handleTouchBegan(41, testsupport::worldCentre(piece(0)));
    testsupport::tapNode(list_item(1));
    EXPECT_EQ(album()->current_photo_id, 2);
    // Let go where it was picked up, the piece stays in the tray, and the drag below can take it
    // from there.
    view->handleTouchEnded(41, testsupport::worldCentre(piece(0)));
    // A piece just placed: its chain runs 1.1 s.
    drag(0, home_of(0));
    testsupport::tapNode(list_item(1));
    EXPECT_EQ(album()->current_photo_id, 2);
    // Just past the 1.1 s chain, after which the same tap has to work.
    stepSeconds(1.2);
    testsupport::tapNode(list_item(1));
    EXPECT_EQ(album()->current_photo_id, 1);
    EXPECT_TRUE(chosen(1));

    // New energy counts up for a while after the opening.
    close_album();
    // Piece 1 is already owned, and the third argument is true where own() passes false: this is
    // what leaves new energy to count up. The album must be closed first, as the count runs at an
    // opening.
    photos().of_work_after_dispatch_piece(2, 1, true, 20);
    ASSERT_NE(open_album(), nullptr);
    ASSERT_EQ(album()->current_photo_id, 2);
    testsupport::tapNode(list_item(1));
    EXPECT_EQ(album()->current_photo_id, 2);
    stepSeconds(0.5);
    testsupport::tapNode(list_item(1));
    EXPECT_EQ(album()->current_photo_id, 1);
}

TEST_F(AlbumScreenTest, BackClosesTheHelpPageFirstThenTheAlbum) {
    own(1, {0});
    const int64_t dialogs = g->open_dialog_count;
    DialogPhoto* dialog = open_album();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(g->open_dialog_count, dialogs + 1);
    for (bool by_back : {true, false}) {
        SCOPED_TRACE(by_back ? "Back" : "close button");
        // The first round uses the album opened above. Each round ends with it closed and the
        // pointer cleared, so the second opens its own.
        if (!dialog) dialog = open_album();
        ASSERT_TRUE(tap_in(dialog, "button_help"));
        stepSeconds(0.5);
        ASSERT_NE(dialog->getChildByName(DialogPhoto::kHelpName), nullptr);
        if (by_back) testsupport::pressBack();
        else close_album();
        // Checked without stepping a frame: the page has to be gone as soon as the key or tap is
        // handled.
        EXPECT_EQ(dialog->getChildByName(DialogPhoto::kHelpName), nullptr);
        EXPECT_EQ(album(), dialog) << "only the help page closed";
        if (by_back) testsupport::pressBack();
        else close_album();
        EXPECT_EQ(album(), nullptr) << "removed at once";
        EXPECT_EQ(g->open_dialog_count, dialogs);
        dialog = nullptr;
    }
    // A tap on the help page closes it too.
    dialog = open_album();
    ASSERT_TRUE(tap_in(dialog, "button_help"));
    ASSERT_TRUE(tap_in(dialog->getChildByName(DialogPhoto::kHelpName), "trans_language_photo_help_3"));
    EXPECT_EQ(dialog->getChildByName(DialogPhoto::kHelpName), nullptr);
}

TEST_F(AlbumScreenTest, APhotoNumberedZeroGetsItsCardAndTheFillEnds) {
    // Id 0 is a real photo here, although current_photo_id is also 0 when no photo is shown. Code
    // that takes 0 for "none" would leave this card empty or keep the fill running.
    asset(ReduzPhotoCollect::kConfigFile, R"({"type_level": [
        {"id": 0, "level_begin": 20, "name": "trans_language_photo_name_5"},
        {"id": 1, "level_begin": 20, "name": "trans_language_photo_name_1"}]})");
    start();
    own(0, {3});
    own(1, {3});
    DialogPhoto* dialog = open_album();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(list_tags(), (std::vector<int>{0, 1, DialogPhoto::kComingSoon}));
    EXPECT_TRUE(chosen(1));
    stepSeconds(0.5);
    ASSERT_TRUE(filled(0));
    EXPECT_EQ(text_of(list_item(0), "txt_title"), "Milk moustache");
    stepSeconds(3);
    EXPECT_EQ(dialog->getNumberOfRunningActions(), 0u);
    testsupport::tapNode(list_item(0));
    EXPECT_EQ(dialog->current_photo_id, 0);
    EXPECT_EQ(title(), "Milk moustache");
}

TEST_F(AlbumScreenTest, TheLastPhotoNotUnlockedMarksNoCard) {
    own(1, {3});
    own(2, {3});
    photos().last_photo = 3;  // as a save may hold it after a repair
    // Saved and then read back by a new process on the same folder, so the odd value arrives by
    // way of loading.
    photos().of_save();
    start();
    ASSERT_NE(open_album(), nullptr);
    for (int id : list_tags()) EXPECT_FALSE(chosen(id)) << id;
    // The show panel holds the bare card: no photo's pieces.
    EXPECT_EQ(album()->current_photo_id, 0);
    EXPECT_TRUE(album()->tray_pieces.empty());
    // With no chosen card, neither photo is filled at the opening. The timed fill still has to
    // reach both.
    EXPECT_FALSE(filled(1) || filled(2));
    stepSeconds(1);
    EXPECT_TRUE(filled(1) && filled(2));
}

TEST_F(AlbumScreenTest, TheBlackBabysPictureStandsInWhereThePhotoHasOne) {
    struct Case {
        const char* skin;
        int photo;
        const char* picture;
    } cases[] = {
        {"role_girl_black", 1, "photoes/black/1_black.png"},
        {"role_girl_black", 2, "photoes/normal/2_normal.png"},  // none of its own
        {"role_boy_white", 1, "photoes/normal/1_normal.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + " " + std::to_string(c.photo));
        plat::UserDefault::getInstance()->setStringForKey("spine_baby_skin_name", c.skin);
        EXPECT_EQ(DialogPhoto::of_get_photo_path_by_id(c.photo), c.picture);
        // Getting a piece makes this the last photo, so the album opens on it, even in the third
        // case, where photo 1 already has piece 0. One piece leaves the photo incomplete and its
        // grey picture in use.
        own(c.photo, {0});
        ASSERT_NE(open_album(), nullptr);
        auto* grey = dynamic_cast<plat::Sprite*>(in_card("sp_bg_gray"));
        ASSERT_NE(grey, nullptr);
        ASSERT_NE(grey->getTexture(), nullptr);
        // Searches within the path, since the texture's may have a folder in front of the
        // configured name.
        EXPECT_NE(grey->getTexture()->getPath().find(c.picture), std::string::npos);
        close_album();
    }
    // The config has no entry for this id, so the path is built from the number.
    EXPECT_EQ(DialogPhoto::of_get_photo_path_by_id(DialogPhoto::kComingSoon), "photoes/normal/999_normal.png");
}

TEST_F(AlbumScreenTest, WithoutItsLayoutsTheAlbumDoesNotOpen) {
    own(1, {0});
    for (const char* layout : {"csb/csb_ui_1080/photo_collect/dialog_photocollect.json",
                               "csb/csb_ui_1080/photo_collect/node_photo_left.json"}) {
        SCOPED_TRACE(layout);
        // The broken file lies in a folder searched before the shipped assets, so it hides the
        // real layout. asset() also empties the layout cache, without which an earlier good copy
        // could still be used.
        asset(layout, "not a layout");
        const int64_t dialogs = g->open_dialog_count;
        // Emptied for each layout, so that a warning found below belongs to this round.
        plat::clearLoggedWarnings();
        open_album();
        stepFrames(2);
        EXPECT_EQ(album(), nullptr);
        EXPECT_EQ(g->open_dialog_count, dialogs);
        bool named = false;
        // Drops the 5 characters of ".json" before searching, so a warning that names the layout
        // without its extension counts too.
        for (const std::string& line : plat::loggedWarnings())
            named = named || line.find(std::string(layout).substr(0, std::string(layout).size() - 5)) != std::string::npos;
        EXPECT_TRUE(named);
        // Uncovers the shipped layout again. Otherwise the second round would fail to open because
        // of the first file and prove nothing about its own.
        drop_asset(layout);
    }
}

}  // namespace
