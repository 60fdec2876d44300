#pragma once
#include <string>
#include <vector>

#include "TempDir.h"

namespace testsupport {

// The shipped assets less some of their files or folders (paths relative to
// Resources/): while it lives, the search paths read a mirror of Resources/,
// links to its files, without them. The other search paths keep their order.
class ShippedWithout {
public:
    explicit ShippedWithout(const std::vector<std::string>& hidden);
    ~ShippedWithout();
    ShippedWithout(const ShippedWithout&) = delete;
    ShippedWithout& operator=(const ShippedWithout&) = delete;

private:
    TempDir mirror_;
    std::vector<std::string> saved_;
};

}  // namespace testsupport
