#pragma once
#include <string>

#include "board/ReduzScreen.h"

// Empty when the board is whole and every cell lies in its legal ranges;
// otherwise the first fault found.
std::string board_fault(const ReduzScreen& board);
