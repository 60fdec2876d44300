// The reference run: one long run of the desktop program compared line by
// line with reference_run.txt beside this file. A change that alters play
// rewrites that file with `make reference`, and its diff shows what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "Program.h"

namespace {

using namespace program_run;

// The same arguments as scripts/reference_run.sh, which writes the file.
const char kReferenceArgs[] = "--levels 80 --seed 7 --date 20240312 --fresh";
const char kReferenceFile[] = FW_SOURCE_DIR "/tests/desktop/reference_run.txt";

// The lines with the fresh folder's name, which the first line gives, written
// as FRESH.
std::vector<std::string> normalised(std::vector<std::string> lines) {
    const std::string prefix = "fernwhistle: data folder ", suffix = " (fresh, removed at the end)";
    if (lines.empty() || lines[0].rfind(prefix, 0) != 0 || lines[0].size() < prefix.size() + suffix.size() ||
        lines[0].compare(lines[0].size() - suffix.size(), suffix.size(), suffix) != 0)
        return lines;
    const std::string folder = lines[0].substr(prefix.size(), lines[0].size() - prefix.size() - suffix.size());
    if (folder.empty()) return lines;
    for (std::string& line : lines)
        for (size_t at = line.find(folder); at != std::string::npos; at = line.find(folder, at + 5))
            line.replace(at, folder.size(), "FRESH");
    return lines;
}

std::vector<std::string> stored_lines() {
    std::ifstream in(kReferenceFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ReferenceRun, TheLongRunPrintsTheStoredLinesAndSignature) {
    const std::vector<std::string> stored = stored_lines();
    ASSERT_FALSE(stored.empty()) << kReferenceFile << " is missing or empty";
    const ProgramRun run = program(kReferenceArgs);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = normalised(run.lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "fernwhistle: data folder FRESH (fresh, removed at the end)");

    int differences = 0;
    for (size_t i = 0; i < std::max(lines.size(), stored.size()) && differences < 10; ++i) {
        const std::string printed = i < lines.size() ? lines[i] : "(no line)";
        const std::string kept = i < stored.size() ? stored[i] : "(no line)";
        if (printed == kept) continue;
        ++differences;
        ADD_FAILURE() << "line " << i + 1 << "\n  stored:  " << kept << "\n  printed: " << printed;
    }
    EXPECT_EQ(lines.size(), stored.size());
    ASSERT_FALSE(run.signature().empty()) << run.out;
    EXPECT_NE(std::find(stored.begin(), stored.end(), run.signature()), stored.end())
        << run.signature() << " is not the stored signature; if play changed on purpose, run `make reference`";
}

}  // namespace
