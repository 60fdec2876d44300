// The loader reads its layer grids itself; they must come out exactly as the
// shared grid readers make them, on every line-end and size oddity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/ReduzScreenLoader.h"
#include "common/PF.h"

namespace {

// The samples mix line ends, blank and short lines, empty fields, signs, stray letters and numbers
// too large for 32 bits. Thirteen characters overrun the widest grid tried, 9 columns. The last
// sample holds NUL bytes, so its length of 7 is given explicitly; without it the string would end
// after the first character.
const std::vector<std::string> kTexts = {
    "",
    "\n",
    "\r\n\r\n",
    "123\n456\n789",
    "123\n456\n789\n",
    "12\r\n\r\n34\r\n",
    "\r\r\n5\r",
    "1,2,3\n4,,6,\n7,8",
    "1234567890123\n\n\n9",
    ",,,\n,\n",
    "-5,+7, 12,\t3x,99999999999,-99999999999,+-1\n-,+,  ,x",
    "a1\n b\n\r\n*Z,-1",
    std::string("1\0002\n3\0004", 7),
};

}  // namespace

TEST(GridReadTest, LayerGridsMatchTheSharedReaders) {
    struct Size {
        int rows, cols;
    };
    for (const std::string& text : kTexts)
        for (const std::string& delimiter : {std::string(), std::string(",")})
            for (const Size s : {Size{1, 9}, Size{2, 2}, Size{5, 3}, Size{9, 9}}) {
                // The loader takes a single character, with 0 for no delimiter, where the shared
                // readers take a string.
                const char d = delimiter.empty() ? 0 : delimiter[0];
                const auto numbers = PF::parse_matrix(text, delimiter, s.rows, s.cols, 7);
                const auto texts = PF::parse_matrix_string(text, delimiter, s.rows, s.cols, "-1");
                const auto read_numbers = ReduzScreenLoader::read_number_grid(text, d, s.rows, s.cols, 7);
                const auto read_texts = ReduzScreenLoader::read_text_grid(text, d, s.rows, s.cols, "-1");
                for (int r = 0; r < s.rows; ++r)
                    for (int c = 0; c < s.cols; ++c) {
                        // The assertions run for many combinations of text, delimiter and size, so
                        // a failure must name its own; PrintToString keeps line ends and NUL bytes
                        // readable.
                        SCOPED_TRACE(testing::Message() << testing::PrintToString(text) << " delimiter "
                                                        << testing::PrintToString(delimiter) << " " << s.rows
                                                        << "x" << s.cols << " at " << r << "," << c);
                        EXPECT_EQ(read_numbers[r][c], numbers[r][c]);
                        EXPECT_EQ(read_texts[r][c], texts[r][c]);
                    }
            }
}
