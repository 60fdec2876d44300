// Won main levels draw photo pieces: the result panel shows the piece (or
// its energy), flies it off when the player goes on, and opens the album.
#include "album/DialogPhoto.h"
#include "album/ReduzPhotoCollect.h"
#include "engine/ClippingNode.h"
#include "game/entry/EntryTest.h"

namespace {

using testsupport::findNode;
using testsupport::stepSeconds;

// Plays a level from the map to its result panel, then checks the photo model and the panel's
// piece icon against each other. A test picks a level number with winnable(), wins through
// win_to_panel(), and only then reads the draw, since the win is what books it. The icon has two
// faces, a new piece or energy, and the same face must be carried by the copy that flies off when
// the player goes on.
class AlbumLevelEndTest : public EntryTest {
protected:
    // The search path is added after the base set-up and before a level is played, so that the
    // panel finds the frame pictures when it is built.
    void SetUp() override {
        EntryTest::SetUp();
        // The piece frame pictures of the level-end panel.
        plat::FileUtils::getInstance()->addSearchPath(std::string(FW_SOURCE_DIR) + "/tests/album/data/");
    }
    // Returns the running game's own model, so what a test books here is what the level end will
    // draw from.
    ReduzPhotoCollect& photos() { return *g->photo_collect; }
    // Wins and waits for the result panel; a level's gift box on the way is
    // opened and closed.
    bool win_to_panel() {
        // One move wins the level; the levels come from winnable(), which the callers pass to
        // play_from_map().
        drag({0, 2}, {1, 2});
        // Waits at most 1200 frames, and returns false when no panel has come by then. The gift
        // box is closed inside the loop because it can appear at any frame on the way.
        for (int i = 0; i < 20 * 60 && !findNode("dialog_succ"); ++i) {
            if (child_of<DialogGiftShow>(layer)) close_gift(layer);
            testsupport::stepFrames(1);
        }
        return findNode("dialog_succ") != nullptr;
    }
    // The piece node that the album made, under the holder's piece slot.
    static plat::Node* piece_in(plat::Node* holder) {
        // The piece is known by its structure: a child of the slot that itself has a clipping
        // node. Null means that the slot is missing or holds no such piece, so the default picture
        // is not taken for one.
        plat::Node* slot = PUI::of_find_by_name(holder, "node_photo_piece_pos");
        if (!slot) return nullptr;
        for (plat::Node* child : slot->getChildren())
            for (plat::Node* part : child->getChildren())
                if (dynamic_cast<plat::ClippingNode*>(part)) return child;
        return nullptr;
    }
};

// Level 20 is the lowest level that draws. With no piece owned before, the draw must be a new
// piece, which the model books and the panel then shows.
TEST_F(AlbumLevelEndTest, AWonLevelFromTwentyOnDrawsAPieceThePanelShowsAndFliesOff) {
    play_from_map(winnable(20));
    ASSERT_TRUE(win_to_panel());
    // The shipped album: photos 1 and 2 open at level 20.
    const std::vector<int> unlocked = photos().of_get_unlocked_photos_order_by_photo_id();
    // One win draws one piece, so exactly one photo is unlocked. Which of the two it is stays
    // random, and the test goes on with the one drawn.
    ASSERT_EQ(unlocked.size(), 1u);
    const int photo = unlocked.front();
    EXPECT_TRUE(photo == 1 || photo == 2);
    EXPECT_EQ(photos().of_get_photo_got_piece_count(photo), 1);
    EXPECT_EQ(photos().of_get_last_piece_belong_to_which_photo(), photo);

    plat::Node* panel = findNode("dialog_succ");
    plat::Node* icon = shown("sp_photo_piece", panel);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(text_of("label_piece_award", panel), "x1");
    ASSERT_NE(piece_in(icon), nullptr);
    // The default picture must give way to the drawn piece.
    EXPECT_FALSE(shown("sp_photo_piece_default", icon));
    EXPECT_FLOAT_EQ(PUI::of_find_by_name(icon, "node_photo_piece_pos")->getRotation(), 15);
    EXPECT_FALSE(shown("sp_piece_energy", icon));
    // Waits past the moment at which an owned piece would have turned into energy, so the piece
    // still on show proves that no turn took place.
    on_panel(3);
    EXPECT_TRUE(shown("node_photo_piece_pos", icon)) << "a new piece stays on show";

    ASSERT_TRUE(tap_shown("button_next"));
    plat::Node* target = findNode("node_pos_piece_effect_to", panel);
    // The flying copy hangs under its target, so its position is the distance still to go.
    plat::Node* flying = PUI::of_find_by_name(target, "effect_node_photo_piece");
    ASSERT_NE(flying, nullptr);
    // The icon is hidden as the copy starts, otherwise the piece would be seen twice.
    EXPECT_FALSE(icon->isVisible());
    EXPECT_NE(piece_in(flying), nullptr);
    EXPECT_TRUE(PUI::of_find_by_name(flying, "label_piece_award")->isVisible());
    EXPECT_FALSE(PUI::of_find_by_name(flying, "sp_piece_energy")->isVisible());
    stepSeconds(0.6);
    // A length near zero means that it has reached the target's origin.
    EXPECT_LT(flying->getPosition().length(), 0.01f) << "landed on the corner";
}

TEST_F(AlbumLevelEndTest, APieceOwnedAlreadyTurnsIntoEnergy) {
    // Every piece of the photos that level 39 reaches is owned.
    for (const auto& entry : photos().photos) {
        // Photos without a positive start level are left alone, as a level draw does not reach
        // them.
        if (entry.second.level_begin <= 0 || entry.second.level_begin > 39) continue;
        // Booked as new, so the 10 is not credited: energy is added for duplicates only. The 20
        // checked below therefore comes from the win alone.
        for (int n = 0; n < 16; ++n) photos().of_work_after_dispatch_piece(entry.first, n, false, 10);
    }
    play_from_map(winnable(39));  // a hard level: 20 energy
    // No reachable piece is free any more, so whichever one is drawn must be a duplicate.
    ASSERT_TRUE(win_to_panel());
    EXPECT_EQ(photos().of_get_piece_energy_new(), 20);
    plat::Node* icon = shown("sp_photo_piece", findNode("dialog_succ"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(text_of("label_piece_award_energy", icon), "X20");
    // The panel opens with the piece face and turns to energy later, so the energy picture is
    // still hidden although its text is already set.
    EXPECT_FALSE(shown("sp_piece_energy", icon));
    // After this wait the two faces must have changed places.
    on_panel(2.6);
    EXPECT_TRUE(shown("sp_piece_energy", icon));
    EXPECT_FALSE(shown("node_photo_piece_pos", icon));
    ASSERT_TRUE(tap_shown("button_next"));
    plat::Node* flying = findNode("effect_node_photo_piece");
    ASSERT_NE(flying, nullptr);
    EXPECT_TRUE(PUI::of_find_by_name(flying, "sp_piece_energy")->isVisible());
    // The copy takes over the face that the icon had last, so energy flies off and not the piece.
    EXPECT_FALSE(PUI::of_find_by_name(flying, "node_photo_piece_pos")->isVisible());
}

// Checks the level just under the limit: no photo is unlocked, no energy is given, and the panel
// has no piece icon.
TEST_F(AlbumLevelEndTest, LevelsBelowTwentyDrawNothing) {
    play_from_map(winnable(19));
    ASSERT_TRUE(win_to_panel());
    EXPECT_TRUE(photos().of_get_unlocked_photos_order_by_photo_id().empty());
    EXPECT_EQ(photos().of_get_piece_energy_new(), 0);
    EXPECT_EQ(shown("sp_photo_piece", findNode("dialog_succ")), nullptr);
    // Flushed first, since a save still waiting to be written would make the missing file prove
    // nothing.
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_FALSE(writableDir().exists(ReduzPhotoCollect::kProgressFile));
}

// Opens the album from the result panel and not from the map, so it must lie over the panel and
// come up on the photo of the piece just drawn.
TEST_F(AlbumLevelEndTest, ThePanelsAlbumButtonShowsTheDrawnPieceInTheTray) {
    play_from_map(winnable(20));
    ASSERT_TRUE(win_to_panel());
    const int photo = photos().of_get_last_piece_belong_to_which_photo();
    on_panel(1.5);
    ASSERT_TRUE(tap_shown("button_open_album"));
    auto* album = dynamic_cast<DialogPhoto*>(findNode(DialogPhoto::kName));
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->getParent(), layer);
    // The high order keeps the album above what the layer already shows.
    EXPECT_EQ(album->getLocalZOrder(), 2000);
    EXPECT_EQ(g->dialog_argument, "");
    EXPECT_EQ(album->current_photo_id, photo);
    // One win gives one piece, so the tray holds just that one.
    ASSERT_EQ(album->tray_pieces.size(), 1u);
    EXPECT_TRUE(album->tray_pieces.front()->isVisible());
    // Closed, the panel goes on.
    testsupport::pressBack();
    EXPECT_EQ(findNode(DialogPhoto::kName), nullptr);
    // The panel below must still take taps after the album is gone, or the player would be stuck
    // on it.
    EXPECT_TRUE(tap_shown("button_next"));
}

}  // namespace
