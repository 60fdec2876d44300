#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Random whole number from 0 to n - 1 through the platform rand(); 0 (and no
// draw) when n is below 1.
int rand_int(int n);

// Static text helpers: values as text, key records "[k]value[k]\r\n", whole
// text files in the writable directory, grids written as text, countdown
// texts and random picks. Holds no state.
class PF {
public:
    PF() {}
    ~PF() {}

    // Values as text, each through a fresh stream with default settings.
    static std::string tostring(int v);
    static std::string tostring(unsigned int v);
    static std::string tostring(long v);
    static std::string tostring(unsigned long v);
    static std::string tostring(long long v);
    static std::string tostring(unsigned long long v);
    static std::string tostring(float v);   // general notation, 6 significant digits
    static std::string tostring(double v);  // same
    static std::string tostring(bool v);    // "1" / "0"
    static std::string tostring(const std::string& v);
    static std::string tostring(const char* v);
    // Enum codes print as their whole-number value.
    template <typename E, typename std::enable_if<std::is_enum<E>::value, int>::type = 0>
    static std::string tostring(E v) {
        return tostring(static_cast<long long>(v));
    }

    // One record: "[" key "]" + tostring(value) + "[" key "]\r\n".
    // Flags are written as the words "true" / "false" (pass the text).
    static std::string create_key(const std::string& key, const std::string& value);
    static std::string create_key(const std::string& key, const char* value);
    static std::string create_key(const std::string& key, int value);
    static std::string create_key(const std::string& key, long value);
    static std::string create_key(const std::string& key, long long value);
    static std::string create_key(const std::string& key, float value);
    static std::string create_key(const std::string& key, double value);
    // A bool would silently print "1"/"0", which flag readers take as false.
    static std::string create_key(const std::string& key, bool value) = delete;
    // The same record appended to out, without a text of its own.
    static void append_key(std::string& out, std::string_view key, std::string_view value);
    static void append_key(std::string& out, std::string_view key, long long value);
    // A whole number in decimal, as tostring writes it, appended to out.
    static void append_number(std::string& out, long long n);

    // Writes writable directory + name whole, off the frame (FileUtils::saveFile:
    // temp file, sync, rename, folder sync). Only the text up to its first NUL
    // byte is written. A failure keeps the old file and logs a warning.
    static void save_string(const std::string& name, const std::string& text);
    // The same, taking the text over instead of copying it.
    static void save_string(const std::string& name, std::string&& text);
    // Same into folder + "/" + name ("/" added only when missing). An empty
    // folder writes nothing and logs a warning.
    static void save_string(const std::string& folder, const std::string& name,
                            const std::string& text);
    // Whole content of writable directory + name, a save still on its way
    // included; "" when missing or unreadable. A file that is there but
    // cannot be read is warned about and never written over this run
    // (FileUtils::readSave): its owner plays on from its defaults.
    static std::string read_string(const std::string& name);

    // Value between the first "[key]" in the text and the next "[key]"; "" when
    // either marker is missing.
    static std::string key(const std::string& text, std::string_view key);
    // key() then format_string().
    static std::string key_format(const std::string& text, std::string_view key);
    // Whether the text holds "[key]" and, after it, another "[key]" (the
    // value between them may be empty).
    static bool has_key(const std::string& text, std::string_view key);
    // key() read like atoll; 0 for an empty key.
    static long long keylong(const std::string& text, std::string_view key);

    // One text read for many keys: key() and key_format() as above, the text
    // found among the texts read last once instead of at every key. The text
    // stays unchanged while the reader lives, on the thread that made it.
    class KeyReader {
    public:
        explicit KeyReader(const std::string& text);
        ~KeyReader();
        KeyReader(const KeyReader&) = delete;
        KeyReader& operator=(const KeyReader&) = delete;
        std::string key(std::string_view key) const;
        std::string key_format(std::string_view key) const;

    private:
        const std::string& text_;
        void* held_ = nullptr;  // the text's index, kept while the reader lives
    };

    // Drops "\r", tabs and spaces, folds runs of "\n" and trims one "\n" at
    // each end.
    static void format_string(std::string& text);
    // Every occurrence replaced left to right; inserted text is not searched
    // again. An empty search text changes nothing.
    static void replaceall(std::string& text, const std::string& search,
                           const std::string& replacement);
    // Pieces between delimiters (empty pieces kept, last piece always added);
    // an empty delimiter gives one piece per byte.
    static std::vector<std::string> spilt(const std::string& text, const std::string& delimiter);
    // CSV data of a TMX layer, normalised; "" when absent.
    static std::string key_tmx_matrix(const std::string& tmx, const std::string& layer);

    // Analytics line: name + "=" + tostring(value) + "\r\n", without the
    // carriage returns and line feeds of name and value.
    static std::string create_track_line(const std::string& name, const std::string& value);
    static std::string create_track_line(const std::string& name, const char* value);
    static std::string create_track_line(const std::string& name, long value);
    static std::string create_track_line(const std::string& name, double value);
    static std::string create_track_line(const std::string& name, bool value);
    static std::string create_track_line(const std::string& name, int value);
    static std::string create_track_line(const std::string& name, float value);
    // The same line appended to out, without a text of its own per line.
    static void append_track_line(std::string& out, std::string_view name, std::string_view value);
    static void append_track_line(std::string& out, std::string_view name, long long value);

    // rows x cols grid, every cell a copy of fill. Negative counts count as 0.
    template <typename T>
    static std::vector<std::vector<T>> create_matrix(int rows, int cols, const T& fill) {
        if (rows < 0) rows = 0;
        if (cols < 0) cols = 0;
        return std::vector<std::vector<T>>(static_cast<size_t>(rows),
                                           std::vector<T>(static_cast<size_t>(cols), fill));
    }

    // Hands put(row, col, cell) the cells of a grid text: its lines bottom up
    // ("\r\n" read as "\n"), empty lines skipped, the first cols cells of each
    // line until rows lines are read. A line's cells are its bytes when the
    // delimiter is empty, else its pieces between delimiters (a piece of a line
    // without the delimiter is the rest of the line).
    template <typename Put>
    static void walk_grid(std::string_view text, std::string_view delimiter, int rows, int cols, Put put) {
        if (rows <= 0 || cols <= 0) return;
        int row = 0;
        size_t end = text.size();  // the line ends before end
        bool last = true;          // the line is not followed by "\n"
        while (row < rows) {
            const size_t feed = end == 0 ? std::string_view::npos : text.rfind('\n', end - 1);
            const size_t begin = feed == std::string_view::npos ? 0 : feed + 1;
            std::string_view line = text.substr(begin, end - begin);
            if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (!line.empty()) {
                if (delimiter.empty()) {
                    const size_t n = line.size() < static_cast<size_t>(cols) ? line.size() : static_cast<size_t>(cols);
                    for (size_t c = 0; c < n; ++c) put(row, static_cast<int>(c), line.substr(c, 1));
                } else {
                    size_t from = 0;
                    for (int col = 0; col < cols; ++col) {
                        const size_t at = line.find(delimiter, from);
                        put(row, col, line.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
                        if (at == std::string_view::npos) break;
                        from = at + delimiter.size();
                    }
                }
                ++row;
            }
            if (feed == std::string_view::npos) break;
            end = feed;
            last = false;
        }
    }

    // Grid read from text as walk_grid reads it; missing cells keep the fill.
    static std::vector<std::vector<int>> parse_matrix(const std::string& text,
                                                      const std::string& delimiter, int rows,
                                                      int cols, int fill);
    static std::vector<std::vector<std::string>> parse_matrix_string(const std::string& text,
                                                                     const std::string& delimiter,
                                                                     int rows, int cols,
                                                                     const std::string& fill);

    // Countdown "m:ss" / "h:mm:ss"; "00:00" below 1 second.
    static std::string time_string(int64_t seconds);
    // Same, but "Nd" (whole days) above three days.
    static std::string time_string2(int64_t seconds);

    // Up to k distinct numbers from 0 to n - 1 drawn without repetition; all of
    // them in order when n < k; empty when n or k is not above 0.
    static std::vector<int> of_get_rand_postions(int n, int k);
};
