#pragma once
#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace plat {

class Image;

// A picture as the renderer would hold it. Headless: only its pixel size and
// the key it is known by are kept, not the pixels.
class Texture2D : public Ref {
public:
    Texture2D() = default;

    // Takes the size of a decoded image; false for a null or empty image.
    bool initWithImage(Image* image);

    int getPixelsWide() const { return pixels_wide_; }
    int getPixelsHigh() const { return pixels_high_; }
    // Content size in points (one point per pixel).
    Size getContentSize() const {
        return Size(static_cast<float>(pixels_wide_), static_cast<float>(pixels_high_));
    }
    Size getContentSizeInPixels() const { return getContentSize(); }

    // The texture-cache key: the full path of its file, or the key given
    // with the image. Empty for a texture the cache never saw.
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

private:
    int pixels_wide_ = 0;
    int pixels_high_ = 0;
    std::string path_;
};

}  // namespace plat
