#pragma once
#include <string>

#include "engine/FileUtils.h"

namespace testsupport {

// A save disk on which every call succeeds and nothing is written: for
// benchmarks and fuzz targets that run the save path thousands of times.
class NoDisk : public plat::SaveDisk {
public:
    int create(const std::string&) override { return 3; }
    int openFolder(const std::string&) override { return 3; }
    bool write(int, const char*, size_t) override { return true; }
    bool sync(int) override { return true; }
    bool close(int) override { return true; }
    bool rename(const std::string&, const std::string&) override { return true; }
    bool remove(const std::string&) override { return true; }
};

}  // namespace testsupport
