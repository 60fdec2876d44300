/*
 * Implements a variant whose type_ tells which field is live, and fills it from XML property
 * lists. Vectors and maps sit behind pointers, since a Value holds further Values; conversions
 * switch on type_ and fall back to a zero value instead of failing. Reading goes from
 * readPlistFile() to readPlistText(), which parses the XML, steps over the plist wrapper and lets
 * PlistParser recurse through the elements. The first error stops the whole read and gives a null
 * Value, not a partial tree.
 */
#include "engine/Value.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace plat {

const Value Value::Null;

namespace {

// The const accessors return references to these when the type does not match, so they must live
// as long as the program.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

int64_t clampToInt64(double d) {
    if (std::isnan(d)) return 0;
    // This constant is 2^63 as a double, one more than the largest int64_t, so equality must be
    // caught as well: casting an out-of-range double is undefined. NaN passes both comparisons
    // unnoticed and is handled above.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647 with a 32-bit int.
int clampToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Raises the precision until the text reads back as the same double; 17 digits are enough for any
// finite one. So 0.1 stays "0.1", but 100 already matches at one digit and comes out as "1e+02".
// NaN equals nothing and runs through all rounds.
std::string formatDouble(double d) {
    char buf[40];
    for (int prec = 1; prec <= 17; ++prec) {
        snprintf(buf, sizeof buf, "%.*g", prec, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

}  // namespace

Value::Value(ValueVector v) : type_(Type::VECTOR), vec_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::MAP), map_(std::make_unique<ValueMap>(std::move(v))) {}

// Copies are deep: nested vectors and maps are duplicated all the way down, so a large tree is
// costly to copy.
Value::Value(const Value& o) : type_(o.type_), b_(o.b_), i_(o.i_), d_(o.d_), s_(o.s_) {
    if (o.vec_) vec_ = std::make_unique<ValueVector>(*o.vec_);
    if (o.map_) map_ = std::make_unique<ValueMap>(*o.map_);
}

Value::Value(Value&& o) noexcept
    : type_(o.type_), b_(o.b_), i_(o.i_), d_(o.d_), s_(std::move(o.s_)), vec_(std::move(o.vec_)),
      map_(std::move(o.map_)) {
    // The source becomes null; keeping its old type would leave a VECTOR or MAP with no container
    // behind it.
    o.type_ = Type::NONE;
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // The copy is complete before this object changes, so a failed allocation leaves it
        // intact, and assigning from an element of its own vector or map works.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        type_ = o.type_;
        b_ = o.b_;
        i_ = o.i_;
        d_ = o.d_;
        s_ = std::move(o.s_);
        vec_ = std::move(o.vec_);
        map_ = std::move(o.map_);
        o.type_ = Type::NONE;
    }
    return *this;
}

Value::~Value() = default;

bool Value::asBool() const {
    switch (type_) {
        case Type::BOOLEAN: return b_;
        case Type::INTEGER: return i_ != 0;
        case Type::DOUBLE: return d_ != 0;
        case Type::STRING:
            if (s_ == "true") return true;
            if (s_ == "false") return false;
            // Text without a leading number counts as zero, so "yes" is false and "2x" is true.
            return std::strtod(s_.c_str(), nullptr) != 0;
        default: return false;
    }
}

int64_t Value::asInt64() const {
    switch (type_) {
        case Type::BOOLEAN: return b_ ? 1 : 0;
        case Type::INTEGER: return i_;
        case Type::DOUBLE: return clampToInt64(d_);
        case Type::STRING: {
            // strtoll() sets errno only on failure, so an old value must be cleared first. A
            // string out of range gives 0, whereas an out-of-range double is clamped to the limit.
            errno = 0;
            long long v = std::strtoll(s_.c_str(), nullptr, 10);
            return errno == ERANGE ? 0 : v;
        }
        default: return 0;
    }
}

int Value::asInt() const { return clampToInt(asInt64()); }

double Value::asDouble() const {
    switch (type_) {
        case Type::BOOLEAN: return b_ ? 1 : 0;
        case Type::INTEGER: return static_cast<double>(i_);
        case Type::DOUBLE: return d_;
        case Type::STRING: return std::strtod(s_.c_str(), nullptr);
        default: return 0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

std::string Value::asString() const {
    switch (type_) {
        case Type::BOOLEAN: return b_ ? "true" : "false";
        case Type::INTEGER: return std::to_string(i_);
        case Type::DOUBLE: return formatDouble(d_);
        case Type::STRING: return s_;
        default: return "";
    }
}

const ValueVector& Value::asValueVector() const {
    return (type_ == Type::VECTOR && vec_) ? *vec_ : kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    return (type_ == Type::MAP && map_) ? *map_ : kEmptyMap;
}

// Any other content is discarded on the way, so a mere read should go through the const overload.
// The map version behaves the same.
ValueVector& Value::asValueVector() {
    if (type_ != Type::VECTOR || !vec_) *this = Value(ValueVector{});
    return *vec_;
}

ValueMap& Value::asValueMap() {
    if (type_ != Type::MAP || !map_) *this = Value(ValueMap{});
    return *map_;
}

// Types must match before values are compared, so integer 1 differs from double 1.0. Vectors and
// maps compare element by element through this same operator.
bool Value::operator==(const Value& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::NONE: return true;
        case Type::BOOLEAN: return b_ == o.b_;
        case Type::INTEGER: return i_ == o.i_;
        case Type::DOUBLE: return d_ == o.d_;
        case Type::STRING: return s_ == o.s_;
        case Type::VECTOR: return asValueVector() == o.asValueVector();
        case Type::MAP: return asValueMap() == o.asValueMap();
    }
    return false;
}

// ---------------------------------------------------------------------------
// Property lists

namespace {

// Bounds the recursion, since each level uses stack. The root has depth 0, so depth 64 is still
// accepted and 65 fails.
constexpr int kMaxDepth = 64;

// Null text, as from an empty element, becomes "". Trailing blanks must go because the number
// parsers demand that the whole text is consumed.
std::string trimmed(const char* text) {
    std::string s = text ? text : "";
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool decodeBase64(const char* text, std::string& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    int pad = 0;
    for (const char* p = text ? text : ""; *p; ++p) {
        char c = *p;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            ++pad;
            continue;
        }
        int d = base64Digit(c);
        // After the first '=' only more padding or white space may follow. On failure the output
        // may already hold some bytes.
        if (d < 0 || pad > 0) return false;
        acc = (acc << 6) | static_cast<uint32_t>(d);
        bits += 6;
        // Each digit adds six bits, and a byte leaves once eight are waiting. For "TWE=" the
        // digits are 19, 22 and 4: after two, 12 bits give 77 ('M') and leave 4; the third makes
        // 10, gives 97 ('a') and leaves 2, which are dropped.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    return pad <= 2;
}

// Recursive reader that sets its output only when an element succeeds and keeps the reason of a
// failure for the caller's warning.
class PlistParser {
public:
    bool parse(const tinyxml2::XMLElement* el, Value& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        const char* tag = el->Name();
        if (!std::strcmp(tag, "dict")) return parseDict(el, out, depth);
        if (!std::strcmp(tag, "array")) {
            ValueVector items;
            for (auto* c = el->FirstChildElement(); c; c = c->NextSiblingElement()) {
                Value v;
                if (!parse(c, v, depth + 1)) return false;
                items.push_back(std::move(v));
            }
            out = Value(std::move(items));
            return true;
        }
        if (!std::strcmp(tag, "string") || !std::strcmp(tag, "date")) {
            out = Value(std::string(el->GetText() ? el->GetText() : ""));
            return true;
        }
        if (!std::strcmp(tag, "integer")) {
            std::string t = trimmed(el->GetText());
            char* end = nullptr;
            errno = 0;
            long long v = std::strtoll(t.c_str(), &end, 10);
            // The end pointer must reach the terminator, so "12x" fails at the x. Empty text would
            // pass that test and needs its own.
            if (t.empty() || *end || errno == ERANGE) return fail("bad integer '" + t + "'");
            out = Value(static_cast<int64_t>(v));
            return true;
        }
        if (!std::strcmp(tag, "real")) {
            std::string t = trimmed(el->GetText());
            char* end = nullptr;
            double v = std::strtod(t.c_str(), &end);
            // Range is not checked as it is for integers: 1e999 becomes infinity.
            if (t.empty() || *end) return fail("bad real '" + t + "'");
            out = Value(v);
            return true;
        }
        if (!std::strcmp(tag, "true")) {
            out = Value(true);
            return true;
        }
        if (!std::strcmp(tag, "false")) {
            out = Value(false);
            return true;
        }
        if (!std::strcmp(tag, "data")) {
            std::string bytes;
            if (!decodeBase64(el->GetText(), bytes)) return fail("bad data");
            out = Value(std::move(bytes));
            return true;
        }
        return fail(std::string("unknown element <") + tag + ">");
    }

    const std::string& error() const { return error_; }

private:
    // Children come in pairs, and each round takes two: the body moves from the key to its value,
    // then the loop step moves to the next key. A repeated key keeps its last value.
    bool parseDict(const tinyxml2::XMLElement* el, Value& out, int depth) {
        ValueMap map;
        for (auto* c = el->FirstChildElement(); c; c = c->NextSiblingElement()) {
            if (std::strcmp(c->Name(), "key") != 0) return fail("dict entry without <key>");
            std::string key = c->GetText() ? c->GetText() : "";
            c = c->NextSiblingElement();
            if (!c) return fail("key '" + key + "' without value");
            Value v;
            if (!parse(c, v, depth + 1)) return false;
            map[key] = std::move(v);
        }
        out = Value(std::move(map));
        return true;
    }

    bool fail(const std::string& why) {
        error_ = why;
        return false;
    }

    std::string error_;
};

}  // namespace

Value readPlistText(const std::string& xml) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        logWarning("plist: XML does not parse (%s)", doc.ErrorStr());
        return Value();
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // The wrapper is optional, and only its first child element is read. An empty wrapper leaves
    // no root and gives the warning below.
    if (root && !std::strcmp(root->Name(), "plist")) root = root->FirstChildElement();
    if (!root) {
        logWarning("plist: no value in document");
        return Value();
    }
    PlistParser parser;
    Value out;
    if (!parser.parse(root, out, 0)) {
        logWarning("plist: malformed (%s)", parser.error().c_str());
        return Value();
    }
    return out;
}

Value readPlistFile(const std::string& name) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    if (full.empty()) {
        logWarning("plist: file '%s' not found", name.c_str());
        return Value();
    }
    return readPlistText(FileUtils::getInstance()->getStringFromFile(full));
}

}  // namespace plat
