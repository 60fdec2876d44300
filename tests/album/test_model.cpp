// The album model: content, progress save, repair at start, the level-end
// draw, energy and super pieces, and the photos it announces.
#include <cstdlib>
#include <set>

#include "AlbumTest.h"

namespace {

// Tests the album's rules on the model alone, without opening the dialog. A test writes content or
// a save as text, calls load() to read it as start-up would, calls the model and then looks at its
// state, its logged warnings or the saved file. Loading a second time stands for the next start
// and shows what really reached the save. Since loading also repairs, a test that cares about an
// untouched file compares the text before and after.
class AlbumModelTest : public AlbumTest {
protected:
    // A fresh model as start-up loads it.
    ReduzPhotoCollect& load() {
        // The model of an earlier load() is destroyed here, so a reference taken from it must not
        // be used afterwards. Tests that load again go on with the new reference only.
        model_ = std::make_unique<ReduzPhotoCollect>();
        model_->of_load_data();
        return *model_;
    }
    // Puts the text in the file as it is, without going through the model, so damaged or odd saves
    // can be set up. It has effect at the next load().
    void save_progress(const std::string& text) { writableDir().write(ReduzPhotoCollect::kProgressFile, text); }
    // Tells whether the progress file exists, not what is in it. To see if one particular call
    // writes, remove the file first.
    bool saved() { return writableDir().exists(ReduzPhotoCollect::kProgressFile); }
    // Looks for the part in every warning logged so far, so it does not tell which call wrote it
    // or how often.
    static bool warned(const std::string& part) {
        for (const std::string& line : plat::loggedWarnings())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Starts from 16 free places and changes only the listed ones, for example {{4, 1}} for one
    // owned piece in place 4. The numbers must be 0 to 15, as they are used as an index without a
    // check.
    static std::vector<int> pieces(std::initializer_list<std::pair<int, int>> set) {
        std::vector<int> all(16, PIECE_FREE);
        for (auto [n, status] : set) all[static_cast<size_t>(n)] = status;
        return all;
    }

    std::unique_ptr<ReduzPhotoCollect> model_;
};

// Photo 6 stands in both lists and the later row replaces it whole instead of being merged, so a
// photo split over two rows would lose the fields of the first.
TEST_F(AlbumModelTest, ContentFillsThePhotosAndALaterEntryReplacesAnEarlierOneWhole) {
    asset(ReduzPhotoCollect::kConfigFile, R"({
      "type_date": [{"id": 5, "category": "spring", "date_begin": 320, "date_end": 410, "level_limit": 7,
                     "texture_path_default": "a.png", "texture_path_black": "b.png", "name": "n5", "info": "i5",
                     "award": "cash,5"},
                    {"id": 6, "date_begin": 101, "award": "cash,6"}],
      "type_level": [{"id": 6, "level_begin": 40, "name": "n6"}, "not an object", {"level_begin": 3}]
    })");
    ReduzPhotoCollect& m = load();
    // Photos 5, 6 and 0: the two rows for 6 count once, and the text element in the list is
    // skipped without losing the rows after it.
    ASSERT_EQ(m.photos.size(), 3u);
    const StructReduzPhotoCollect& five = m.photos.at(5);
    EXPECT_EQ(five.category, "spring");
    EXPECT_EQ(five.date_begin, 320);
    EXPECT_EQ(five.date_end, 410);
    EXPECT_EQ(five.level_limit, 7);
    EXPECT_EQ(m.of_get_white_baby_texture_path(5), "a.png");
    EXPECT_EQ(m.of_get_black_baby_texture_path(5), "b.png");
    EXPECT_EQ(m.of_get_multi_language_photo_name(5), "n5");
    EXPECT_EQ(m.of_get_multi_language_photo_info(5), "i5");
    EXPECT_EQ(m.of_get_award_string_after_finish_all_pieces(5), "cash,5");
    // The level entry of photo 6 came later: the date and award it lacks are empty.
    const StructReduzPhotoCollect& six = m.photos.at(6);
    EXPECT_EQ(six.level_begin, 40);
    EXPECT_EQ(six.date_begin, 0);
    EXPECT_EQ(six.award, "");
    int level = 0, date = 0;
    // The type is 2 for a level photo, 1 for a date photo and 0 for an unknown id, and the start
    // level or date comes back through the pointers.
    EXPECT_EQ(m.of_get_photo_type_by_photo_id(6, &level, &date), 2);
    EXPECT_EQ(level, 40);
    EXPECT_EQ(m.of_get_photo_type_by_photo_id(5, &level, &date), 1);
    EXPECT_EQ(date, 320);
    EXPECT_EQ(m.of_get_photo_type_by_photo_id(7, &level, &date), 0);
    // A row without an id is photo 0.
    EXPECT_EQ(m.photos.at(0).level_begin, 3);
    EXPECT_EQ(m.photos.at(5).pieces, std::vector<int>(16, PIECE_FREE));
}

// An id must fit in four bits, so 15 is the highest that is kept. 16 is the first that fails,
// since its low four bits are 0, and -1 and the date photo 99 show that both signs and both lists
// are checked.
TEST_F(AlbumModelTest, PhotoIdsThatDoNotPackInFourBitsAreLeftOutWithAWarning) {
    // Photo 17 would unpack as photo 1 and credit its pieces there.
    asset(ReduzPhotoCollect::kConfigFile, R"({"type_level": [
        {"id": 1, "level_begin": 20}, {"id": 17, "level_begin": 20}, {"id": 16, "level_begin": 20},
        {"id": -1, "level_begin": 20}, {"id": 15, "level_begin": 20}],
      "type_date": [{"id": 99, "date_begin": 101, "date_end": 131}]})");
    ReduzPhotoCollect& m = load();
    std::vector<int> ids;
    for (const auto& entry : m.photos) ids.push_back(entry.first);
    EXPECT_EQ(ids, (std::vector<int>{1, 15}));
    for (const char* id : {"photo id 17", "photo id 16", "photo id -1", "photo id 99"}) EXPECT_TRUE(warned(id)) << id;
    // Two photos have 32 pieces, so 64 draws must include duplicates as well as new pieces.
    for (int i = 0; i < 64; ++i) {
        const PhotoAwardResult r = m.of_get_award_piece(20, 10);
        ASSERT_TRUE(r.photo_id == 1 || r.photo_id == 15) << r.photo_id;
    }
    // Each draw ends as one owned piece or as 10 energy, so the two together must give the number
    // of draws. If all 32 pieces were found, the other 32 draws would give 320 energy, and 32 + 32
    // = 64. A piece credited to a wrong photo would break the sum.
    EXPECT_EQ(m.of_get_photo_got_piece_count(1) + m.of_get_photo_got_piece_count(15) +
                  m.of_get_piece_energy_new() / 10,
              64);
}

// Covers no text at all, JSON of the wrong kind, JSON that is cut off and a list that is not a
// list. Each must load without photos, and a draw then answers with photo -1 even at a high level.
TEST_F(AlbumModelTest, MissingOrUnreadableContentGivesAnAlbumWithoutPhotos) {
    for (const char* content : {"", "[1, 2]", "{\"type_level\": [", "{\"type_level\": 3}"}) {
        SCOPED_TRACE(content);
        asset(ReduzPhotoCollect::kConfigFile, content);
        ReduzPhotoCollect& m = load();
        EXPECT_TRUE(m.photos.empty());
        EXPECT_EQ(m.of_get_award_piece(60, 10).photo_id, -1);
    }
}

TEST_F(AlbumModelTest, AFreshStartWritesNothingAndTheFirstDrawWritesTheWholeSave) {
    ReduzPhotoCollect& m = load();
    EXPECT_FALSE(saved());
    // Seeds the generator so that a run can be repeated. The expected text is still built from the
    // result, so it does not depend on which piece the seed gives.
    std::srand(3);
    const PhotoAwardResult r = m.of_get_award_piece(25, 20);
    ASSERT_TRUE(r.photo_id == 1 || r.photo_id == 2);
    EXPECT_FALSE(r.is_duplicate);
    // The energy passed in comes back in the result for a new piece too; is_duplicate tells
    // whether it was credited, and here the saved energy stays 0.
    EXPECT_EQ(r.energy, 20);
    std::string expected = "{\n    \"unlock_order\": [\n        " + std::to_string(r.photo_id) + "\n    ],\n";
    // Every photo of the content is written in id order, even those with no piece, so the save is
    // whole after the first draw.
    for (int id : {1, 2, 3, 4, 13}) {
        expected += "    \"photo_" + std::to_string(id) + "_pieces\": [\n";
        for (int n = 0; n < 16; ++n) {
            // Only the drawn piece is 1, which is PIECE_GOT; placing it later would make it 2.
            const bool drawn = id == r.photo_id && n == r.piece_id;
            expected += std::string("        ") + (drawn ? "1" : "0") + (n < 15 ? ",\n" : "\n");
        }
        expected += "    ],\n";
    }
    expected += "    \"super_piece_count\": 0,\n    \"piece_energy_old\": 0,\n    \"piece_energy_new\": 0,\n"
                "    \"last_photo\": " + std::to_string(r.photo_id) + "\n}";
    // Compared character by character, so the order of the keys and the indentation are part of
    // what is checked.
    EXPECT_EQ(saved_progress(), expected);

    // Read back whole by the next start.
    ReduzPhotoCollect& again = load();
    EXPECT_EQ(again.of_get_unlocked_photos_order_by_photo_id(), std::vector<int>{r.photo_id});
    EXPECT_EQ(again.of_get_pieces(r.photo_id)[static_cast<size_t>(r.piece_id)], PIECE_GOT);
    EXPECT_EQ(again.of_get_last_piece_belong_to_which_photo(), r.photo_id);
}

// The levels lie on both sides of each limit: 29 still draws from photos 1 and 2, and 30 adds
// photo 3. Photo 13 is in the content too but belongs to none of the expected sets.
TEST_F(AlbumModelTest, TheDrawTakesPiecesOfTheReachedLevelPhotosOnly) {
    struct Case {
        int level;
        std::vector<int> drawn_from;  // empty: nothing drawn
    } cases[] = {{19, {}}, {20, {1, 2}}, {29, {1, 2}}, {30, {1, 2, 3}}, {60, {1, 2, 3, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Each level starts from an empty album, and the check on the file below then speaks for
        // this level alone.
        writableDir().remove(ReduzPhotoCollect::kProgressFile);
        ReduzPhotoCollect& m = load();
        std::set<int> seen;
        // Many draws give every reached photo a chance to appear. Duplicates name their photo as
        // well, so draws still count after pieces run out.
        for (int i = 0; i < 64; ++i) {
            const PhotoAwardResult r = m.of_get_award_piece(c.level, 10);
            // A draw with nothing to give is told by the negative photo id; piece 0 in such a
            // result is not a real piece.
            if (r.photo_id < 0) {
                EXPECT_EQ(r.piece_id, 0);
                EXPECT_FALSE(r.is_duplicate);
                EXPECT_EQ(r.energy, 10);
                continue;
            }
            seen.insert(r.photo_id);
        }
        // Equal sets demand both that each reached photo was drawn and that no other one was.
        EXPECT_EQ(seen, std::set<int>(c.drawn_from.begin(), c.drawn_from.end()));
        // Nothing drawn: nothing changed, nothing written.
        EXPECT_EQ(saved(), !c.drawn_from.empty());
    }
}

// Separates the two ways of booking: a new piece changes the piece, the unlock order and the last
// photo, while a duplicate changes the new energy only.
TEST_F(AlbumModelTest, ADrawnPieceIsBookedAsNewOrAsEnergy) {
    ReduzPhotoCollect& m = load();
    m.of_work_after_dispatch_piece(2, 7, false, 10);
    m.of_work_after_dispatch_piece(1, 3, false, 10);
    // Photo 2 was booked first, so it comes before photo 1 although its id is higher.
    EXPECT_EQ(m.of_get_unlocked_photos_order_by_unlock_order(), (std::vector<int>{2, 1}));
    // A third photo's first piece: number 3, and it is the last photo.
    m.of_work_after_dispatch_piece(3, 0, false, 10);
    EXPECT_EQ(m.photos.at(3).unlock_order, 3);
    EXPECT_EQ(m.of_get_last_piece_belong_to_which_photo(), 3);
    // A second piece of photo 2 keeps its number.
    m.of_work_after_dispatch_piece(2, 8, false, 10);
    EXPECT_EQ(m.photos.at(2).unlock_order, 1);
    EXPECT_EQ(m.of_get_last_piece_belong_to_which_photo(), 2);
    // Duplicates give their energy and leave the last photo.
    m.of_work_after_dispatch_piece(1, 3, true, 50);
    m.of_work_after_dispatch_piece(1, 3, true, 20);
    // 50 + 20. The 10 passed with each new piece above is not in the sum.
    EXPECT_EQ(m.of_get_piece_energy_new(), 70);
    EXPECT_EQ(m.of_get_last_piece_belong_to_which_photo(), 2);
    // Pieces 7 and 8 of photo 2 are owned, which leaves 14 of its 16 free.
    EXPECT_EQ(m.of_get_photo_got_piece_count(2), 2);
    EXPECT_EQ(m.of_get_photo_free_pieces(2).size(), 14u);
}

TEST_F(AlbumModelTest, AllPiecesOfAReachedPhotoOwnedEveryDrawIsADuplicate) {
    ReduzPhotoCollect& m = load();
    // Level 25 reaches photos 1 and 2 only, so filling these two leaves no free piece to draw.
    for (int n = 0; n < 16; ++n) m.of_work_after_dispatch_piece(1, n, false, 10);
    for (int n = 0; n < 16; ++n) m.of_work_after_dispatch_piece(2, n, false, 10);
    for (int i = 0; i < 20; ++i) {
        const PhotoAwardResult r = m.of_get_award_piece(25, 50);
        EXPECT_TRUE(r.is_duplicate);
    }
    // 20 draws of 50. The draws only collect energy; it stays above 200 here because turning it
    // into super pieces is the work of of_add_super_piece().
    EXPECT_EQ(m.of_get_piece_energy_new(), 1000);
}

// New energy gives its whole two hundreds first, and the rest joins the old energy, which can
// carry one more. For 450 on 180 that is 2, then 50 + 180 = 230 gives 1 more and leaves 30.
TEST_F(AlbumModelTest, EnergyFoldsIntoSuperPiecesEveryTwoHundred) {
    struct Case {
        int pieces, old_energy, new_energy;
        int pieces_after, old_after;
    } cases[] = {
        {0, 180, 450, 3, 30},  // 450 / 200 = 2, and 180 + 50 carries one more
        {1, 190, 30, 2, 20},
        {0, 0, 199, 0, 199},
        {4, 10, 0, 4, 10},  // nothing new: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.new_energy);
        writableDir().remove(ReduzPhotoCollect::kProgressFile);
        ReduzPhotoCollect& m = load();
        // The counters are set directly, without a save, so a file found later was written by the
        // call under test.
        m.super_piece_count = c.pieces;
        m.piece_energy_old = c.old_energy;
        m.piece_energy_new = c.new_energy;
        m.of_add_super_piece();
        EXPECT_EQ(m.of_get_super_piece_count(), c.pieces_after);
        EXPECT_EQ(m.of_get_piece_energy_old(), c.old_after);
        // The new energy is used up by the fold, so calling it twice cannot pay twice.
        EXPECT_EQ(m.of_get_piece_energy_new(), 0);
        // A case below 200, such as 199, is saved as well, since the energy has moved from new to
        // old. Only the case with no new energy writes nothing.
        ASSERT_EQ(saved(), c.new_energy > 0);
        if (c.new_energy > 0) {
            // This load() destroys the model behind m, so it has to be the last step of the round.
            EXPECT_EQ(load().of_get_super_piece_count(), c.pieces_after) << "saved";
        }
    }
}

// Tries each reason for refusing before the one valid call, and ends by reading the save, where
// the filled place and the lower count must stand together.
TEST_F(AlbumModelTest, ASuperPieceFillsOnlyAFreePlaceAndIsSpentWithItInOneSave) {
    ReduzPhotoCollect& m = load();
    // Gives photo 1 its first piece, which unlocks it; without that its free places would be
    // refused just like those of photo 3.
    m.of_work_after_dispatch_piece(1, 2, false, 10);
    // Using a piece while none is held must leave the count at 0 and not take it below.
    m.of_use_super_piece();
    EXPECT_EQ(m.of_get_super_piece_count(), 0);
    EXPECT_FALSE(m.of_place_super_piece(1, 5)) << "none held";
    // The booking above has already written the file, so it is removed to see whether the next
    // call writes one.
    writableDir().remove(ReduzPhotoCollect::kProgressFile);
    m.of_use_super_piece();
    EXPECT_FALSE(saved()) << "using none writes nothing";

    // From here on a piece is held, so each refusal below is due to the place or the photo and not
    // to an empty count.
    m.super_piece_count = 2;
    EXPECT_FALSE(m.of_place_super_piece(1, 2)) << "owned place";
    EXPECT_FALSE(m.of_place_super_piece(9, 0)) << "no such photo";
    EXPECT_FALSE(m.of_place_super_piece(3, 0)) << "a photo not reached yet";
    EXPECT_FALSE(m.of_place_super_piece(1, 16));
    EXPECT_TRUE(m.of_place_super_piece(1, 5));
    EXPECT_FALSE(m.of_place_super_piece(1, 5)) << "filled already";
    ReduzPhotoCollect& again = load();
    // 2 held and 1 placed. Had a refused call spent a piece, fewer would be left.
    EXPECT_EQ(again.of_get_super_piece_count(), 1);
    EXPECT_EQ(again.of_get_pieces(1)[5], PIECE_OK);
}

// Makes ten bad calls and expects one warning for each, with harmless answers such as 0 or an
// empty list in place of a failure.
TEST_F(AlbumModelTest, BadArgumentsWriteTheErrorLineAndChangeNothing) {
    ReduzPhotoCollect& m = load();
    // Warnings logged before this point would upset the count and the positions checked below.
    plat::clearLoggedWarnings();
    m.of_set_piece_status(9, 0, PIECE_OK);
    m.of_set_piece_status(1, 16, PIECE_OK);
    m.of_set_piece_status(1, -1, PIECE_OK);
    // The photo and the place are valid here; only the status is wrong, as 2 is the highest.
    m.of_set_piece_status(1, 0, 3);
    EXPECT_FALSE(saved());
    EXPECT_EQ(m.of_get_photo_ok_piece_count(9), 0);
    EXPECT_EQ(m.of_get_photo_free_piece_count(9), 0);
    EXPECT_TRUE(m.of_get_pieces(9).empty());
    EXPECT_EQ(m.of_get_multi_language_photo_name(9), "");
    // Absent or without an award: the default award.
    EXPECT_EQ(m.of_get_award_string_after_finish_all_pieces(9),
              "box_key,5;beforesame,15m;beforebombbomb,15m;life_unlimited,30m;");
    EXPECT_EQ(m.of_get_award_string_after_finish_all_pieces(2),
              "box_key,5;beforesame,15m;beforebombbomb,15m;life_unlimited,30m;");
    const std::vector<std::string> lines = plat::loggedWarnings();
    // Four calls that set a status, four that ask about photo 9 and two for the award make ten.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].rfind("[photo_collect_error] Classes/album/ReduzPhotoCollect.cpp of_set_piece_status ", 0), 0u)
        << lines[0];
    // Index 5 is the sixth bad call, after the four that set a status and the count of placed
    // pieces, so warnings come in call order and name their own method.
    EXPECT_NE(lines[5].find(" of_get_photo_free_piece_count "), std::string::npos) << lines[5];
}

TEST_F(AlbumModelTest, PackedPieceIdsKeepFourBitsEach) {
    // The photo id takes the upper four bits: 3 * 16 + 5 = 53.
    EXPECT_EQ(ReduzPhotoCollect::of_pack_photo_id_and_piece_id(3, 5), 53);
    int photo = -1, piece = -1;
    ReduzPhotoCollect::of_unpack_photo_id_and_piece_id(53, photo, piece);
    EXPECT_EQ(photo, 3);
    EXPECT_EQ(piece, 5);
    // 15 and 15 is the largest pair, packed as 255, and must come back without one part running
    // into the other.
    ReduzPhotoCollect::of_unpack_photo_id_and_piece_id(ReduzPhotoCollect::of_pack_photo_id_and_piece_id(15, 15), photo,
                                                       piece);
    EXPECT_EQ(photo, 15);
    EXPECT_EQ(piece, 15);
}

TEST_F(AlbumModelTest, ASaveReadsWhatItCanAndIgnoresTheRest) {
    const std::string p2 = "[2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,1]";
    // Each entry is broken in its own way, so the checks show that one bad value does not take its
    // neighbours with it. In the unlock order 99, "x" and -3 are dropped, while 4, 2 and 3 are
    // known photos.
    save_progress(R"({"unlock_order": [4, 99, 2, "x", -3, 3],
        "photo_2_pieces": )" + p2 + R"(,
        "photo_3_pieces": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1],
        "photo_4_pieces": [3,-1,"1",1.5,1,0,0,0,0,0,0,0,0,0,0,0],
        "super_piece_count": 2, "piece_energy_old": -5, "piece_energy_new": "30", "last_photo": 99})");
    ReduzPhotoCollect& m = load();
    EXPECT_EQ(m.of_get_pieces(2), pieces({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2},
                                          {9, 2}, {10, 2}, {11, 2}, {12, 2}, {13, 2}, {14, 2}, {15, 1}}));
    EXPECT_EQ(m.of_get_pieces(3), pieces({})) << "15 elements: ignored";
    // Bad elements are read as free one by one, so the good 1 in place 4 survives. That one piece
    // is also what keeps photo 4 unlocked below.
    EXPECT_EQ(m.of_get_pieces(4), pieces({{4, 1}})) << "3, -1, text and fraction read as free";
    EXPECT_EQ(m.of_get_super_piece_count(), 2);
    // A negative number, a number given as text and an unknown last photo all read as 0.
    EXPECT_EQ(m.of_get_piece_energy_old(), 0);
    EXPECT_EQ(m.of_get_piece_energy_new(), 0);
    EXPECT_EQ(m.of_get_last_piece_belong_to_which_photo(), 0);
    // Photo 3 owned nothing and was locked again; 4 then 2 keep their order.
    EXPECT_EQ(m.of_get_unlocked_photos_order_by_unlock_order(), (std::vector<int>{4, 2}));
    EXPECT_EQ(m.photos.at(4).unlock_order, 1);
    EXPECT_EQ(m.photos.at(2).unlock_order, 2);
    EXPECT_EQ(m.photos.at(3).unlock_order, 0);
    EXPECT_TRUE(warned("[photo_collect_error] Classes/album/ReduzPhotoCollect.cpp of_correct_data"));
    EXPECT_NE(saved_progress().find("\"unlock_order\": [\n        4,\n        2\n    ]"), std::string::npos)
        << "the repair is saved";
}

// Compares the unlock order after loading with the pieces owned: a listed photo without pieces is
// dropped, and an owner that is not listed is added after those that are.
TEST_F(AlbumModelTest, TheRepairUnlocksPhotosThatOwnPiecesAndNumbersThemWithoutGaps) {
    struct Case {
        const char* name;
        std::string save;
        std::vector<int> order;  // unlocked ids by unlock order
        bool rewritten;
    } cases[] = {
        {"first unlocked owns nothing", R"({"unlock_order": [1, 3, 2], "photo_3_pieces": [1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],
            "photo_2_pieces": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2]})", {3, 2}, true},
        {"owner not listed", R"({"unlock_order": [2], "photo_2_pieces": [1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],
            "photo_4_pieces": [0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0]})", {2, 4}, true},
        {"nothing to repair", R"({"unlock_order": [2, 1], "photo_2_pieces": [1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],
            "photo_1_pieces": [0,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})", {2, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save_progress(c.save);
        ReduzPhotoCollect& m = load();
        // In the first case photo 1 leaves the head of the list and the rest move up, giving 3
        // then 2.
        EXPECT_EQ(m.of_get_unlocked_photos_order_by_unlock_order(), c.order);
        // The text of a case is not laid out as the model writes it, so even a save with the same
        // content would show up as a change. A save that needs no repair must keep its text
        // exactly.
        EXPECT_EQ(saved_progress() != c.save, c.rewritten);
    }
}

// The damaged text is cut off in the middle of a key. Loading it must neither fail nor destroy it,
// since it is still the only record of the player's progress.
TEST_F(AlbumModelTest, AnUnreadableSaveIsKeptAsideAndTheAlbumStartsEmpty) {
    const std::string damaged = "{\"unlock_order\": [1], \"photo_1_pie";
    save_progress(damaged);
    ReduzPhotoCollect& m = load();
    EXPECT_TRUE(m.of_get_unlocked_photos_order_by_photo_id().empty());
    EXPECT_EQ(m.of_get_pieces(1), pieces({}));
    EXPECT_EQ(saved_progress(), damaged) << "not overwritten at start";
    // The first change is what forces a new save, and the damaged text has to be moved aside
    // before that.
    m.of_work_after_dispatch_piece(1, 0, false, 10);
    // Both files are looked at on the disk below, so the waiting writes must be finished first.
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_EQ(writableDir().read(std::string(ReduzPhotoCollect::kProgressFile) + ".corrupt"), damaged);
    // The new save holds this one piece only; nothing is taken over from the damaged text.
    EXPECT_EQ(load().of_get_pieces(1), pieces({{0, PIECE_GOT}}));
}

// Dates are month and day in one number, so 1224 is 24 December. The answer lists the date photo
// first and then the level photo, and leaves either out when there is none to announce.
TEST_F(AlbumModelTest, TheAlbumAnnouncesOneDatePhotoAndOneLevelPhoto) {
    asset(ReduzPhotoCollect::kConfigFile, R"({
      "type_date": [{"id": 5, "date_begin": 1224, "date_end": 1226}, {"id": 6, "date_begin": 1230, "date_end": 1231},
                    {"id": 7, "date_begin": 101, "date_end": 105}],
      "type_level": [{"id": 1, "level_begin": 30}, {"id": 2, "level_begin": 45}, {"id": 3, "level_begin": 60}]})");
    ReduzPhotoCollect& m = load();
    // 1225 lies inside the window of photo 5. At level 40 photo 1 is already reached with its 30,
    // so the next level photo is number 2 at 45.
    EXPECT_EQ(m.of_get_will_unlock_photos_id(1225, 40), (std::vector<int>{5, 2}));
    EXPECT_EQ(m.of_get_will_unlock_photos_id(1227, 40), (std::vector<int>{6, 2})) << "the next window to come";
    // No photo starts at level 70 or later, so only the date photo is left.
    EXPECT_EQ(m.of_get_will_unlock_photos_id(102, 70), (std::vector<int>{7}));
    // The windows do not wrap over the year's end: none after 1231 to come.
    m.of_work_after_dispatch_piece(7, 0, false, 10);
    // A photo that starts exactly at the given level, 60 here, is still announced.
    EXPECT_EQ(m.of_get_will_unlock_photos_id(1232, 60), (std::vector<int>{3}));
    m.of_work_after_dispatch_piece(5, 0, false, 10);
    m.of_work_after_dispatch_piece(2, 0, false, 10);
    // Photos 5 and 2 are unlocked now and are passed over, though 1225 is inside the window of 5.
    // The next window, from 1230, and the next level, 60, take their places.
    EXPECT_EQ(m.of_get_will_unlock_photos_id(1225, 40), (std::vector<int>{6, 3}));
}

}  // namespace
