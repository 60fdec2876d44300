#pragma once
#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Widget.h"

namespace plat {
namespace ui {

// A push button with normal, pressed and disabled pictures and a title.
// Touch enabled from the start. The picture names are recorded even when a
// picture is missing; with "ignore" on (the default) a picture that loads
// sets the content size, and setContentSize still applies.
class Button : public Widget {
public:
    enum class Look { NORMAL, PRESSED, DISABLED };

    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
              TextureResType type);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return files_[0]; }
    const std::string& getPressedFile() const { return files_[1]; }
    const std::string& getDisabledFile() const { return files_[2]; }
    TextureResType getNormalResType() const { return types_[0]; }
    // The picture that loaded for a state, or nullptr.
    Sprite* getRendererNormal() const { return renderers_[0].get(); }
    Sprite* getRendererClicked() const { return renderers_[1].get(); }
    Sprite* getRendererDisabled() const { return renderers_[2].get(); }

    // The look now shown and the picture name of it (the normal picture
    // when that state has none).
    Look getLook() const { return look_; }
    const std::string& getShownFile() const;

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleAlignment(TextHAlignment h);
    void setTitleAlignment(TextHAlignment h, TextVAlignment v);
    // The title label (not a child of the button).
    Label* getTitleRenderer() const;
    Label* getTitleLabel() const { return getTitleRenderer(); }

    void setScale9Enabled(bool e) { scale9_ = e; }
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& r) { cap_insets_ = r; }
    const Rect& getCapInsets() const { return cap_insets_; }
    void setPressedActionEnabled(bool e) { pressed_action_ = e; }
    bool isPressedActionEnabled() const { return pressed_action_; }
    void setZoomScale(float s) { zoom_scale_ = s; }
    float getZoomScale() const { return zoom_scale_; }

    void setContentSize(const Size& size) override { applyContentSize(size); }
    Size getVirtualRendererSize() const override;
    std::string getDescription() const override { return "Button"; }

protected:
    void onPressStateChangedToNormal() override { look_ = Look::NORMAL; }
    void onPressStateChangedToPressed() override { look_ = Look::PRESSED; }
    void onPressStateChangedToDisabled() override { look_ = Look::DISABLED; }

private:
    void loadState(int index, const std::string& file, TextureResType type);

    std::string files_[3];
    TextureResType types_[3] = {TextureResType::LOCAL, TextureResType::LOCAL, TextureResType::LOCAL};
    RefPtr<Sprite> renderers_[3];
    mutable RefPtr<Label> title_;
    Look look_ = Look::NORMAL;
    bool scale9_ = false;
    Rect cap_insets_;
    bool pressed_action_ = false;
    float zoom_scale_ = 0.1f;
};

}  // namespace ui
}  // namespace plat
