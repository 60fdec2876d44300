// The level file reader on arbitrary bytes, as a whole board text: the board
// built from them is whole and every cell lies in its legal ranges. The
// queue line reader takes the same bytes and keeps its bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "LevelChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz_level::set_up(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    srand(1);
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReduzScreen whole(text);
    fuzz_level::check_board(whole);

    std::string line = text.substr(0, 4096);
    ReduzScreenLoader::of_load_data_new_replace_repeat(line);
    FUZZ_CHECK(line.size() <= ReduzScreenLoader::max_queue_line);
    fuzz::end_input();
    return 0;
}
