#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace plat {

// A decoded picture: RGBA8 pixels, rows top to bottom. Only PNG is read.
class Image : public Ref {
public:
    Image() = default;

    // Decodes PNG bytes. Bad or unsupported data: false, a warning, and the
    // image stays empty.
    bool initWithImageData(const unsigned char* data, size_t len);
    // Reads the file through the asset search paths and decodes it.
    bool initWithImageFile(const std::string& name);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // width * height * 4 bytes of straight (not premultiplied) RGBA.
    const std::vector<unsigned char>& getData() const { return pixels_; }
    bool isEmpty() const { return pixels_.empty(); }

    // Pixel size from a PNG header without decoding; false when the bytes do
    // not start with a PNG signature and header.
    static bool readPngSize(const unsigned char* data, size_t len, int& width, int& height);

    // Largest picture accepted (pixels), so a forged header cannot ask for
    // an absurd allocation.
    static constexpr long long kMaxPixels = 8192LL * 8192LL;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<unsigned char> pixels_;
};

}  // namespace plat
