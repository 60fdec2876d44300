#pragma once
// JSON texts read with a bound on their nesting: the reader recurses once per
// level, and so do the walks over what it reads, so a text nested a million
// deep would overflow the stack. The JSON reads of saves, content tables and
// skeletons go through here (layouts have a bounded reader of their own).
#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstddef>

#include "engine/Log.h"

namespace plat {

// How deep arrays and objects may nest in a JSON text the game reads.
constexpr unsigned kMaxJsonDepth = 64;

// What a parse found.
enum class JsonParse { ok, malformed, too_deep };

namespace json_detail {

// The document's own SAX handler, refusing a level past kMaxJsonDepth.
template <class Doc>
struct DepthLimited {
    using Ch = typename Doc::Ch;
    Doc& doc;
    unsigned depth = 0;
    bool deep = false;

    bool Null() { return doc.Null(); }
    bool Bool(bool b) { return doc.Bool(b); }
    bool Int(int i) { return doc.Int(i); }
    bool Uint(unsigned u) { return doc.Uint(u); }
    bool Int64(int64_t i) { return doc.Int64(i); }
    bool Uint64(uint64_t u) { return doc.Uint64(u); }
    bool Double(double d) { return doc.Double(d); }
    bool RawNumber(const Ch* s, rapidjson::SizeType n, bool copy) { return doc.RawNumber(s, n, copy); }
    bool String(const Ch* s, rapidjson::SizeType n, bool copy) { return doc.String(s, n, copy); }
    bool Key(const Ch* s, rapidjson::SizeType n, bool copy) { return doc.Key(s, n, copy); }
    bool StartObject() { return enter() && doc.StartObject(); }
    bool EndObject(rapidjson::SizeType n) { return leave() && doc.EndObject(n); }
    bool StartArray() { return enter() && doc.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { return leave() && doc.EndArray(n); }

    bool enter() {
        deep = ++depth > kMaxJsonDepth;
        return !deep;
    }
    bool leave() {
        --depth;
        return true;
    }
};

template <unsigned Flags, class Doc, class Stream>
JsonParse parse_stream(Doc& doc, Stream& in, const char* what) {
    DepthLimited<Doc> handler{doc};
    rapidjson::ParseResult result;
    auto generate = [&](Doc&) {
        rapidjson::GenericReader<typename Doc::EncodingType, typename Doc::EncodingType> reader;
        result = reader.template Parse<Flags>(in, handler);
        return !result.IsError();
    };
    doc.Populate(generate);
    if (!result.IsError()) return JsonParse::ok;
    doc.SetNull();
    if (!handler.deep) return JsonParse::malformed;
    logWarning("%s nests deeper than %u levels; it is not read", what, kMaxJsonDepth);
    return JsonParse::too_deep;
}

}  // namespace json_detail

// The text parsed into doc as doc.Parse<Flags>(text, size) parses it; a
// text nested deeper than kMaxJsonDepth is refused (warned about, naming
// what) like one that does not parse. Anything but ok leaves doc null.
template <unsigned Flags = rapidjson::kParseDefaultFlags, class Doc>
JsonParse parseJson(Doc& doc, const char* text, size_t size, const char* what) {
    rapidjson::MemoryStream bytes(text, size);
    rapidjson::EncodedInputStream<typename Doc::EncodingType, rapidjson::MemoryStream> in(bytes);
    return json_detail::parse_stream<Flags>(doc, in, what);
}

// parseJson() of a NUL-ended text parsed in place, as doc.ParseInsitu<Flags>:
// the document's strings point into the text.
template <unsigned Flags = rapidjson::kParseDefaultFlags, class Doc>
JsonParse parseJsonInPlace(Doc& doc, typename Doc::Ch* text, const char* what) {
    rapidjson::GenericInsituStringStream<typename Doc::EncodingType> in(text);
    return json_detail::parse_stream<Flags | rapidjson::kParseInsituFlag>(doc, in, what);
}

}  // namespace plat
