/*
 * Loads the table of translated interface texts, settles the language the game runs in, and
 * answers lookups by text id or sprite name. of_language_init sets the language member that the
 * one-argument lookup, of_get_language_text and the sprite path read, so it has to run before
 * them; loading the table does not depend on it. Both text routes end in text_of_language, which
 * picks the column and falls back to English.
 */
#include <rapidjson/document.h>

#include <algorithm>
#include <iterator>

#include "common/JsonTable.h"
#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"

namespace {

const char* const kUiTextTable = "config/fern_whistel_multilanguage_translate_ui.txt";
std::string member_text(const rapidjson::Value& row, const char* name) {
    auto it = row.FindMember(name);
    // A missing or non-string column becomes empty text, which later triggers the English
    // fallback.
    if (it == row.MemberEnd() || !it->value.IsString()) return "";
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

void ReduzManager::of_language_init_ui() {
    rapidjson::Document doc;
    if (!json_table::read_array(kUiTextTable, doc)) return;
    for (const rapidjson::Value& row : doc.GetArray()) {
        if (!row.IsObject()) continue;
        TextUiContent one;
        one.text_id = member_text(row, "text_id");
        one.zh_text_content = member_text(row, "zh_text_content");
        one.tc_text_content = member_text(row, "tc_text_content");
        one.en_text_content = member_text(row, "en_text_content");
        one.jp_text_content = member_text(row, "jp_text_content");
        one.de_text_content = member_text(row, "de_text_content");
        one.es_text_content = member_text(row, "es_text_content");
        one.fr_text_content = member_text(row, "fr_text_content");
        one.ru_text_content = member_text(row, "ru_text_content");
        one.ko_text_content = member_text(row, "ko_text_content");
        // emplace does not overwrite, so the first row with a given id wins over later duplicates.
        ui_texts.emplace(one.text_id, std::move(one));
    }
}

std::string ReduzManager::of_get_string_by_language(const std::string& id) {
    return of_get_string_by_language(id, language);
}

namespace {

// Returns a reference into t, so t must outlive the result. An unlisted code gets the English
// text.
const std::string& text_of_language(const TextUiContent& t, const std::string& language_code) {
    const std::string* picked = &t.en_text_content;
    if (language_code == "zh") picked = &t.zh_text_content;
    else if (language_code == "zh_fq") picked = &t.tc_text_content;
    else if (language_code == "ja") picked = &t.jp_text_content;
    else if (language_code == "de") picked = &t.de_text_content;
    else if (language_code == "es") picked = &t.es_text_content;
    else if (language_code == "fr") picked = &t.fr_text_content;
    else if (language_code == "ru") picked = &t.ru_text_content;
    else if (language_code == "ko") picked = &t.ko_text_content;
    return picked->empty() ? t.en_text_content : *picked;
}

}  // namespace

std::string ReduzManager::of_get_string_by_language(const std::string& id, const std::string& language_code) {
    auto it = ui_texts.find(id);
    if (it == ui_texts.end()) return "";
    return text_of_language(it->second, language_code);
}

std::string ReduzManager::of_get_language_text(const TextUiContent& text) const {
    return text_of_language(text, language);
}

std::string ReduzManager::of_get_sprite_by_language(const std::string& name) {
    // Name "title" in "de" gives "sp_trans_language/title_de.png"; without that file the result is
    // empty and of_set_ui_by_country keeps the sprite's texture.
    const std::string path = "sp_trans_language/" + name + "_" + language + ".png";
    return plat::FileUtils::getInstance()->isFileExist(path) ? path : "";
}

void ReduzManager::of_language_init(const std::string& device_language) {
    std::string code = PF::read_string("is_country");
    PF::format_string(code);
    static const char* const kCodes[] = {"zh", "zh_fq", "en", "ja", "de", "es", "fr", "ru", "ko"};
    // An unlisted saved code is treated like no saved code, and the save itself is not rewritten.
    if (!code.empty() && std::find(std::begin(kCodes), std::end(kCodes), code) == std::end(kCodes)) {
        plat::logWarning("ReduzManager: saved language is not a language code; the device language is used");
        code.clear();
    }
    if (code.empty()) {
        static const std::map<std::string, std::string> kDeviceCodes = {
            {"zh", "zh_fq"}, {"fr", "fr"}, {"de", "de"}, {"es", "es"}, {"ru", "ru"}, {"ko", "ko"}, {"ja", "ja"},
        };
        auto it = kDeviceCodes.find(device_language);
        // A device reporting "zh" starts in zh_fq; plain zh comes only from a saved choice.
        // Unlisted devices get English.
        code = it == kDeviceCodes.end() ? "en" : it->second;
    }
    // Applies to a saved "ko" as well as a device one, so language never ends up as "ko" here.
    if (code == "ko") code = "en";
    language = code;
    language_is_ja = language == "ja";
}
