#pragma once

namespace testsupport {

// Frees the manager's level objects and its stage list and nulls them.
void freeLevelState();

}  // namespace testsupport
