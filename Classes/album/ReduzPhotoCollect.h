#pragma once
#include <cstdint>

// The photo album. Default state; loads nothing by itself.
class ReduzPhotoCollect {
public:
    ReduzPhotoCollect() = default;

    // Loads the album save and tables; a shell until the album is built.
    void of_load_data() {}

    // The photo piece a won level gives; none (photo -1) while the album is
    // not built.
    struct AwardPiece {
        int32_t photo_id = -1;
        int32_t piece_id = -1;
        bool duplicate = false;
        int32_t energy = 0;
    };
    AwardPiece of_get_award_piece(int64_t /*level_number*/, int32_t energy) {
        AwardPiece piece;
        piece.energy = energy;
        return piece;
    }
};
