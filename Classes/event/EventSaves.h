#pragma once
#include <initializer_list>
#include <string>

// Whether an event's save text holds any of its records. A text that holds
// none does not read: it is kept aside before the next write, with a warning.
bool event_save_reads(const std::string& text, std::initializer_list<const char*> keys, const std::string& file);

// Whether a save text can be loaded: not empty (no file, or an empty one),
// at least min_size characters and holding one of its records. A text that
// is there but fails is warned about and kept aside before the next write;
// its owner then starts from its defaults.
bool event_save_usable(const std::string& text, size_t min_size, std::initializer_list<const char*> keys,
                       const std::string& file);

// A text value read from a save, or the fallback when it holds a record
// marker ('[' or ']') or a NUL: written back, such a value would shadow or
// cut off the records after it.
std::string event_plain(const std::string& value, const std::string& fallback);
