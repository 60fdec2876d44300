/*
 * Plays one story paragraph: it seats up to four roles, shows the sentences one at a time with
 * typed text, and reports to story_listener what should follow. A click goes through on_click to
 * of_npc_next, which shows the next sentence or ends the story; skip goes straight to
 * of_story_end. The sentences and seats are read from the shared StoryManager, so one paragraph is
 * played at a time. With a listener the layer hands itself over in the final report; without one
 * it closes itself.
 */
#include "story/StoryLayer.h"

#include <algorithm>

#include "baby/BabyPub.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"
#include "story/StoryManager.h"
#include "track/ReduzZarvoTrack.h"

namespace {

const char kLayout[] = "csb/csb_ui_home/layer_part/layer_story.csb";
const char kOnceKey[] = "scheduleOnce_callback";
const char kTypingKey[] = "story_typing";
const char kDefaultRolePath[] = "map/spine/role/male_master/male_master";
// The order left 1, left 2, right 1, right 2 is also that of the role arrays in
// of_story_paragraph_id and of_role_location_name, which use one index for both.
const char* const kSlots[] = {"node_role_left1", "node_role_left2", "node_role_right1", "node_role_right2"};

// The animations that set_talk_vec blends into each other. One missing here still plays but gets
// no blend set.
const char* const kTalkNames[] = {
    "talk_idle",     "talk_smile",    "talk_laugh",    "talk_sad",      "talk_angry",    "talk_sneer",
    "talk_surprised", "talk_confused", "talk_shy",      "talk_shocked",  "talk_hello",    "talk_phone",
    "talk_eureka",   "talk_thinking", "talk_tired",    "talk_goodnew",  "talk_love",     "talk_scared",
};

// Tells the side by the start of the node name, so new slots on the left must keep that prefix.
bool is_left_slot(const std::string& slot) { return slot.rfind("node_role_left", 0) == 0; }

// Bytes of the UTF-8 character whose first byte is b (1 for a byte that
// cannot start one).
int32_t utf8_length(unsigned char b) {
    // 0x41 gives 1, 0xC3 gives 2, 0xE4 gives 3 and 0xF0 gives 4. Bytes 0x80 to 0xBF and those
    // above 0xF7 give 1, so typing moves on even through broken text.
    if (b >= 0xF0 && b <= 0xF7) return 4;
    if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
    if (b >= 0xC0) return 2;
    return 1;
}

StoryManager* story() { return StoryManager::getInstance(); }

}  // namespace

StoryLayer* StoryLayer::create() { return make_dialog<StoryLayer>(nullptr, 0, nullptr); }

StoryLayer::~StoryLayer() = default;

// Prepares the layout but starts no paragraph. Head and dialog frame stay hidden until
// of_story_paragraph_id shows them.
void StoryLayer::of_init_ui() {
    story_root = PUI::of_create_dialog(this, kLayout, 0, g->dialog_scale, 60);
    g->of_set_ui_by_country(story_root);
    PUI::of_find_by_name_set_visible(story_root, "panel_head", false);
    PUI::of_find_by_name_set_visible(story_root, "node_dialog_frame", false);

    if (story_root) {
        // Screen corners are converted into node space, because the layout is scaled and its own
        // coordinates do not match the visible edges.
        const plat::Vec2 bottom = story_root->convertToNodeSpace(plat::Vec2(g->wide_margin, 0));
        plat::Node* head = PUI::of_find_by_name(story_root, "panel_head");
        if (head && head->getParent()) {
            const plat::Vec2 top =
                head->getParent()->convertToNodeSpace(plat::Vec2(g->visible_size.width, g->visible_size.height));
            // Puts the panel one panel height below the top edge of the screen.
            head->setPositionY(top.y - head->getContentSize().height);
            if (plat::Node* skip = PUI::of_find_by_name(story_root, "button_skip")) skip->setPositionX(top.x);
        }
        if (plat::Node* frame = PUI::of_find_by_name(story_root, "node_dialog_frame")) {
            frame->setPositionY(bottom.y + 50);
        }
    }
    // Replaces each %s in a sentence before it is typed.
    name_substitute = "Chris";
    if (plat::Node* arrows = PUI::of_find_by_name(story_root, "sp_arrows")) {
        // The arrow moves up 10 and back down 10 in 0.8 seconds, so it ends each round where it
        // began and does not drift.
        arrows->runAction(plat::RepeatForever::create(plat::Sequence::create(
            plat::MoveBy::create(0.4f, plat::Vec2(0, 10)), plat::MoveBy::create(0.4f, plat::Vec2(0, -10)))));
    }
    first_talk = true;
}

// Starts the paragraph at once, or one second later while the scene entry is still pending.
void StoryLayer::of_init_updata(const std::string& paragraph_id) {
    if (!story()->scene_entry_pending) {
        of_story_paragraph_id(paragraph_id);
        return;
    }
    // The id is captured by value, since the caller's string may be gone when the timer fires.
    scheduleOnce(
        [this, paragraph_id](float) {
            // Cleared only when the wait is over, so later paragraphs start without delay.
            story()->scene_entry_pending = false;
            of_story_paragraph_id(paragraph_id);
        },
        1.0f, kOnceKey);
}

// Sets the stage for a paragraph and shows its first sentence. The roles are created before
// of_npc_next, because that already lights up the first speaker and starts its animation.
void StoryLayer::of_story_paragraph_id(const std::string& paragraph_id) {
    playing_paragraph_id = paragraph_id;
    PUI::of_find_by_name_set_visible(story_root, "panel_head", true);
    PUI::of_find_by_name_set_visible(story_root, "node_dialog_frame", true);
    dialog_kit::on_click(story_root, "btn_click", [this] { on_click(); });
    dialog_kit::on_click(story_root, "button_skip", [this] { on_skip(); });
    of_add_key_listener("button_skip", [this](plat::ui::Button*) { on_skip(); });

    paragraph = story()->get_story_data(paragraph_id);
    // A paragraph without sentences ends immediately, so its finish action is still reported.
    if (paragraph.sentences.empty()) {
        of_story_end();
        return;
    }
    const std::string roles[] = {paragraph.role_left1, paragraph.role_left2, paragraph.role_right1,
                                 paragraph.role_right2};
    for (size_t i = 0; i < 4; ++i) {
        const std::string& role = roles[i];
        if (role.empty()) continue;
        const std::string path = get_role_path(role);
        // An empty path stands for the baby, whose skeleton comes from BabyPub instead of a file
        // named here.
        if (path.empty()) {
            of_role_baby_create(kSlots[i]);
        } else if (path == "picture") {
            create_picture_role(kSlots[i], of_get_picture_path(role));
        } else {
            create_spine_role(kSlots[i], path, "talk_idle");
            if (plat::Node* slot = PUI::of_find_by_name(story_root, kSlots[i])) {
                slot->setPositionY(of_story_role_point(role));
                // A role stays hidden until its first sentence, when of_npc_update makes the slot
                // visible.
                slot->setVisible(false);
            }
        }
    }
    // of_npc_next reads the sentences from the manager, so they must be stored there before the
    // call below.
    story()->current_sentences = paragraph.sentences;
    sentence_index = 0;
    last_speaker.clear();
    of_npc_next();

    // What follows concerns only the clue picture. Returning early leaves the running dialog
    // untouched.
    if (paragraph.paragraph_clue.empty()) return;
    if (auto* clue = dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(story_root, "sp_paragraph_clue"))) {
        clue->setTexture("map/clue_picture/" + paragraph.paragraph_clue + ".png");
    }
    if (!plat::FileUtils::getInstance()->isFileExist("map/spine/clue_effect.skel")) return;
    g->play_sound("music/sound_clue_picture_appear.mp3");
    plat::Node* holder = PUI::of_find_by_name(story_root, "node_spine_light");
    auto* light =
        plat::spine::SkeletonAnimation::createWithFile("map/spine/clue_effect.skel", "map/spine/clue_effect.atlas", 1);
    if (!holder || !light) return;
    light->setPosition(0, 0);
    holder->addChild(light, 0, "spine_light_effect");
    light->setAnimation(1, "animation", false);
    // Queued behind the first run on the same track, so the light effect plays twice and then
    // stops.
    light->addAnimation(1, "animation", false);
}

void StoryLayer::on_click() {
    // Clicks count from half a second after a sentence appears. Closing the gate at once keeps a
    // double tap from skipping a sentence. A click while text is still typing goes to the next
    // sentence, not to the full text.
    if (!can_advance) return;
    can_advance = false;
    ++sentence_index;
    of_npc_next();
    g->play_click();
}

void StoryLayer::on_skip() {
    g->play_click();
    // The position is reported from 1: skipping at index 2 of mainhouse_p001 gives
    // mainhouse_p001_3.
    if (g->tracker) g->tracker->of_track_story_skip(playing_paragraph_id + "_" + std::to_string(sentence_index + 1));
    of_story_end();
}

// Follow-up reports go out with no sender; the last report of a story passes the layer itself.
// Without a listener nothing happens.
void StoryLayer::report(bool as_sender, const StoryEvent& event) {
    if (story_listener) story_listener->do_story_listener(as_sender ? this : nullptr, event);
}

// Decides what follows the paragraph. A finish action is reported and ends the method; otherwise a
// part follow-up may be sent, the area is checked for completion, and a cancel event closes the
// story.
void StoryLayer::of_story_end() {
    StoryManager* m = story();
    const std::string& action = paragraph.action_finished;
    // Without the manager's magic the cash counts as 0, so neither of the two special cases below
    // applies.
    const int64_t cash = g->magic ? g->magic->money3 : 0;
    StoryEvent event;
    if (!action.empty()) {
        // A paragraph that leads to another one keeps part_built, so the follow-up can still be
        // sent when a later paragraph ends without an action. The string must stay spelled as it
        // is here, since it is compared as text.
        if (action != "do_paragrpah") m->part_built = false;
        if (!story_listener) {
            of_close_dialog();
            return;
        }
        // For two paragraphs the cash overrides the table. With 100 or more, mainhouse_p001 leads
        // to the room view or to mainhouse_p002; with 99 it takes the finish action from its own
        // record.
        if (paragraph.paragraph_id == "mainhouse_p003" && cash >= 100) {
            StoryEvent follow_up;
            follow_up.action_type = ACTION_STORY_FOLLOW_UP;
            report(false, follow_up);
            event.part_event_type = PART_EVENT_CANCEL;
        } else if (paragraph.paragraph_id == "mainhouse_p001" && cash >= 100) {
            if (m->of_is_part_unlock_id("mainhouse_001")) {
                event.action_type = ACTION_SHOW_ROOM_UI;
            } else {
                event.action_type = ACTION_PARAGRAPH;
                event.action_parameter = "mainhouse_p002";
            }
        } else {
            event.action_type = m->of_action_builded(action);
            event.action_parameter = paragraph.action_finished_parameter;
        }
        report(true, event);
        return;
    }

    if (m->part_built && story_listener) {
        StoryEvent follow_up;
        // A festival part gets its own follow-up action. This report goes out before the
        // completion check below.
        follow_up.action_type = m->part_built_festival ? ACTION_FESTIVAL_PROGRESS : ACTION_STORY_FOLLOW_UP;
        report(false, follow_up);
    }
    // Only an area that exists can be completed.
    const AreaConfig area = m->get_area_data(m->area_id);
    // All parts must be there, the part just built must not be a festival one, and the area must
    // not be finished yet, which keeps the congratulation from being queued again.
    if (!area.area_id.empty() && m->of_area_part_count() >= m->of_area_part_all_number() && !m->part_built_festival &&
        !area.is_finished) {
        StoryEvent congratulate;
        congratulate.action_type = ACTION_SCENE_CONGRATULATE;
        congratulate.action_parameter = area.area_action_finished_parameter;
        // Queued instead of reported, so it is saved and survives an exit. The area record is a
        // local copy, so its next area id is still good after the calls that change the manager.
        m->of_push_story_event(congratulate);
        m->new_story_event = true;
        m->of_set_room_complete();
        m->of_unlock_area(area.next_unlock_area_id);
    }
    if (!story_listener) {
        of_close_dialog();
        return;
    }
    event.part_event_type = PART_EVENT_CANCEL;
    report(true, event);
}

// Shows the sentence at sentence_index, or handles the end of the list. Both the start of a
// paragraph and each click come through here.
void StoryLayer::of_npc_next() {
    // A copy, so the sentence in use stays valid if the manager's list is replaced meanwhile.
    const std::vector<StoryContent> sentences = story()->current_sentences;
    const size_t i = static_cast<size_t>(std::max(sentence_index, 0));
    if (i < sentences.size()) {
        of_npc_update(sentences[i]);
        of_npc_text(sentences[i]);
    } else {
        if (sentences.empty() || sentences.back().action_finished.empty()) {
            of_story_end();
            return;
        }
        // A last sentence with a finish action plays the paragraph again.
        last_speaker.clear();
        sentence_index = 0;
        // Goes one level deep at most, because the list is not empty here and index 0 therefore
        // exists.
        of_npc_next();
        return;
    }
    // Reached only when a sentence was shown, so the end of a story does not open the gate for
    // clicks.
    scheduleOnce([this](float) { can_advance = true; }, 0.5f, kOnceKey);
}

// Dims the last speaker, then lights up the new one. The order matters when the same role speaks
// twice: it is dimmed and at once restored.
void StoryLayer::of_npc_update(const StoryContent& sentence) {
    if (!last_speaker.empty()) {
        if (plat::Node* slot = PUI::of_find_by_name(story_root, of_role_location_name(last_speaker))) {
            slot->setColor(plat::Color3B(150, 150, 150));
            // A silent role shrinks by 0.1 from its speaking size, which is 0.9 for Mason and 1.0
            // for the others.
            slot->setScale(last_speaker == "Mason" ? 0.8f : 0.9f);
            slot->setLocalZOrder(0);
        }
    }
    const std::string& role = sentence.setence_role;
    // A sentence without a role leaves all seats dimmed and keeps last_speaker as it was.
    if (role.empty()) return;
    const std::string slot_name = of_role_location_name(role);
    if (plat::Node* slot = PUI::of_find_by_name(story_root, slot_name)) {
        slot->setVisible(true);
        slot->setColor(plat::Color3B(255, 255, 255));
        slot->setScale(role == "Mason" ? 0.9f : 1.0f);
        slot->setLocalZOrder(5);
    }
    if (get_role_path(role) != "picture") updata_spine_role(slot_name, sentence.setence_talk);
    last_speaker = role;
}

// Picks the text for the current language and starts typing it from the beginning. The name frame
// and pointer follow the side of the speaker.
void StoryLayer::of_npc_text(const StoryContent& s) {
    if (g->tracker) g->tracker->of_track_story_read(0, playing_paragraph_id + "_" + std::to_string(sentence_index + 1));
    const std::string text =
        story()->of_get_language_content(s.zh_story_content, s.tc_story_content, s.en_story_content, s.jp_story_content,
                                         s.de_story_content, s.es_story_content, s.fr_story_content, s.ru_story_content,
                                         s.ko_story_content);
    // Without text in this language the labels keep what they show. The reading has been tracked
    // by then.
    if (text.empty()) return;
    PUI::of_find_by_name_text_set_text(story_root, "label_name", s.setence_role);
    if (auto* content = dynamic_cast<plat::ui::Text*>(PUI::of_find_by_name(story_root, "label_content"))) {
        content->setFontSize(40);
    }
    sentence_text = text;
    // Done before typing starts, because the typing counts bytes of the final text.
    PF::replaceall(sentence_text, "%s", name_substitute);
    typed_length = 0;
    typing_interval = g->language == "zh" || g->language == "zh_fq" ? 0.01f : 0.003f;
    // Stops the typing of the former sentence, which may still be running when the player clicks
    // on.
    unschedule(kTypingKey);
    schedule([this](float dt) { of_dialogue(dt); }, typing_interval, kTypingKey);

    plat::Node* name_frame = PUI::of_find_by_name(story_root, "sp_name_frame");
    // A sentence without a speaker hides the name frame, and the pointer stays where it was.
    if (s.setence_role.empty()) {
        if (name_frame) name_frame->setVisible(false);
        return;
    }
    if (name_frame) name_frame->setVisible(true);
    const bool left = of_is_role_left(s.setence_role);
    if (auto* pointer = dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(story_root, "sp_jianto"))) {
        // Positions mirror around the middle of the frame, and the pointer is flipped for a
        // speaker who is not on the left.
        pointer->setPositionX(left ? -412 : 412);
        pointer->setFlippedX(!left);
    }
    if (name_frame) name_frame->setPositionX(left ? -648 : 648);
}

// One typing step: shows the first typed_length bytes, then moves on by one character. For the
// bytes C3 A9 21 it shows nothing, then two bytes, then all three; the length then becomes 4,
// above the size of 3, and the timer stops.
void StoryLayer::of_dialogue(float /*dt*/) {
    const int32_t size = static_cast<int32_t>(sentence_text.size());
    const int32_t n = typed_length;
    PUI::of_find_by_name_text_set_text(story_root, "label_content",
                                       sentence_text.substr(0, static_cast<size_t>(std::min(n, size))));
    // One whole character a step, in every language; the step after the
    // whole text is shown ends the typing.
    const int32_t step = n < size ? utf8_length(static_cast<unsigned char>(sentence_text[static_cast<size_t>(n)])) : 1;
    // The cap at size covers a text cut off in the middle of its last character.
    typed_length = n < size ? std::min(n + step, size) : n + 1;
    if (typed_length > size) unschedule(kTypingKey);
}

// Puts a skeleton role into its slot. The texture must exist and load before the skeleton is
// created; if anything fails, the error is tracked and the slot stays empty while the story goes
// on.
void StoryLayer::create_spine_role(const std::string& slot_name, const std::string& path,
                                   const std::string& animation) {
    plat::Node* slot = PUI::of_find_by_name(story_root, slot_name);
    if (!slot) return;
    const std::string texture = path + ".png";
    plat::spine::SkeletonAnimation* role = nullptr;
    if (plat::FileUtils::getInstance()->isFileExist(texture) && plat::TextureCache::getInstance()->addImage(texture)) {
        role = plat::spine::SkeletonAnimation::createWithFile(path + ".skel", path + ".atlas", 1);
    }
    if (!role) {
        g->of_track_function("create_spine_role_error_" + texture);
        return;
    }
    // The blend times are set before the first animation, so they hold from the first change on.
    set_talk_vec(role);
    role->setAnimation(1, animation, false);
    // Roles on the left are mirrored, so the two sides face opposite ways.
    role->setScaleX(is_left_slot(slot_name) ? -1 : 1);
    role->setPosition(0, 0);
    slot->addChild(role, 6);
}

void StoryLayer::of_role_baby_create(const std::string& slot_name) {
    plat::Node* slot = PUI::of_find_by_name(story_root, slot_name);
    if (!slot) return;
    if (plat::spine::SkeletonAnimation* baby = BabyPub::getInstance()->createSpine()) {
        baby->setAnimation(1, "talk_normal", false);
        // Sets both axes, so it has to come before the mirroring, which changes only the
        // horizontal one. Here the right side is mirrored, the reverse of create_spine_role.
        baby->setScale(0.3f);
        if (!is_left_slot(slot_name)) baby->setScaleX(-0.3f);
        baby->setPosition(0, 50);
        slot->addChild(baby);
    }
    // The height is set even when no skeleton was created; it equals what of_story_role_point
    // gives for Baby.
    slot->setPositionY(-75);
    slot->setVisible(false);
}

// The picture counterpart of create_spine_role. An empty picture name adds nothing, and the slot
// then keeps its visibility.
void StoryLayer::create_picture_role(const std::string& slot_name, const std::string& picture) {
    plat::Node* slot = PUI::of_find_by_name(story_root, slot_name);
    if (!slot || picture.empty()) return;
    if (plat::Sprite* sprite = PUI::of_create_sprite_by_position(slot, 0, 350, picture, 3)) {
        if (!is_left_slot(slot_name)) sprite->setScaleX(-1);
    }
    slot->setVisible(false);
}

// Plays an animation once on the skeletons in a slot. Other children of the slot are passed over.
void StoryLayer::updata_spine_role(const std::string& slot_name, const std::string& animation) {
    const bool first = first_talk;
    // Cleared before the slot is looked up, so the first call uses up the special case even if it
    // finds no slot.
    first_talk = false;
    plat::Node* slot = PUI::of_find_by_name(story_root, slot_name);
    if (!slot) return;
    for (plat::Node* child : slot->getChildren()) {
        auto* role = dynamic_cast<plat::spine::SkeletonAnimation*>(child);
        if (!role) continue;
        if (first) {
            role->setAnimation(1, "talk_idle", false);
            // Queued on the same track, so the very first speaker finishes an idle run before
            // talking.
            role->addAnimation(1, animation, false);
        } else {
            role->setAnimation(1, animation, false);
        }
    }
}

// Finds the slot by the role's place in the manager's current story; a role not listed there gets
// the first left slot. Callers should not pass an empty role, since it would match the first
// unoccupied seat.
std::string StoryLayer::of_role_location_name(const std::string& role) const {
    const StoryData& current = story()->current_story;
    const std::string* roles[] = {&current.role_left1, &current.role_left2, &current.role_right1, &current.role_right2};
    for (size_t i = 0; i < 4; ++i) {
        if (*roles[i] == role) return kSlots[i];
    }
    return kSlots[0];
}

bool StoryLayer::of_is_role_left(const std::string& role) const {
    const StoryData& current = story()->current_story;
    return role == current.role_left1 || role == current.role_left2;
}

// Turns a role name into a file path without extension. Names are compared exactly, including
// case. An unlisted role gets the default figure, while an empty path means the baby skeleton.
std::string StoryLayer::get_role_path(const std::string& role) {
    static const std::pair<const char*, const char*> kPaths[] = {
        {"Amelia", "map/spine/role/leading_lady/leading_lady"},
        {"Lucas", "map/spine/role/male_master/male_master"},
        {"Renee", "map/spine/role/renee/renee"},
        {"Kitty", "map/spine/role/kitty/kitty"},
        {"Mason", "map/spine/role/mason/mason"},
        {"Smith", "map/spine/role/smith/smith"},
        {"Puff", "map/spine/role/puff/puff"},
        {"Cream", "map/spine/role/cream/cream"},
        {"Cookie", "map/spine/role/cookie/cookie"},
        {"Arlo", ""},
    };
    for (const auto& p : kPaths) {
        if (role == p.first) return p.second;
    }
    return kDefaultRolePath;
}

// The height of the slot for a role, 0 for those not listed. Cream, for example, is raised by 150
// and Dog lowered by 200.
float StoryLayer::of_story_role_point(const std::string& role) {
    if (role == "Dog" || role == "CatWhite" || role == "CatBlack") return -200;
    if (role == "James") return -130;
    if (role == "Baby") return -75;
    if (role == "Alice") return -50;
    if (role == "Ella") return -20;
    if (role == "Cream" || role == "Cookie" || role == "Puff") return 150;
    return 0;
}

// Sets a 0.3 second blend for each ordered pair of different animations, 18 times 17 or 306 in
// all. Both directions are needed, because a mix from one to another does not cover the way back.
void StoryLayer::set_talk_vec(plat::spine::SkeletonAnimation* skeleton) {
    if (!skeleton) return;
    for (const char* from : kTalkNames) {
        for (const char* to : kTalkNames) {
            // Compares pointers, not text. That works because both loops walk the same array.
            if (from != to) skeleton->setMix(from, to, 0.3f);
        }
    }
}

// Translates expression names into animation names: exp_cry gives talk_cry, names such as
// talk_happy pass through, and anything unknown gives talk_normal.
std::string StoryLayer::get_expression_name(const std::string& expression) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"exp_cry", "talk_cry"},         {"exp_sad", "talk_sad"},         {"exp_smile", "talk_smile"},
        {"exp_laugh", "talk_laugh"},     {"exp_angry", "talk_angry"},     {"exp_normal", "talk_normal"},
        {"exp_amazed", "talk_amazed"},   {"exp_worried", "talk_worried"}, {"exp_ashamed", "talk_ashamed"},
        {"talk_sneer", "talk_sneer"},    {"talk_naughty", "talk_naughty"}, {"talk_happy", "talk_happy"},
        {"talk_idle", "talk_idle"},
    };
    for (const auto& n : kNames) {
        if (expression == n.first) return n.second;
    }
    return "talk_normal";
}

// The same sizes of_npc_update gives a role while it speaks.
float StoryLayer::of_get_scale(const std::string& role) { return role == "Mason" ? 0.9f : 1.0f; }

std::string StoryLayer::of_get_picture_path(const std::string& /*role*/) { return ""; }

// Lays a pulsing copy of the sprite's texture over it and returns the copy. The copy is a child of
// the sprite, so it moves and disappears with it. Null is returned if there is no sprite or the
// copy cannot be made.
plat::Sprite* StoryLayer::getHighlightSprite(plat::Sprite* sprite, bool additive) {
    if (!sprite) return nullptr;
    plat::Sprite* glow = plat::Sprite::createWithTexture(sprite->getTexture());
    if (!glow) return nullptr;
    // A child's position counts from the parent's lower left corner, so half the content size
    // centres it.
    glow->setPosition(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2);
    glow->setOpacity(0);
    if (additive) glow->setBlendFunc(plat::BlendFunc::ADDITIVE);
    else glow->setColor(plat::Color3B(190, 190, 190));
    sprite->addChild(glow);
    // One round takes 1.7 seconds: 0.5 waiting, 0.6 up to opacity 150 of 255, and 0.6 back to 0.
    // It starts from opacity 0, so the rounds join without a jump.
    glow->runAction(plat::RepeatForever::create(plat::Sequence::create(
        plat::DelayTime::create(0.5f), plat::FadeTo::create(0.6f, 150), plat::FadeTo::create(0.6f, 0))));
    return glow;
}
