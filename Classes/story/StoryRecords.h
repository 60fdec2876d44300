#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Types.h"

// The records of the home catalogue, the story tables and the story events.
// All are plain values: copies are independent.

// How the home scene dispatches a queued story event.
enum StoryEventType : int {
    STORY_EVENT_ACTION = 0,
    STORY_EVENT_LIVINGROOM_STORY = 9,
    STORY_EVENT_NAME_INPUT = 10,
    STORY_EVENT_BABY_BEDROOM_STORY = 11,
};

// What a story event asks the home scene to do; 0 is none.
enum StoryActionType : int {
    ACTION_NONE = 0,
    ACTION_MATCH_START = 1,
    ACTION_MATCH_STARTS = 2,
    ACTION_PART_BUY = 3,
    ACTION_BABY_CARE_START = 4,
    ACTION_BABY_DRESSUP_START = 5,
    ACTION_NPC_EVENT = 6,
    ACTION_PARAGRAPH = 7,
    ACTION_NAME = 8,
    ACTION_CLEAN = 9,
    ACTION_PART_BUY_STORE = 10,
    ACTION_OPEN_ROOM = 11,
    ACTION_BABY_CREATE = 12,
    ACTION_AREA_CHECK = 13,
    ACTION_SCENE_CONGRATULATE = 14,
    ACTION_TEACH = 15,
    ACTION_STORY_FOLLOW_UP = 16,
    ACTION_FESTIVAL_PROGRESS = 17,
    ACTION_ACTIVITY_AWARD = 18,
    ACTION_BABY_SELECT = 19,
    ACTION_STOP_STORY_EVENTS = 20,
    ACTION_SHOW_ROOM_UI = 22,
};

// What a part dialog reports; 0 is none.
enum PartEventType : int {
    PART_EVENT_NONE = 0,
    PART_EVENT_CANCEL = 1,
    PART_EVENT_DONE = 2,
    PART_EVENT_PREVIEW = 4,
    PART_EVENT_NO_MONEY = 5,
    PART_EVENT_OPEN = 6,
    PART_EVENT_OPEN_TASKS = 7,
};

// The message the story dialogs hand to the home scene, directly or through
// the story event queue.
struct StoryEvent {
    StoryEventType event_type = STORY_EVENT_ACTION;
    std::string event_text;
    StoryActionType action_type = ACTION_NONE;
    std::string action_parameter;  // paragraph, part, room or tutorial step id
    PartEventType part_event_type = PART_EVENT_NONE;
    std::string part_id;           // the part the part skin dialog works on
    std::string skin_id;           // the skin chosen or previewed
    std::string event_part_id;     // the part the home scene acts on
    std::string part_marker;       // "clean": a skin choice ended with no skin applied
    bool is_festival = false;      // the part belongs to the festival area
    std::string event_part_node;   // the part's node name, by sender
};

// One look of a part.
struct SkinConfig {
    std::string part_id;
    std::string skin_id;
    std::string skin_link_id;  // on a parent part's skin: the skin the linked part takes
    std::string zh_skin_name, tc_skin_name, en_skin_name, jp_skin_name, de_skin_name, es_skin_name,
        fr_skin_name, ru_skin_name, ko_skin_name;
    std::string skin_path;
    std::string skin_currency = "cash";  // "money2": priced in the festival currency
    int32_t skin_price = 0;
    float particle_latency_time = 0;
    std::string particle_path_name;
    float sound_latency_time = 0;
    std::string sound_name;  // under "music/"
    int32_t csb_light_number = 0;
    float csb_light_latency_time_1 = 0;
    std::string csb_light_path_name_1;
    float csb_light_latency_time_2 = 0;
    std::string csb_light_path_name_2;
    std::string skin_type;
    std::string skin_icon;      // under "story_config/icon/"
    std::string skin_festival;  // "Xmas": festival badge
    std::string action_buyed;
    std::string action_buyed_parameter;
    std::string skin_area_id;  // the area whose catalogue the skin came with ("map" on the outdoor map)
};

// One buildable part, with the player's progress on it.
struct PartConfig {
    std::string activity_id;  // set only for festival activity parts
    std::string area_id;
    std::string part_area_id;  // the sub-area the task list offers it in
    std::string part_id;
    std::string part_type_icon;
    std::string part_link_id;
    std::string part_link_type;     // "parent": its skin choice carries over to the linked part
    std::string part_link_skin_id;  // progress: skin_link_id of the chosen skin of a parent part
    std::string zh_part_name, tc_part_name, en_part_name, jp_part_name, de_part_name, es_part_name,
        fr_part_name, ru_part_name, ko_part_name;
    std::string part_node_name;
    std::string part_node_type;  // "clean": a part that is cleared away
    int32_t part_node_number = 0;
    std::string part_spine_name;
    bool part_is_load_old = false;
    std::string part_unlock_area;      // the sub-area that buying it opens
    bool part_is_area_nulock = false;  // progress: part_unlock_area has been opened
    std::string part_unlock_id;        // a prerequisite part (festival rules)
    std::string part_front_id;         // parts to buy first, joined by ","
    plat::Vec2 part_skewing_point;
    float dialog_latency_time = 0;
    int32_t part_price = 0;
    int32_t part_build_index = 0;
    int32_t part_skin_index = 0;  // progress: index in skins, -1 for none
    bool part_is_shine = true;
    bool part_is_buyed = false;  // progress: the part is built
    bool part_is_baby_show = false;
    bool part_is_repeat_spine = false;
    std::string node_room_name;
    std::string action_builded;
    std::string action_builded_parameter;
    std::string part_note;
    std::vector<SkinConfig> skins;
};

// One area (the outdoor map, one of its areas, or a room), with the
// player's progress on it.
struct AreaConfig {
    std::string area_id;
    std::string zh_area_name, tc_area_name, en_area_name, jp_area_name, de_area_name, es_area_name,
        fr_area_name, ru_area_name, ko_area_name;
    std::string zh_area_desc, tc_area_desc, en_area_desc, jp_area_desc, de_area_desc, es_area_desc,
        fr_area_desc, ru_area_desc, ko_area_desc;
    std::string area_action_first;
    std::string area_action_first_parameter;
    std::string area_action_finished;
    std::string area_action_finished_parameter;
    int32_t baby_location_number = 0;
    bool is_unlock_room = false;
    bool is_unlock_action = false;
    bool is_first = false;
    bool is_finished = false;
    std::string next_unlock_area_id;
    int32_t area_unlock_order = 0;
    std::string first_part_id;  // the sub-area the task list offers first
    int32_t award_box_state = 0;
    int32_t award_box_number = 0;
    int32_t part_number_1 = 0;
    std::string award_content_1;
    int32_t part_number_2 = 0;
    std::string award_content_2;
    int32_t part_number_3 = 0;
    std::string award_content_3;
    int32_t area_part_all_number = 0;  // parts attached at load
    int32_t area_part_count = 0;       // progress: parts built
    std::vector<PartConfig> parts;
};

// One festival activity with its parts and award boxes.
struct ActivityConfig {
    std::string activity_id;
    std::string area_id;
    std::string zh_activity_name, tc_activity_name, en_activity_name, jp_activity_name, de_activity_name,
        es_activity_name, fr_activity_name, ru_activity_name, ko_activity_name;
    std::string zh_activity_desc, tc_activity_desc, en_activity_desc, jp_activity_desc, de_activity_desc,
        es_activity_desc, fr_activity_desc, ru_activity_desc, ko_activity_desc;
    std::string activity_action_first;
    std::string activity_action_first_parameter;
    std::string activity_action_finished;
    std::string activity_action_finished_parameter;
    std::string award_part_id;
    int32_t award_box_state = 0;  // progress: boxes granted
    int32_t award_box_number = 0;
    int32_t part_number_1 = 0;
    std::string award_content_1;
    int32_t part_number_2 = 0;
    std::string award_content_2;
    int32_t part_number_3 = 0;
    std::string award_content_3;
    int32_t part_number_4 = 0;
    std::string award_content_4;
    std::vector<PartConfig> parts;
};

// One sentence of a story paragraph.
struct StoryContent {
    std::string paragraph_id;
    int32_t setence_index = 0;
    std::string setence_role;  // empty: narration
    std::string setence_talk;  // talk animation of the speaker
    std::string zh_story_content, tc_story_content, en_story_content, jp_story_content, de_story_content,
        es_story_content, fr_story_content, ru_story_content, ko_story_content;
    std::string action_finished;
    std::string action_finished_parameter;
};

// One story paragraph with its sentences.
struct StoryData {
    std::string area_id;
    std::string paragraph_id;
    std::string role_left1;
    std::string role_left2;
    std::string role_right1;
    std::string role_right2;
    std::string action_finished;
    std::string action_finished_parameter;
    bool paragraph_play = false;
    std::string paragraph_clue;
    std::string paragraph_note;
    std::vector<StoryContent> sentences;
};

// One story trigger with its done flag.
struct StoryEventList {
    std::string event_id;
    std::string trigger_type;  // "event_match_succ", "event_baby_dressup_done", ...
    std::string trigger_parameter;
    std::string action_type;  // an action name
    std::string action_parameter;
    bool done = false;
};

// One tutorial step.
struct TeachAreaConfig {
    std::string teach_step_id;
    plat::Vec2 click_point;
    plat::Size click_size;
    int32_t circle_radius = 0;
    std::string teach_type;
    std::string teach_parameter;
    std::string action_finished;
    std::string action_finished_parameter;
    std::string teach_note;
};

// One walking route of a map role.
struct RoutePointConfig {
    std::string route_id;
    std::string part_area_id;
    std::string node_name;
    int32_t step_number = 0;
    plat::Vec2 start_pos;
    plat::Vec2 step_1, step_2, step_3, step_4, step_5, step_6;
};

// One speech-bubble line of a map role (no Korean column).
struct SpeakConfig {
    std::string speak_id;
    std::string role_name;
    std::string part_area_id;
    std::string zh_part_area_desc, tc_part_area_desc, en_part_area_desc, jp_part_area_desc, de_part_area_desc,
        es_part_area_desc, fr_part_area_desc, ru_part_area_desc;
};

// One map node description of the tree table.
struct TreeLoadConfig {
    std::string node_name;
    std::string node_parent_name;
    std::string node_path;
    plat::Vec2 node_point;
};

// The smog state of one map sub-area.
struct MapPartData {
    std::string area_id;  // "map"
    std::string zone_id;
    bool is_cleared = false;
};

// One clickable quad of a part, kept by the home scene.
struct PartData {
    std::string text;
    std::string node_name;
    bool flag = false;
    int32_t x = 0;
    int32_t y = 0;
    std::vector<std::pair<int32_t, int32_t>> corners;
};

// One decoration sprite of the outdoor map.
struct struct_map_sprite {
    std::string path;  // frame name
    float x = 0, y = 0;
    float minx = 0, miny = 0, maxx = 0, maxy = 0;
    float scalex = 0, scaley = 0;
    int64_t rotationx = 0, rotationy = 0;
    int64_t zorder = 0;
};

// A role name with its text.
struct RoleData {
    std::string role_name;
    std::string role_text;
};

// A UI node record of the layout dump; nothing makes one.
struct UIContent {};

// The next map clue: its picture path (empty when none), the map parts still
// to build that were counted and the sum of their prices.
struct ClueInfo {
    std::string picture;
    int64_t part_count = 0;
    int64_t price_sum = 0;
};
