/*
 * Turns calls on an off-screen picture into counts and lists that a caller can look up afterwards.
 * They add up over the object's life, as begin() resets none of them, and a save just adds a
 * request and reports success.
 */
#include "engine/RenderTexture.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scheduler.h"

namespace plat {

RenderTexture* RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* r = new RenderTexture();
    r->initWithWidthAndHeight(width, height);
    r->autorelease();
    return r;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    Size s(static_cast<float>(width), static_cast<float>(height));
    setContentSize(s);
    sprite_ = Sprite::create();
    sprite_->setTextureRect(Rect(0, 0, s.width, s.height));
    sprite_->setFlippedY(true);
    return true;
}

void RenderTexture::begin() {
    ++begins_;
    drawing_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::end() {
    ++ends_;
    drawing_ = false;
}

void RenderTexture::clear(float, float, float, float) { ++clears_; }

// Only the address is stored, without a reference, so a node in the list may be gone by the time
// the list is read.
void RenderTexture::visit(Node* node) {
    if (node) visited_.push_back(node);
}

bool RenderTexture::saveToFile(const std::string& file, bool isRGBA, const SaveCallback& cb) {
    // The size test keeps size() - 4 from wrapping on short names. "a.jpg" gives JPEG, while
    // "a.jpeg" and "a.Jpg" give PNG.
    bool jpeg = file.size() >= 4 && (file.compare(file.size() - 4, 4, ".jpg") == 0 ||
                                     file.compare(file.size() - 4, 4, ".JPG") == 0);
    return saveToFile(file, jpeg ? Format::JPEG : Format::PNG, isRGBA, cb);
}

bool RenderTexture::saveToFile(const std::string& file, Format format, bool isRGBA, const SaveCallback& cb) {
    saves_.push_back(Save{file, format, isRGBA});
    if (cb) {
        std::string full = FileUtils::getInstance()->getWritablePath() + file;
        // The queued function holds this reference, so the picture is still alive when the
        // callback runs.
        RefPtr<RenderTexture> keep(this);
        Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [keep, cb, full]() { cb(keep.get(), full); });
    }
    return true;
}

}  // namespace plat
