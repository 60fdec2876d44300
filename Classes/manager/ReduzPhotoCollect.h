#pragma once

// The photo album. Default state; loads nothing by itself.
class ReduzPhotoCollect {
public:
    ReduzPhotoCollect() = default;
};
