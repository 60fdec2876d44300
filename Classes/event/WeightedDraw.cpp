/*
 * Sums the positive weights, draws a number below the sum and walks the entries to find its owner.
 */
#include "event/WeightedDraw.h"

#include <cstdlib>

#include "manager/AwardString.h"

int of_weighted_index(const std::vector<int64_t>& weights) {
    int64_t total = 0;
    for (int64_t w : weights) {
        if (w > 0) total = award_add(total, w);
    }
    if (total <= 0) return -1;
    int64_t r = static_cast<int64_t>(std::rand()) % total;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0) continue;
        if (r < weights[i]) return static_cast<int>(i);
        // Weights {2, 0, 3} with r = 3: entry 0 takes 2 off, entry 1 is skipped, and 1 < 3 picks
        // index 2.
        r -= weights[i];
    }
    return -1;
}
