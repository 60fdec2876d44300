// The photo's last piece and its award are one save group: a kill at any
// write of the two leaves both or neither (the piece still to place), by a
// drag and by a super piece; a save that cannot be read keeps the piece out.
#include <filesystem>

#include "AlbumTest.h"
#include "support/WatchedDisk.h"

namespace {

using testsupport::stepSeconds;

const char kWallet[] = "pub_save_reduz_magic_100";

class AlbumAwardSavesTest : public AlbumTest {
protected:
    // A new process: the old one's screens are gone.
    void restart() {
        start();
        bar_ = nullptr;
    }
    // Photo 1 with 15 pieces placed: piece 15 owned, or piece 12 free and a
    // super piece held.
    void ready(bool super_piece) {
        writableDir().remove(ReduzPhotoCollect::kProgressFile);
        writableDir().remove(kWallet);
        restart();
        if (super_piece) {
            place(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15});
            photos().super_piece_count = 1;
            photos().of_save();
            writableDir().write(DialogPhoto::kGuideFile, "use");
        } else {
            place(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
            own(1, {15});
        }
        wallet().money3 = 7;
        wallet().box_key_count = 1;
        wallet().of_save();
        plat::FileUtils::getInstance()->flushSaves();
    }
    // The player puts the last piece in, by a drag or with the super piece.
    void place_last(bool super_piece) {
        if (!album()) ASSERT_NE(open_album(), nullptr);
        if (super_piece) {
            plat::Node* slots = PUI::of_find_by_name(in_card("node_pos_for_piece_ok_ani"), "panel_12");
            testsupport::tapNode(slots);
            ASSERT_FALSE(slots->getChildren().empty());
            ASSERT_TRUE(tap_in(slots->getChildren().front(), "button_use"));
        } else {
            drag(15, home_of(15));
        }
    }
    // The writes of placing the last piece, counted on a clean run.
    size_t calls_of_placing(bool super_piece) {
        size_t n = 0;
        count_calls(super_piece, n);
        return n;
    }
    void count_calls(bool super_piece, size_t& n) {
        ready(super_piece);
        ASSERT_NE(open_album(), nullptr);
        plat::FileUtils::getInstance()->setSaveDisk(&disk);
        disk.forget();
        place_last(super_piece);
        plat::FileUtils::getInstance()->flushSaves();
        n = disk.calls().size();
        plat::FileUtils::getInstance()->setSaveDisk(nullptr);
    }
    testsupport::WatchedDisk disk;
};

TEST_F(AlbumAwardSavesTest, AKillAtAnyWriteOfTheLastPieceLeavesItWithItsAwardOrStillToPlace) {
    for (bool super_piece : {false, true}) {
        const size_t calls = calls_of_placing(super_piece);
        ASSERT_GT(calls, 6u) << "the album and the wallet, as one group";
        bool saw_whole = false, saw_none = false;
        for (size_t k = 0; k <= calls; ++k) {
            SCOPED_TRACE(std::string(super_piece ? "super piece" : "drag") + ", stopped after " +
                         std::to_string(k) + " disk calls");
            ready(super_piece);
            ASSERT_NE(open_album(), nullptr);
            plat::FileUtils::getInstance()->setSaveDisk(&disk);
            disk.forget();
            disk.cut_after = static_cast<int>(k);
            place_last(super_piece);
            stepSeconds(0.5);
            plat::FileUtils::getInstance()->flushSaves();
            disk.mend();
            restart();
            const int placed = photos().of_get_photo_ok_piece_count(1);
            if (placed == 16) {
                saw_whole = true;
                EXPECT_EQ(wallet().money3, 7 + 50);
                EXPECT_EQ(wallet().box_key_count, 1 + 2);
                EXPECT_EQ(photos().of_get_super_piece_count(), 0);
            } else {
                saw_none = true;
                EXPECT_EQ(placed, 15);
                EXPECT_EQ(wallet().money3, 7);
                EXPECT_EQ(wallet().box_key_count, 1);
                // Still to place: and placing it pays once.
                if (super_piece) {
                    EXPECT_EQ(photos().of_get_super_piece_count(), 1);
                } else {
                    EXPECT_EQ(photos().of_get_pieces(1)[15], PIECE_GOT);
                }
                place_last(super_piece);
                EXPECT_EQ(photos().of_get_photo_ok_piece_count(1), 16);
                EXPECT_EQ(wallet().money3, 7 + 50);
            }
            plat::FileUtils::getInstance()->setSaveDisk(nullptr);
        }
        EXPECT_TRUE(saw_whole);
        EXPECT_TRUE(saw_none);
    }
}

TEST_F(AlbumAwardSavesTest, WithTheWalletUnreadableTheLastPieceStaysInTheTray) {
    for (bool super_piece : {false, true}) {
        SCOPED_TRACE(super_piece ? "super piece" : "drag");
        ready(super_piece);
        // A wallet that is there but cannot be read (here: a folder).
        writableDir().remove(kWallet);
        std::filesystem::create_directory(writableDir().path() + "/" + kWallet);
        restart();
        const std::string album_before = saved_progress();
        place_last(super_piece);
        stepSeconds(2);
        plat::FileUtils::getInstance()->flushSaves();
        EXPECT_EQ(photos().of_get_photo_ok_piece_count(1), 15);
        EXPECT_EQ(saved_progress(), album_before);
        if (!super_piece) {
            ASSERT_EQ(album()->tray_pieces.size(), 1u);
            EXPECT_EQ(album()->tray_pieces.front()->getTag(), 15);
        } else {
            EXPECT_EQ(photos().of_get_super_piece_count(), 1);
        }
        std::filesystem::remove(writableDir().path() + "/" + kWallet);
    }
}

}  // namespace
