/*
 * Decides whether an event's saved text can be loaded: one listed key with a value is enough. A
 * text that is present but fails goes to DamagedSaves before the caller hears false, while an
 * empty one is refused silently.
 */
#include "event/EventSaves.h"

#include "common/DamagedSaves.h"
#include "common/PF.h"
#include "engine/Log.h"

bool event_save_reads(const std::string& text, std::initializer_list<const char*> keys, const std::string& file) {
    for (const char* key : keys) {
        if (!PF::key(text, key).empty()) return true;
    }
    plat::logWarning("%s does not read; it is kept aside before the next save", file.c_str());
    DamagedSaves::keep_aside(file);
    return false;
}

bool event_save_usable(const std::string& text, size_t min_size, std::initializer_list<const char*> keys,
                       const std::string& file) {
    if (text.empty()) return false;
    if (text.size() >= min_size) return event_save_reads(text, keys, file);
    plat::logWarning("%s is too short to read; it is kept aside before the next save", file.c_str());
    DamagedSaves::keep_aside(file);
    return false;
}

std::string event_plain(const std::string& value, const std::string& fallback) {
    // The length 3 is needed: without it the string would end at the NUL and only the brackets
    // would be searched for.
    return value.find_first_of(std::string("[]\0", 3)) == std::string::npos ? value : fallback;
}
