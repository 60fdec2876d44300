/*
 * Reduces a folder tree to one 16-digit hex string that changes with the files' relative names or
 * contents, not with timestamps or the folder's own location. The listing fixes the order in which
 * the files are fed into a single running hash.
 */
#include "Saves.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kOffset = 14695981039346656037ull;
constexpr uint64_t kPrime = 1099511628211ull;

// 64-bit FNV-1a, carried on from call to call through hash; unsigned char keeps bytes above 127
// from being sign-extended before the xor.
void mix(uint64_t& hash, const std::string& bytes) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= kPrime;
    }
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<std::string> save_files(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code overloads a missing folder ends the loop at once and gives an empty
    // list, not an exception.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = fs::relative(it->path(), folder, ec).generic_string();
        if (!ends_with(name, ".tmp")) names.push_back(name);
    }
    // Directory iteration order is unspecified, and the signature depends on order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string saves_signature(const std::string& folder) {
    uint64_t hash = kOffset;
    for (const std::string& name : save_files(folder)) {
        std::ifstream in(fs::path(folder) / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The name and the size keep the boundaries between files.
        mix(hash, name);
        // A file "a" holding "xyz" is mixed as a, NUL, 3, NUL, xyz.
        mix(hash, std::string(1, '\0') + std::to_string(bytes.size()) + '\0');
        mix(hash, bytes);
    }
    // Sixteen zero-padded digits and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
