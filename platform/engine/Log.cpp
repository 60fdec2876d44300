/*
 * Formats printf-style lines, keeps those of level Warning and above in a list, and prints to
 * stderr what the switches let through. Lines pass through vlog(), which records first and decides
 * on printing afterwards, so a silenced warning still reaches the list. The list and both sets of
 * remembered texts share one mutex, while the switches and the epoch are atomics read without it.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

namespace plat {
namespace {
// Kept for the life of the process (never destroyed): the save writer may
// still log while the program exits.
std::vector<std::string>& warnings() {
    static auto* w = new std::vector<std::string>();
    return *w;
}
std::mutex& warnings_mutex() {
    static auto* m = new std::mutex();
    return *m;
}
// The lines logWarningOnce() has said since the last clear.
std::unordered_set<std::string>& said_once() {
    static auto* s = new std::unordered_set<std::string>();
    return *s;
}
std::atomic<uint64_t> g_epoch{1};
std::atomic<bool> g_verbose{false};
std::atomic<bool> g_quiet{false};
std::atomic<bool> g_repeats{true};

// Whether the warning was printed before; remembers it.
bool printed_before(const char* text) {
    static auto* printed = new std::unordered_set<std::string>();
    std::lock_guard<std::mutex> lock(warnings_mutex());
    // Bounds the memory: past 100000 different texts the set starts afresh, and a text printed
    // earlier may then be printed once more.
    if (printed->size() > 100000) printed->clear();
    return !printed->insert(text).second;
}

void vlog(LogLevel level, const char* tag, const char* fmt, va_list ap) {
    char buf[2048];
    vsnprintf(buf, sizeof buf, fmt, ap);
    if (level >= LogLevel::Warning) {
        std::lock_guard<std::mutex> lock(warnings_mutex());
        auto& w = warnings();
        // With 10001 lines kept, the oldest 5000 go and the new one becomes number 5002.
        if (w.size() > 10000) w.erase(w.begin(), w.begin() + 5000);
        w.emplace_back(buf);
    }
    if (g_quiet) return;
    if (level < LogLevel::Warning && !g_verbose) return;
    // printed_before() stands last because it also remembers the text: a line held back by the
    // checks above does not count as printed.
    if (level >= LogLevel::Warning && !g_repeats && printed_before(buf)) return;
    static const char* names[] = {"D", "I", "W", "E"};
    fprintf(stderr, "%s/%s: %s\n", names[static_cast<int>(level)], tag ? tag : "", buf);
}
}  // namespace

void log(LogLevel level, const char* tag, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vlog(level, tag, fmt, ap);
    va_end(ap);
}

void logWarning(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vlog(LogLevel::Warning, "plat", fmt, ap);
    va_end(ap);
}

void logWarningOnce(const char* fmt, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    {
        // The lock has to end before logWarning(), since vlog() takes the same non-recursive
        // mutex.
        std::lock_guard<std::mutex> lock(warnings_mutex());
        if (!said_once().insert(buf).second) return;
    }
    logWarning("%s", buf);
}

std::vector<std::string> loggedWarnings() {
    std::lock_guard<std::mutex> lock(warnings_mutex());
    return warnings();
}
void clearLoggedWarnings() {
    std::lock_guard<std::mutex> lock(warnings_mutex());
    warnings().clear();
    said_once().clear();
    ++g_epoch;
}
uint64_t loggedWarningsEpoch() { return g_epoch; }
void setLogVerbose(bool on) { g_verbose = on; }
void setLogQuiet(bool on) { g_quiet = on; }
void setLogRepeats(bool on) { g_repeats = on; }

}  // namespace plat
