#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>

namespace plat {
namespace {
std::vector<std::string>& warnings() {
    static std::vector<std::string> w;
    return w;
}
bool g_verbose = false;
bool g_quiet = false;

void vlog(LogLevel level, const char* tag, const char* fmt, va_list ap) {
    char buf[2048];
    vsnprintf(buf, sizeof buf, fmt, ap);
    if (level >= LogLevel::Warning) {
        auto& w = warnings();
        if (w.size() > 10000) w.erase(w.begin(), w.begin() + 5000);
        w.emplace_back(buf);
    }
    if (g_quiet) return;
    if (level < LogLevel::Warning && !g_verbose) return;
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

const std::vector<std::string>& loggedWarnings() { return warnings(); }
void clearLoggedWarnings() { warnings().clear(); }
void setLogVerbose(bool on) { g_verbose = on; }
void setLogQuiet(bool on) { g_quiet = on; }

}  // namespace plat
