#pragma once

// The photo album. Default state; loads nothing by itself.
class ReduzPhotoCollect {
public:
    ReduzPhotoCollect() = default;

    // Loads the album save and tables; a shell until the album is built.
    void of_load_data() {}
};
