#pragma once
#include <string>

// Save files in the writable directory that did not parse. Such a file is
// copied aside as "<name>.corrupt" by the save writer right before its next
// write, so what it held is never lost to the defaults; while that copy
// fails, the file is not written. A file that could not be read at all (no
// permission, an I/O error) needs nothing here: the save writer writes
// nothing over it (FileUtils::readSave).
class DamagedSaves {
public:
    static void keep_aside(const std::string& name);
};
