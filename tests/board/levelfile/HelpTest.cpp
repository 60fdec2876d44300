/*
 * Builds 9 x 9 boards from level text with a help section and checks which tutorial fields survive
 * loading. The picture, region, points and booster are read together, and a missing picture or an
 * unknown booster also clears fields beside its own. The last test goes past loading and has the
 * board itself drop a tutorial whose swap achieves nothing.
 */
#include "LevelText.h"
#include "engine/FileUtils.h"
#include "support/TempDir.h"

namespace {

// The board is complete without the help record, so the outcome depends on the help text alone.
std::string help_text(const std::string& help) {
    return board_text(9, 9, rec("map", repeat_lines(9, "111111111"))) + rec("help", help);
}

}  // namespace

// Puts a real hand.png on the search path, since a picture that cannot be found is dropped. The
// file is written under help/, the folder the loader puts before the name.
class HelpTest : public LevelFileTest {
protected:
    void SetUp() override {
        LevelFileTest::SetUp();
        pictures.write("help/hand.png", "png");
        plat::FileUtils::getInstance()->addSearchPath(pictures.path());
    }
    testsupport::TempDir pictures;
};

TEST_F(HelpTest, EmptySectionGivesNoTutorial) {
    build(help_text(""));
    EXPECT_EQ(board->help_png_begin, "");
    EXPECT_FALSE(board->has_help_region);
    EXPECT_TRUE(board->help_points.empty());
    EXPECT_TRUE(board->helping_magic_gaming.empty());
    EXPECT_TRUE(board->helping_magic_gaming_points.empty());
    // Without a help section every cell of the region stays open at 1.
    for (const auto& row : board->help_screen)
        for (int v : row) EXPECT_EQ(v, 1);
}

TEST_F(HelpTest, PictureRegionPointsAndBooster) {
    build(help_text(rec("help_png_begin", "hand.png") + rec("help_symbol_config_name", "help_move") +
                    rec("help_screen", grid({"000000000", "000111000", "1"})) +
                    rec("help_points", "1,\n1,2,5\n9,0\n0,0") + rec("helping_magic_gaming", "hammer") +
                    rec("helping_magic_gaming_points", "3,4\n9,9\n4\n-1,2")));
    EXPECT_EQ(board->help_png_begin, "help/hand.png");
    EXPECT_TRUE(board->has_help_region);
    // A known booster replaces the configured name, so "help_move" gives way to "hammer".
    EXPECT_EQ(board->help_symbol_config_name, "hammer");
    EXPECT_EQ(board->helping_magic_gaming, "hammer");
    // Dropped are 9,9, beyond the last index 8, the lone 4 and the negative row.
    EXPECT_EQ(board->helping_magic_gaming_points, (std::vector<CellPoint>{{3, 4}}));
    // "1," has no second number and 9,0 is off the board; the surplus 5 in "1,2,5" is ignored.
    EXPECT_EQ(board->help_points, (std::vector<CellPoint>{{1, 2}, {0, 0}}));
    // The last line of the text is row 0, so the lone "1" fills (0,0) and the line above it is row
    // 1.
    EXPECT_EQ(board->help_screen[0][0], 1);
    EXPECT_EQ(board->help_screen[0][1], 0);  // short line
    EXPECT_EQ(board->help_screen[1][4], 1);
    EXPECT_EQ(board->help_screen[1][2], 0);
    EXPECT_EQ(board->help_screen[5][5], 0);  // missing lines
}

TEST_F(HelpTest, MissingPictureDropsPictureAndBooster) {
    build(help_text(rec("help_png_begin", "nothing.png") + rec("help_screen", grid({"111111111", "1111"})) +
                    rec("help_points", "2,2") + rec("helping_magic_gaming", "bomb") +
                    rec("helping_magic_gaming_points", "3,3")));
    EXPECT_EQ(board->help_png_begin, "");
    EXPECT_EQ(board->helping_magic_gaming, "");
    EXPECT_FALSE(board->has_help_region);
    // The booster's name is still copied here although the booster itself is cleared. The points
    // and the region's grid are kept as well, but has_help_region stays false.
    EXPECT_EQ(board->help_symbol_config_name, "bomb");
    EXPECT_EQ(board->help_points, (std::vector<CellPoint>{{2, 2}}));
    EXPECT_EQ(board->help_screen[1][3], 1);
    EXPECT_EQ(board->help_screen[0][4], 0);
}

TEST_F(HelpTest, UnknownBoosterClearsBoosterAndPicture) {
    build(help_text(rec("help_png_begin", "hand.png") + rec("help_symbol_config_name", "help_move") +
                    rec("helping_magic_gaming", "rocket") + rec("helping_magic_gaming_points", "3,4")));
    // The picture exists, yet it goes together with the unknown booster; the configured name is
    // left alone.
    EXPECT_EQ(board->help_png_begin, "");
    EXPECT_EQ(board->helping_magic_gaming, "");
    EXPECT_TRUE(board->helping_magic_gaming_points.empty());
    EXPECT_EQ(board->help_symbol_config_name, "help_move");
    EXPECT_FALSE(board->has_help_region);
}

TEST_F(HelpTest, ShortRegionIsIgnored) {
    // Line breaks count towards the length: 3 + 1 + 3 + 1 + 1 = 9 is too short, and one more
    // character makes the region valid, with its absent cells read as 0.
    build(help_text(rec("help_screen", "000\n000\n0")));  // 9 characters
    EXPECT_EQ(board->help_screen[0][0], 1);
    build(help_text(rec("help_screen", "000\n000\n00")));
    EXPECT_EQ(board->help_screen[0][0], 0);
    EXPECT_EQ(board->help_screen[8][8], 0);
}

// A tutorial's swap that does nothing would hold the level on a move the
// board refuses: it is dropped, and the level plays without it.
TEST_F(HelpTest, ATutorialSwapThatDoesNothingIsDropped) {
    // No three in a line; (1,2)-(0,2) brings a third 0 into row 0.
    const std::string symbols = rec("symbol", grid({"1,2,3,1,2,3,1,2,3", "2,3,1,2,3,1,2,3,1", "3,1,2,3,1,2,3,1,2",
                                                    "1,2,3,1,2,3,1,2,3", "2,3,1,2,3,1,2,3,1", "3,1,2,3,1,2,3,1,2",
                                                    "1,2,3,1,2,3,1,2,3", "3,1,0,3,1,2,3,1,2", "0,0,2,1,3,1,2,3,1"}));
    // Swapping (7,1) and (7,2) turns the start of row 7 from 2,3,1,2 into 2,1,3,2, which lines up
    // nothing. In the third case the cells are not neighbours.
    const struct {
        const char* what;
        std::string points;
        bool kept;
    } cases[] = {
        {"a swap that matches", "1,2\n0,2", true},
        {"a swap that matches nothing", "7,1\n7,2", false},
        {"two cells apart", "1,2\n1,4", false},
    };
    for (const auto& c : cases) {
        build(board_text(9, 9, rec("map", repeat_lines(9, "111111111")) + symbols) +
              rec("help", rec("help_png_begin", "hand.png") + rec("help_screen", repeat_lines(9, "111111111")) +
                              rec("help_points", c.points)));
        // Loading alone keeps even a useless swap; without a region here the checks below would
        // prove nothing.
        ASSERT_TRUE(board->has_help_region) << c.what;
        EXPECT_EQ(board->of_drop_idle_help(), !c.kept) << c.what;
        EXPECT_EQ(board->has_help_region, c.kept) << c.what;
        // The region is all ones, so a kept tutorial refuses (4,4) only because it is not a help
        // point.
        EXPECT_EQ(board->of_check_help_region_can_clicked(4, 4), !c.kept) << "touches are free without it: " << c.what;
    }
}
