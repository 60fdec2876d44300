#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/TempDir.h"

namespace {

// Past a file-size limit a write must fail as on a full disk, not end the
// process in the middle of a save: the program runs on and the old file stays.
TEST(DesktopProgram, UnderAFileSizeLimitSavesFailAndTheOldFileStays) {
    testsupport::TempDir data;
    const std::string kept = "[have_award_5]true[have_award_5]\r\n\n";
    data.write("pub_data_star_gift", kept);  // the first start writes it again, longer
    const std::string dir = data.path();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_DFL);
        const rlimit small{16, 16};
        setrlimit(RLIMIT_FSIZE, &small);
        execl(FW_DESKTOP_PROGRAM, FW_DESKTOP_PROGRAM, "--frames", "120", "--data", dir.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(data.read("pub_data_star_gift"), kept);
    EXPECT_FALSE(data.exists("pub_data_star_gift.tmp"));
}

}  // namespace
