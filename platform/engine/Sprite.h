#pragma once
#include <string>

#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace plat {

// The cached texture of a picture that exists on the search paths, else
// nullptr without a warning (for nodes that record missing pictures).
Texture2D* loadTextureIfPresent(const std::string& file);

// A picture node. Headless: it keeps the texture, the rectangle of it that is
// shown and the name it was made from; its content size is that rectangle's
// size (a frame's untrimmed size).
class Sprite : public Node, public SpriteFrameTarget {
public:
    // An empty sprite (no texture, zero size).
    static Sprite* create();
    // nullptr when the picture is missing or does not decode.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    // nullptr for a null texture.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // nullptr for a null frame / a name not in the sprite-frame cache.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // Loads the picture and shows all of it. A picture that does not load
    // leaves the sprite as it was (with a warning).
    virtual void setTexture(const std::string& file);
    // Keeps the current rectangle (the whole texture when there is none).
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }

    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rect_rotated_; }

    void setSpriteFrame(SpriteFrame* frame) override;
    // A frame of the sprite-frame cache; an unknown name changes nothing.
    void setSpriteFrame(const std::string& name);
    // The frame shown: the one set, or one made of the texture and rectangle
    // (nullptr without a texture).
    SpriteFrame* getSpriteFrame() const;
    SpriteFrame* getSpriteFrame() override { return static_cast<const Sprite*>(this)->getSpriteFrame(); }
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool f) { flipped_x_ = f; }
    void setFlippedY(bool f) { flipped_y_ = f; }
    bool isFlippedX() const { return flipped_x_; }
    bool isFlippedY() const { return flipped_y_; }

    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The picture file or frame name the sprite shows, as it was given
    // ("" for a sprite made from a bare texture or an unnamed frame).
    const std::string& getResourceName() const { return resource_name_; }
    // True when the resource name is a sprite-frame name.
    bool isResourceFrame() const { return resource_is_frame_; }

protected:
    void setResourceName(const std::string& name, bool isFrame) {
        resource_name_ = name;
        resource_is_frame_ = isFrame;
    }
    void showFrame(SpriteFrame* frame);

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rect_rotated_ = false;
    mutable RefPtr<SpriteFrame> frame_;
    RefPtr<SpriteFrame> named_frame_;  // the frame the resource name refers to
    bool flipped_x_ = false, flipped_y_ = false;
    BlendFunc blend_;
    std::string resource_name_;
    bool resource_is_frame_ = false;
};

}  // namespace plat
