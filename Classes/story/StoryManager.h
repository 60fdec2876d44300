#pragma once
#include <cstdint>
#include <string>

// The next map clue: its picture path (empty when none), the map parts still
// to build that were counted and the sum of their prices.
struct ClueInfo {
    std::string picture;
    int64_t part_count = 0;
    int64_t price_sum = 0;
};

// The story and home progression model. Only the next-clue query is here
// yet, answering "no clue" until the home progress is built.
class StoryManager {
public:
    static StoryManager* getInstance();

    ClueInfo of_get_next_clue();

private:
    StoryManager() = default;
};
