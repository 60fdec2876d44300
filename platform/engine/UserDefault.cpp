/*
 * Keeps typed settings in a map in memory and moves them to and from one JSON object. The
 * constructor runs load() once; getters and setters then touch only entries_, and flush() writes
 * out the whole map, so changes made after the last flush() are lost when the instance is
 * destroyed. Each entry carries its type, and find() decides which types a getter may read.
 * Nothing here locks, so use from several threads must be ordered by the callers.
 */
#include "engine/UserDefault.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <limits>

#include "engine/FileUtils.h"
#include "engine/JsonParse.h"
#include "engine/Log.h"

namespace plat {
namespace {
UserDefault* g_instance = nullptr;
}  // namespace

UserDefault* UserDefault::getInstance() {
    // The path is fixed at this moment; a different writable directory is picked up only after
    // destroyInstance().
    if (!g_instance) g_instance = new UserDefault(FileUtils::getInstance()->getWritablePath() + kFileName);
    return g_instance;
}

// Pointers obtained earlier from getInstance() dangle after this. Calling it with no instance does
// nothing.
void UserDefault::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

UserDefault::UserDefault(std::string path) : path_(std::move(path)) { load(); }

void UserDefault::load() {
    std::string text;
    // A file that cannot be read leaves the store empty without a warning here.
    if (!FileUtils::getInstance()->readFile(path_, text)) return;
    // The values go to a small pool on the stack first: the file is a few
    // settings, and the pool's usual first chunk (64 KB) would be most of
    // the cost of reading it. A bigger file takes chunks as it needs.
    alignas(16) char pool[2048];
    // Declared after the pool and before the document, because destruction runs in reverse and
    // each one uses the one before it.
    rapidjson::MemoryPoolAllocator<> values(pool, sizeof pool, 4096);
    rapidjson::Document doc(&values, 256);
    // The NaN and infinity flag accepts what flush() may write, and full precision makes a stored
    // double read back as the same value.
    const JsonParse parsed = parseJson<rapidjson::kParseNanAndInfFlag | rapidjson::kParseFullPrecisionFlag>(
        doc, text.data(), text.size(), path_.c_str());
    if (parsed != JsonParse::ok || !doc.IsObject()) {
        logWarning("UserDefault: '%s' does not parse; starting empty", path_.c_str());
        FileUtils::getInstance()->keepBeforeNextSave(path_, path_ + ".corrupt");
        return;
    }
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        Entry e;
        const auto& v = it->value;
        if (v.IsBool()) {
            e.type = Entry::Type::Bool;
            e.b = v.GetBool();
        } else if (v.IsInt64()) {
            e.type = Entry::Type::Int;
            e.i = v.GetInt64();
        } else if (v.IsNumber()) {
            e.type = Entry::Type::Double;
            e.d = v.GetDouble();
        } else if (v.IsString()) {
            e.type = Entry::Type::String;
            e.s.assign(v.GetString(), v.GetStringLength());
        } else {
            logWarning("UserDefault: key '%s' has an unsupported value; ignored", it->name.GetString());
            // A skipped null, array or object never enters entries_, so the next flush() writes
            // the file without it.
            continue;
        }
        // The explicit length keeps zero bytes inside a key. If the file repeats a key, the last
        // usable value wins.
        entries_[std::string(it->name.GetString(), it->name.GetStringLength())] = std::move(e);
    }
}

const UserDefault::Entry* UserDefault::find(const std::string& key, Entry::Type type) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    const Entry& e = it->second;
    // Int and Double satisfy each other, so a numeric getter must check the type of the returned
    // entry to know whether i or d holds the value.
    bool numeric = (type == Entry::Type::Int || type == Entry::Type::Double) &&
                   (e.type == Entry::Type::Int || e.type == Entry::Type::Double);
    return (e.type == type || numeric) ? &e : nullptr;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    const Entry* e = find(key, Entry::Type::Bool);
    return e ? e->b : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    const Entry* e = find(key, Entry::Type::Int);
    if (!e) return defaultValue;
    double v = e->type == Entry::Type::Int ? static_cast<double>(e->i) : e->d;
    // Out of range (or not a number) counts as absent.
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))
        return defaultValue;
    return e->type == Entry::Type::Int ? static_cast<int>(e->i) : static_cast<int>(e->d);
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    const Entry* e = find(key, Entry::Type::Double);
    if (!e) return defaultValue;
    return e->type == Entry::Type::Double ? e->d : static_cast<double>(e->i);
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const Entry* e = find(key, Entry::Type::String);
    return e ? e->s : defaultValue;
}

// Like the other setters, this replaces the whole entry, so a key may change its type.
void UserDefault::setBoolForKey(const std::string& key, bool value) {
    Entry e;
    e.type = Entry::Type::Bool;
    e.b = value;
    entries_[key] = std::move(e);
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    Entry e;
    e.type = Entry::Type::Int;
    e.i = value;
    entries_[key] = std::move(e);
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    Entry e;
    e.type = Entry::Type::Double;
    e.d = value;
    entries_[key] = std::move(e);
}

// Widening to double is exact, so getFloatForKey() gives back the same float.
void UserDefault::setFloatForKey(const std::string& key, float value) { setDoubleForKey(key, value); }

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    Entry e;
    e.type = Entry::Type::String;
    e.s = value;
    entries_[key] = std::move(e);
}

void UserDefault::deleteValueForKey(const std::string& key) { entries_.erase(key); }

void UserDefault::flush() {
    rapidjson::StringBuffer buf;
    // Without the NaN and infinity flag the writer would refuse such a double and leave its key
    // without a value, which breaks the JSON.
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                      rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>
        w(buf);
    w.StartObject();
    for (const auto& kv : entries_) {
        w.Key(kv.first.data(), static_cast<rapidjson::SizeType>(kv.first.size()));
        const Entry& e = kv.second;
        switch (e.type) {
            case Entry::Type::Bool: w.Bool(e.b); break;
            case Entry::Type::Int: w.Int64(e.i); break;
            case Entry::Type::Double: w.Double(e.d); break;
            case Entry::Type::String:
                w.String(e.s.data(), static_cast<rapidjson::SizeType>(e.s.size()));
                break;
        }
    }
    w.EndObject();
    FileUtils::getInstance()->saveFile(path_, std::string(buf.GetString(), buf.GetSize()));
}

}  // namespace plat
