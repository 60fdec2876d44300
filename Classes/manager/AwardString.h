#pragma once
#include <cstdint>
#include <string>

// One good of an award text ("name,count;name,count;..."; a count ending in
// "m" counts minutes).
struct struct_award_info {
    std::string name;
    int64_t count = 0;
    int64_t is_minute = 0;  // 1: the count is minutes

    struct_award_info() = default;
    struct_award_info(const std::string& award_name, int64_t award_count, int64_t minute)
        : name(award_name), count(award_count), is_minute(minute) {}
    struct_award_info(const struct_award_info& other)
        : name(other.name), count(other.count), is_minute(other.is_minute) {}
    struct_award_info& operator=(const struct_award_info& other) = default;

    // "baby/task_icon/award/<name>.png" when that file exists, else a
    // transparent picture.
    std::string of_get_award_png() const;
    // The count with its unit: "3h" / "30M" for unlimited lives, "`15M" for
    // a timed pre-level item ("`" is the fonts' unlimited sign), else "3".
    std::string of_get_count_string() const;
    // As of_get_count_string, without the unlimited sign.
    std::string of_get_count_string_without_unlimited() const;
    // "`" for a timed pre-level item, else "".
    std::string of_get_unlimited_sign_string() const;
    // "x" + of_get_count_string(), except for timed awards.
    std::string of_get_count_string_with_x() const;
};

// The names an award text may hold.
bool is_award_name(const std::string& name);

// The leading decimal number of a text as atol reads it (blanks, a sign,
// digits up to the first non-digit; none gives 0), held at the 64-bit limits
// (leading_number).
int64_t award_read_number(const std::string& text);

// a + b held at the 64-bit limits.
int64_t award_add(int64_t a, int64_t b);
// A count of goods moved on by n, held at the most a saved count reads back
// as (kCountMax): a sum beyond it would read as 0 at the next start.
int64_t award_add_count(int64_t count, int64_t n);
