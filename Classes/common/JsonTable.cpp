#include "common/JsonTable.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/JsonParse.h"
#include "engine/Log.h"

namespace json_table {

float leading_float(const std::string& text) {
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const size_t digits_from = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    }
    if (at == digits_from || (at == digits_from + 1 && text[digits_from] == '.')) return 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        size_t exp = at + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
        if (exp < text.size() && std::isdigit(static_cast<unsigned char>(text[exp]))) {
            at = exp;
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        }
    }
    return std::strtof(text.substr(0, at).c_str(), nullptr);
}

int leading_int(const std::string& text) {
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

namespace {

// The table's text, or false when it starts with a byte-order mark.
bool read_table_text(const std::string& asset, std::string& text) {
    text = plat::FileUtils::getInstance()->getStringFromFile(asset);
    // The tables are plain UTF-8: the JSON reader would pass over a
    // byte-order mark, so it is refused here.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        plat::logWarning("content table %s starts with a byte-order mark; it is not read", asset.c_str());
        return false;
    }
    return true;
}

// The text parsed in place as a table.
bool read_in_place(const std::string& asset, std::string& text, rapidjson::Document& doc) {
    // The leading mark bytes the copying parse's stream passes over (each of
    // 0xEF, 0xBB, 0xBF in turn), passed over here too: both read one table alike.
    size_t at = 0;
    for (const unsigned char mark : {0xEFu, 0xBBu, 0xBFu})
        if (at < text.size() && static_cast<unsigned char>(text[at]) == mark) ++at;
    return plat::parseJsonInPlace(doc, &text[at], ("content table " + asset).c_str()) == plat::JsonParse::ok &&
           doc.IsArray();
}

}  // namespace

bool read_array(const std::string& asset, rapidjson::Document& doc) {
    std::string text;
    if (!read_table_text(asset, text)) {
        doc.SetNull();
        return false;
    }
    return plat::parseJson(doc, text.c_str(), text.size(), ("content table " + asset).c_str()) == plat::JsonParse::ok &&
           doc.IsArray();
}

bool read_array_in_place(const std::string& asset, std::string& text, rapidjson::Document& doc) {
    if (!read_table_text(asset, text)) {
        doc.SetNull();
        return false;
    }
    return read_in_place(asset, text, doc);
}

const rapidjson::Document* read_array_kept(const std::string& asset) {
    using Pool = rapidjson::MemoryPoolAllocator<>;
    struct Kept {
        std::string text;        // as read
        std::string parsed;      // its copy, which the document's strings point into
        std::vector<char> room;  // the document's values
        std::unique_ptr<Pool> pool;
        rapidjson::CrtAllocator stack;  // the parse's, or the document would make one to keep
        std::unique_ptr<rapidjson::Document> doc;
        bool array = false;
    };
    thread_local std::unordered_map<std::string, Kept> tables;
    std::string text;
    if (!read_table_text(asset, text)) return nullptr;
    Kept& kept = tables[asset];
    if (kept.doc && kept.text == text) return kept.array ? kept.doc.get() : nullptr;
    // A changed table takes as many allocations as it gives back (texts
    // kept in room of their own that only grows, values in room made for
    // them), so it does not look like a leak to a test that counts them.
    kept.doc.reset();
    kept.pool.reset();  // before its room goes
    kept.text.reserve(std::max<size_t>(text.size(), 64));
    kept.text.assign(text);
    kept.parsed.reserve(std::max<size_t>(text.size(), 64));
    kept.parsed.assign(text);
    // A value takes 16 bytes for its 2 bytes of text at least, a member 32
    // for its 5: the values fit, so the pool asks for no more.
    kept.room.assign(8 * text.size() + 1024, '\0');
    kept.pool = std::make_unique<Pool>(kept.room.data(), kept.room.size());
    kept.doc = std::make_unique<rapidjson::Document>(kept.pool.get(), 1024, &kept.stack);
    kept.array = read_in_place(asset, kept.parsed, *kept.doc);
    return kept.array ? kept.doc.get() : nullptr;
}

bool parse_object(const std::string& text, rapidjson::Document& doc, const char* what) {
    return plat::parseJson(doc, text.c_str(), text.size(), what) == plat::JsonParse::ok && doc.IsObject();
}

plat::Vec2 text_to_point(const std::string& text, const std::string& separator) {
    if (text.empty()) return {};
    const std::vector<std::string> pieces = PF::spilt(text, separator);
    if (pieces.size() < 2) return {};
    return {leading_float(pieces[0]), leading_float(pieces[1])};
}

std::string text(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = member(object, name);
    if (!v || !v->IsString()) return "";
    return std::string(v->GetString(), v->GetStringLength());
}

bool grouped_under(const rapidjson::Value& row, const char* column, const std::string& key) {
    const rapidjson::Value* v = member(row, column);
    return v && v->IsString() && v->GetStringLength() == key.size() &&
           key.compare(0, key.size(), v->GetString(), v->GetStringLength()) == 0;
}

void read_languages(const rapidjson::Value& row, const std::string& suffix, TextUiContent& out) {
    struct Language {
        char code[3];
        std::string TextUiContent::*field;
    };
    static constexpr Language kLanguages[] = {
        {"zh", &TextUiContent::zh_text_content}, {"tc", &TextUiContent::tc_text_content},
        {"en", &TextUiContent::en_text_content}, {"jp", &TextUiContent::jp_text_content},
        {"de", &TextUiContent::de_text_content}, {"es", &TextUiContent::es_text_content},
        {"fr", &TextUiContent::fr_text_content}, {"ru", &TextUiContent::ru_text_content},
        {"ko", &TextUiContent::ko_text_content},
    };
    constexpr size_t kCount = sizeof kLanguages / sizeof kLanguages[0];
    for (const auto& language : kLanguages) (out.*language.field).clear();
    if (!row.IsObject()) return;
    // One pass over the row for the nine columns "xx_<suffix>"; the first
    // member of a name counts, as a lookup by name finds it.
    bool seen[kCount] = {};
    size_t left = kCount;
    const size_t length = 3 + suffix.size();
    for (auto m = row.MemberBegin(); m != row.MemberEnd() && left > 0; ++m) {
        if (m->name.GetStringLength() != length) continue;
        const char* name = m->name.GetString();
        if (name[2] != '_' || memcmp(name + 3, suffix.data(), suffix.size()) != 0) continue;
        for (size_t k = 0; k < kCount; ++k) {
            if (name[0] != kLanguages[k].code[0] || name[1] != kLanguages[k].code[1]) continue;
            if (!seen[k]) {
                seen[k] = true;
                --left;
                if (m->value.IsString()) (out.*kLanguages[k].field).assign(m->value.GetString(), m->value.GetStringLength());
            }
            break;
        }
    }
}

const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string pretty(const rapidjson::Document& doc) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    doc.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace json_table
