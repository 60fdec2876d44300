/*
 * Hands a damaged save's path and its .corrupt twin to the file layer.
 */
#include "common/DamagedSaves.h"

#include "engine/FileUtils.h"

void DamagedSaves::keep_aside(const std::string& name) {
    auto* files = plat::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + name;
    files->keepBeforeNextSave(path, path + ".corrupt");
}
