/*
 * Holds the goods of the bag: rows come from a JSON table, counts are refreshed from the wallet
 * and the baby tasks, and purchases are granted through the wallet as award texts.
 * load_backpack_data has to run first, as the other methods work on the list it fills. The wallet
 * and the tasks are reached through g and tested for null before use.
 */
#include "manager/BackpackManager.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <limits>

#include "baby/BabyTask.h"
#include "common/JsonTable.h"
#include "common/PF.h"
#include "engine/Log.h"
#include "manager/AwardString.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

namespace {

const char kTable[] = "backpack/tinwhistle_bag_config.txt";

// The wallet counts in 64 bits and the bag in 32, so 3000000000 is shown as 2147483647.
int32_t to_int32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// A missing member silently leaves the field at its default and a wrong type does so with a
// warning, so one bad member does not cost the row.
void read_text(const rapidjson::Value& row, const char* member, std::string& field) {
    auto it = row.FindMember(member);
    if (it == row.MemberEnd()) return;
    if (!it->value.IsString()) {
        plat::logWarning("BackpackManager: member %s is not a string; skipped", member);
        return;
    }
    field.assign(it->value.GetString(), it->value.GetStringLength());
}

void read_int(const rapidjson::Value& row, const char* member, int32_t& field) {
    auto it = row.FindMember(member);
    if (it == row.MemberEnd()) return;
    // IsInt holds only for whole numbers that fit 32 bits; 1.5 or 3000000000 leaves the default.
    if (!it->value.IsInt()) {
        plat::logWarning("BackpackManager: member %s is not a 32-bit integer; skipped", member);
        return;
    }
    field = it->value.GetInt();
}

}  // namespace

BackpackManager* BackpackManager::getInstance() {
    // Made once and never deleted, so the pointer stays valid until the process ends.
    static BackpackManager* instance = new BackpackManager();
    return instance;
}

void BackpackManager::load_backpack_data() {
    rapidjson::Document doc;
    // Empty() requires an array, so it is asked only after read_array has succeeded.
    if (!json_table::read_array(kTable, doc) || doc.Empty()) {
        plat::logWarning("BackpackManager: %s is missing or not a list of goods", kTable);
        return;
    }
    for (const rapidjson::Value& row : doc.GetArray()) {
        if (!row.IsObject()) {
            plat::logWarning("BackpackManager: a row of %s is not an object; skipped", kTable);
            continue;
        }
        BackpackConfig config;
        read_text(row, "props_id", config.props_id);
        read_text(row, "props_name", config.props_name);
        read_text(row, "props_name_id", config.props_name_id);
        read_text(row, "props_type", config.props_type);
        read_text(row, "props_explain", config.props_explain);
        read_text(row, "props_explain_id", config.props_explain_id);
        read_int(row, "props_number", config.props_number);
        read_int(row, "props_buy_number", config.props_buy_number);
        read_int(row, "props_price", config.props_price);
        // The list is not cleared first, so a second load adds the goods again.
        backpack_configs.push_back(config);
    }
}

void BackpackManager::of_reset_current_backpack_data() {
    if (!g || !g->magic) return;
    ReduzMagic& wallet = *g->magic;
    const BabyTask* tasks = g->baby_task;
    // Without baby tasks the collected part is 0 and the pieces show the wallet's share alone.
    auto collected = [tasks](const char* type) { return tasks ? tasks->of_get_task_collected_count(type) : 0; };
    for (BackpackConfig& config : backpack_configs) {
        const std::string& id = config.props_id;
        // A good with no branch below keeps its present count.
        int64_t count = config.props_number;
        if (id == "box_key") count = wallet.box_key_count;
        else if (id == "piece_milk") count = award_add(collected("collect_piece_milk"), wallet.piece_milk);
        else if (id == "piece_water") count = award_add(collected("collect_piece_water"), wallet.piece_water);
        else if (id == "piece_cloth") count = award_add(collected("collect_piece_cloth"), wallet.piece_cloth);
        else if (id == "bomb" || id == "hammer" || id == "beforebombbomb" || id == "beforelineline" ||
                 id == "beforesame") {
            // These five are among the items the wallet's constructor makes; for an unknown id
            // of_get_magic would add a new one.
            count = wallet.of_get_magic(id).count;
        }
        config.props_number = to_int32(count);
    }
}

// The argument only supplies the id; the numbers come from the entry in the list. props_price is
// not read and no coins are taken here.
void BackpackManager::of_save_props_buy(const BackpackConfig& config) {
    for (BackpackConfig& entry : backpack_configs) {
        if (entry.props_id != config.props_id) continue;
        // The sum is made in 64 bits so that it cannot overflow before it is held to 32.
        entry.props_number = to_int32(static_cast<int64_t>(entry.props_number) + entry.props_buy_number);
        // Gives a text of one good, such as "bomb,3".
        const std::string award = entry.props_id + "," + std::to_string(entry.props_buy_number);
        if (g && g->magic) g->magic->of_award_by_string(award, "ui_bag_buy", "");
        const std::string& id = entry.props_id;
        if ((id == "piece_milk" || id == "piece_water" || id == "piece_cloth") && g && g->baby_task) {
            // Runs after the grant, when the wallet already holds the new pieces.
            g->baby_task->of_add_collect_from_pub_piece();
        }
        return;
    }
}

bool BackpackManager::of_is_sellable(const BackpackConfig& config) {
    // These are the two conditions under which of_parse_award_string would otherwise drop the
    // purchase.
    return is_award_name(config.props_id) && config.props_buy_number >= 1;
}

std::string BackpackManager::save_backpack_data() {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
    out.StartObject();
    out.Key("backpack_data");
    out.StartArray();
    for (const BackpackConfig& config : backpack_configs) {
        out.StartObject();
        out.Key("props_id");
        out.String(config.props_id.c_str(), static_cast<rapidjson::SizeType>(config.props_id.size()));
        out.Key("props_number");
        out.Int(config.props_number);
        out.EndObject();
    }
    out.EndArray();
    out.EndObject();
    std::string text(buffer.GetString(), buffer.GetSize());
    PF::save_string(kSaveFile, text);
    return text;
}
