#pragma once
// The desktop program run as a user runs it, from the tests: its exit, its
// lines, and the files it leaves.
#include <sys/wait.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace program_run {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;  // exit status, -1 when it did not exit
    int signal = 0;   // the signal that ended it, if one did
    std::string out;  // stdout and stderr
    std::vector<std::string> lines;

    // The lines that start with the prefix.
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }
    std::string signature() const {
        const std::vector<std::string> found = starting("signature: ");
        return found.size() == 1 ? found[0] : "";
    }
    bool has(const std::string& text) const { return out.find(text) != std::string::npos; }
};

inline ProgramRun finished(std::string out, int status) {
    ProgramRun run;
    run.out = std::move(out);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    return run;
}

// The desktop program with the arguments (none holds a quote), after the
// shell words in `before` (variables, "ulimit -f 1;").
inline ProgramRun program(const std::string& args, const std::string& before = "") {
    const std::string command = before + " '" + FW_DESKTOP_PROGRAM + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    return finished(out, pclose(pipe));
}

// Whether the text has the pattern's form: '#' stands for a number, '%' for
// any one character, the rest for itself.
inline bool like(const std::string& text, const std::string& pattern) {
    size_t t = 0;
    for (char p : pattern) {
        if (p == '#') {
            const size_t from = t;
            while (t < text.size() && std::isdigit(static_cast<unsigned char>(text[t]))) ++t;
            if (t == from) return false;
        } else if (t >= text.size() || (p != '%' && text[t] != p)) {
            return false;
        } else {
            ++t;
        }
    }
    return t == text.size();
}

inline std::string quoted(const std::string& path) { return "'" + path + "'"; }

inline std::string file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace program_run
