#pragma once
#include <memory>
#include <string>

#include "board/ReduzScreen.h"
#include "common/PF.h"
#include "manager/ReduzManager.h"
#include "support/GameTest.h"

namespace goalstest {

// A board text with the header keys and any further records.
inline std::string board_text(int rows, int cols, int colours, const std::string& more = "") {
    // A level holds a screen section; an empty map in it reads as none
    // (a section in `more` comes first and is the one read).
    return PF::create_key("row_count", rows) + PF::create_key("column_count", cols) +
           PF::create_key("color_count", colours) + more + "[screen][map][map][screen]";
}

// Keeps the manager's level state for the test and gives it back afterwards:
// the board, the goals, the stage list and the values level preparation writes.
class ManagerTest : public testsupport::GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A board of plain present cells made the manager's playing board.
    ReduzScreen& use_board(int rows, int cols, int colours = 6);

private:
    std::string saved_model_;
    int64_t saved_level_number_ = 0;
    int saved_last_level_ = -1;
    int saved_fail_count_ = 0;
};

}  // namespace goalstest
