/*
 * Turns each level's histogram into one line of text: the row's first two cells, the median bucket
 * and three intervals grown outward from it. pub_fun_generate_level_data passes the rows with a
 * level above 0 to level_line and saves the joined lines in one write.
 */
#include "manager/ReduzLevelStatistics.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/PF.h"
#include "engine/FileUtils.h"

namespace {

constexpr int kRows = 1000;
constexpr int kCells = 201;
constexpr int kBuckets = kCells - 2;

struct Span {
    int64_t left;
    int64_t right;
};

// One output line for a row whose level number is above 0.
std::string level_line(const std::vector<int>& row) {
    const int* h = row.data() + 2;
    int64_t sum = 0;
    for (int i = 0; i < kBuckets; ++i) sum += h[i];

    // Whole-number halves: a sum of 5 gives 2. An empty histogram gives 0, which bucket 0 already
    // meets, so its median is 0.
    const int64_t half = sum / 2;
    int64_t median = 0;
    int64_t running = 0;
    for (int i = 0; i < kBuckets; ++i) {
        running += h[i];
        if (running >= half) {
            median = i;
            break;
        }
    }

    const int64_t t70 = sum * 7 / 10;
    const int64_t t80 = sum * 8 / 10;
    const int64_t t90 = sum * 9 / 10;
    // left and right are the next buckets to take, so they lie just outside the span taken so far.
    int64_t left = median - 1;
    int64_t right = median + 1;
    Span s70{left, right}, s80{left, right}, s90{left, right};
    if (t90 >= 1) {
        int64_t total = 0;
        // Buckets beyond either end read as 0, so the walk may step past the edge.
        auto at = [h](int64_t i) -> int64_t { return (i >= 0 && i < kBuckets) ? h[i] : 0; };
        while (true) {
            const int64_t v1 = at(left);
            const int64_t v2 = at(right);
            // Two empty neighbours end the growth even when filled buckets lie farther out.
            if (v1 <= 0 && v2 <= 0) {
                s90 = {left, right};
                break;
            }
            const Span before{left, right};
            // The fuller neighbour is taken first; a tie goes to the right.
            if (v1 > v2) {
                total += v1;
                --left;
            } else {
                total += v2;
                ++right;
            }
            if (total < t70) s70 = {left, right};
            if (total < t80) s80 = {left, right};
            if (total >= t90) {
                // The span from before the step that reached the target, just as the other two
                // keep their last span below theirs.
                s90 = before;
                break;
            }
        }
    }

    const int64_t out[9] = {row[0], row[1], median, s70.left, s70.right, s80.left, s80.right, s90.left, s90.right};
    std::string line;
    for (int i = 0; i < 9; ++i) {
        if (i) line += ",";
        line += PF::tostring(static_cast<long long>(out[i]));
    }
    return line + "\n";
}

}  // namespace

void pub_fun_generate_level_data() {
    const std::string text = plat::FileUtils::getInstance()->getStringFromFile("config/level_history.txt");
    const auto grid = PF::parse_matrix(text, ",", kRows, kCells, 0);
    std::string out;
    for (const auto& row : grid) {
        if (row[0] > 0) out += level_line(row);
    }
    PF::save_string("pub_level_history", out);
}
