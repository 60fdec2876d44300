#include "common/DamagedSaves.h"

#include <filesystem>

#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

bool DamagedSaves::keep_aside(const std::string& name) {
    namespace fs = std::filesystem;
    const std::string dir = plat::FileUtils::getInstance()->getWritablePath();
    const fs::path from = dir + name;
    const fs::path tmp = dir + name + ".corrupt.tmp";
    const fs::path to = dir + name + ".corrupt";
    std::error_code ec;
    if (!fs::exists(from, ec)) return true;
    fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(tmp, to, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool DamagedSaves::save(const std::string& owner, const std::string& name, const std::string& text) {
    if (is_marked(name)) {
        if (!keep_aside(name)) {
            plat::logWarning("%s: cannot keep %s aside; not written", owner.c_str(), name.c_str());
            return false;
        }
        names_.erase(name);
    }
    PF::save_string(name, text);
    return true;
}
