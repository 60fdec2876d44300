/*
 * Checks and repairs texts before a race record, a save line or a file path uses them. The byte
 * test is shared by the name check and the name cleaner, so both agree on what would break a save
 * line. The score list parser builds on these helpers and drops a bad record without giving up the
 * rest.
 */
#include "race/RaceText.h"

#include <algorithm>
#include <cstdlib>

#include "common/PF.h"

namespace race_text {

namespace {

bool unsafe_byte(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f || c == ',' || c == '[' || c == ']';
}

}  // namespace

int64_t clamp_score(int64_t score) { return std::clamp<int64_t>(score, 0, kMaxScore); }

int64_t clamp_seconds(int64_t seconds) { return std::clamp<int64_t>(seconds, 0, kMaxSeconds); }

int64_t leading_int(const std::string& text) {
    return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
}

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    // A first non-blank guarantees a last one, so the length is at least 1.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool is_clean_name(const std::string& name) { return std::none_of(name.begin(), name.end(), unsafe_byte); }

std::string cleaned_name(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name)
        if (!unsafe_byte(c)) out += c;
    return out;
}

bool is_known_head(const std::string& name) {
    if (name == "user_icon_man" || name == "user_icon_woman") return true;
    const std::string prefix = "user_icon_";
    // Exactly two digits must follow the prefix: "user_icon_07" passes, "user_icon_7" and
    // "user_icon_71" do not.
    if (name.size() != prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0) return false;
    const char a = name[prefix.size()];
    const char b = name[prefix.size() + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    return (a - '0') * 10 + (b - '0') <= 70;
}

std::vector<ServerRecord> parse_score_list(const std::string& records) {
    std::vector<ServerRecord> out;
    for (const std::string& record : PF::spilt(records, ":")) {
        const std::vector<std::string> halves = PF::spilt(record, ",");
        // A comma inside the name gives a third piece and drops the record.
        if (halves.size() != 2) continue;
        const std::vector<std::string> rest = PF::spilt(halves[1], "*-*");
        if (rest.size() < 3) continue;
        // A bad id is refused, not cleaned, because a cleaned id would be a different id.
        if (halves[0].empty() || !is_clean_name(halves[0])) continue;
        ServerRecord r;
        r.id = halves[0];
        r.score = clamp_score(leading_int(rest[0]));
        r.name = cleaned_name(rest[1]);
        r.icon = rest[2];
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace race_text
