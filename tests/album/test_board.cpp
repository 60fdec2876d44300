// The piece board: the tray, dragging pieces onto their places, the placing
// chain, the award box, and the 16th piece with its award, granted once
// however the album is left.
#include <set>

#include "AlbumTest.h"
#include "dialog/DialogGiftShow.h"
#include "engine/ClippingNode.h"

namespace {

using plat::Vec2;
using testsupport::stepFrames;
using testsupport::stepSeconds;

// Drives the open album with simulated touches and stepped frames, then compares the piece nodes
// on the show card with the status in the model and, where saving matters, with a model loaded
// anew. Every test sets its pieces with place() or own() before open_album(), and then reads the
// tray and the cards. A snap is checked straight after the drag, while the counter, the list card
// and the gift are checked once the clock has run past the spark. The helpers look the album up
// again on each call, so they keep working after it is closed and reopened.
class AlbumBoardTest : public AlbumTest {
protected:
    // start() comes after the base set-up, so each test begins with a running game and no album
    // open.
    void SetUp() override {
        AlbumTest::SetUp();
        start();
    }
    // A point of the show card's piece layer, in the world.
    Vec2 world_at(const Vec2& p) const { return in_card("node_pieces")->convertToWorldSpace(p); }
    // k counts tray places from the left of the tray order, not piece numbers: the piece in place
    // 0 can be piece 9. The result is in the marker node's own parent space, and the tests compare
    // it directly with a piece's position.
    Vec2 tray_place(int k) const {
        return PUI::of_find_by_name(in_card("node_pieces_pos_right"), "node_for_pos_piece_" + std::to_string(k))
            ->getPosition();
    }
    // The pieces lying in the tray, in tray order.
    std::vector<int> tray() const {
        // The tag of a tray sprite is its piece number, 0 to 15, which is what makes the shuffled
        // order readable here.
        std::vector<int> ids;
        for (plat::Sprite* p : album()->tray_pieces) ids.push_back(p->getTag());
        return ids;
    }
    // The status in the running model, which can be right even when nothing was saved;
    // saved_status() covers that half. The index is not checked, so n must be 0 to 15 and the
    // photo must exist.
    int status(int photo, int n) { return photos().of_get_pieces(photo)[static_cast<size_t>(n)]; }
    // The status of the piece as the save on the disk holds it.
    int saved_status(int photo, int n) {
        // A second model loads the progress by itself, so a status that is set only in the memory
        // of photos() cannot pass for a saved one.
        ReduzPhotoCollect fresh;
        fresh.of_load_data();
        return fresh.of_get_pieces(photo)[static_cast<size_t>(n)];
    }
    // The gift is looked for among the direct children of the album, so the album must be open
    // when this is called; callers that may have lost it test album() first.
    DialogGiftShow* gift() const {
        for (plat::Node* child : album()->getChildren())
            if (auto* g = dynamic_cast<DialogGiftShow*>(child)) return g;
        // Null means that no gift is on show, which several tests expect.
        return nullptr;
    }
    // Opens the gift's box and closes it.
    void close_gift() {
        // The button may not answer while the gift is still opening, so the tap is tried up to
        // four times, a second apart, until the gift reports that it is closing.
        for (int i = 0; i < 4 && album() && gift() && !gift()->closing; ++i) {
            stepSeconds(1);
            tap_in(gift(), "button_close");
        }
        // Closing takes some frames. The wait ends as soon as the gift is gone, and after 300
        // frames at the latest, so a gift that stays makes the caller's check fail instead of
        // hanging the run.
        for (int i = 0; i < 300 && album() && gift(); ++i) stepFrames(1);
    }
    // The raw touch entry, for tests that must look at the board between the start and the end of
    // one touch.
    plat::GLView* view() const { return plat::Director::getInstance()->getOpenGLView(); }
};

// Sets up all three kinds of piece on photo 1: 0 and 5 placed, 1, 2 and 9 in the tray, and the
// other eleven not owned.
TEST_F(AlbumBoardTest, OwnedPiecesLieShuffledInTheTrayAndPlacedOnesOnThePhoto) {
    place(1, {0, 5});
    own(1, {1, 2, 9});
    ASSERT_NE(open_album(), nullptr);
    const std::vector<int> order = tray();
    ASSERT_EQ(order.size(), 3u);
    // The order is random, so the pieces are compared as a set here, and the loop below ties each
    // one to its place by its index in the tray.
    EXPECT_EQ(std::set<int>(order.begin(), order.end()), (std::set<int>{1, 2, 9}));
    for (size_t k = 0; k < order.size(); ++k) {
        plat::Sprite* p = piece(order[k]);
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(p->getPosition(), tray_place(static_cast<int>(k)));
        // Tray pieces are drawn at 0.8 of the size they have on the photo.
        EXPECT_FLOAT_EQ(p->getScale(), 0.8f);
    }
    for (int n = 0; n < 16; ++n) {
        const bool on_photo = n == 0 || n == 5;
        if (on_photo) {
            EXPECT_EQ(piece(n)->getPosition(), album()->piece_home_positions[static_cast<size_t>(n)]);
        } else if (n != 1 && n != 2 && n != 9) {
            // A piece that is not owned still has its node, only hidden, so piece(n) can be asked
            // for all 16.
            EXPECT_FALSE(piece(n)->isVisible()) << n;
        }
        // Place tags start at 16 so that they cannot meet the piece tags 0 to 15: place 9 has tag
        // 25.
        EXPECT_EQ(PUI::of_find_by_name(in_card("node_pos_for_piece_ok_ani"), "panel_" + std::to_string(n))->getTag(),
                  16 + n);
    }
    // Only placed pieces count, so the three in the tray leave it at 2.
    EXPECT_EQ(text_of(in_card("fnt_progress_2")), "2/16");
    EXPECT_TRUE(card_shows("node_boxes"));
    EXPECT_FALSE(card_shows("node_piece_left_0")) << "pieces wait";

    // Placed and tray looks: the photo clipped to the piece's shape, its
    // corner at (25, 141) of the piece layer; the tray look has a shadow.
    for (int n : {0, 1}) {
        // Piece 0 stands for the placed look and piece 1 for the tray look.
        plat::Sprite* p = piece(n);
        plat::ClippingNode* clip = nullptr;
        for (plat::Node* child : p->getChildren())
            if (auto* c = dynamic_cast<plat::ClippingNode*>(child)) clip = c;
        ASSERT_NE(clip, nullptr) << n;
        ASSERT_EQ(clip->getChildren().size(), 1u);
        plat::Node* picture = clip->getChildren().front();
        // The picture's position goes through the world into the piece layer, because the clip
        // node has its own offset inside the piece. If the offset were wrong, the photo would not
        // line up across neighbouring pieces.
        const Vec2 corner = in_card("node_pieces")->convertToNodeSpace(
            clip->convertToWorldSpace(picture->getPosition()));
        // Only the placed piece can be held to the corner: piece 1 lies in the tray, scaled and
        // away from its place.
        if (n == 0) {
            EXPECT_NEAR(corner.x, 25, 0.01);
            EXPECT_NEAR(corner.y, 141, 0.01);
        }
        EXPECT_EQ(p->getChildByName("piece_shadow") != nullptr, n == 1) << n;
        EXPECT_EQ(p->getChildrenCount(), n == 1 ? 4u : 3u) << "clip, two overlays (and the shadow)";
    }
    // Without its overlay pictures a piece keeps only the clipped photo.
    EXPECT_EQ(piece(9)->getChildrenCount(), 1u);

    // Shown again within the same second the tray lies alike.
    close_album();
    // The album is built anew here, so an equal order comes from the shuffle itself and not from
    // nodes that were kept.
    ASSERT_NE(open_album(), nullptr);
    EXPECT_EQ(tray(), order);
}

// The limit holds for each axis apart and is strict. (-60, 60) is about 85 points away and still
// snaps, since both parts are under 70, while (70, 0) goes back because 70 itself is too far.
TEST_F(AlbumBoardTest, APieceSnapsWithinSeventyPointsOfItsPlaceAndOtherwiseGoesBack) {
    struct Case {
        Vec2 off;  // where it is let go, from its place (design points)
        bool snaps;
    } cases[] = {{{69, 0}, true}, {{0, -69}, true}, {{-60, 60}, true}, {{70, 0}, false}, {{0, 75}, false},
                 {{50, 90}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.off.x) + "," + std::to_string(c.off.y));
        own(2, {1});
        ASSERT_NE(open_album(), nullptr);
        // Both positions are read before the swipe: home is where a snap must end, from is the
        // tray place a missed piece must return to.
        const Vec2 home = album()->piece_home_positions[1];
        const Vec2 from = piece(1)->getPosition();
        testsupport::swipe(testsupport::worldCentre(piece(1)), world_at(home + c.off), 1);
        if (c.snaps) {
            EXPECT_EQ(piece(1)->getPosition(), home);
            EXPECT_EQ(piece(1)->getLocalZOrder(), 1);
            EXPECT_EQ(status(2, 1), PIECE_OK);
            // Read with no closing of the album in between, so the save cannot depend on how the
            // player leaves.
            EXPECT_EQ(saved_status(2, 1), PIECE_OK) << "saved at the snap";
            EXPECT_TRUE(tray().empty());
            // The shadow belongs to the tray look; it is hidden on the snapped piece, not removed.
            EXPECT_FALSE(piece(1)->getChildByName("piece_shadow")->isVisible());
        } else {
            EXPECT_EQ(piece(1)->getPosition(), from);
            EXPECT_FLOAT_EQ(piece(1)->getScale(), 0.8f);
            EXPECT_EQ(status(2, 1), PIECE_GOT);
            EXPECT_EQ(tray(), std::vector<int>{1});
        }
        // The highlight of the place must go out after either outcome, so all 16 are looked at.
        for (int n = 0; n < 16; ++n)
            EXPECT_FALSE(shown_in(in_card("node_pieces_light"), "sp_piece_light_" + std::to_string(n))) << n;
        close_album();
        // Sets the piece free again, whether it was snapped or went back, so that every case
        // starts from the same state with one piece to own.
        photos().of_set_piece_status(2, 1, PIECE_FREE);
    }
}

// Sends one touch step by step under id 7, so that the states in the middle of a drag can be
// checked.
TEST_F(AlbumBoardTest, TheDragFollowsTheFingerInsideThePanelAndHighlightsThePlace) {
    own(2, {6, 12});
    ASSERT_NE(open_album(), nullptr);
    const std::vector<int> order = tray();
    ASSERT_EQ(order.size(), 2u);
    // The first tray piece may be 6 or 12, because of the shuffle; everything below works for
    // both.
    const int n = order.front();
    const Vec2 from = piece(n)->getPosition();
    view()->handleTouchBegan(7, world_at(from));
    EXPECT_FLOAT_EQ(piece(n)->getScale(), 1.0f) << "picked up";
    EXPECT_TRUE(shown_in(in_card("node_pieces_light"), "sp_piece_light_" + std::to_string(n)));
    // Far from its place: it follows.
    view()->handleTouchMoved(7, world_at({600, 600}));
    EXPECT_EQ(piece(n)->getPosition(), Vec2(600, 600));
    // Past the left edge only the height follows; above the top only the width.
    view()->handleTouchMoved(7, world_at({40, 500}));
    // Each axis is taken or refused by itself: from (600, 600), x = 40 is refused and y = 500 is
    // taken, which gives (600, 500).
    EXPECT_EQ(piece(n)->getPosition(), Vec2(600, 500));
    view()->handleTouchMoved(7, world_at({550, 880}));
    EXPECT_EQ(piece(n)->getPosition(), Vec2(550, 500));
    view()->handleTouchMoved(7, world_at({-50, 2000}));
    // Both axes are outside, so the piece stays at the last accepted point.
    EXPECT_EQ(piece(n)->getPosition(), Vec2(550, 500));
    view()->handleTouchEnded(7, world_at({-50, 2000}));
    EXPECT_EQ(piece(n)->getPosition(), from);
    EXPECT_FALSE(shown_in(in_card("node_pieces_light"), "sp_piece_light_" + std::to_string(n)));

    // A touch that starts beside every piece moves none.
    const Vec2 other = piece(order.back())->getPosition();
    // The swipe ends exactly on the home of the other piece. If the touch had picked it up it
    // would have snapped there, so an unchanged status shows that nothing was grabbed.
    testsupport::swipe(world_at({760, 840}), world_at(album()->piece_home_positions[order.back()]));
    EXPECT_EQ(piece(order.back())->getPosition(), other);
    EXPECT_EQ(status(2, order.back()), PIECE_GOT);
}

// Follows the delay between the model and the screen: the status changes at the drop, the counter
// and the list card when the spark has landed. Two pieces are owned, so that the dot can be seen
// both with one still waiting and with none.
TEST_F(AlbumBoardTest, APlacedPieceFliesItsSparkToTheCounterAndUpdatesItsListCard) {
    own(2, {3, 4});
    ASSERT_NE(open_album(), nullptr);
    stepSeconds(1);
    plat::ui::Widget* item = list_item(2);
    EXPECT_EQ(text_of(item, "fnt_status_1_piece_num"), "2");
    EXPECT_FALSE(shown_in(item, "sp_piece_3"));
    drag(3, home_of(3));
    ASSERT_EQ(status(2, 3), PIECE_OK);
    // The flag is up while the chain plays and is down again after the 1.2 seconds stepped below.
    EXPECT_TRUE(album()->is_playing_ani);
    EXPECT_EQ(text_of(in_card("fnt_progress_2")), "0/16") << "the counter waits for the spark";
    stepSeconds(1.2);
    EXPECT_FALSE(album()->is_playing_ani);
    EXPECT_EQ(text_of(in_card("fnt_progress_2")), "1/16");
    EXPECT_TRUE(shown_in(item, "sp_piece_3"));
    // The list card counts the pieces still to place, so it falls from 2 to 1 while the show card
    // rises to 1/16.
    EXPECT_EQ(text_of(item, "fnt_status_1_piece_num"), "1");
    EXPECT_TRUE(shown_in(item, "img_dot"));
    drag(4, home_of(4));
    stepSeconds(1.2);
    EXPECT_FALSE(shown_in(item, "img_dot")) << "nothing waits";
}

// The wallet is paid at the drop and the gift comes later as a display only. Both amounts are
// therefore compared after the drag, after the gift is closed and, for the cash, after the album
// is opened again.
TEST_F(AlbumBoardTest, TheSixteenthPieceGrantsTheAwardAtOnceAndShowsItOnce) {
    place(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    own(1, {15});
    ASSERT_NE(open_album(), nullptr);
    // The amounts are read before the drag, so the checks measure the award of 50 cash and 2 keys
    // alone.
    const int64_t cash = wallet().money3, keys = wallet().box_key_count;
    drag(15, home_of(15));
    EXPECT_EQ(wallet().money3, cash + 50) << "granted with the last piece";
    EXPECT_EQ(wallet().box_key_count, keys + 2);
    // At this point the wallet is already paid, so leaving before the spark lands cannot lose the
    // award.
    EXPECT_EQ(gift(), nullptr) << "shown after the spark";
    stepSeconds(1.2);
    EXPECT_FALSE(shown_in(in_card("node_boxes"), "sp_box_root_2"));
    EXPECT_FALSE(card_shows("node_pieces"));
    EXPECT_TRUE(card_shows("node_piece_finish"));
    EXPECT_TRUE(card_shows("sp_bg_normal"));
    EXPECT_EQ(text_of(in_card("txt_introduction")), "The first smile of the morning, before anyone was awake.");
    EXPECT_FALSE(card_shows("txt_title"));
    ASSERT_NE(gift(), nullptr);
    EXPECT_EQ(gift()->award_text, "cash,50;box_key,2");
    EXPECT_EQ(g->gift_box_skin, "skin_red");
    close_gift();
    EXPECT_EQ(gift(), nullptr);
    EXPECT_EQ(wallet().money3, cash + 50) << "the gift only shows it";
    EXPECT_EQ(wallet().box_key_count, keys + 2);

    close_album();
    ASSERT_NE(open_album(), nullptr);
    stepSeconds(2);
    EXPECT_FALSE(card_shows("node_boxes"));
    EXPECT_TRUE(album()->tray_pieces.empty());
    EXPECT_EQ(gift(), nullptr);
    EXPECT_EQ(wallet().money3, cash + 50);
}

// Leaves the album in the middle of the placing chain, before any gift is shown, in three ways.
// After the restart the 4 keys must be there, and opening the finished photo must not pay them
// again.
TEST_F(AlbumBoardTest, TheAwardIsKeptOnceWhenTheAlbumIsLeftRightAfterTheLastPiece) {
    for (const char* way : {"close", "Back", "stop"}) {
        SCOPED_TRACE(way);
        asset(ReduzPhotoCollect::kConfigFile, kAlbumContent);
        start();
        place(3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15});
        own(3, {14});
        // The wallet save is not removed between the rounds, so the starting amount is read anew
        // in each one.
        const int64_t keys = wallet().box_key_count;
        ASSERT_NE(open_album(), nullptr);
        drag(14, home_of(14));
        if (std::string(way) == "close") close_album();
        if (std::string(way) == "Back") testsupport::pressBack();
        // In the "stop" round the album is left open on purpose, and start() below cuts it off.
        if (std::string(way) != "stop") {
            EXPECT_EQ(album(), nullptr);
        }
        // The program stops here and starts again from its saves.
        start();
        EXPECT_EQ(wallet().box_key_count, keys + 4);
        EXPECT_EQ(photos().of_get_photo_ok_piece_count(3), 16);
        ASSERT_NE(open_album(), nullptr);
        testsupport::tapNode(list_item(3));
        // Long enough for a late gift or a second payment to show up.
        stepSeconds(3);
        EXPECT_EQ(gift(), nullptr);
        EXPECT_TRUE(card_shows("node_piece_finish"));
        EXPECT_EQ(wallet().box_key_count, keys + 4) << "not granted twice";
        // Without this the next round would start with photo 3 finished and no last piece to
        // place.
        writableDir().remove(ReduzPhotoCollect::kProgressFile);
    }
}

// Uses the child count of the spot as the sign of the preview: one child while it shows, none when
// it is gone.
TEST_F(AlbumBoardTest, TheAwardBoxPreviewsTheAwardUntilTappedAgainOrForTwoSeconds) {
    own(3, {0});
    ASSERT_NE(open_album(), nullptr);
    plat::Node* spot = in_card("node_gift_show2");
    ASSERT_TRUE(tap_in(card(), "btn_box_2"));
    ASSERT_EQ(spot->getChildrenCount(), 1u);
    EXPECT_EQ(spot->getChildren().front()->getName(), "csbnode_help_info_current");
    ASSERT_TRUE(tap_in(card(), "btn_box_2"));
    EXPECT_EQ(spot->getChildrenCount(), 0u);
    // A third tap opens it afresh, so the time below is measured from this opening and not from
    // the first.
    ASSERT_TRUE(tap_in(card(), "btn_box_2"));
    stepSeconds(2.2);
    // The preview must still be there after 2.2 seconds and be gone after 2.4.
    EXPECT_EQ(spot->getChildrenCount(), 1u);
    stepSeconds(0.2);
    EXPECT_EQ(spot->getChildrenCount(), 0u);
}

}  // namespace
