#pragma once
#include <string>

#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/ui/Widget.h"

namespace plat {
namespace ui {

// A bar filled to a percentage (0..100) from its left or right end.
class LoadingBar : public Widget, public ProgressTarget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& texture, float percentage = 0);
    static LoadingBar* create(const std::string& texture, TextureResType type, float percentage = 0);
    bool init() override;

    // Recorded even when missing; a picture that loads sets the size while
    // "ignore" is on (the default), and setContentSize still applies.
    void loadTexture(const std::string& texture, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return file_; }
    Sprite* getRenderer() const { return renderer_.get(); }

    // Clamped to 0..100.
    void setPercent(float percent) override;
    float getPercent() override { return percent_; }
    float getPercent() const { return percent_; }
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setScale9Enabled(bool e) { scale9_ = e; }
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& r) { cap_insets_ = r; }

    void setContentSize(const Size& size) override { applyContentSize(size); }
    Size getVirtualRendererSize() const override;
    std::string getDescription() const override { return "LoadingBar"; }

private:
    std::string file_;
    RefPtr<Sprite> renderer_;
    float percent_ = 0;
    Direction direction_ = Direction::LEFT;
    bool scale9_ = false;
    Rect cap_insets_;
};

}  // namespace ui
}  // namespace plat
