#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "support/TempDir.h"

namespace {

// The signals the process ignores, as /proc shows them; 0 when it is gone.
unsigned long long ignored_signals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigIgn:", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 16);
    }
    return 0;
}

// Past a file-size limit a write must fail like one on a full disk, not end
// the process in the middle of a save.
TEST(DesktopProgram, IgnoresTheFileSizeSignalWhileItRuns) {
    testsupport::TempDir data;
    const std::string dir = data.path();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_DFL);
        execl(FW_DESKTOP_PROGRAM, FW_DESKTOP_PROGRAM, "--frames", "240", "--realtime", "--data", dir.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    const unsigned long long bit = 1ULL << (SIGXFSZ - 1);
    bool ignored = false;
    int status = 0;
    bool ended = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ignored && !ended && std::chrono::steady_clock::now() < until) {
        ignored = (ignored_signals(pid) & bit) != 0;
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ignored && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ignored);
    EXPECT_TRUE(WIFEXITED(status)) << status;
}

}  // namespace
