/*
 * Loads the story tables into StoryManager's lists: paragraphs with their sentences, triggers,
 * teaching steps, route points and speech lines. Each table has a column map that pairs JSON names
 * with record fields; the shared row reader fills a record through it and the loader appends the
 * result. Loaders do not clear their list first, so a second call adds the rows again. Trigger
 * progress comes from a separate save, laid over the list after the table is read.
 */
#include "common/DamagedSaves.h"
#include "common/PF.h"
#include "engine/Log.h"
#include "story/StoryManager.h"
#include "story/StoryTable.h"

namespace {

using story_table::add_languages;
using story_table::Columns;

// The map is a function-local static, built on the first call and shared by later ones. Each
// string is the key looked up in the table, so it has to change together with the data.
const Columns<StoryData>& paragraph_columns() {
    using S = StoryData;
    static const Columns<S> columns = {
        {"area_id", &S::area_id},
        {"paragraph_id", &S::paragraph_id},
        {"role_left1", &S::role_left1},
        {"role_left2", &S::role_left2},
        {"role_right1", &S::role_right1},
        {"role_right2", &S::role_right2},
        {"action_finished", &S::action_finished},
        {"action_finished_parameter", &S::action_finished_parameter},
        {"paragraph_play", &S::paragraph_play},
        {"paragraph_clue", &S::paragraph_clue},
        {"paragraph_note", &S::paragraph_note},
    };
    return columns;
}

const Columns<StoryContent>& sentence_columns() {
    // A lambda builds this map because the language columns are added by a helper call, which a
    // plain initializer list cannot hold. It still runs only once.
    static const Columns<StoryContent> columns = [] {
        using S = StoryContent;
        // The setence_ spelling is the key looked up in the table, so correcting it here alone
        // would leave these fields unread.
        Columns<S> c = {{"paragraph_id", &S::paragraph_id},
                        {"setence_index", &S::setence_index},
                        {"setence_role", &S::setence_role},
                        {"setence_talk", &S::setence_talk}};
        // Only a name stem and the member pointers are passed, so a pointer's place in the list
        // decides which language it receives. Keep the order when adding one.
        add_languages<S>(c, "story_content",
                         {&S::zh_story_content, &S::tc_story_content, &S::en_story_content, &S::jp_story_content,
                          &S::de_story_content, &S::es_story_content, &S::fr_story_content, &S::ru_story_content,
                          &S::ko_story_content});
        c.insert(c.end(),
                 {{"action_finished", &S::action_finished}, {"action_finished_parameter", &S::action_finished_parameter}});
        return c;
    }();
    return columns;
}

// The done flag has no column here: it is progress, and of_story_event_list_load takes it from the
// save.
const Columns<StoryEventList>& trigger_columns() {
    using E = StoryEventList;
    static const Columns<E> columns = {
        {"event_id", &E::event_id},
        {"trigger_type", &E::trigger_type},
        {"trigger_parameter", &E::trigger_parameter},
        {"action_type", &E::action_type},
        {"action_parameter", &E::action_parameter},
    };
    return columns;
}

// The click point and size are missing from this map because they sit inside nested float structs;
// of_teach_config_load reads them with read_number.
const Columns<TeachAreaConfig>& teach_columns() {
    using T = TeachAreaConfig;
    static const Columns<T> columns = {
        {"teach_step_id", &T::teach_step_id},
        {"circle_radius", &T::circle_radius},
        {"teach_type", &T::teach_type},
        {"teach_parameter", &T::teach_parameter},
        {"action_finished", &T::action_finished},
        {"action_finished_parameter", &T::action_finished_parameter},
        {"teach_note", &T::teach_note},
    };
    return columns;
}

const Columns<RoutePointConfig>& route_columns() {
    using R = RoutePointConfig;
    static const Columns<R> columns = {
        {"route_id", &R::route_id}, {"part_area_id", &R::part_area_id}, {"node_name", &R::node_name},
        {"step_number", &R::step_number}, {"start_pos", &R::start_pos}, {"step_1", &R::step_1},
        {"step_2", &R::step_2},     {"step_3", &R::step_3},         {"step_4", &R::step_4},
        {"step_5", &R::step_5},     {"step_6", &R::step_6},
    };
    return columns;
}

const Columns<SpeakConfig>& speak_columns() {
    static const Columns<SpeakConfig> columns = [] {
        using S = SpeakConfig;
        Columns<S> c = {{"speak_id", &S::speak_id}, {"role_name", &S::role_name}, {"part_area_id", &S::part_area_id}};
        // The same order of languages as for the sentences, but this list ends at ru.
        add_languages<S>(c, "part_area_desc",
                         {&S::zh_part_area_desc, &S::tc_part_area_desc, &S::en_part_area_desc, &S::jp_part_area_desc,
                          &S::de_part_area_desc, &S::es_part_area_desc, &S::fr_part_area_desc,
                          &S::ru_part_area_desc});
        return c;
    }();
    return columns;
}

// A whole-number column converted to float; the field is kept when absent.
void read_number(const rapidjson::Value& row, const char* name, float& field) {
    // IsInt also turns away fractions and quoted numbers, so 12.5 or "12" leaves the field as it
    // was.
    const rapidjson::Value* v = story_table::member(row, name);
    if (v && v->IsInt()) field = static_cast<float>(v->GetInt());
}

// One record per row of a table whose root is an array (and, when asked,
// has rows); rows that are not objects are left out. False when the table
// gave nothing to read.
template <class R, class Add>
bool read_rows(const char* asset, const Columns<R>& columns, bool need_rows, Add&& add) {
    rapidjson::Document doc;
    // With need_rows an empty array counts as a failure; without it, the result is true and add is
    // simply not called.
    if (!story_table::read_array(asset, doc) || (need_rows && doc.GetArray().Empty())) return false;
    for (const rapidjson::Value& row : doc.GetArray()) {
        if (!row.IsObject()) continue;
        // A fresh record for each row keeps values of the previous row from showing through where
        // a column is missing.
        R record;
        story_table::read_row(row, columns, record);
        // The raw row goes along with the record so that the callback can read values the column
        // map does not cover.
        add(row, record);
    }
    return true;
}

}  // namespace

// Both tables have to read as arrays before the first paragraph is stored, so a missing sentence
// table loads nothing rather than paragraphs without talk. Paragraphs and sentences keep their
// table order; setence_index is not used for sorting.
void StoryManager::load_paragraphs(const char* paragraph_file, const char* sentence_file) {
    rapidjson::Document paragraphs, sentences;
    if (!story_table::read_array(paragraph_file, paragraphs)) return;
    if (!story_table::read_array(sentence_file, sentences) || paragraphs.GetArray().Empty()) return;
    for (const rapidjson::Value& row : paragraphs.GetArray()) {
        if (!row.IsObject()) continue;
        StoryData paragraph;
        story_table::read_row(row, paragraph_columns(), paragraph);
        // The whole sentence table is walked for each paragraph, so sentences of one paragraph
        // need not stand together. The cost is the product of both sizes: 200 paragraphs and 1000
        // sentences make 200,000 checks.
        for (const rapidjson::Value& sentence_row : sentences.GetArray()) {
            if (!story_table::grouped_under(sentence_row, "paragraph_id", paragraph.paragraph_id)) continue;
            StoryContent sentence;
            story_table::read_row(sentence_row, sentence_columns(), sentence);
            paragraph.sentences.push_back(std::move(sentence));
        }
        story_list.push_back(std::move(paragraph));
    }
}

// Map paragraphs go into the same story_list that of_load_story_data fills, so paragraph ids share
// one space across both pairs of tables.
void StoryManager::of_load_map_story_data() {
    load_paragraphs("map_config/map_story_paragraph.txt", "map_config/map_story_content.txt");
}

void StoryManager::of_load_story_data() {
    load_paragraphs("story_config/story_paragraph.txt", "story_config/story_content.txt");
}

// The table decides which triggers exist and in what order; the save only supplies their done
// flags. If the table cannot be read, the save is left untouched.
void StoryManager::of_story_event_list_load() {
    const bool loaded =
        read_rows<StoryEventList>("story_config/story_event_list.txt", trigger_columns(), false,
                                  [this](const rapidjson::Value&, StoryEventList& e) { story_event_list.push_back(e); });
    if (!loaded) return;
    const std::string saved = PF::read_string(kEventListFile);
    // With no save yet, one is written from the list as loaded.
    if (saved.empty()) {
        of_story_event_list_save();
        return;
    }
    const std::vector<std::string> lines = PF::spilt(saved, "\n");
    bool any_read = false;
    // Line i speaks for trigger i, and only when the ids agree as well. New triggers therefore
    // belong at the end of the table: one put in the middle shifts the later rows away from their
    // saved lines.
    for (size_t i = 0; i < lines.size() && i < story_event_list.size(); ++i) {
        const std::vector<std::string> fields = PF::spilt(lines[i], ",");
        if (fields.size() < 2 || fields[0] != story_event_list[i].event_id) continue;
        // For example, "e7,1" marks trigger e7 done, while any second field other than "1" marks
        // it open.
        story_event_list[i].done = fields[1] == "1";
        any_read = true;
    }
    // One matching line is enough to accept the save. An empty trigger list is left out of the
    // test, since no line could match it and the save would be blamed for that.
    if (!any_read && !story_event_list.empty()) {
        plat::logWarning("StoryManager: %s names none of the story triggers; kept aside", kEventListFile);
        DamagedSaves::keep_aside(kEventListFile);
    }
}

void StoryManager::of_teach_config_load() {
    read_rows<TeachAreaConfig>("story_config/teach_config.txt", teach_columns(), false,
                               [this](const rapidjson::Value& row, TeachAreaConfig& t) {
                                   // StoryTeachDialog replaces click_point with a computed corner
                                   // before showing the step, but uses click_size as given for the
                                   // touch spot.
                                   read_number(row, "click_point_x", t.click_point.x);
                                   read_number(row, "click_point_y", t.click_point.y);
                                   read_number(row, "click_size_w", t.click_size.width);
                                   read_number(row, "click_size_h", t.click_size.height);
                                   teach_list.push_back(t);
                               });
}

void StoryManager::of_load_route_point_config() {
    read_rows<RoutePointConfig>("config/route_point_config.txt", route_columns(), true,
                                [this](const rapidjson::Value&, RoutePointConfig& r) {
                                    // Each record has its own heap allocation, so a pointer to it
                                    // stays valid while the vector grows.
                                    route_list.push_back(std::make_unique<RoutePointConfig>(r));
                                });
}

void StoryManager::of_load_map_speak_data() {
    read_rows<SpeakConfig>("map_config/map_story_speak.txt", speak_columns(), true,
                           [this](const rapidjson::Value&, SpeakConfig& s) {
                               // Held by unique_ptr like the route points, so growth of the list
                               // does not move a record.
                               speak_list.push_back(std::make_unique<SpeakConfig>(s));
                           });
}
