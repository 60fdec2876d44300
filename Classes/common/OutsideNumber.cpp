/*
 * Turns decimal text into 64-bit integers without overflowing and holds the results to a range.
 * One scanner serves the text readers: the lenient ones take the leading number and pass it
 * through a range check that logs and gives a fallback, the strict ones also demand that only
 * blanks follow. Nothing is kept between calls.
 */
#include "common/OutsideNumber.h"

#include <cctype>
#include <limits>

#include "engine/Log.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// The cast matters: isspace is undefined for a negative char, which bytes from 0x80 up can be.
bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads blanks, a sign and digits from text[at]; at ends after the last digit.
// digits is false when there were none, beyond true when the number did not
// fit 64 bits (it is held at the limit).
int64_t scan(const std::string& text, size_t& at, bool& digits, bool& beyond) {
    while (at < text.size() && blank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    int64_t value = 0;
    digits = beyond = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at] - '0';
        digits = true;
        // Digits past the limit are still consumed, so that the callers' test for the end of the
        // text holds for a number of any length.
        if (beyond) continue;
        // Tested before multiplying, so the step itself cannot overflow: after 922337203685477580
        // a 7 still fits and an 8 does not. Negatives are built downwards because kMin has no
        // positive counterpart; there the 8 fits and gives kMin exactly.
        if (negative ? value < (kMin + digit) / 10 : value > (kMax - digit) / 10) {
            beyond = true;
            value = negative ? kMin : kMax;
        } else {
            value = negative ? value * 10 - digit : value * 10 + digit;
        }
    }
    return value;
}

// What a warning shows of what was read: its first characters, enough for a
// reader's name and its key, controls shown as '?'.
std::string head(std::string_view text) {
    constexpr size_t kShown = 80;
    std::string out;
    // Compared as unsigned, so the bytes of UTF-8 characters are not taken for controls.
    for (char c : text.substr(0, kShown)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return text.size() > kShown ? out + "..." : out;
}

}  // namespace

int64_t leading_number(const std::string& text) {
    size_t at = 0;
    bool digits = false, beyond = false;
    return scan(text, at, digits, beyond);
}

bool is_whole_number(const std::string& text) {
    size_t at = 0;
    bool digits = false, beyond = false;
    scan(text, at, digits, beyond);
    while (at < text.size() && blank(text[at])) ++at;
    // The overflow mark is ignored here: thirty digits still count as a whole number, while blanks
    // or a lone sign do not.
    return digits && at == text.size();
}

bool read_whole(const std::string& text, int64_t low, int64_t high, int64_t& out) {
    size_t at = 0;
    bool digits = false, beyond = false;
    const int64_t value = scan(text, at, digits, beyond);
    // A number held at the limit is refused even when the range reaches that limit, since it is
    // not the number written.
    if (!digits || beyond) return false;
    while (at < text.size() && blank(text[at])) ++at;
    if (at != text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

int64_t checked_number(int64_t value, int64_t low, int64_t high, int64_t fallback, std::string_view what) {
    if (value >= low && value <= high) return value;
    plat::logWarning("%s: %lld is out of range (%lld to %lld); read as %lld", head(what).c_str(),
                     static_cast<long long>(value), static_cast<long long>(low), static_cast<long long>(high),
                     static_cast<long long>(fallback));
    return fallback;
}

int64_t read_number(const std::string& text, int64_t low, int64_t high, int64_t fallback, std::string_view what) {
    return checked_number(leading_number(text), low, high, fallback, what);
}

int64_t read_count(const std::string& text, std::string_view what) { return read_number(text, 0, kCountMax, 0, what); }

int64_t read_time(const std::string& text, std::string_view what) {
    return read_number(text, -kTimeMax, kTimeMax, 0, what);
}

namespace {

int64_t read_named(const std::string& text, int64_t low, int64_t high, std::string_view what, std::string_view key) {
    const int64_t value = leading_number(text);
    if (value >= low && value <= high) return value;
    return checked_number(value, low, high, 0, std::string(what).append(key));
}

}  // namespace

int64_t read_count(const std::string& text, std::string_view what, std::string_view key) {
    return read_named(text, 0, kCountMax, what, key);
}

int64_t read_time(const std::string& text, std::string_view what, std::string_view key) {
    return read_named(text, -kTimeMax, kTimeMax, what, key);
}

int64_t checked_time(double seconds, std::string_view what) {
    // Compared before the cast, which is undefined for a double beyond 64 bits. NaN fails both
    // comparisons and ends in the warning; a fraction is cut towards zero, so -1.5 gives -1.
    if (seconds >= -static_cast<double>(kTimeMax) && seconds <= static_cast<double>(kTimeMax))
        return static_cast<int64_t>(seconds);
    plat::logWarning("%s: a time out of range; read as 0", head(what).c_str());
    return 0;
}
