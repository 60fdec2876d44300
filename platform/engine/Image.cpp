/*
 * Turns PNG bytes into RGBA8 pixels with libpng's simplified API. A file load fetches the bytes
 * and passes them to the memory load, which reads the size straight from the header, refuses
 * pictures over the pixel limit and then lets libpng decode. The object is cleared first and
 * filled after the decode has succeeded, so a failed load leaves it empty rather than holding the
 * previous picture.
 */
#include "engine/Image.h"

#include <png.h>

#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace plat {
namespace {

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG stores its integers big-endian. Each byte is widened before the shift, so a top byte of 0x80
// or more does not shift into the sign bit of an int.
uint32_t readBE32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

bool Image::readPngSize(const unsigned char* data, size_t len, int& width, int& height) {
    // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4).
    if (!data || len < 24) return false;
    if (std::memcmp(data, kPngSignature, 8) != 0) return false;
    if (std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    uint32_t w = readBE32(data + 16);
    uint32_t h = readBE32(data + 20);
    // Larger values would turn negative in the int results. The outputs are written after this
    // test, so they keep their old values on failure.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool Image::initWithImageData(const unsigned char* data, size_t len) {
    width_ = height_ = 0;
    pixels_.clear();
    int w = 0, h = 0;
    if (!readPngSize(data, len, w, h)) {
        logWarning("Image: data is not a PNG picture (%zu bytes)", len);
        return false;
    }
    // Widened before multiplying, as 65536 x 65536 overflows an int. Exactly 8192 x 8192 still
    // passes.
    if (static_cast<long long>(w) * h > kMaxPixels) {
        logWarning("Image: picture of %d x %d is too large", w, h);
        return false;
    }

    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, len)) {
        logWarning("Image: PNG header rejected (%s)", img.message);
        png_image_free(&img);
        return false;
    }
    // Set before PNG_IMAGE_SIZE, which derives the buffer size from it: 100 x 50 pixels at 4 bytes
    // make 20000.
    img.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) {
        logWarning("Image: PNG does not decode (%s)", img.message);
        png_image_free(&img);
        return false;
    }
    width_ = static_cast<int>(img.width);
    height_ = static_cast<int>(img.height);
    pixels_ = std::move(buf);
    png_image_free(&img);
    return true;
}

bool Image::initWithImageFile(const std::string& name) {
    auto bytes = FileUtils::getInstance()->getDataFromFile(name);
    if (bytes.empty()) {
        logWarning("Image: file '%s' not found or empty", name.c_str());
        width_ = height_ = 0;
        pixels_.clear();
        return false;
    }
    return initWithImageData(bytes.data(), bytes.size());
}

}  // namespace plat
