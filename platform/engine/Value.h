#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

// A small variant: null, bool, integer, double, string, vector or map.
class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, DOUBLE, STRING, VECTOR, MAP };

    Value() = default;
    explicit Value(bool v) : type_(Type::BOOLEAN), b_(v) {}
    explicit Value(int v) : type_(Type::INTEGER), i_(v) {}
    explicit Value(long v) : type_(Type::INTEGER), i_(v) {}
    explicit Value(long long v) : type_(Type::INTEGER), i_(v) {}
    explicit Value(float v) : type_(Type::DOUBLE), d_(v) {}
    explicit Value(double v) : type_(Type::DOUBLE), d_(v) {}
    explicit Value(const char* v) : type_(Type::STRING), s_(v ? v : "") {}
    explicit Value(std::string v) : type_(Type::STRING), s_(std::move(v)) {}
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);

    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }

    // Conversions. Numbers convert among themselves; strings convert to numbers
    // by their leading number ("true"/"false" for bool); a map or vector gives
    // the zero value.
    bool asBool() const;
    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // The held vector or map; an empty one for other types.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();  // turns this Value into a vector when it is not one
    ValueMap& asValueMap();        // turns this Value into a map when it is not one

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    static const Value Null;

private:
    Type type_ = Type::NONE;
    bool b_ = false;
    int64_t i_ = 0;
    double d_ = 0;
    std::string s_;
    std::unique_ptr<ValueVector> vec_;
    std::unique_ptr<ValueMap> map_;
};

// Property-list readers (XML form): dict, array, string, integer, real,
// true, false, date (kept as its text) and data (base64, kept as raw bytes).
// A malformed document logs a warning and gives a null Value.
Value readPlistText(const std::string& xml);
// Reads the file through the asset search paths; missing gives null (warned).
Value readPlistFile(const std::string& name);

}  // namespace plat
