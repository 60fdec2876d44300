#pragma once
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "common/TextUiContent.h"
#include "engine/Types.h"

// Reading content tables: JSON documents whose root is an array of flat row
// objects, one member per column. A column is looked up by its exact name
// (the first of a repeated name counts); an absent column, or a value of
// another kind than the column's, leaves the field as it is. Texts are
// strings, integers whole numbers in the field's range (32 or 64 bits),
// floats any number, flags true only for the literal true, points a text
// "x_y".
namespace json_table {

// Every JSON text here is parsed through plat::parseJson: one nested deeper
// than plat::kMaxJsonDepth is refused, with a warning, as one that is not JSON.

// The asset read whole through the search paths and parsed; false (and
// nothing to read) when it is missing, starts with a byte-order mark, is not
// JSON or its root is not an array.
bool read_array(const std::string& asset, rapidjson::Document& doc);
// The same, cheaper: the text is kept in `text` and parsed in place, so the
// document's strings point into it and it must outlive them.
bool read_array_in_place(const std::string& asset, std::string& text, rapidjson::Document& doc);
// read_array() parsed once per text: the document kept for the asset by
// this thread's last call is given again while the asset's text stays the
// same. Null where read_array() is false. Valid until this thread's next
// call for the same asset.
const rapidjson::Document* read_array_kept(const std::string& asset);
// Parses a text that must hold a JSON object; false otherwise. What names
// the text in the warning for one nested too deep.
bool parse_object(const std::string& text, rapidjson::Document& doc, const char* what = "a saved JSON text");

// "x<sep>y" as a point: the first two pieces read as decimal numbers from
// their start (no number reads 0); (0, 0) for an empty text or one piece.
plat::Vec2 text_to_point(const std::string& text, const std::string& separator);

// The decimal number (sign, digits, fraction, exponent) at the start of the
// text; 0 when it does not start with one.
float leading_float(const std::string& text);
// The leading decimal number of a text as atoi reads it (blanks, a sign,
// digits), held in int range; 0 when there is none.
int leading_int(const std::string& text);

// A string member's text; "" when absent or not a string.
std::string text(const rapidjson::Value& object, const char* name);
// The nine language columns prefix_<suffix> (zh, tc, en, jp, de, es, fr, ru,
// ko) into the texts of that language; the id stays as it is.
void read_languages(const rapidjson::Value& row, const std::string& suffix, TextUiContent& out);
// True when the member is a string equal to key (same length, same bytes).
bool grouped_under(const rapidjson::Value& row, const char* column, const std::string& key);
// The member when present; null otherwise (also for a non-object).
const rapidjson::Value* member(const rapidjson::Value& object, const char* name);

// The document pretty-printed: four spaces per level, no final line break.
std::string pretty(const rapidjson::Document& doc);

// Writes a save document member by member, pretty-printed like pretty().
class JsonOut {
public:
    JsonOut() : writer_(buffer_) { writer_.SetIndent(' ', 4); }
    void begin_object() { writer_.StartObject(); }
    void end_object() { writer_.EndObject(); }
    void begin_array(const char* key) {
        writer_.Key(key);
        writer_.StartArray();
    }
    void end_array() { writer_.EndArray(); }
    void text(const char* key, const std::string& value) {
        writer_.Key(key);
        writer_.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    }
    void flag(const char* key, bool value) {
        writer_.Key(key);
        writer_.Bool(value);
    }
    void number(const char* key, int value) {
        writer_.Key(key);
        writer_.Int(value);
    }
    std::string str() const { return std::string(buffer_.GetString(), buffer_.GetSize()); }

private:
    rapidjson::StringBuffer buffer_;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer_;
};

// A progress save: {list_key: [{head fields..., "part_data": [{part fields}]}]},
// one object per record and per part of its parts.
template <class R, class WriteHead, class WritePart>
std::string progress_document(const char* list_key, const std::vector<R>& records, WriteHead&& head,
                              WritePart&& part) {
    JsonOut out;
    out.begin_object();
    out.begin_array(list_key);
    for (const R& record : records) {
        out.begin_object();
        head(out, record);
        out.begin_array("part_data");
        for (const auto& p : record.parts) {
            out.begin_object();
            part(out, p);
            out.end_object();
        }
        out.end_array();
        out.end_object();
    }
    out.end_array();
    out.end_object();
    return out.str();
}

template <class R>
struct Column {
    using Field =
        std::variant<std::string R::*, int32_t R::*, int64_t R::*, float R::*, bool R::*, plat::Vec2 R::*>;
    std::string name;
    Field field;
};

template <class R>
using Columns = std::vector<Column<R>>;

// Adds the nine language columns prefix_<suffix> (zh, tc, en, jp, de, es,
// fr, ru, ko, in this order) for the fields given in the same order; a
// shorter list takes the first languages.
template <class R>
void add_languages(Columns<R>& columns, const std::string& suffix, std::initializer_list<std::string R::*> fields) {
    static const char* const kPrefixes[] = {"zh_", "tc_", "en_", "jp_", "de_", "es_", "fr_", "ru_", "ko_"};
    size_t i = 0;
    for (std::string R::*field : fields) columns.push_back({std::string(kPrefixes[i++]) + suffix, field});
}

template <class R>
void read_row(const rapidjson::Value& row, const Columns<R>& columns, R& out) {
    if (!row.IsObject()) return;
    for (const Column<R>& column : columns) {
        const rapidjson::Value* v = member(row, column.name.c_str());
        if (!v) continue;
        if (auto* f = std::get_if<std::string R::*>(&column.field)) {
            if (v->IsString()) out.*(*f) = std::string(v->GetString(), v->GetStringLength());
        } else if (auto* i = std::get_if<int32_t R::*>(&column.field)) {
            if (v->IsInt()) out.*(*i) = v->GetInt();
        } else if (auto* l = std::get_if<int64_t R::*>(&column.field)) {
            if (v->IsInt64()) out.*(*l) = v->GetInt64();
        } else if (auto* n = std::get_if<float R::*>(&column.field)) {
            if (v->IsNumber()) out.*(*n) = static_cast<float>(v->GetDouble());
        } else if (auto* b = std::get_if<bool R::*>(&column.field)) {
            out.*(*b) = v->IsTrue();
        } else if (auto* p = std::get_if<plat::Vec2 R::*>(&column.field)) {
            if (v->IsString()) out.*(*p) = text_to_point(std::string(v->GetString(), v->GetStringLength()), "_");
        }
    }
}

}  // namespace json_table
