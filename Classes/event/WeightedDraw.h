#pragma once
#include <cstdint>
#include <vector>

// A draw over weighted entries as over a list that holds entry i weights[i]
// times: the entry at rand() % (the list's length); weights of 0 or below
// hold no place. -1 when no entry has a place.
int of_weighted_index(const std::vector<int64_t>& weights);
