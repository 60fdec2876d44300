#pragma once
#include <string>
#include <vector>

namespace testsupport {

// The level numbers 1 to the count of the level list that ships for the
// pack ("level/level_config/levels_" + model), read at test registration.
std::vector<int> shippedLevelNumbers(const std::string& model);

// "level_007": the parameter name of a case per level.
std::string levelCaseName(int number);

}  // namespace testsupport
