// Every test of this program plays with the fall checking, frame by frame,
// that the cells it keeps from the last frame are the cells as they are: a
// change that reached the board without marking its cell fails the test.
#include <gtest/gtest.h>

#include "boardview/PanelGame.h"

namespace {

class FallCellsCheck : public ::testing::Environment {
public:
    void SetUp() override {
        PanelGame::check_fall_cells = [](int32_t column) {
            ADD_FAILURE() << "the fall missed a change in column " << column;
        };
    }
    void TearDown() override { PanelGame::check_fall_cells = nullptr; }
};

const ::testing::Environment* const kCheck = ::testing::AddGlobalTestEnvironment(new FallCellsCheck);

}  // namespace
