/*
 * Looks up a number picture by kind in a constant table, builds a character-map label from it and
 * stretches the label to the size asked for.
 */
#include "common/NMStar.h"

#include "engine/Label.h"

namespace {

struct NumberPicture {
    const char* kind;
    const char* picture;
    int item_width;
    int item_height;
    // Character code of the picture's first cell: from '+' (43), the digit '0' (48) lies five
    // codes on.
    char first;
};

const NumberPicture kPictures[] = {
    {"number_time", "pic_number/number_time.png", 61, 79, '0'},
    {"number_score_adding", "pic_number/number_score_adding.png", 22, 32, '+'},
    {"number_finish_level", "pic_number/number_finish_level.png", 37, 47, '0'},
    {"number_finish_score", "pic_number/number_finish_score.png", 24, 29, '0'},
    {"number_combo", "pic_number/number_combo.png", 48, 70, '0'},
    {"number_score", "pic_number/number_score.png", 17, 21, '0'},
    {"number_stage_a_level", "pic_number/number_stage_a_level.png", 28, 35, '0'},
    {"number_stage_a_group", "pic_number/number_stage_a_group.png", 31, 39, '0'},
};

}  // namespace

plat::Label* NMStar::of_create_number(const std::string& kind, plat::Node* parent, float x, float y, float width,
                                      float height, int z_order) {
    // Tied to the table's order: moving the second row changes what an unknown kind shows.
    const NumberPicture* picture = &kPictures[1];  // unknown kinds: score-adding digits
    for (const NumberPicture& p : kPictures) {
        if (kind == p.kind) picture = &p;
    }
    plat::Label* label =
        plat::Label::createWithCharMap(picture->picture, picture->item_width, picture->item_height, picture->first);
    // The size asked for is that of one character, not of the whole number: 30.5 for a 61-wide
    // cell gives a scale of 0.5.
    label->setScaleX(width / picture->item_width);
    label->setScaleY(height / picture->item_height);
    label->setPosition(x, y);
    label->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
    if (parent) parent->addChild(label, z_order);
    return label;
}
