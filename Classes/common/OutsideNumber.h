#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Numbers that come from outside the game (saves, level files, content
// tables, host messages) are checked here before any arithmetic is done on
// them: a number out of its range reads as the default its reader gives,
// and a warning names what was read.

// The most of anything the game counts (goods, runs, moves, goals, points,
// levels): far above what play reaches, and far enough below the 64-bit
// limit that sums of such counts and products with the game's own factors
// cannot overflow.
constexpr int64_t kCountMax = 1000000000000;  // 10^12
// The same for a count kept in 32 bits.
constexpr int64_t kIntCountMax = 1000000000;  // 10^9
// The latest wall-clock second a save may hold (the end of the year 9999),
// and as far before 1970.
constexpr int64_t kTimeMax = 253402300799;

// The leading decimal number of a text as atoll reads it (blanks, a sign,
// digits up to the first other character), held at the 64-bit limits; 0
// when there is none.
int64_t leading_number(const std::string& text);

// True when the text is written as a whole decimal number: blanks, a sign,
// digits (however many), blanks.
bool is_whole_number(const std::string& text);

// A whole decimal number (blanks around it allowed) within [low, high]: true
// with the number in out; false, out untouched, for anything else.
bool read_whole(const std::string& text, int64_t low, int64_t high, int64_t& out);

// value when it lies within [low, high]; otherwise fallback, with a warning
// naming what was read.
int64_t checked_number(int64_t value, int64_t low, int64_t high, int64_t fallback, std::string_view what);

// checked_number(leading_number(text), ...).
int64_t read_number(const std::string& text, int64_t low, int64_t high, int64_t fallback, std::string_view what);

// A count of something: read_number(text, 0, kCountMax, 0, what).
int64_t read_count(const std::string& text, std::string_view what);
// A second of the wall clock: read_number(text, -kTimeMax, kTimeMax, 0, what).
int64_t read_time(const std::string& text, std::string_view what);
// The same two, the warning naming what followed by key; the two are joined
// only for a number out of range.
int64_t read_count(const std::string& text, std::string_view what, std::string_view key);
int64_t read_time(const std::string& text, std::string_view what, std::string_view key);
// A second of the wall clock kept as a double: its whole seconds when it
// lies within [-kTimeMax, kTimeMax]; otherwise 0 (also for no number), with
// a warning naming what was read.
int64_t checked_time(double seconds, std::string_view what);
