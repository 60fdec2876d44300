#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Texts that reach a race from outside (the race server's score lists, the
// save file, the name list) and the checks they pass before they reach a
// race record, a save line or a file path.
namespace race_text {

// Scores and times read from outside are kept within these bounds.
inline constexpr int64_t kMaxScore = 2147483647;
inline constexpr int64_t kMaxSeconds = int64_t{1} << 40;

int64_t clamp_score(int64_t score);
int64_t clamp_seconds(int64_t seconds);
// The leading decimal integer of the text (after blanks, with a sign),
// clamped to the 64-bit range; 0 when there is none.
int64_t leading_int(const std::string& text);

// The text without blanks, tabs and line ends at either end.
std::string trimmed(const std::string& text);
// No control character, comma or record bracket: safe inside a save line.
bool is_clean_name(const std::string& name);
// A server name without control characters, commas and record brackets.
std::string cleaned_name(const std::string& name);

// "user_icon_00" .. "user_icon_70", "user_icon_man", "user_icon_woman".
bool is_known_head(const std::string& name);
inline constexpr const char* kDefaultHead = "user_icon_woman";

// One record of a fetched score list: "id,score*-*name*-*picture".
struct ServerRecord {
    std::string id;
    int64_t score = 0;
    std::string name;
    std::string icon;
};
// The usable records of a score list (records joined by ":"), in order.
// Skipped: a record that does not split into two pieces at ",", whose rest
// has fewer than three pieces at "*-*", or whose id is empty or not clean.
// Scores below 0 read as 0; names are cleaned (an empty result stays empty).
std::vector<ServerRecord> parse_score_list(const std::string& records);

}  // namespace race_text
