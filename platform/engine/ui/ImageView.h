#pragma once
#include <string>

#include "engine/Sprite.h"
#include "engine/ui/Widget.h"

namespace plat {
namespace ui {

// A picture widget. The picture name is recorded even when it is missing;
// with "ignore" on (the default) a picture that loads sets the content size,
// and setContentSize still applies.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return file_; }
    TextureResType getResourceType() const { return type_; }
    // The picture that loaded, or nullptr (not a child).
    Sprite* getRenderer() const { return renderer_.get(); }
    void setTextureRect(const Rect& r);

    void setScale9Enabled(bool e) { scale9_ = e; }
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& r) { cap_insets_ = r; }
    const Rect& getCapInsets() const { return cap_insets_; }

    void setContentSize(const Size& size) override { applyContentSize(size); }
    Size getVirtualRendererSize() const override;
    std::string getDescription() const override { return "ImageView"; }

private:
    std::string file_;
    TextureResType type_ = TextureResType::LOCAL;
    RefPtr<Sprite> renderer_;
    bool scale9_ = false;
    Rect cap_insets_;
};

}  // namespace ui
}  // namespace plat
