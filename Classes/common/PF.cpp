#include "common/PF.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>
#include <utility>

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

// Whole text (up to its first NUL) to path, through the save writer; a text
// handed over as an rvalue is taken over, not copied.
template <typename Text>
void write_whole(const std::string& path, Text&& text) {
    auto* files = plat::FileUtils::getInstance();
    if (text.find('\0') == std::string::npos) files->saveFile(path, std::forward<Text>(text));
    else files->saveFile(path, std::string(text.c_str()));
}

// The writable folder's path of name, in a room that serves the next save.
const std::string& writable_path_of(const std::string& name) {
    thread_local std::string path;
    path.assign(plat::FileUtils::getInstance()->getWritablePath()).append(name);
    return path;
}

// Number cell read like atoi (the C locale's blanks, a sign, digits up to
// the first other byte), clamped into an int instead of overflowing.
int read_int(std::string_view cell) {
    size_t i = 0;
    while (i < cell.size() && (cell[i] == ' ' || (cell[i] >= '\t' && cell[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) negative = cell[i++] == '-';
    long long v = 0;
    for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i) {
        v = v * 10 + (cell[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) {
            v = static_cast<long long>(INT_MAX) + 1;  // beyond either bound
            break;
        }
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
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

void PF::append_key(std::string& out, std::string_view key, std::string_view value) {
    out += '[';
    out += key;
    out += ']';
    out += value;
    out += '[';
    out += key;
    out += "]\r\n";
}

// n in decimal, written into digits.
static std::string_view decimal(long long n, char (&digits)[24]) {
    const auto done = std::to_chars(digits, digits + sizeof digits, n);
    return std::string_view(digits, static_cast<size_t>(done.ptr - digits));
}

void PF::append_key(std::string& out, std::string_view key, long long value) {
    char digits[24];
    append_key(out, key, decimal(value, digits));
}

void PF::append_number(std::string& out, long long n) {
    char digits[24];
    out += decimal(n, digits);
}

// "[key]value[key]\r\n", made in one piece.
static std::string record(const std::string& key, const std::string& value) {
    std::string out;
    out.reserve(2 * key.size() + value.size() + 6);
    PF::append_key(out, key, value);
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

void PF::save_string(const std::string& name, const std::string& text) { write_whole(writable_path_of(name), text); }

void PF::save_string(const std::string& name, std::string&& text) {
    write_whole(writable_path_of(name), std::move(text));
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
    thread_local std::string path;  // its room serves the next read
    path.assign(files->getWritablePath()).append(name);
    std::string out;
    if (!files->readFile(path, out)) return "";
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

// Where the value of key starts and ends in text; false when either marker
// is missing.
bool value_by_search(const std::string& text, std::string_view key, size_t& start, size_t& end) {
    thread_local std::string marker;  // its room serves the next search
    marker.assign(1, '[').append(key).append(1, ']');
    const size_t first = find_marker(text, marker, 0);
    if (first == std::string::npos) return false;
    start = first + marker.size();
    end = find_marker(text, marker, start);
    return end != std::string::npos;
}

std::string key_by_search(const std::string& text, std::string_view key) {
    size_t start = 0, end = 0;
    if (!value_by_search(text, key, start, end)) return "";
    return text.substr(start, end - start);
}

// Length and the first and last eight bytes: keys of one text differ there.
uint64_t hash_of(const char* p, size_t n) {
    uint64_t h = n * 0x9E3779B97F4A7C15ull;
    if (n >= 8) {
        uint64_t head, tail;
        memcpy(&head, p, 8);
        memcpy(&tail, p + n - 8, 8);
        h ^= head * 0xC2B2AE3D27D4EB4Full;
        h = (h ^ (h >> 29)) * 0xFF51AFD7ED558CCDull;
        h ^= tail;
    } else {
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 0x100000001B3ull;
    }
    h = (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

// The markers of one text, found in one pass. A marker "[k]" of a key k
// without ']' starts at a '[' whose next ']' closes it, so every '[' with the
// text up to its next ']' names the one key whose marker starts there. Two
// markers of one key never overlap, so the key's second '[' in text order
// is where the search after its first marker ends.
class KeyIndex {
public:
    // Keeps a copy of text, not indexed yet.
    void remember(const std::string& text) {
        text_ = text;
        slots_.clear();
    }

    // Indexes the text remembered.
    void build() {
        const char* const base = text_.data();
        const size_t n = text_.size();
        marks_.clear();
        size_t close = 0;  // the first ']' after the current '['
        for (size_t at = 0; at < n;) {
            const void* open = memchr(base + at, '[', n - at);
            if (!open) break;
            const size_t p = static_cast<size_t>(static_cast<const char*>(open) - base);
            if (close <= p) {
                const void* c = memchr(base + p + 1, ']', n - p - 1);
                if (!c) break;  // no marker closes after here
                close = static_cast<size_t>(static_cast<const char*>(c) - base);
            }
            marks_.push_back({p, close - p - 1});
            at = p + 1;
        }
        size_t size = 16;
        while (size < 2 * marks_.size()) size *= 2;
        slots_.assign(size, Slot{});
        for (const Mark& m : marks_) add(m.open, m.length);
    }

    bool holds(const std::string& text) const {
        return text.size() == text_.size() && memcmp(text.data(), text_.data(), text.size()) == 0;
    }

    bool has(std::string_view key) const {
        const Slot* s = find(key.data(), key.size());
        return s && s->second != kNone;
    }

    std::string value(std::string_view key) const {
        const Slot* s = find(key.data(), key.size());
        if (!s || s->second == kNone) return "";
        const size_t start = s->first + key.size() + 2;
        return text_.substr(start, s->second - start);
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    struct Mark {
        size_t open;
        size_t length;
    };
    struct Slot {
        size_t first = kNone;  // where the key's first marker starts
        size_t second = kNone;  // where its second starts
        uint64_t hash = 0;
        size_t length = 0;
    };

    const Slot* find(const char* key, size_t n) const {
        const uint64_t h = hash_of(key, n);
        const size_t mask = slots_.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.first == kNone) return nullptr;
            if (s.hash == h && s.length == n && (n == 0 || memcmp(text_.data() + s.first + 1, key, n) == 0))
                return &s;
        }
    }

    void add(size_t open, size_t n) {
        const char* key = text_.data() + open + 1;
        const uint64_t h = hash_of(key, n);
        const size_t mask = slots_.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.first == kNone) {
                s.first = open;
                s.length = n;
                s.hash = h;
                return;
            }
            if (s.hash == h && s.length == n && memcmp(text_.data() + s.first + 1, key, n) == 0) {
                if (s.second == kNone) s.second = open;
                return;
            }
        }
    }

    std::string text_;
    std::vector<Mark> marks_;
    std::vector<Slot> slots_;
};

// The texts read last, each indexed once it is read a second time: a level
// text and its sections are read for dozens of keys each, most other texts
// once. A text is known by its whole content, so a changed or reused buffer
// is never mistaken for the one indexed.
struct KeyCache {
    static constexpr size_t kLargest = 1 << 18;
    struct Entry {
        KeyIndex index;
        bool indexed = false;
        unsigned used = 0;
        unsigned readers = 0;  // a held entry is never replaced
    };
    Entry entries[4];
    unsigned clock = 0;

    // The index of text, or nullptr when it is only being remembered. With
    // index_now the text is indexed at its first read.
    Entry* lookup_entry(const std::string& text, bool index_now) {
        if (text.size() > kLargest) return nullptr;
        Entry* oldest = nullptr;
        for (Entry& e : entries) {
            if (e.readers == 0 && (!oldest || e.used < oldest->used)) oldest = &e;
            if (!e.index.holds(text)) continue;
            e.used = ++clock;
            if (!e.indexed) {
                e.index.build();
                e.indexed = true;
            }
            return &e;
        }
        if (!oldest) return nullptr;
        oldest->index.remember(text);
        oldest->indexed = false;
        oldest->used = ++clock;
        if (!index_now) return nullptr;
        oldest->index.build();
        oldest->indexed = true;
        return oldest;
    }

    const KeyIndex* lookup(const std::string& text) {
        Entry* e = lookup_entry(text, false);
        return e ? &e->index : nullptr;
    }
};

// One cache for the lookups of every text: a save is asked whether it holds
// its records, then read for their values.
KeyCache& key_cache() {
    thread_local KeyCache cache;
    return cache;
}

}  // namespace

std::string PF::key(const std::string& text, std::string_view key) {
    if (text.size() < key.size() + 2) return "";  // no room for a marker
    if (key.find(']') == std::string_view::npos) {
        if (const KeyIndex* index = key_cache().lookup(text)) return index->value(key);
    }
    return key_by_search(text, key);
}

bool PF::has_key(const std::string& text, std::string_view key) {
    if (text.size() < 2 * key.size() + 4) return false;  // no room for two markers
    if (key.find(']') == std::string_view::npos) {
        if (const KeyIndex* index = key_cache().lookup(text)) return index->has(key);
    }
    size_t start = 0, end = 0;
    return value_by_search(text, key, start, end);
}

PF::KeyReader::KeyReader(const std::string& text) : text_(text) {
    KeyCache::Entry* e = key_cache().lookup_entry(text, true);
    if (e) ++e->readers;
    held_ = e;
}

PF::KeyReader::~KeyReader() {
    if (held_) --static_cast<KeyCache::Entry*>(held_)->readers;
}

std::string PF::KeyReader::key(std::string_view key) const {
    if (held_ && text_.size() >= key.size() + 2 && key.find(']') == std::string_view::npos)
        return static_cast<const KeyCache::Entry*>(held_)->index.value(key);
    return PF::key(text_, key);
}

std::string PF::KeyReader::key_format(std::string_view key) const {
    std::string v = this->key(key);
    format_string(v);
    return v;
}

std::string PF::key_format(const std::string& text, std::string_view key) {
    std::string v = PF::key(text, key);
    format_string(v);
    return v;
}

long long PF::keylong(const std::string& text, std::string_view key) {
    if (key.empty()) return 0;
    // strtoll reads like atoll but clamps instead of overflowing.
    return strtoll(PF::key(text, key).c_str(), nullptr, 10);
}

void PF::format_string(std::string& text) {
    // One pass: the blanks dropped, a line feed kept only after another
    // character. Runs of other bytes are found by strcspn and moved whole; a
    // clean text is one search and no copy.
    char* const s = &text[0];
    const size_t size = text.size();
    size_t n = 0;
    for (size_t i = 0; i < size;) {
        const size_t run = strcspn(s + i, "\r\t \n");  // stops at a NUL byte too
        if (run > 0) {
            if (n != i) memmove(s + n, s + i, run);
            n += run;
            i += run;
            continue;
        }
        const char c = s[i++];
        if (c == '\r' || c == '\t' || c == ' ') continue;
        if (c == '\n' && (n == 0 || s[n - 1] == '\n')) continue;
        s[n++] = c;  // a line feed kept, or a NUL byte
    }
    if (n > 0 && s[n - 1] == '\n') --n;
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
    const char* const p = text.data();
    const size_t size = text.size();
    const auto find = [p, size](char c, size_t from) {
        const void* at = from < size ? memchr(p + from, c, size - from) : nullptr;
        return at ? static_cast<size_t>(static_cast<const char*>(at) - p) : size;
    };
    size_t cr = find('\r', 0), lf = find('\n', 0);
    for (size_t from = 0;;) {
        const size_t stop = std::min(cr, lf);
        out.append(p + from, stop - from);
        if (stop == size) return;
        if (stop == cr) cr = find('\r', stop + 1);
        else lf = find('\n', stop + 1);
        from = stop + 1;
    }
}

void PF::append_track_line(std::string& out, std::string_view name, std::string_view value) {
    append_without_line_ends(out, name);
    out += '=';
    append_without_line_ends(out, value);
    out += "\r\n";
}

void PF::append_track_line(std::string& out, std::string_view name, long long value) {
    char digits[24];
    append_track_line(out, name, decimal(value, digits));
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

std::vector<std::vector<int>> PF::parse_matrix(const std::string& text, const std::string& delimiter,
                                               int rows, int cols, int fill) {
    auto grid = create_matrix<int>(rows, cols, fill);
    if (rows <= 0 || cols <= 0) return grid;
    auto put = [&](int r, int c, std::string_view cell) { grid[r][c] = read_int(cell); };
    walk_grid(text, delimiter, rows, cols, put);
    return grid;
}

std::vector<std::vector<std::string>> PF::parse_matrix_string(const std::string& text,
                                                              const std::string& delimiter,
                                                              int rows, int cols,
                                                              const std::string& fill) {
    auto grid = create_matrix<std::string>(rows, cols, fill);
    if (rows <= 0 || cols <= 0) return grid;
    auto put = [&](int r, int c, std::string_view cell) { grid[r][c].assign(cell.data(), cell.size()); };
    walk_grid(text, delimiter, rows, cols, put);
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
