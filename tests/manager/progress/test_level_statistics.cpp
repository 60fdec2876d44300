#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "manager/ReduzLevelStatistics.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

namespace {

class LevelStatisticsTest : public testsupport::GameTest {
protected:
    void useHistory(const std::string& text) {
        assets_.write("config/level_history.txt", text);
        plat::FileUtils::getInstance()->addSearchPath(assets_.path(), true);
    }
    std::string run() {
        pub_fun_generate_level_data();
        return writableDir().read("pub_level_history");
    }
    // A history line: level, second value, then the buckets given by index
    // (the rest 0).
    static std::string line(int level, int second, const std::map<int, int>& buckets, int cells = 199) {
        std::string out = std::to_string(level) + "," + std::to_string(second);
        for (int i = 0; i < cells; ++i) {
            auto it = buckets.find(i);
            out += "," + std::to_string(it == buckets.end() ? 0 : it->second);
        }
        return out;
    }

    testsupport::TempDir assets_;
};

TEST_F(LevelStatisticsTest, MedianAndIntervalsPerHistogram) {
    std::map<int, int> flat;
    for (int i = 0; i < 10; ++i) flat[i] = 5;
    struct Case {
        const char* what;
        std::map<int, int> buckets;
        const char* out;  // after "level,second,"
    };
    const std::vector<Case> cases = {
        {"all zero", {}, "0,-1,1,-1,1,-1,1"},
        {"one bucket of 4", {{5, 4}}, "5,4,6,4,6,4,6"},
        {"one bucket of 1: half the mass is 0", {{5, 1}}, "0,-1,1,-1,1,-1,1"},
        // Sum 50, median 4; ties go right until the right side runs dry, then
        // left; 70 % stops before reaching 35, 80 % before 40, and the 90 %
        // interval is the one before the step that reached 45.
        {"flat run of ten", flat, "4,2,10,1,10,0,10"},
        // Sum 20, median 3 (thresholds 14, 16, 18): the larger side is taken
        // first, and the step reaching 18 is not part of the 90 % interval.
        {"larger side first", {{0, 1}, {1, 2}, {2, 6}, {3, 1}, {4, 3}, {5, 2}, {6, 4}, {7, 1}},
         "3,1,6,1,7,0,7"},
        // Sum 20, median 5: the mass runs out before 90 % is reached.
        {"mass runs out", {{2, 2}, {3, 4}, {4, 1}, {5, 3}, {6, 2}, {7, 2}, {8, 1}, {9, 5}},
         "5,3,10,2,10,1,10"},
    };
    for (const auto& c : cases) {
        useHistory(line(7, 33, c.buckets) + "\n");
        EXPECT_EQ(run(), std::string("7,33,") + c.out + "\n") << c.what;
    }
}

TEST_F(LevelStatisticsTest, RowsRunFromTheLastLineAndLevelsOfZeroOrLessAreSkipped) {
    useHistory(line(3, 1, {{0, 2}}) + "\r\n" + line(0, 9, {{1, 9}}) + "\n\n" + line(-2, 9, {{1, 9}}) + "\n" +
               line(5, 2, {{2, 2}}) + "\n\n");
    EXPECT_EQ(run(), "5,2,2,1,3,1,3,1,3\n3,1,0,-1,1,-1,1,-1,1\n");
}

TEST_F(LevelStatisticsTest, OnlyTheLastThousandLinesAndTheirFirstCellsAreRead) {
    std::string text = line(4321, 0, {{4, 2}}) + "\n";  // the 1001st line from the bottom
    for (int i = 0; i < 1000; ++i) text += line(1000 - i, 0, {}) + "\n";
    useHistory(text);
    const std::string out = run();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1000);
    EXPECT_EQ(out.find("4321"), std::string::npos);
    EXPECT_EQ(out.find("1,0,0,-1,1,-1,1,-1,1\n2,0,"), 0u);

    // Cells past the 199th bucket are not part of the histogram.
    useHistory(line(4, 0, {{199, 50}, {200, 50}}, 201) + "\n");
    EXPECT_EQ(run(), "4,0,0,-1,1,-1,1,-1,1\n");
}

TEST_F(LevelStatisticsTest, NoHistoryWritesAnEmptyFileOverTheOldOne) {
    writableDir().write("pub_level_history", "1,2,3\n");
    EXPECT_EQ(run(), "");
    EXPECT_TRUE(writableDir().exists("pub_level_history"));
}

}  // namespace
