#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "story/StoryRecords.h"

// A list of records held each on its own; a copy copies the records.
template <class T>
class OwnedList : public std::vector<std::unique_ptr<T>> {
public:
    OwnedList() = default;
    OwnedList(OwnedList&&) = default;
    OwnedList& operator=(OwnedList&&) = default;
    OwnedList(const OwnedList& other) : std::vector<std::unique_ptr<T>>() {
        this->reserve(other.size());
        for (const auto& record : other) this->push_back(record ? std::make_unique<T>(*record) : nullptr);
    }
    OwnedList& operator=(const OwnedList& other) {
        if (this != &other) *this = OwnedList(other);
        return *this;
    }
};

// The one holder of the home meta game: the catalogue of areas (map areas
// first, then the house rooms) with their parts and skins and the player's
// progress on them, the festival activities, the story paragraphs, the
// tutorial steps, the story triggers, the map roles' routes and speech
// lines, the map decoration and smog sprite lists, the task list and the
// queue of story events for the home scene. Made on first use, kept for the
// process; it reads nothing until the start-up loaders run. A copy holds
// the same records and progress.
class StoryManager {
public:
    static StoryManager* getInstance();
    StoryManager() = default;

    // Save files in the writable directory.
    static constexpr const char* kAreaProgressFile = "area_part_data.json";
    static constexpr const char* kActivityProgressFile = "activity_part_data.json";
    static constexpr const char* kEventQueueFile = "story_event_data";
    static constexpr const char* kEventListFile = "story_event_list";

    // Action names of the content tables and roles (StoryManager.cpp).
    // The action code of a table action name; 0 for any other text.
    StoryActionType of_action_builded(const std::string& name) const;
    RoleData get_role_data(const std::string& role_name) const;
    // Logs the lines of "music/music.txt" missing from "music/aa.txt".
    void of_check_music() const;

    // Lookups and language (StoryManager.cpp).
    // The area of that id as the catalogue holds it; an empty area when none.
    const AreaConfig& get_area_data(const std::string& area_id) const;
    int get_area_index(const std::string& area_id) const;
    // Also kept as current_story (a default paragraph when none matches).
    StoryData get_story_data(const std::string& paragraph_id);
    StoryContent get_story_content(const std::string& paragraph_id) const;
    TeachAreaConfig get_teach_area_config(const std::string& step_id) const;
    std::vector<SpeakConfig*> of_get_speak_content(const std::string& key, const std::string& role_name) const;
    // The text of the current language; English when it is empty or the
    // language is none of the nine.
    std::string of_get_language_content(const std::string& zh, const std::string& tc, const std::string& en,
                                        const std::string& jp, const std::string& de, const std::string& es,
                                        const std::string& fr, const std::string& ru, const std::string& ko) const;
    // "x<sep>y" as two floats; (0, 0) for an empty text or fewer than two pieces.
    plat::Vec2 of_string_to_point(const std::string& text, const std::string& separator) const;
    std::string of_get_font_name() const;
    std::string of_get_room_music() const;
    bool is_open_baby_dress() const;
    ClueInfo of_get_next_clue();
    // Fills censorship_words from "config/censorship.txt" and returns them.
    std::vector<std::string> of_load_censorship();

    // Catalogue loading (StoryCatalogue.cpp).
    void of_load_map_area_data();
    void of_area_data_load();
    // The home catalogue with the saved progress and the current area.
    void of_load_part_config1();
    // The same in parts (each table read, then each set filed), in order.
    std::vector<std::function<void()>> of_load_part_config1_parts();
    // The story data: paragraphs, triggers, tutorial steps, routes, speech
    // lines, the saved story event queue and the map sprite lists.
    void of_load_part_config2();
    // The same in parts, in order, for a loading that spreads them over frames.
    std::vector<std::function<void()>> of_load_part_config2_parts();

    // Home progress and its save file (StoryProgress.cpp).
    void of_load_area_unlock_data();
    // Writes "area_part_data.json" and returns its text. The file is written
    // only once of_load_part_config1 has loaded the whole catalogue and
    // applied the saved progress; before that, or when a catalogue table
    // failed, the player's file is left as it is.
    std::string of_save_area_unlock_data();
    // Saves and uploads.
    void of_area_data_save(bool unused = true);
    void of_unlock_area(const std::string& area_id);
    bool of_if_area_unlock(const std::string& area_id) const;
    // Rebuilds the task list; the sub-area it newly opened, else "".
    std::string of_replace_part_id();
    void of_part_front_id();
    bool of_is_part_unlock_id(const std::string& part_id) const;
    std::string of_unlock_max_area_id() const;
    void of_set_area_part();
    bool of_get_unlock_part(const std::string& part_id) const;
    void of_unlock_room_story(const AreaConfig& area);
    void of_area_award_state(const std::string& area_id, int state);
    int of_area_part_all_number() const;
    int of_area_part_count() const;
    void of_area_part_progress();
    void of_set_room_complete();
    void of_unlock_room(const std::string& area_id);
    void of_unlock_room_action(const std::string& area_id);
    bool of_ab_unlock_room(const std::string& area_id) const;
    void of_area_unlock_room_save() {}
    void of_save_part_clean(const std::string& part_id, bool bought);
    bool of_have_task_can_done() const;
    bool of_have_enter_room() const { return !task_id_list.empty(); }
    int of_get_task_done() const { return of_area_part_count(); }
    int of_get_task_all() const;
    std::string of_get_area_id() const { return area_id; }
    bool of_unlock_now_area(const std::string& id) const { return id == area_id; }
    // The part shown at that node (a cleaned spot is passed over); an empty part when none.
    const PartConfig& get_part_config(const std::string& node_name) const;
    bool of_unlock_part(const std::string& part_id) const;
    void of_part_unlock_id(const std::string& part_id);
    bool of_get_award_open() const;
    // Merges the cloud copy of the home progress; progress only grows.
    void of_load_server_area_unlock_data(const std::string& text);  // StoryRestore.cpp

    // Festival activity (StoryActivity.cpp).
    void of_set_activity_part();
    int get_activity_index() const;
    int get_activity_part_count() const;
    ActivityConfig of_activity_config() const;
    void of_create_activity_part();
    void of_update_activity_part_count();
    void of_update_activity_part_data(const std::string& part_id);
    void of_sort_activity_data();
    std::string of_save_activity_unlock_data();
    void of_load_server_activity_data(const std::string& text);
    // A server copy of the home ("area_data") or activity ("activity_data")
    // progress in which their loaders find a list.
    static bool of_server_progress_readable(const std::string& text, const char* list);
    void of_load_activity_unlock_data();
    void of_load_activity_config();
    void of_activity_part_compare_area_part(ActivityConfig activity, AreaConfig& area);

    // Story tables (StoryScripts.cpp).
    void of_load_map_story_data();
    void of_load_story_data();
    void of_story_event_list_load();
    void of_teach_config_load();
    void of_load_route_point_config();
    void of_load_map_speak_data();

    // Story event queue and trigger list (StoryEvents.cpp).
    void of_push_story_event(const StoryEvent& event);
    void of_pop_story_event();
    std::vector<StoryEvent> get_story_event() const { return story_event_queue; }
    void of_story_event_save();
    // Appends the saved queue to the queue.
    void of_story_event_load();
    void of_story_event_list_save();
    bool of_is_exit_level(int level, bool unused = false) const;
    void of_story_trigger();

    // Map decoration and node data (StoryMapData.cpp).
    void of_load_map_sprite();
    // The same, a sprite list a part.
    std::vector<std::function<void()>> of_load_map_sprite_parts();
    void of_load_map_smog_sprite();
    // The same in two parts.
    std::vector<std::function<void()>> of_load_map_smog_sprite_parts();
    void of_load_map_data_sprite(const std::string& text, const std::string& key);
    void of_map_area_part_nulock(const std::string& zone_id);
    void of_load_tree_config();
    void of_ui_data();
    void of_save_part_data(const std::string& text);
    std::string of_load_part_data() const;

    // The eight smog-covered map sub-areas, in their fixed order.
    static const std::array<const char*, 8> kMapZones;

    std::vector<ActivityConfig> activity_list;
    std::vector<PartConfig> current_activity_parts;
    std::vector<PartConfig> activity_unlock_parts;  // the parts of "living_room"
    std::vector<int> activity_part_counts;
    std::string current_activity_id;
    std::vector<RoleData> role_list;
    std::vector<PartConfig> area_part_list;  // the parts of the area on screen
    std::vector<PartConfig> task_part_list;  // candidates of the task list
    std::vector<MapPartData> smog_list;
    StoryData current_story;
    std::vector<StoryContent> current_sentences;
    std::vector<TeachAreaConfig> teach_list;
    plat::Vec2 teach_point;
    std::vector<StoryEventList> story_event_list;
    std::vector<AreaConfig> area_list;
    std::string unlocked_map_area;
    std::vector<std::string> task_id_list;
    bool baby_show = false;
    bool part_built = false;
    bool part_built_festival = false;
    bool new_story_event = true;
    std::string area_id;  // the current area ("map" for the outdoor map)
    bool scene_entry_pending = false;
    std::vector<StoryEvent> story_event_queue;  // oldest first
    std::vector<StoryData> story_list;          // map paragraphs first
    OwnedList<SpeakConfig> speak_list;
    OwnedList<RoutePointConfig> route_list;
    OwnedList<TreeLoadConfig> tree_list;
    std::vector<struct_map_sprite> lawn_sprites, tree1_sprites, tree2_sprites;
    // "node_tree_smog" first, then the eight sub-areas in kMapZones order.
    std::array<std::vector<struct_map_sprite>, 9> smog_sprites;
    std::vector<UIContent*> ui_node_list;
    std::vector<std::string> censorship_words;

private:
    // Writes a save through the keep-aside of damaged files.
    void save_file(const std::string& name, const std::string& text);
    // Progress is written only over a catalogue that loaded whole and had
    // the saved progress applied, so a failed table never saves defaults
    // over the player's file.
    bool progress_writable() const { return progress_applied_ && !catalogue_failed_; }
    struct AreaTables;
    // Reads one of an area, part and skin table set; a failure is logged
    // and marks the catalogue failed.
    void read_area_table(const char* const (&files)[3], AreaTables& set, int which);
    bool read_area_tables(const char* const (&files)[3], AreaTables& set);
    // Adds the areas of the set's rows from `first` on, before `end`
    // (clipped to the rows there are), with their parts and skins.
    void add_areas(const AreaTables& set, bool map_tables, size_t first = 0, size_t end = SIZE_MAX);
    // The saved progress over the story areas, and the current area.
    void after_story_areas();
    void load_paragraphs(const char* paragraph_file, const char* sentence_file);
    AreaConfig* first_area(const std::string& id);
    const AreaConfig* first_area(const std::string& id) const;
    const PartConfig* first_task_part(const std::string& part_id) const;
    // Opens the next area of every area whose parts are all built.
    void open_areas_after_built();
    void part_unlock_walk(const std::string& part_id, std::vector<std::string>& visited);

    bool progress_applied_ = false;
    bool catalogue_failed_ = false;
};
