// The level file reader on arbitrary bytes as the layers of a 9 x 9 board:
// the board is whole and every cell lies in its legal ranges. On a board the
// level preparation would start, a few hint moves are played as a touch plays
// them: the touch takes every swap the hint proposes, and each one hits
// something, so a level cannot be left with a move that never happens.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "LevelChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz_level::set_up(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    srand(1);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string layered_text = "[row_count]9[row_count][column_count]9[column_count][color_count]5[color_count]"
                                     "[moves_total]20[moves_total][screen]" + text + "[screen][help]" + text + "[help]";
    ReduzScreen layered(layered_text);
    fuzz_level::check_board(layered);
    if (!layered.refused && ReduzScreenLoader::of_find_fault(layered_text).empty()) fuzz_level::play_hints(layered);
    fuzz::end_input();
    return 0;
}
