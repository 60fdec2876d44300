#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class LogLevel { Debug, Info, Warning, Error };

// printf-style log line. Warnings are also kept so tests can see them.
void log(LogLevel level, const char* tag, const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
void logWarning(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// A warning said once: the same line is not logged again until the next
// clearLoggedWarnings(). For what is missing and looked up again and again.
void logWarningOnce(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Lines of level Warning and above since the last clear (a copy: any thread
// may log).
std::vector<std::string> loggedWarnings();
void clearLoggedWarnings();
// Moves on at every clearLoggedWarnings(): a line said once while it stays
// the same needs no saying again (logWarningOnce() would not log it).
uint64_t loggedWarningsEpoch();
// Debug and info lines are printed only when verbose output is on.
void setLogVerbose(bool on);
// Silence everything on stderr (tests keep the warning list either way).
void setLogQuiet(bool on);
// With this off, a warning is printed only the first time its text comes
// (a missing file named at every use is said once); the list keeps each.
void setLogRepeats(bool on);

}  // namespace plat
