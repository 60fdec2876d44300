#include "common/PF.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

int rand_int(int n) {
    if (n < 1) return 0;
    return rand() % n;
}

namespace {

template <typename T>
std::string streamed(const T& v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// Whole text (up to its first NUL) to path, through the save writer.
void write_whole(const std::string& path, const std::string& text) {
    plat::FileUtils::getInstance()->saveFile(path, std::string(text.c_str()));
}

// Number cell read like atoi, without overflow.
int read_int(const std::string& cell) {
    long v = strtol(cell.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Walks the lines of a grid text bottom up, handing each non-empty line's
// cells to put(row, cells) until rows are filled.
template <typename Put>
void walk_matrix(std::string& text, const std::string& delimiter, int rows, Put put) {
    PF::replaceall(text, "\r\n", "\n");
    const std::vector<std::string> lines = PF::spilt(text, "\n");
    int row = 0;
    for (auto it = lines.rbegin(); it != lines.rend() && row < rows; ++it) {
        if (it->empty()) continue;
        put(row, PF::spilt(*it, delimiter));
        ++row;
    }
}

std::string clock_text(long long s, bool days_from_three) {
    if (s < 1) return "00:00";
    char buf[64];
    if (s < 3600) {
        snprintf(buf, sizeof buf, "%01lld:%02lld", s / 60, s % 60);
    } else if (days_from_three && s > 259200) {
        snprintf(buf, sizeof buf, "%01lldd", s / 86400);
    } else {
        snprintf(buf, sizeof buf, "%01lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
    }
    return buf;
}

}  // namespace

// Whole numbers print as a default stream prints them (the game keeps the
// classic locale), without making a stream for each.
std::string PF::tostring(int v) { return std::to_string(v); }
std::string PF::tostring(unsigned int v) { return std::to_string(v); }
std::string PF::tostring(long v) { return std::to_string(v); }
std::string PF::tostring(unsigned long v) { return std::to_string(v); }
std::string PF::tostring(long long v) { return std::to_string(v); }
std::string PF::tostring(unsigned long long v) { return std::to_string(v); }
// Six significant digits in general notation, as a default stream writes them.
static std::string general6(double v) {
    char digits[32];
    const auto done = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 6);
    return std::string(digits, static_cast<size_t>(done.ptr - digits));
}

std::string PF::tostring(float v) { return general6(v); }
std::string PF::tostring(double v) { return general6(v); }
std::string PF::tostring(bool v) { return v ? "1" : "0"; }
std::string PF::tostring(const std::string& v) { return v; }
std::string PF::tostring(const char* v) { return v ? std::string(v) : std::string(); }

// "[key]value[key]\r\n", made in one piece.
static std::string record(const std::string& key, const std::string& value) {
    std::string out;
    out.reserve(2 * key.size() + value.size() + 6);
    out += '[';
    out += key;
    out += ']';
    out += value;
    out += '[';
    out += key;
    out += "]\r\n";
    return out;
}

std::string PF::create_key(const std::string& key, const std::string& value) {
    return record(key, value);
}
std::string PF::create_key(const std::string& key, const char* value) {
    return record(key, tostring(value));
}
std::string PF::create_key(const std::string& key, int value) { return record(key, tostring(value)); }
std::string PF::create_key(const std::string& key, long value) { return record(key, tostring(value)); }
std::string PF::create_key(const std::string& key, long long value) {
    return record(key, tostring(value));
}
std::string PF::create_key(const std::string& key, float value) { return record(key, tostring(value)); }
std::string PF::create_key(const std::string& key, double value) {
    return record(key, tostring(value));
}

void PF::save_string(const std::string& name, const std::string& text) {
    write_whole(plat::FileUtils::getInstance()->getWritablePath() + name, text);
}

void PF::save_string(const std::string& folder, const std::string& name, const std::string& text) {
    if (folder.empty()) {
        plat::logWarning("PF: no folder given for %s; nothing written", name.c_str());
        return;
    }
    std::string path = folder;
    if (path.back() != '/') path += '/';
    write_whole(path + name, text);
}

std::string PF::read_string(const std::string& name) {
    auto* files = plat::FileUtils::getInstance();
    std::string out;
    if (!files->readFile(files->getWritablePath() + name, out)) return "";
    return out;
}

namespace {

// text.find(marker, from), by the C library's search: records hold many '['
// and a level text is read for dozens of keys.
size_t find_marker(const std::string& text, const std::string& marker, size_t from) {
    if (from > text.size()) return std::string::npos;
    const void* at = memmem(text.data() + from, text.size() - from, marker.data(), marker.size());
    return at ? static_cast<size_t>(static_cast<const char*>(at) - text.data()) : std::string::npos;
}

}  // namespace

std::string PF::key(const std::string& text, const std::string& key) {
    std::string marker;
    marker.reserve(key.size() + 2);
    marker += '[';
    marker += key;
    marker += ']';
    const size_t first = find_marker(text, marker, 0);
    if (first == std::string::npos) return "";
    const size_t start = first + marker.size();
    const size_t end = find_marker(text, marker, start);
    if (end == std::string::npos) return "";
    return text.substr(start, end - start);
}

std::string PF::key_format(const std::string& text, const std::string& key) {
    std::string v = PF::key(text, key);
    format_string(v);
    return v;
}

long long PF::keylong(const std::string& text, const std::string& key) {
    if (key.empty()) return 0;
    // strtoll reads like atoll but clamps instead of overflowing.
    return strtoll(PF::key(text, key).c_str(), nullptr, 10);
}

void PF::format_string(std::string& text) {
    // One pass: the blanks dropped, a line feed kept only after another character.
    size_t n = 0;
    for (char c : text) {
        if (c == '\r' || c == '\t' || c == ' ') continue;
        if (c == '\n' && (n == 0 || text[n - 1] == '\n')) continue;
        text[n++] = c;
    }
    if (n > 0 && text[n - 1] == '\n') --n;
    text.resize(n);
}

void PF::replaceall(std::string& text, const std::string& search, const std::string& replacement) {
    if (search.empty()) return;
    size_t pos = text.find(search);
    if (pos == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    while (pos != std::string::npos) {
        out.append(text, from, pos - from);
        out += replacement;
        from = pos + search.size();
        pos = text.find(search, from);
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

std::vector<std::string> PF::spilt(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> pieces;
    if (delimiter.empty()) {
        pieces.reserve(text.size());
        for (char c : text) pieces.emplace_back(1, c);
        return pieces;
    }
    // The pieces counted first: the list is made once, at its size.
    size_t count = 1;
    for (size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, at + delimiter.size()))
        ++count;
    pieces.reserve(count);
    size_t from = 0;
    size_t pos;
    while ((pos = text.find(delimiter, from)) != std::string::npos) {
        pieces.emplace_back(text, from, pos - from);
        from = pos + delimiter.size();
    }
    pieces.emplace_back(text, from);
    return pieces;
}

std::string PF::key_tmx_matrix(const std::string& tmx, const std::string& layer) {
    const size_t at = tmx.find("<layer name=\"" + layer + "\"");
    if (at == std::string::npos) return "";
    const std::string data_tag = "<data encoding=\"csv\">";
    const size_t data = tmx.find(data_tag, at);
    if (data == std::string::npos) return "";
    const size_t start = data + data_tag.size();
    const size_t end = tmx.find("</data>", start);
    if (end == std::string::npos) return "";
    std::string csv = tmx.substr(start, end - start);
    format_string(csv);
    return csv;
}

// Line ends are dropped from name and value, so that no text forges a line;
// an "=" stays (a reader splits a line at its first one).
// Appends text without its line ends, a run of ordinary characters at a time.
static void append_without_line_ends(std::string& out, std::string_view text) {
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        out.append(text.data() + from, i - from);
        from = i + 1;
    }
    out.append(text.data() + from, text.size() - from);
}

void PF::append_track_line(std::string& out, std::string_view name, std::string_view value) {
    append_without_line_ends(out, name);
    out += '=';
    append_without_line_ends(out, value);
    out += "\r\n";
}

void PF::append_track_line(std::string& out, std::string_view name, long long value) {
    char digits[24];
    const auto done = std::to_chars(digits, digits + sizeof digits, value);
    append_track_line(out, name, std::string_view(digits, static_cast<size_t>(done.ptr - digits)));
}

static std::string track_line(const std::string& name, const std::string& value) {
    std::string line;
    line.reserve(name.size() + value.size() + 3);
    PF::append_track_line(line, name, value);
    return line;
}

std::string PF::create_track_line(const std::string& name, const std::string& value) {
    return track_line(name, value);
}
std::string PF::create_track_line(const std::string& name, const char* value) {
    return track_line(name, tostring(value));
}
std::string PF::create_track_line(const std::string& name, long value) {
    return track_line(name, tostring(value));
}
std::string PF::create_track_line(const std::string& name, double value) {
    return track_line(name, tostring(value));
}
std::string PF::create_track_line(const std::string& name, bool value) {
    return track_line(name, tostring(value));
}
std::string PF::create_track_line(const std::string& name, int value) {
    return track_line(name, tostring(value));
}
std::string PF::create_track_line(const std::string& name, float value) {
    return track_line(name, tostring(value));
}

std::vector<std::vector<int>> PF::parse_matrix(std::string text, const std::string& delimiter,
                                               int rows, int cols, int fill) {
    auto grid = create_matrix<int>(rows, cols, fill);
    if (rows <= 0 || cols <= 0) return grid;
    walk_matrix(text, delimiter, rows, [&](int r, const std::vector<std::string>& cells) {
        const size_t n = std::min(cells.size(), static_cast<size_t>(cols));
        for (size_t c = 0; c < n; ++c) grid[r][c] = read_int(cells[c]);
    });
    return grid;
}

std::vector<std::vector<std::string>> PF::parse_matrix_string(std::string text,
                                                              const std::string& delimiter,
                                                              int rows, int cols,
                                                              const std::string& fill) {
    auto grid = create_matrix<std::string>(rows, cols, fill);
    if (rows <= 0 || cols <= 0) return grid;
    walk_matrix(text, delimiter, rows, [&](int r, const std::vector<std::string>& cells) {
        const size_t n = std::min(cells.size(), static_cast<size_t>(cols));
        for (size_t c = 0; c < n; ++c) grid[r][c] = cells[c];
    });
    return grid;
}

std::string PF::time_string(int64_t seconds) { return clock_text(seconds, false); }

std::string PF::time_string2(int64_t seconds) { return clock_text(seconds, true); }

std::vector<int> PF::of_get_rand_postions(int n, int k) {
    std::vector<int> out;
    if (n <= 0 || k <= 0) return out;
    std::vector<int> pool(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) pool[i] = i;
    if (n < k) return pool;
    out.reserve(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i) {
        const size_t at = static_cast<size_t>(rand()) % pool.size();
        out.push_back(pool[at]);
        pool.erase(pool.begin() + static_cast<long>(at));
    }
    return out;
}
