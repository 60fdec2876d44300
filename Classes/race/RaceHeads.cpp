// Listed players drawn as heads, and the head places of an ice-river point.
#include <cmath>

#include "common/PUI.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "race/RaceText.h"
#include "race/UserRaceInfo.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

const char kHeadFolder[] = "baby/user_icon/";

}  // namespace

plat::Sprite* UserInfo::of_create_user_icon_sprite() const {
    // Only a known head name becomes a path.
    std::string path = std::string(kHeadFolder) + race_text::kDefaultHead + ".png";
    // The picture name can come from the server or the save file, so it must pass the name check
    // before it is joined to a path. A known name whose file is missing also falls back to the
    // default head.
    if (race_text::is_known_head(user_icon)) {
        const std::string own = kHeadFolder + user_icon + ".png";
        if (plat::FileUtils::getInstance()->isFileExist(own)) path = own;
    }
    plat::Sprite* head = plat::Sprite::create(path);
    if (!head) return nullptr;
    if (is_vip == 1) {
        const plat::Size size = head->getContentSize();
        plat::Sprite* outline = PUI::of_create_sprite_by_position(head, size.width * 0.5f, size.height * 0.5f,
                                                                  std::string(kHeadFolder) + "outerline_vip.png", 1);
        // The light is made only when the outline exists, and it hangs on the head itself, so it
        // follows the head's later moves and scaling.
        if (outline) {
            outline->setName("sp_user_vip_outline");
            if (auto* light = plat::spine::SkeletonAnimation::createWithFile(
                    "spine/ui/ui_the_charts_light_effect2.skel", "spine/ui/ui_the_charts_light_effect2.atlas", 1.0f)) {
                light->setPosition(size.width / 2, size.height / 2);
                light->setName("spine_user_vip_outline");
                head->addChild(light, 1);
                light->setAnimation(1, "animation", true);
            }
        }
    }
    return head;
}

plat::Sprite* UserInfo::of_create_user_icon(plat::Node* parent, const plat::Vec2& position, float scale) const {
    if (!parent) return nullptr;
    plat::Sprite* head = of_create_user_icon_sprite();
    if (!head) return nullptr;
    parent->addChild(head);
    head->setPosition(position);
    head->setScale(scale);
    return head;
}

// Fills the places in order and returns once count is reached: the bottom centre first, then four
// rows based at a quarter, half, three quarters and the full height.
std::vector<plat::Vec2> UserRaceInfo::of_get_ice_river_icon_pos(plat::Node* node, int count, int margin) {
    std::vector<plat::Vec2> points;
    if (count <= 0) return points;
    if (!node) return std::vector<plat::Vec2>(static_cast<size_t>(count), plat::Vec2(0, 0));
    const plat::Size size = node->getContentSize();
    const float w = size.width;
    const float h = size.height;
    points.emplace_back(w * 0.5f, 0.0f);
    if (static_cast<int>(points.size()) >= count) return points;
    int rows[4] = {4, 6, 6, 4};
    // The standard rows hold 20 heads, enough with the first place for 21. Above that, k grows the
    // rows to at least 5k places: for 100 players k is 20, the rows are 20, 30, 30, 20, and with
    // the first place 101 fit.
    const int k = static_cast<int>(std::ceil(static_cast<float>(count - 1) / 5.0f));
    if (k >= 5) {
        const int wide = static_cast<int>(std::ceil(1.5f * static_cast<float>(k)));
        rows[0] = k;
        rows[1] = wide;
        rows[2] = wide;
        rows[3] = k;
    }
    for (int j = 0; j < 4; ++j) {
        const int v = rows[j];
        // The outer rows take 70% of the usable width and are centred by left. With w 200 and
        // margin 0 they are 140 wide and start at x 30.
        const float width = (j == 0 || j == 3) ? (w - static_cast<float>(margin)) * 0.7f : w - static_cast<float>(margin);
        const float step = v > 4 ? width / static_cast<float>(v - 1) : width / 3.0f;
        const float left = (w - width) * 0.5f;
        const float base = h * 0.25f * static_cast<float>(j + 1);
        const int half = v / 2;
        // Each row fills from its middle to the right, then from the middle to the left, so a
        // partly filled row stays near the centre. The lift bends the row into an arch: with six
        // places, indexes 3, 4 and 5 rise by 0.15h, 0.1h and 0.
        for (int i = half; i <= v - 1; ++i) {
            points.emplace_back(left + static_cast<float>(i) * step,
                                base + h * 0.25f * static_cast<float>(v - 1 - i) * 0.1f * static_cast<float>(i));
            if (static_cast<int>(points.size()) >= count) return points;
        }
        for (int i = half - 1; i >= 0; --i) {
            points.emplace_back(left + static_cast<float>(i) * step,
                                base + h * 0.25f * static_cast<float>(half) * 0.1f * static_cast<float>(i));
            if (static_cast<int>(points.size()) >= count) return points;
        }
    }
    while (static_cast<int>(points.size()) < count) points.emplace_back(w * 0.5f, 0.0f);
    return points;
}
