/*
 * Lists a pack's level numbers from its shipped level list and names test cases after them.
 */
#include "PackLevels.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "common/PF.h"

namespace testsupport {

std::vector<int> shippedLevelNumbers(const std::string& model) {
    std::ifstream in(std::string(FW_SOURCE_DIR) + "/Resources/level/level_config/levels_" + model);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int> numbers;
    for (long long n = 1; n <= PF::keylong(text, "level_count"); ++n) numbers.push_back(static_cast<int>(n));
    return numbers;
}

// Pads to three digits and keeps longer numbers whole: 7 gives "level_007", 1234 gives
// "level_1234". The buffer holds any int.
std::string levelCaseName(int number) {
    char name[24];
    std::snprintf(name, sizeof name, "level_%03d", number);
    return name;
}

}  // namespace testsupport
