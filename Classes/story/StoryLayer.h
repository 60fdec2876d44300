#pragma once
#include <cstdint>
#include <string>

#include "common/DialogPub.h"
#include "story/StoryPub.h"
#include "story/StoryRecords.h"

namespace plat {
class Sprite;
namespace spine {
class SkeletonAnimation;
}
}  // namespace plat

// The story dialogue scene: plays one paragraph over the home scene. Up to
// four roles stand in their slots; the speaker is lit and talks while the
// one before is greyed; each sentence is typed into the dialogue box; a tap
// moves on, skip (or Back) ends the paragraph. At the end it tells its story
// listener what follows. Opened by the home scene only.
class StoryLayer : public DialogPub, public StoryPub {
public:
    static StoryLayer* create();
    ~StoryLayer() override;

    void of_init_ui() override;
    // Starts the paragraph, 1 s later while the map scene is just starting.
    void of_init_updata(const std::string& paragraph_id);
    void of_story_paragraph_id(const std::string& paragraph_id);
    void on_click();
    void on_skip();
    void of_story_end();

    void of_npc_next();
    void of_npc_update(const StoryContent& sentence);
    void of_npc_text(const StoryContent& sentence);
    void of_dialogue(float dt);
    void create_spine_role(const std::string& slot, const std::string& path, const std::string& animation);
    void of_role_baby_create(const std::string& slot);
    void create_picture_role(const std::string& slot, const std::string& picture);
    void updata_spine_role(const std::string& slot, const std::string& animation);
    std::string of_role_location_name(const std::string& role) const;
    bool of_is_role_left(const std::string& role) const;

    // The role's skeleton path without extension; "" for the player's baby.
    static std::string get_role_path(const std::string& role);
    static float of_story_role_point(const std::string& role);
    static void set_talk_vec(plat::spine::SkeletonAnimation* skeleton);
    static std::string get_expression_name(const std::string& expression);
    static float of_get_scale(const std::string& role);
    static std::string of_get_picture_path(const std::string& role);
    // Adds a pulsing highlight copy of the sprite over it and returns the
    // copy; null for a null sprite.
    static plat::Sprite* getHighlightSprite(plat::Sprite* sprite, bool additive);

    int32_t sentence_index = 0;
    int32_t typed_length = 0;
    float typing_interval = 0;
    std::string playing_paragraph_id;
    std::string sentence_text;
    bool can_advance = false;
    bool first_talk = true;
    std::string last_speaker;
    StoryData paragraph;
    std::string name_substitute;

    plat::Node* story_root = nullptr;  // the layout (no closing animation)

private:
    void report(bool as_sender, const StoryEvent& event);
};
