/*
 * Builds picture nodes and keeps their texture, shown rectangle, content size and resource name in
 * step when the picture changes. The create functions wrap an init method, and the init methods
 * lead to the three-argument initWithTexture, which resets the state; a caller then puts its own
 * name or frame on top, so that order matters. frame_ holds the frame on show and is dropped when
 * the rectangle changes, while named_frame_ remembers which frame the resource name stands for.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace plat {

Texture2D* loadTextureIfPresent(const std::string& file) {
    // A cached texture is found first there too.
    return file.empty() ? nullptr : TextureCache::getInstance()->addImageIfPresent(file);
}

namespace {
// Runs initFn on a new sprite and hands it out autoreleased, so a caller that keeps it must retain
// it; a failed init yields nullptr.
template <class F>
Sprite* make(F&& initFn) {
    auto* s = new Sprite();
    if (initFn(s)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}
}  // namespace

Sprite* Sprite::create() {
    return make([](Sprite* s) { return s->init(); });
}
Sprite* Sprite::create(const std::string& file) {
    return make([&](Sprite* s) { return s->initWithFile(file); });
}
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return make([&](Sprite* s) { return s->initWithFile(file, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make([&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // The null test is needed here because this initWithTexture accepts a null texture, which is
    // how init() makes an empty sprite.
    return make([&](Sprite* s) { return texture && s->initWithTexture(texture, rect, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return make([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::Sprite() { anchor_ = Vec2(0.5f, 0.5f); }

// Every way in goes through initWithTexture(texture, rect), so a subclass
// that overrides it sees them all.
bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

bool Sprite::initWithFile(const std::string& file) {
    if (file.empty()) return false;
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) return false;
    if (!initWithTexture(t, Rect(0, 0, t->getContentSize().width, t->getContentSize().height))) return false;
    // Must follow initWithTexture, which sets the name to the texture's path; the name as the
    // caller gave it replaces that.
    setResourceName(file, false);
    return true;
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    if (file.empty()) return false;
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) return false;
    if (!initWithTexture(t, rect)) return false;
    setResourceName(file, false);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    Size s = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, s.width, s.height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    texture_ = texture;
    frame_.reset();
    named_frame_.reset();
    setResourceName(texture ? texture->getPath() : std::string(), false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect())) return false;
    // initWithTexture cleared frame_ and took the trimmed size, so the frame's rotation, untrimmed
    // size and pointer are put in afterwards.
    showFrame(frame);
    setResourceName("", true);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame || !initWithSpriteFrame(frame)) return false;
    // Set only now, since initWithSpriteFrame goes through initWithTexture, which resets
    // named_frame_.
    named_frame_ = frame;
    setResourceName(name, true);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* t = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    if (!t) {
        logWarningOnce("Sprite: picture '%s' not shown", file.c_str());
        return;
    }
    setTexture(t);
    Size s = t->getContentSize();
    // The pointer overload keeps an existing rectangle, so the whole picture is selected
    // explicitly.
    setTextureRect(Rect(0, 0, s.width, s.height));
    setResourceName(file, false);
}

void Sprite::setTexture(Texture2D* texture) {
    // The same texture again leaves the rectangle, frame and resource name alone.
    if (texture == texture_.get()) return;
    texture_ = texture;
    frame_.reset();
    named_frame_.reset();
    setResourceName(texture ? texture->getPath() : std::string(), false);
    // An empty sprite given a 64x32 texture shows (0, 0, 64, 32); one already showing a 10x10 part
    // keeps that part.
    if (texture && rect_.size == Size::ZERO) {
        Size s = texture->getContentSize();
        setTextureRect(Rect(0, 0, s.width, s.height));
    }
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// Drops frame_, which describes the old rectangle, so getSpriteFrame() makes a new one when asked.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rect_rotated_ = rotated;
    frame_.reset();
    setContentSize(untrimmedSize);
}

void Sprite::showFrame(SpriteFrame* frame) {
    texture_ = frame->getTexture();
    rect_ = frame->getRect();
    rect_rotated_ = frame->isRotated();
    Size original = frame->getOriginalSize();
    // A 30x40 rectangle trimmed from 32x48 gives a content size of 32x48; with a zero original
    // size it gives 30x40.
    setContentSize(original == Size::ZERO ? rect_.size : original);
    frame_ = frame;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    showFrame(frame);
    // Going back to the frame the name refers to keeps that name; the match is by pointer, so an
    // equal copy counts as unnamed.
    if (frame == named_frame_.get()) return;
    named_frame_.reset();
    setResourceName("", true);
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        logWarningOnce("Sprite: frame '%s' not found", name.c_str());
        return;
    }
    showFrame(frame);
    named_frame_ = frame;
    setResourceName(name, true);
}

// A frame made here is kept in the mutable frame_, so repeated calls return the same object until
// the rectangle or texture changes. The sprite holds the reference, not the caller.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!frame_ && texture_)
        frame_ = SpriteFrame::createWithTexture(texture_.get(), rect_, rect_rotated_, Vec2::ZERO, content_size_);
    return frame_.get();
}

// Compares texture and rectangle rather than the pointer, so a separate frame object for the same
// region counts as displayed.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_;
}

}  // namespace plat
