#pragma once

namespace testsupport {

// Frees the manager's level objects and its stage list and nulls them.
void freeLevelState();

// Levels 1 .. n of the manager's stage list won (3 stars, score 5000), level
// n + 1 open, the rest closed; saved.
void saveLevelsWon(int n);

}  // namespace testsupport
