// Super pieces: the energy count-up, the ask bubble on an empty place, the
// flight that fills it (one piece per super piece, also under quick taps),
// the explanation bubble and the one-time guide.
#include "AlbumTest.h"
#include "dialog/DialogGiftShow.h"
#include "engine/ui/LoadingBar.h"

namespace {

using plat::Vec2;
using testsupport::stepFrames;
using testsupport::stepSeconds;

// View helpers such as slot(), counter() and guide() search the open album afresh on each call, so
// a test calls them after open_album(). hold() and mark_guide_used() prepare what the album reads
// when it opens, so they come before it.
class AlbumSuperTest : public AlbumTest {
protected:
    void SetUp() override {
        AlbumTest::SetUp();
        start();
    }
    // The album's energy as a save holds it.
    void hold(int super_pieces, int old_energy, int new_energy) {
        photos().super_piece_count = super_pieces;
        photos().piece_energy_old = old_energy;
        photos().piece_energy_new = new_energy;
        photos().of_save();
    }
    plat::Node* slot(int n) const {
        return PUI::of_find_by_name(in_card("node_pos_for_piece_ok_ani"), "panel_" + std::to_string(n));
    }
    void tap_slot(int n) const { testsupport::tapNode(slot(n)); }
    // Takes the slot's first child as the bubble. Null means the slot has no child or was not
    // found.
    plat::Node* bubble(int n) const {
        plat::Node* s = slot(n);
        return s && !s->getChildren().empty() ? s->getChildren().front() : nullptr;
    }
    // Joins the two labels with a space: one super piece and 190 energy read as "1 190/200".
    std::string counter() const {
        return text_of(album(), "fnt_progress_num") + " " + text_of(album(), "fnt_progress_total");
    }
    float bar() const {
        return dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(album(), "loadingbar_1"))->getPercent();
    }
    plat::Node* icon() const { return PUI::of_find_by_name(album(), "spr_progress_r"); }
    plat::Node* guide() const {
        plat::Node* container = PUI::of_find_by_name(album(), "node_guide_container");
        return container->getChildren().empty() ? nullptr : container->getChildren().front();
    }
    // Looks at the album's direct children only; null while no gift dialog is up.
    DialogGiftShow* gift() const {
        for (plat::Node* child : album()->getChildren())
            if (auto* g = dynamic_cast<DialogGiftShow*>(child)) return g;
        return nullptr;
    }
    // Reads the model, not the screen, so a place can be PIECE_OK here while its picture is still
    // hidden by a running flight.
    int status(int photo, int n) { return photos().of_get_pieces(photo)[static_cast<size_t>(n)]; }
    void mark_guide_used() { writableDir().write(DialogPhoto::kGuideFile, "use"); }
};

TEST_F(AlbumSuperTest, NewEnergyIsFoldedAtOnceAndCountedUpOneUnitAStep) {
    own(2, {0});
    // 190 + 30 = 220 energy, and 200 make a super piece, so the one held becomes two with 20
    // energy left over.
    hold(1, 190, 30);
    ASSERT_NE(open_album(), nullptr);
    // The album holds the result from the start, saved.
    EXPECT_EQ(photos().of_get_super_piece_count(), 2);
    EXPECT_EQ(photos().of_get_piece_energy_old(), 20);
    EXPECT_EQ(photos().of_get_piece_energy_new(), 0);
    // A second object loaded from disk shows that the result was saved and does not just live in
    // the album's own model.
    ReduzPhotoCollect saved;
    saved.of_load_data();
    EXPECT_EQ(saved.of_get_super_piece_count(), 2);
    EXPECT_TRUE(album()->is_energy_playing);
    EXPECT_EQ(counter(), "1 190/200") << "the old state first";
    std::vector<std::string> shown{counter()};
    // The index into shown equals the steps taken, as entry 0 is the text before the first step.
    // Ten units lead from 190 to the new piece and twenty more to 20, so step 30 shows the end
    // value and step 31 clears the playing flag.
    for (int step = 1; step <= 31; ++step) {
        stepFrames(1, 0.02f);
        shown.push_back(counter());
        EXPECT_EQ(album()->is_energy_playing, step < 31) << step;
    }
    EXPECT_EQ(shown[1], "1 191/200");
    EXPECT_EQ(shown[9], "1 199/200");
    EXPECT_EQ(shown[10], "2 0/200");
    EXPECT_EQ(shown[11], "2 1/200");
    EXPECT_EQ(shown[30], "2 20/200");
    EXPECT_EQ(shown[31], "2 20/200") << "the last step redraws the end and stops";
    // 20 of 200 energy is 10 percent.
    EXPECT_FLOAT_EQ(bar(), 10);
    // The guide file is not marked used here and a super piece is held, so it is the count-up that
    // keeps the guide away.
    EXPECT_EQ(guide(), nullptr) << "no guide while energy counts up";
    stepSeconds(1);
    EXPECT_EQ(counter(), "2 20/200");
}

TEST_F(AlbumSuperTest, WithoutASuperPieceATapOnAnEmptyPlaceWigglesTheIcon) {
    own(2, {0});
    ASSERT_NE(open_album(), nullptr);
    EXPECT_EQ(counter(), "0 0/200");
    tap_slot(0);  // an owned piece's place: nothing
    EXPECT_EQ(icon()->getNumberOfRunningActions(), 0u);
    tap_slot(5);
    EXPECT_EQ(icon()->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(bubble(5), nullptr);
    stepSeconds(0.1);
    const float turned = icon()->getRotation();
    EXPECT_LT(turned, 0);
    tap_slot(6);  // during the wiggle: nothing more
    EXPECT_EQ(icon()->getNumberOfRunningActions(), 1u);
    // 0.9 seconds after the tap the icon must rest exactly as it began, or repeated wiggles would
    // leave it turned or scaled.
    stepSeconds(0.8);
    EXPECT_FLOAT_EQ(icon()->getRotation(), 0);
    EXPECT_FLOAT_EQ(icon()->getScale(), 1);
}

TEST_F(AlbumSuperTest, ATapOnAnEmptyPlaceAsksToUseASuperPieceThere) {
    own(2, {0});
    hold(1, 0, 0);
    // An open guide would swallow the taps on the other places.
    mark_guide_used();
    ASSERT_NE(open_album(), nullptr);
    // Places 4, 8 and 12 expect the "_up" bubble, 1 and 13 the plain one. The bubbles are left
    // open between cases, so each tap from the second on also checks that the previous bubble
    // closes.
    struct Case {
        int place;
        const char* bubble;
    } cases[] = {{4, "node_ask_use_super_piece_up"}, {1, "node_ask_use_super_piece"}, {12, "node_ask_use_super_piece_up"},
                 {13, "node_ask_use_super_piece"}, {8, "node_ask_use_super_piece_up"}};
    int open = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        tap_slot(c.place);
        ASSERT_NE(bubble(c.place), nullptr);
        EXPECT_EQ(bubble(c.place)->getName(), c.bubble);
        EXPECT_TRUE(shown_in(bubble(c.place), "trans_language_photo_items_exp_01"));
        EXPECT_FALSE(shown_in(bubble(c.place), "trans_language_owned"));
        EXPECT_TRUE(shown_in(in_card("node_pieces_light"), "sp_piece_light_" + std::to_string(c.place)));
        if (open >= 0) {
            EXPECT_EQ(bubble(open), nullptr) << "the other bubble closed";
        }
        open = c.place;
    }
    // After the loop open is 8, the last case, which is why the light checked below is number 8.
    ASSERT_TRUE(tap_in(bubble(open), "button_close"));
    EXPECT_EQ(bubble(open), nullptr);
    EXPECT_FALSE(shown_in(in_card("node_pieces_light"), "sp_piece_light_8"));
    EXPECT_EQ(photos().of_get_super_piece_count(), 1) << "nothing used";
}

TEST_F(AlbumSuperTest, ASuperPieceIsSpentWhenItsFlightStartsAndFillsOnePlace) {
    own(2, {0});
    hold(1, 0, 0);
    mark_guide_used();
    ASSERT_NE(open_album(), nullptr);
    tap_slot(6);
    plat::Node* use = PUI::of_find_by_name(bubble(6), "button_use");
    ASSERT_NE(use, nullptr);
    // The point is taken before the first tap, because the button may be gone with its bubble when
    // the second tap comes.
    const Vec2 at = testsupport::worldCentre(use);
    testsupport::tapAt(at);
    testsupport::tapAt(at);  // a second tap at once finds nothing to use
    // No frame has run since the taps, so the piece is spent and the place filled in the model and
    // the save before the flight moves.
    EXPECT_EQ(photos().of_get_super_piece_count(), 0);
    EXPECT_EQ(status(2, 6), PIECE_OK);
    ReduzPhotoCollect saved;
    saved.of_load_data();
    EXPECT_EQ(saved.of_get_super_piece_count(), 0);
    EXPECT_EQ(saved.of_get_pieces(2)[6], PIECE_OK);
    EXPECT_EQ(counter(), "0 0/200");
    EXPECT_FALSE(piece(6)->isVisible()) << "it shows when the flight lands";
    // During the flight: the place is taken and no super piece is left.
    stepSeconds(0.5);
    tap_slot(6);
    EXPECT_EQ(bubble(6), nullptr);
    tap_slot(7);
    EXPECT_EQ(bubble(7), nullptr);
    EXPECT_EQ(icon()->getNumberOfRunningActions(), 1u) << "the wiggle";
    EXPECT_TRUE(album()->is_playing_ani);
    // 1.8 seconds after the tap the piece has landed on its home position; the playing flag is
    // checked as cleared only at 3 seconds.
    stepSeconds(1.3);
    EXPECT_TRUE(piece(6)->isVisible());
    EXPECT_EQ(piece(6)->getPosition(), album()->piece_home_positions[6]);
    stepSeconds(1.2);
    EXPECT_FALSE(album()->is_playing_ani);
    // Piece 0 is owned but not placed, so only the super piece's place counts.
    EXPECT_EQ(text_of(in_card("fnt_progress_2")), "1/16");
    EXPECT_EQ(photos().of_get_photo_ok_piece_count(2), 1);
    EXPECT_EQ(status(2, 7), PIECE_FREE);
}

TEST_F(AlbumSuperTest, ASuperPieceOnTheLastPlaceCompletesThePhotoAndItsAwardIsKeptOnce) {
    // Four ways to leave the flight: wait for its end, close the album, press Back, or restart at
    // once. "stop" has no branch below, so start() follows directly on the tap.
    for (const char* way : {"stay", "close", "Back", "stop"}) {
        SCOPED_TRACE(way);
        writableDir().remove(ReduzPhotoCollect::kProgressFile);
        start();
        // Every place but 12 is filled, so the one super piece completes the photo.
        place(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15});
        hold(1, 0, 0);
        mark_guide_used();
        const int64_t cash = wallet().money3;
        ASSERT_NE(open_album(), nullptr);
        tap_slot(12);
        ASSERT_TRUE(tap_in(bubble(12), "button_use"));
        EXPECT_EQ(wallet().money3, cash + 50) << "granted with the last place";
        const std::string w = way;
        if (w == "stay") {
            stepSeconds(3);
            ASSERT_NE(gift(), nullptr);
            EXPECT_TRUE(card_shows("node_piece_finish"));
        } else if (w == "close") {
            stepSeconds(0.5);  // during the flight
            close_album();
        } else if (w == "Back") {
            stepSeconds(0.5);
            testsupport::pressBack();
        }
        start();
        EXPECT_EQ(wallet().money3, cash + 50);
        EXPECT_EQ(photos().of_get_photo_ok_piece_count(1), 16);
        EXPECT_EQ(photos().of_get_super_piece_count(), 0);
        ASSERT_NE(open_album(), nullptr);
        // As long as the "stay" way waits for its gift, so a second gift would have had time to
        // appear.
        stepSeconds(3);
        EXPECT_EQ(gift(), nullptr);
        EXPECT_EQ(wallet().money3, cash + 50) << "not twice";
    }
}

TEST_F(AlbumSuperTest, TheGuideShowsWhereToUseASuperPieceUntilItIsTapped) {
    own(2, {0});
    hold(2, 0, 0);
    ASSERT_NE(open_album(), nullptr);
    ASSERT_NE(guide(), nullptr);
    // It points at the first empty place and lets nothing else through.
    plat::Node* click = PUI::of_find_by_name(guide(), "panel_photo_guide_click");
    // Piece 0 is owned, so place 1 is the first empty one.
    EXPECT_LT(testsupport::worldCentre(click).distance(testsupport::worldCentre(slot(1))), 1.0f);
    tap_slot(5);
    EXPECT_EQ(bubble(5), nullptr);
    testsupport::tapNode(click);
    EXPECT_EQ(guide(), nullptr);
    EXPECT_EQ(photos().of_get_super_piece_count(), 1);
    EXPECT_EQ(status(2, 1), PIECE_OK);
    EXPECT_EQ(writableDir().read(DialogPhoto::kGuideFile), "use");
    // Lets the flight finish before the album closes. On reopening, a super piece and empty places
    // remain, so only the guide file can hold the guide back.
    stepSeconds(3);
    close_album();
    ASSERT_NE(open_album(), nullptr);
    EXPECT_EQ(guide(), nullptr) << "once";
}

TEST_F(AlbumSuperTest, NoGuideWithoutASuperPieceOrAnEmptyPlace) {
    // Each case takes away one condition of the guide and keeps the other.
    struct Case {
        const char* name;
        int super_pieces;
        bool full;
    } cases[] = {{"no super piece", 0, false}, {"no empty place", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writableDir().remove(ReduzPhotoCollect::kProgressFile);
        start();
        if (c.full) {
            // 15 pieces placed and the last one owned but not placed: no place is empty, yet the
            // photo is not complete.
            place(2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
            own(2, {15});
        } else {
            own(2, {0});
        }
        hold(c.super_pieces, 0, 0);
        ASSERT_NE(open_album(), nullptr);
        EXPECT_EQ(guide(), nullptr);
    }
}

TEST_F(AlbumSuperTest, TheExplanationBubbleShowsForTwoSecondsOrUntilTapped) {
    own(2, {0});
    ASSERT_NE(open_album(), nullptr);
    plat::Node* bubble = PUI::of_find_by_name(album(), "node_super_piece_introduce_container");
    ASSERT_TRUE(tap_in(album(), "button_super_piece_introduce"));
    // The bubble is still hidden right after the tap and needs some frames to appear.
    EXPECT_FALSE(bubble->isVisible());
    stepSeconds(0.2);
    EXPECT_TRUE(bubble->isVisible());
    // 2.2 seconds after the tap the bubble has gone by itself.
    stepSeconds(2);
    EXPECT_FALSE(bubble->isVisible());
    ASSERT_TRUE(tap_in(album(), "button_super_piece_introduce"));
    stepSeconds(0.5);
    ASSERT_TRUE(tap_in(bubble, "panel_close_super_piece_dialog"));
    EXPECT_FALSE(bubble->isVisible());
    // Closing by tap also ends the timed hide, so none is left over to cut a later showing short.
    EXPECT_EQ(bubble->getNumberOfRunningActions(), 0u);
}

}  // namespace
