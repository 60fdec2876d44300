// Key records and grid texts from arbitrary bytes.
// Layout: [rows] [cols] [delimiter length] delimiter... key 0x00 text
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/PF.h"

namespace {

// Calls abort instead of assert, so a broken rule still stops the run in a build with NDEBUG.
void check(bool ok) {
    if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // Zero is a legal size here: a byte of 40 asks for no rows, 41 for one.
    const int rows = data[0] % 40;
    const int cols = data[1] % 40;
    const size_t dlen = data[2] % 3;
    size_t at = 3;
    // The subtraction cannot wrap, since size is at least 3 by now.
    if (size - at < dlen) return 0;
    const std::string delim(reinterpret_cast<const char*>(data + at), dlen);
    at += dlen;
    const std::string rest(reinterpret_cast<const char*>(data + at), size - at);
    const size_t nul = rest.find('\0');
    // Only the first zero byte splits: "ab", 0, "cd" gives key "ab" and text "cd", and later zeros
    // stay in the text. With none, the key is empty.
    const std::string key = nul == std::string::npos ? std::string() : rest.substr(0, nul);
    const std::string text = nul == std::string::npos ? rest : rest.substr(nul + 1);

    const std::string value = PF::key(text, key);
    check(value.empty() || text.find(value) != std::string::npos);

    const std::string formatted = PF::key_format(text, key);
    check(formatted.find_first_of("\r\t ") == std::string::npos);
    check(formatted.find("\n\n") == std::string::npos);
    check(formatted.empty() || (formatted.front() != '\n' && formatted.back() != '\n'));

    // The number is dropped; this call only has to return without crashing.
    PF::keylong(text, key);

    // The grid must have exactly the asked shape, however few or many cells the text holds.
    const auto ints = PF::parse_matrix(text, delim, rows, cols, -1);
    check(static_cast<int>(ints.size()) == rows);
    for (const auto& r : ints) check(static_cast<int>(r.size()) == cols);

    const auto texts = PF::parse_matrix_string(text, delim, rows, cols, "?");
    check(static_cast<int>(texts.size()) == rows);
    for (const auto& r : texts) check(static_cast<int>(r.size()) == cols);
    return 0;
}
