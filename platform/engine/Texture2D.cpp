/*
 * Gives a texture its pixel size from a decoded image; a refused image logs a warning and leaves
 * the size unchanged.
 */
#include "engine/Texture2D.h"

#include "engine/Image.h"
#include "engine/Log.h"

namespace plat {

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->isEmpty() || image->getWidth() <= 0 || image->getHeight() <= 0) {
        logWarning("Texture2D: no image to make a texture from");
        return false;
    }
    pixels_wide_ = image->getWidth();
    pixels_high_ = image->getHeight();
    return true;
}

}  // namespace plat
