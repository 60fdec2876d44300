#pragma once
#include <string>

#include "engine/Sprite.h"
#include "engine/ui/Widget.h"

namespace plat {
namespace ui {

// A panel: a box that may clip its children, with an optional background.
// Not touch enabled until asked.
class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };
    enum class ClippingType { STENCIL, SCISSOR };
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };

    static Layout* create();
    bool init() override;

    // A clipping layout hides what lies outside its box and takes touches
    // only inside it for the widgets below it.
    virtual void setClippingEnabled(bool e) { clipping_ = e; }
    bool isClippingEnabled() const { return clipping_; }
    void setClippingType(ClippingType t) { clipping_type_ = t; }
    ClippingType getClippingType() const { return clipping_type_; }
    // The box in world space.
    Rect getClippingRect() const;

    void setLayoutType(Type t) { layout_type_ = t; }
    Type getLayoutType() const { return layout_type_; }

    void setBackGroundColorType(BackGroundColorType t) { bg_type_ = t; }
    BackGroundColorType getBackGroundColorType() const { return bg_type_; }
    void setBackGroundColor(const Color3B& c) { bg_color_ = c; }
    void setBackGroundColor(const Color3B& start, const Color3B& end) {
        bg_start_ = start;
        bg_end_ = end;
    }
    const Color3B& getBackGroundColor() const { return bg_color_; }
    const Color3B& getBackGroundStartColor() const { return bg_start_; }
    const Color3B& getBackGroundEndColor() const { return bg_end_; }
    void setBackGroundColorOpacity(uint8_t o) { bg_opacity_ = o; }
    uint8_t getBackGroundColorOpacity() const { return bg_opacity_; }
    // Recorded even when missing.
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getBackGroundImageFile() const { return bg_image_; }
    void removeBackGroundImage() { bg_image_.clear(); }

    std::string getDescription() const override { return "Layout"; }

private:
    bool clipping_ = false;
    ClippingType clipping_type_ = ClippingType::STENCIL;
    Type layout_type_ = Type::ABSOLUTE;
    BackGroundColorType bg_type_ = BackGroundColorType::NONE;
    Color3B bg_color_, bg_start_, bg_end_;
    uint8_t bg_opacity_ = 255;
    std::string bg_image_;
};

}  // namespace ui
}  // namespace plat
